/*
 * Answers the "/verify/" requests by checking their parameters, calling the store and turning its
 * result into an HTTP reply. A client first gets a session id and seed, then uploads the recording
 * under that id, asks for the verdict and may download the recording once it is verified. Handle
 * picks the method by path and verb and turns an unavailable database into a 503. Uploads are only
 * queued here; the verdict is read back from the store later.
 */
#include "server/VerifyRoutes.h"

#include <cerrno>
#include <stdexcept>

#include "server/Clock.h"
#include "server/Replies.h"
#include "server/Token.h"
#include "server/Upload.h"

namespace quenrax::scores {

namespace {

std::uint32_t NewSeed() {
  std::uint32_t seed = 0;
  RandomBytes(&seed, sizeof seed);
  return seed;
}

// Covers success too: Queued leaves the switch and gets the 202.
THttpResponse UploadRefusal(TUploadResult result) {
  switch (result) {
    case TUploadResult::UnknownSession: return Refuse(404, "unknown session");
    case TUploadResult::SessionUsed: return Refuse(409, "session already used");
    case TUploadResult::NoEntry: return Refuse(409, "token linked to no entry");
    case TUploadResult::QueueFull: return Refuse(429, "verification queue full");
    case TUploadResult::AddressLimit: return Refuse(429, "too many uploads waiting from this address");
    case TUploadResult::Banned: return Refuse(403, "banned");
    case TUploadResult::Queued: break;
  }
  return Reply(202, "queued\n", "queued");
}

}  // namespace

bool TVerifyRoutes::Handles(const std::string& path) { return path.rfind("/verify/", 0) == 0; }

// `kind` is set before each handler runs, so a reply made after a store exception still carries
// it. A known path with the wrong verb falls through to the 404.
THttpResponse TVerifyRoutes::Handle(const THttpRequest& request, const std::string& client) {
  THttpResponse response;
  std::string kind = "verify";
  try {
    const bool post = request.Method == "POST";
    if (request.Path == kSessionPath && post) {
      kind = "session";
      response = Options.ReadOnly ? Refuse(503, "this server only shows the table") : Session(client);
    } else if (request.Path == kUploadPath && post) {
      kind = "upload";
      response = Options.ReadOnly ? Refuse(503, "this server only shows the table") : Upload(request, client);
    } else if (request.Path == kVerdictPath && !post) {
      kind = "verdict";
      response = Verdict(request);
    } else if (request.Path.rfind(kReplayPrefix, 0) == 0 && !post) {
      kind = "replay";
      response = Replay(request.Path.substr(std::string(kReplayPrefix).size()));
    } else {
      response = Refuse(404, "not found");
    }
  } catch (const TStoreUnavailable& e) {
    response = Refuse(503, "database unavailable, try again");
  }
  response.Kind = kind;
  return response;
}

// The id and seed reach the client only if the store accepted them. Decide later refuses a
// recording whose seed differs from its job's.
THttpResponse TVerifyRoutes::Session(const std::string& client) {
  const std::string id = NewToken();
  const std::uint32_t seed = NewSeed();
  switch (Store.CreateSession(id, seed, client, ServerNowMs(), Options.SessionsPerHour)) {
    case TSessionResult::AddressLimit: {
      THttpResponse refusal = Refuse(429, "too many sessions from this address");
      refusal.Headers.emplace_back("Retry-After", "600");
      return refusal;
    }
    case TSessionResult::Banned: return Refuse(403, "banned");
    case TSessionResult::Created: break;
  }
  return Reply(200, "session " + id + " " + std::to_string(seed) + "\n", "session granted");
}

// Cheap checks on the parameters come before the body is inflated. A parameter given twice is
// refused like a missing one, so there is no doubt which value counts.
THttpResponse TVerifyRoutes::Upload(const THttpRequest& request, const std::string& client) {
  if (request.ParamCount("session") != 1 || request.ParamCount("token") != 1) return Refuse(400, "missing session or token");
  TUpload upload;
  upload.Session = request.Param("session");
  upload.Token = request.Param("token");
  if (!IsHexId(upload.Session) || !IsHexId(upload.Token)) return Refuse(400, "malformed session or token");
  TRecordingInfo recording;
  TRefusal refusal;
  if (!ReadUpload(request.Body, upload.Session, recording, refusal)) return Refuse(refusal.Status, refusal.Reason);
  upload.Address = client;
  // The server's clock is used, not a time the client claims.
  upload.UploadedMs = ServerNowMs();
  upload.Frames = recording.Frames;
  // The body is kept compressed as sent; the inflated text serves only the checks here.
  upload.Compressed = request.Body;
  const TUploadResult result = Store.StoreUpload(upload, {Options.QueueLimit, Options.QueuePerAddress});
  // Calling an empty std::function would throw, hence the second test.
  if (result == TUploadResult::Queued && Queued) Queued();
  THttpResponse response = UploadRefusal(result);
  if (result == TUploadResult::Queued) response.Outcome += " " + std::to_string(recording.Frames) + " frames";
  return response;
}

THttpResponse TVerifyRoutes::Verdict(const THttpRequest& request) {
  const std::string session = request.Param("session");
  if (!IsHexId(session)) return Refuse(400, "malformed session");
  const std::optional<TVerdict> verdict = Store.VerdictOf(session);
  if (!verdict) return Refuse(404, "no upload for this session");
  // An upload without a verdict yet has an empty one, unlike a session with no upload, which got
  // the 404 above.
  if (verdict->Verdict.empty()) return Reply(200, "pending\n", "pending");
  // Only a refusal carries its reason, as in "refused too fast"; other verdicts are sent as the
  // bare word.
  const std::string line = verdict->Verdict == "refused" ? "refused " + verdict->Reason : verdict->Verdict;
  return Reply(200, line + "\n", line);
}

THttpResponse TVerifyRoutes::Replay(const std::string& session) {
  // Checked before the id is used in the lookup and in the file name below, so only hex digits
  // reach that quoted header.
  if (!IsHexId(session)) return Refuse(404, "not found");
  const std::optional<std::string> compressed = Store.VerifiedRecording(session);
  if (!compressed) return Refuse(404, "no verified recording for this session");
  THttpResponse response;
  bool tooLarge = false;
  // Inflates straight into the reply's body; on failure a new reply is returned, so no partial
  // text is sent.
  if (!Inflate(*compressed, kMaxRecordingBytes, response.Body, tooLarge)) return Refuse(500, "stored recording unreadable");
  response.Headers = {{"Cache-Control", "public, max-age=86400"},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Content-Disposition", "attachment; filename=\"quenrax-" + session + ".rec\""}};
  response.Outcome = std::to_string(response.Body.size()) + " bytes";
  return response;
}

}  // namespace quenrax::scores
