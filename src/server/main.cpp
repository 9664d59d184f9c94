// quenrax-scores: the online score service. Opens the database, serves until SIGTERM or
// SIGINT, then lets the requests in flight finish and exits 0.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "server/Options.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"

using namespace quenrax::scores;

namespace {

// The database as the log may show it: a URI loses everything before its "@" (a password).
std::string DatabaseForLog(const std::string& database) {
  if (!IsPostgresUri(database)) return "SQLite " + database;
  const auto at = database.rfind('@');
  return at == std::string::npos ? database : "PostgreSQL " + database.substr(at + 1);
}

std::string UrlHost(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

int main(int argc, char** argv) {
  TServerOptions options;
  switch (ParseOptions(argc, argv, options)) {
    case TParseResult::ExitOk: return 0;
    case TParseResult::ExitUsage: return 2;
    case TParseResult::Run: break;
  }
  std::string error;
  if (!LoadKey(options, error)) {
    std::fprintf(stderr, "quenrax-scores: %s\n", error.c_str());
    return 2;
  }

  // Stop signals go to one waiting thread only, never into a request thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-reply is that request's problem only

  std::unique_ptr<TScoreStore> store;
  try {
    store = OpenStore(options.Database, ThreadCount(options));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax-scores: %s\n", e.what());
    return 1;
  }

  httplib::Server server;
  TScoreService service(options, *store, stderr);
  service.Install(server);
  const int port = TScoreService::Bind(server, options.Host, options.Port);
  if (port <= 0) {
    std::fprintf(stderr, "quenrax-scores: cannot listen on %s:%d\n", options.Host.c_str(), options.Port);
    return 1;
  }
  service.Announce("listening on http://" + UrlHost(options.Host) + ":" + std::to_string(port) + " with " +
                   DatabaseForLog(options.Database));

  std::atomic<bool> stopping{false};
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (!stopping.exchange(true))
      service.Announce(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                       ": finishing the requests in flight");
    server.stop();
  });
  // Returns once stopped, after the worker threads have served what they had.
  server.listen_after_bind();
  const bool bySignal = stopping.exchange(true);
  if (!bySignal) pthread_kill(waiter.native_handle(), SIGTERM);  // the listener failed: wake the waiter
  waiter.join();
  service.Announce(bySignal ? "stopped" : "stopped: the listener failed");
  return bySignal ? 0 : 1;
}
