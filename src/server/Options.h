// The command line of quenrax-scores and its manual page (--help).
#pragma once
#include <cstddef>
#include <string>

namespace quenrax::scores {

struct TServerOptions {
  std::string Host = "127.0.0.1";
  int Port = 8080;
  std::string Database = "scores.sqlite";  // a file path, or a postgresql:// URI
  std::string KeyFile;                     // empty: the key comes from QUENRAX_SCORES_KEY
  std::string Key;                         // filled by LoadKey, never printed
  std::string VersionText = QUENRAX_VERSION;
  std::size_t MaxRequestBytes = 2048;      // request line target; the game sends about 300
  int RateLimit = 600;                     // requests per minute per client address, 0: none
  bool TrustProxy = false;                 // client address from X-Forwarded-For
  int Threads = 0;                         // 0: by engine (see ThreadCount)
  int ReadTimeoutSeconds = 5;             // for the whole request head, from the connection's start
  int MaxConnections = 4096;               // open at once
  int MaxConnectionsPerAddress = 32;       // open at once from one address (not the local proxy's)
  int LogIntervalSeconds = 60;             // between summaries of refused requests
  bool ReadOnly = false;                   // serve the table of a file this server may not write

  // Verified scores.
  bool RequireVerified = false;            // the table lists only entries a replay verified
  bool TimeCheck = true;                   // upload time against the game's length
  int SessionsPerHour = 60;                // per client address
  int QueueLimit = 1000;                   // uploads waiting or being verified
  int QueuePerAddress = 4;                 // of those, from one address
  int Verifiers = -1;                      // verifier threads; -1: 1 with SQLite, 0 with PostgreSQL
  std::string Game;                        // the game binary; empty: quenrax beside this program
  std::string GameDir;                     // its game folder; empty: the game's own default
  int LeaseSeconds = 30;                   // a job returns to the queue this long after its verifier died
  int VerifyMemoryMb = 2048;               // address space of one verification
};

// The verifier threads the options ask for.
int VerifierCount(const TServerOptions& options);

// Requests served at once. SQLite does one thing at a time, so a few threads keep it busy and
// more only queue on it; PostgreSQL waits on the network and disk, so more threads pay.
int ThreadCount(const TServerOptions& options);

enum class TParseResult { Run, ExitOk, ExitUsage };

// Fills `options` from argv; prints --help, --version or the error itself. The command words
// "verify" and "admin" are the caller's: argv then starts after them.
TParseResult ParseOptions(int argc, char** argv, TServerOptions& options);

// The key from --key-file (its first line) or else from QUENRAX_SCORES_KEY; false with a
// reason when there is none or it could not be carried in the game's payload.
bool LoadKey(TServerOptions& options, std::string& error);

}  // namespace quenrax::scores
