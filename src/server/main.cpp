// quenrax-scores: the online score service. Opens the database, serves until SIGTERM or
// SIGINT, then lets the requests in flight finish and exits 0. "quenrax-scores verify" runs
// only verifiers on a shared database; "quenrax-scores admin" is the operator's.
#include <pthread.h>
#include <signal.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>

#include "server/Admin.h"
#include "server/HttpServer.h"
#include "server/Options.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"
#include "server/Verifier.h"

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

// Each connection is a descriptor; the database and logs need a few more. Raises the soft
// limit as far as the hard one allows and lowers --max-connections to what then fits.
void FitDescriptors(TServerOptions& options) {
  constexpr int kSpare = 128;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
  const rlim_t wanted = rlim_t(options.MaxConnections + kSpare);
  if (files.rlim_cur < wanted) {
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < wanted) {
    options.MaxConnections = std::max(16, int(files.rlim_cur) - kSpare);
    std::fprintf(stderr, "quenrax-scores: open-file limit %ld: at most %d connections\n", long(files.rlim_cur),
                 options.MaxConnections);
  }
}

void LogLine(const std::string& line) {
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

TVerifierOptions VerifierOptions(const TServerOptions& options, const char* program) {
  TVerifierOptions verifier;
  verifier.Game = options.Game.empty() ? DefaultGame(program) : options.Game;
  verifier.GameDir = options.GameDir;
  verifier.TimeCheck = options.TimeCheck;
  verifier.LeaseSeconds = options.LeaseSeconds;
  verifier.AddressSpaceBytes = std::int64_t(options.VerifyMemoryMb) << 20;
  return verifier;
}

sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  return stopSignals;
}

// Verifiers only, on the database other servers take uploads into, until a stop signal.
int RunVerifiers(TServerOptions& options, const char* program) {
  const sigset_t stopSignals = BlockStopSignals();
  std::unique_ptr<TScoreStore> store;
  try {
    TStoreOptions storeOptions;
    storeOptions.Connections = 2;
    store = OpenStore(options.Database, storeOptions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax-scores verify: %s\n", e.what());
    return 1;
  }
  TVerifier verifier(*store, VerifierOptions(options, program), LogLine);
  const int count = std::max(1, options.Verifiers);
  verifier.Start(count);
  LogLine("verifying with " + std::to_string(count) + " thread(s) on " + DatabaseForLog(options.Database));
  int signal = 0;
  sigwait(&stopSignals, &signal);
  verifier.Stop();
  LogLine("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "admin") return RunAdmin(argc - 2, argv + 2);
  const bool verifyOnly = argc > 1 && std::string(argv[1]) == "verify";
  TServerOptions options;
  switch (verifyOnly ? ParseOptions(argc - 1, argv + 1, options) : ParseOptions(argc, argv, options)) {
    case TParseResult::ExitOk: return 0;
    case TParseResult::ExitUsage: return 2;
    case TParseResult::Run: break;
  }
  if (verifyOnly) return RunVerifiers(options, argv[0]);
  std::string error;
  if (!LoadKey(options, error)) {
    std::fprintf(stderr, "quenrax-scores: %s\n", error.c_str());
    return 2;
  }
  FitDescriptors(options);
  // Connections come and go by the thousand, each with a small pool from the heap: one heap
  // for all threads reuses freed pools instead of growing a heap per thread.
  mallopt(M_ARENA_MAX, 1);

  // Stop signals go to this thread's sigwait only, never into a serving thread.
  const sigset_t stopSignals = BlockStopSignals();
  signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-reply is that request's problem only
  signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the database's write, not the server

  std::unique_ptr<TScoreStore> store;
  try {
    TStoreOptions storeOptions;
    storeOptions.Connections = ThreadCount(options);
    storeOptions.ReadOnly = options.ReadOnly;
    store = OpenStore(options.Database, storeOptions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax-scores: %s\n", e.what());
    return 1;
  }

  // With SQLite the server verifies what it takes; with PostgreSQL "verify" processes may.
  std::unique_ptr<TVerifier> verifier;
  if (VerifierCount(options) > 0 && !options.ReadOnly)
    verifier = std::make_unique<TVerifier>(*store, VerifierOptions(options, argv[0]), LogLine);
  TScoreService service(options, *store, stderr, [&verifier] {
    if (verifier) verifier->Wake();
  });
  THttpServer server(
      service.Limits(), [&service](const THttpRequest& request) { return service.Handle(request); },
      [&service](const std::string& address, const std::string& reason) { service.Refused(address, reason); });
  server.SetTick([&service] { service.FlushRefusals(); });
  const int port = server.Start(options.Host, options.Port, error);
  if (port <= 0) {
    std::fprintf(stderr, "quenrax-scores: %s\n", error.c_str());
    return 1;
  }
  service.Announce("listening on http://" + UrlHost(options.Host) + ":" + std::to_string(port) + " with " +
                   DatabaseForLog(options.Database) + (options.ReadOnly ? " (read-only)" : ""));

  if (verifier) verifier->Start(VerifierCount(options));
  int signal = 0;
  sigwait(&stopSignals, &signal);
  if (verifier) verifier->Stop();
  service.Announce(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                   ": finishing the requests in flight");
  server.Stop();
  service.FlushRefusals(true);
  service.Announce("stopped");
  return 0;
}
