/*
 * Turns one HTTP request into a reply and a trace in the log. Handle works out the client address,
 * asks the rate limiter, then passes the request to the verification routes or to Route. Kind and
 * Outcome on the response carry what the log needs from the handlers back to Handle, which writes
 * a line or counts a refusal. Request lines, announcements and refusal summaries meet in Write,
 * whose mutex keeps lines from mixing.
 */
#include "server/ScoreService.h"

#include <chrono>
#include <ctime>

#include "server/Replies.h"
#include "server/TablePage.h"
#include "server/Token.h"
#include "server/Upload.h"

namespace quenrax::scores {

namespace {

const char* kScriptPath = "/cgi/version.pl";
const char* kProgram = "Quenrax";

// strftime writes the seconds in UTC, and the milliseconds are appended padded to three digits, so
// 7 ms ends in ".007Z". gmtime_r fills a local struct, so threads share no buffer.
std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", int(millis));
  return text;
}

// Log fields come partly from the client: keep each on one line and printable.
std::string Printable(const std::string& text, std::size_t limit = 200) {
  std::string out;
  // The unsigned type matters: as a signed char, a byte of a UTF-8 sequence would be negative,
  // fall below 0x20 and become '?'.
  for (unsigned char c : text.substr(0, limit)) out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
  return out;
}

// ScoreRequest asks for results other than Stored; the words go into both the reply and the log.
const char* StoreReason(TStoreResult result) {
  switch (result) {
    case TStoreResult::UnknownToken: return "unknown token";
    case TStoreResult::ExpiredToken: return "token expired";
    case TStoreResult::UsedToken: return "token already used";
    case TStoreResult::Banned: return "banned";
    case TStoreResult::Stored: break;
  }
  return "stored";
}

}  // namespace

// Options and store are held by reference and must outlive the service. The refusal callback uses
// LogFile and LogMutex, which are initialised after Refusals; this works because nothing is
// flushed during construction.
TScoreService::TScoreService(const TServerOptions& options, TScoreStore& store, std::FILE* log,
                             std::function<void()> queued)
    : Options(options),
      Store(store),
      Verify(options, store, std::move(queued)),
      Limiter(options.RateLimit),
      Refusals(std::chrono::seconds(options.LogIntervalSeconds), [this](const std::string& line) { Write(line); }),
      LogFile(log) {}

THttpLimits TScoreService::Limits() const {
  THttpLimits limits;
  limits.MaxConnections = Options.MaxConnections;
  limits.MaxConnectionsPerAddress = Options.MaxConnectionsPerAddress;
  limits.RequestSeconds = Options.ReadTimeoutSeconds;
  limits.MaxTargetBytes = Options.MaxRequestBytes;
  limits.Threads = ThreadCount(Options);
  limits.PostPaths = {{kSessionPath, 0}, {kUploadPath, kMaxUploadBytes}};
  return limits;
}

// One line: time, client, method, path (never the query: inf carries the key), kind, status,
// duration, outcome.
THttpResponse TScoreService::Handle(const THttpRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  const std::string client = ClientAddress(request);
  THttpResponse response;
  // Asked before any route runs, so a request over the limit costs no database call.
  if (!Limiter.Allow(client)) {
    response = Refuse(429, "too many requests");
    response.Headers.emplace_back("Retry-After", "60");
  } else {
    try {
      response = TVerifyRoutes::Handles(request.Path) ? Verify.Handle(request, client) : Route(request);
    } catch (const std::exception& e) {
      // Script has already turned a lost database into a 503. What arrives here gets a general
      // reply, and the exception's own words go to the log.
      response = Refuse(500, "internal error");
      response.Kind = "error";
      response.Outcome += std::string(" (") + Printable(e.what()) + ")";
    }
  }
  // Refused before any route: counted, not logged one by one.
  if (response.Status == 429 || response.Kind == "-") {
    // "refused: not found" is cut after its first space to "not found". An outcome without a space
    // stays whole, because npos + 1 is 0.
    Refused(client, response.Outcome.empty() ? "HTTP status " + std::to_string(response.Status)
                                             : response.Outcome.substr(response.Outcome.find(' ') + 1));
    return response;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.2fms", ms);
  // Client, method and path are cut to 64, 16 and 64 bytes, so a long path cannot swell the line.
  Write(Printable(client, 64) + " " + Printable(request.Method, 16) + " " + Printable(request.Path, 64) + " " +
        response.Kind + " " + std::to_string(response.Status) + " " + duration +
        (response.Outcome.empty() ? "" : " " + response.Outcome));
  return response;
}

void TScoreService::Refused(const std::string& address, const std::string& reason) {
  Refusals.Count(Printable(address, 64), reason);
}

// Reached for paths the verification routes do not handle. The match is exact: "/health/" gives a
// 404.
THttpResponse TScoreService::Route(const THttpRequest& request) {
  if (request.Path == kScriptPath) return Script(request);
  if (request.Path == "/health") return Health();
  return Refuse(404, "not found");
}

THttpResponse TScoreService::Script(const THttpRequest& request) {
  THttpResponse response;
  // Set to the branch's name before any store call, so a 503 from the catch below is logged under
  // it; left at "-", Handle would only count the request.
  std::string kind = "-";
  try {
    if (request.Param("prg") != kProgram) {
      kind = "script";
      response = Refuse(404, "unknown program");
    } else if (request.HasParam("version") || request.HasParam("hs")) {
      // When both parameters are present, version wins and hs is ignored.
      kind = request.HasParam("version") ? "version" : "hs";
      if (Options.ReadOnly) response = Refuse(503, "this server only shows the table");
      else response = kind == "version" ? VersionQuery() : ScoreRequest(request);
    } else if (request.HasParam("show")) {
      kind = "show";
      response = Table(request);
    } else {
      kind = "script";
      response = Refuse(400, "unknown request");
    }
  } catch (const TStoreUnavailable& e) {
    // The reply has fixed wording; the database's message is added to Outcome, which goes to the
    // log.
    response = Refuse(503, "database unavailable, try again");
    response.Outcome += std::string(" (") + Printable(e.what()) + ")";
  }
  response.Kind = kind;
  return response;
}

// The token is stored before it is sent: if GrantToken throws, Script answers 503 and no token
// goes out. The reply has the form OK|1|text|600|token|.
THttpResponse TScoreService::VersionQuery() {
  const std::string token = NewToken();
  Store.GrantToken(token);
  return Reply(200,
               std::string("OK|") + kProtocolVersion + "|" + Options.VersionText + "|" +
                   std::to_string(kTokenLifetimeSeconds) + "|" + token + "|",
               "token granted");
}

// The store, which uses up the token, is asked last. A submission that fails to parse therefore
// leaves its token unspent.
THttpResponse TScoreService::ScoreRequest(const THttpRequest& request) {
  if (request.ParamCount("inf") != 1)
    return Refuse(400, request.HasParam("inf") ? "more than one inf" : "missing inf");
  TSubmission submission;
  TRefusal refusal;
  if (!ParseSubmission(request.Param("inf"), Options.Key, submission, refusal))
    return Refuse(refusal.Status, refusal.Reason);
  const TStoreResult result = Store.StoreEntry(submission.Token, submission.Entry, ClientAddress(request));
  if (result != TStoreResult::Stored) return Refuse(403, StoreReason(result));
  return Reply(200, "OK|stored|\n", "stored score " + std::to_string(submission.Entry.Score));
}

THttpResponse TScoreService::Table(const THttpRequest& request) {
  if (request.HasParam("type") && request.Param("type") != "0") return Refuse(404, "unknown table type");
  const std::string format = request.Param("format");
  if (!format.empty() && format != "json" && format != "html") return Refuse(400, "unknown format");
  // An explicit view wins over the options; without one, RequireVerified selects Verified, and
  // otherwise every entry is shown.
  const std::string viewName = request.Param("view");
  if (!viewName.empty() && viewName != "verified" && viewName != "unverified") return Refuse(400, "unknown view");
  // Unverified entries are kept; a table that requires verification shows them only on asking.
  const TTableView view = viewName == "unverified" ? TTableView::Unverified
                          : viewName == "verified" || Options.RequireVerified ? TTableView::Verified
                                                                               : TTableView::All;
  const std::vector<TTableRow> rows = Store.BestEntries(kTableRows, view);
  THttpResponse response;
  // Unlike the no-store that Reply sets, no-cache lets a cache keep the table but makes it ask
  // again before each use.
  response.Headers = {{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
  if (format == "json") {
    response.ContentType = "application/json";
    response.Body = TableJson(rows, view);
  } else {
    // Nothing on the page may run or load: what escaping keeps out, this forbids again.
    response.Headers.emplace_back("Content-Security-Policy",
                                  "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    response.Headers.emplace_back("Referrer-Policy", "no-referrer");
    response.ContentType = "text/html; charset=utf-8";
    response.Body = TableHtml(rows, view);
  }
  response.Outcome = std::to_string(rows.size()) + " rows";
  return response;
}

// The body names the failing part only; the log has the database's own words.
THttpResponse TScoreService::Health() {
  // A server that takes submissions must show that it can write; a read-only one is healthy when
  // it can read.
  const TStoreHealth health = Store.Check(!Options.ReadOnly);
  THttpResponse response = health.Ok ? Reply(200, "ok\n", "ok")
                                     : Reply(503, "unavailable: " + health.Part + "\n",
                                             health.Part + " failed: " + Printable(health.Reason));
  response.Kind = "health";
  return response;
}

std::string TScoreService::ClientAddress(const THttpRequest& request) const {
  if (Options.TrustProxy && request.HasHeader("X-Forwarded-For")) {
    // The proxy appends the address it saw: the last entry is the one it vouches for.
    std::string chain = request.Header("X-Forwarded-For");
    // From "a, b" the cut after the last comma leaves " b", and dropping the leading space gives
    // "b". A last entry that is empty or only spaces falls through to the peer.
    const auto comma = chain.rfind(',');
    if (comma != std::string::npos) chain = chain.substr(comma + 1);
    const auto first = chain.find_first_not_of(' ');
    if (first != std::string::npos) return chain.substr(first);
  }
  // Requests without a peer address share the name "-", and so one bucket of the rate limiter.
  return request.Peer.empty() ? "-" : request.Peer;
}

void TScoreService::Announce(const std::string& line) { Write(line); }

// The time is taken before the lock, so lines of two threads may land slightly out of order. The
// flush after each line means that a crash of the process loses none already written.
void TScoreService::Write(const std::string& line) {
  const std::string text = TimeStamp() + " " + line + "\n";
  std::lock_guard lock(LogMutex);
  std::fwrite(text.data(), 1, text.size(), LogFile);
  std::fflush(LogFile);
}

}  // namespace quenrax::scores
