// The HTTP side: what the game sends to /cgi/version.pl, the health check, limits and the
// one log line per request.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "server/Options.h"
#include "server/RateLimiter.h"
#include "server/ScoreStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace quenrax::scores {

inline constexpr const char* kProtocolVersion = "1";

class TScoreService {
 public:
  TScoreService(const TServerOptions& options, TScoreStore& store, std::FILE* log);
  // Routes, limits, time-outs, thread pool and logger of `server`.
  void Install(httplib::Server& server);
  // Binds `server` to host:port (0: any free port) with a listen queue long enough for many
  // clients connecting at once; the port, or -1.
  static int Bind(httplib::Server& server, const std::string& host, int port);
  // A line of the log that is about no request (start, stop).
  void Announce(const std::string& line);

 private:
  void Script(const httplib::Request& req, httplib::Response& res);
  void VersionQuery(httplib::Response& res);
  void ScoreRequest(const httplib::Request& req, httplib::Response& res);
  void Table(const httplib::Request& req, httplib::Response& res);
  void Health(httplib::Response& res);
  std::string ClientAddress(const httplib::Request& req) const;
  void Log(const httplib::Request& req, const httplib::Response& res);

  const TServerOptions& Options;
  TScoreStore& Store;
  TRateLimiter Limiter;
  std::FILE* LogFile;
  std::mutex LogMutex;
};

}  // namespace quenrax::scores
