// The HTTP layer of quenrax-scores: a few event-driven threads read every connection, and a
// request reaches its handler only once its head is complete. Everything a client controls is
// bounded here: connections in all and per address, the time to send a request, the header
// count and bytes, and bodies (read only for the few POST routes that take one, each up to its
// own size, within a bound on all bodies being read at once). A request refused by a bound
// never reaches the handler; it is reported through OnRefused instead.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;
struct sockaddr;

namespace quenrax::scores {

using TNameValues = std::vector<std::pair<std::string, std::string>>;

struct THttpRequest {
  std::string Method = "GET";
  std::string Target;  // as sent: path and query, still escaped
  std::string Path;    // unescaped
  std::string Peer;    // the connection's address
  TNameValues Headers;
  TNameValues Params;  // the query, unescaped, in order, repeats kept
  std::string Body;    // only for a route that takes one

  // Builds Path and Params from Target.
  static THttpRequest ForTarget(const std::string& target, std::string method = "GET");
  bool HasParam(const std::string& name) const;
  std::string Param(const std::string& name) const;  // the first value, or empty
  std::size_t ParamCount(const std::string& name) const;
  bool HasHeader(const std::string& name) const;     // names compare case-blind
  std::string Header(const std::string& name) const;
};

struct THttpResponse {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
  TNameValues Headers;
  // For the log, not the client: the kind of request and what became of it.
  std::string Kind = "-";
  std::string Outcome;
};

struct THttpLimits {
  int MaxConnections = 4096;           // open at once, in all
  int MaxConnectionsPerAddress = 32;   // open at once from one address other than the local proxy's
  int RequestSeconds = 5;              // from the connection's start to the end of its request head
  std::size_t MaxTargetBytes = 2048;   // the request target
  std::size_t MaxHeaderBytes = 8192;   // the whole head, request line included
  std::size_t MaxHeaders = 40;
  int Threads = 4;                     // reading connections and running handlers
  // The paths that take POST, each with the largest body it reads; every other path is GET/HEAD.
  std::map<std::string, std::size_t> PostPaths;
  std::size_t MaxBodyBytesInFlight = 64u << 20;  // declared lengths of the bodies being read at once
  int BodySeconds = 20;                // for a body, on top of RequestSeconds
};

class THttpServer {
 public:
  using THandler = std::function<THttpResponse(const THttpRequest&)>;
  // The address, and the reason in a few words.
  using TRefusalSink = std::function<void(const std::string& address, const std::string& reason)>;

  THttpServer(THttpLimits limits, THandler handler, TRefusalSink onRefused);
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // Listens on host:port (port 0: any free one) and serves; the port, or -1 with `error` set.
  int Start(const std::string& host, int port, std::string& error);
  // Accepts no more connections, lets the open ones finish their request (for at most the
  // request time), then stops.
  void Stop();
  // Called about every 100 ms from the server's own thread while it runs.
  void SetTick(std::function<void()> tick) { Tick = std::move(tick); }

  // Bounds a request head that has already been read: the refusal's status and reason, or 0.
  static std::pair<int, const char*> CheckHead(const THttpRequest& request, const THttpLimits& limits);

  struct TConnection;

 private:
  friend struct THttpCallbacks;
  bool Admit(const std::string& address);
  void Opened(TConnection* connection);
  void Closed(TConnection* connection);
  // The reply at once, or none while a body is still to be read into `connection`.
  bool Begin(TConnection* connection, THttpRequest& request, THttpResponse& response);
  THttpResponse Serve(TConnection* connection, THttpRequest& request);
  THttpResponse Finish(TConnection* connection);
  void Sweep();

  const THttpLimits Limits;
  THandler Handler;
  TRefusalSink OnRefused;
  std::function<void()> Tick;
  MHD_Daemon* Daemon = nullptr;

  std::mutex Mutex;
  std::condition_variable Changed;
  enum class TStage { Head, Body, Served };
  std::map<TConnection*, TStage> Open;
  std::size_t BodyBytesInFlight = 0;
  std::map<std::string, int> OpenByAddress;
  bool Stopping = false;
  std::thread Sweeper;
};

// The text form of an IPv4 or IPv6 socket address.
std::string AddressText(const ::sockaddr* address);

}  // namespace quenrax::scores
