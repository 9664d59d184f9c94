// What the game sends to /cgi/version.pl, the health check, the rate limit and the log: one
// line per request served, refused ones summarised per address.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "server/HttpServer.h"
#include "server/Options.h"
#include "server/RateLimiter.h"
#include "server/RefusalLog.h"
#include "server/ScoreStore.h"
#include "server/VerifyRoutes.h"

namespace quenrax::scores {

inline constexpr const char* kProtocolVersion = "1";

class TScoreService {
 public:
  // `queued` is called after each upload the verification queue took.
  TScoreService(const TServerOptions& options, TScoreStore& store, std::FILE* log,
                std::function<void()> queued = nullptr);

  // The reply to one complete request; logs it, or counts it when it is refused by a limit.
  THttpResponse Handle(const THttpRequest& request);
  // A request refused before it reached Handle (counted, summarised later).
  void Refused(const std::string& address, const std::string& reason);
  // Writes the refusals' summary when its interval has passed, or now.
  void FlushRefusals(bool force = false) { Refusals.Flush(force); }
  // A line of the log that is about no request (start, stop).
  void Announce(const std::string& line);
  // The bounds of the HTTP layer that the options ask for.
  THttpLimits Limits() const;

 private:
  THttpResponse Route(const THttpRequest& request);
  THttpResponse Script(const THttpRequest& request);
  THttpResponse VersionQuery();
  THttpResponse ScoreRequest(const THttpRequest& request);
  THttpResponse Table(const THttpRequest& request);
  THttpResponse Health();
  std::string ClientAddress(const THttpRequest& request) const;
  void Write(const std::string& line);

  const TServerOptions& Options;
  TScoreStore& Store;
  TVerifyRoutes Verify;
  TRateLimiter Limiter;
  TRefusalLog Refusals;
  std::FILE* LogFile;
  std::mutex LogMutex;
};

}  // namespace quenrax::scores
