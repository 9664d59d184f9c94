// The verified table's requests: a session with the server's seed, the recording's upload,
// the verdict and the download of a verified recording. Each reply is complete; nothing is
// stored on a refusal.
#pragma once
#include <functional>
#include <string>

#include "server/HttpServer.h"
#include "server/Options.h"
#include "server/ScoreStore.h"

namespace quenrax::scores {

inline constexpr const char* kSessionPath = "/verify/session";
inline constexpr const char* kUploadPath = "/verify/upload";
inline constexpr const char* kVerdictPath = "/verify/verdict";
inline constexpr const char* kReplayPrefix = "/verify/replay/";

class TVerifyRoutes {
 public:
  // `queued` is called after each upload the queue took (wakes the server's own verifiers).
  TVerifyRoutes(const TServerOptions& options, TScoreStore& store, std::function<void()> queued)
      : Options(options), Store(store), Queued(std::move(queued)) {}

  static bool Handles(const std::string& path);
  // `client` is the address the limits count.
  THttpResponse Handle(const THttpRequest& request, const std::string& client);

 private:
  THttpResponse Session(const std::string& client);
  THttpResponse Upload(const THttpRequest& request, const std::string& client);
  THttpResponse Verdict(const THttpRequest& request);
  THttpResponse Replay(const std::string& session);

  const TServerOptions& Options;
  TScoreStore& Store;
  std::function<void()> Queued;
};

}  // namespace quenrax::scores
