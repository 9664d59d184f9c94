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
};

// Requests served at once. SQLite does one thing at a time, so a few threads keep it busy and
// more only queue on it; PostgreSQL waits on the network and disk, so more threads pay.
int ThreadCount(const TServerOptions& options);

enum class TParseResult { Run, ExitOk, ExitUsage };

// Fills `options` from argv; prints --help, --version or the error itself.
TParseResult ParseOptions(int argc, char** argv, TServerOptions& options);

// The key from --key-file (its first line) or else from QUENRAX_SCORES_KEY; false with a
// reason when there is none or it could not be carried in the game's payload.
bool LoadKey(TServerOptions& options, std::string& error);

}  // namespace quenrax::scores
