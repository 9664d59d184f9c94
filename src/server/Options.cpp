/*
 * Turns the command line, and a key from a file or the environment, into the server's settings.
 * ParseOptions walks the arguments, handles the switches itself and passes each name and value to
 * SetOption, which checks the value and stores it in TServerOptions. LoadKey, VerifierCount and
 * ThreadCount read those filled options, so they belong after the parsing: the key file must be
 * known by then, and the two default counts depend on the database, which may be named anywhere on
 * the line.
 */
#include "server/Options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "server/ScoreStore.h"

namespace quenrax::scores {

namespace {

// Keeps the game's score request well inside the default --max-request.
constexpr std::size_t kMaxKeyChars = 256;

// Printed as it stands by --help. The limits and defaults it quotes are plain text, so a change to
// kMaxKeyChars, to the default counts in VerifierCount and ThreadCount or to what SetOption
// accepts has to be repeated here by hand.
const char* kManual = R"(QUENRAX-SCORES(1)                 Quenrax                 QUENRAX-SCORES(1)

NAME
       quenrax-scores - the online high-score service of Quenrax

SYNOPSIS
       quenrax-scores [--listen HOST:PORT] [--db PATH | --db postgresql://URI]
                      [--key-file FILE] [OPTION]...
       quenrax-scores verify --db postgresql://URI [OPTION]...
       quenrax-scores admin [--db PATH|URI] COMMAND

DESCRIPTION
       Keeps the online score table that the game's "Yes" on the game-over screen
       reports to, and serves it as a web page. It answers exactly what the game
       sends, plus a health check:

       GET /cgi/version.pl?version&prg=Quenrax
              The version query. Replies OK|1|VERSION|600|TOKEN| where 1 is the
              protocol, VERSION the --version-text, 600 the token's lifetime in
              seconds and TOKEN a fresh random single-use token (128 bits).

       GET /cgi/version.pl?hs&prg=Quenrax&inf=CODED
              The score request: CODED is the game's text codec applied to
              type=0|name=N|score=S|key=K|p=TOKEN|add=PLAYER|z=0...
              The entry is stored only when the key matches, the token is known,
              unexpired and unused (it is used up by storing), the score is a
              decimal integer in 0..2147483647 and both names, without their
              trailing "%" padding, have at most 32 characters. Replies OK|stored|
              or ERR|REASON with a 4xx status; a refused request stores nothing.

       GET /cgi/version.pl?prg=Quenrax&show&type=0[&format=json]
              The best 100 entries (rank, name, player, score, date; equal scores
              by the earlier entry) as an HTML page, or as JSON.

       GET /health
              200 "ok" while the database answers and takes a write; otherwise
              503 "unavailable: PART" naming the part that failed (database,
              database write), within a few seconds even when the database hangs.

VERIFIED SCORES
       A game that finds these requests records its game, plays on a seed the
       server chose after stamping the start, and uploads the recording after
       its score request. The server replays it headless with the game's own
       "quenrax --verify" and marks the entry verified when the replay reaches
       the score. The old requests above are unchanged.

       POST /verify/session
              Replies "session ID SEED": 32 hex digits and a seed below 2^32.
              429 past --sessions-per-hour from one address.

       POST /verify/upload?session=ID&token=TOKEN
              The body is the zlib-compressed recording (at most 1 MiB, 16 MiB
              inflated, 2 hours of game). Replies 202 "queued". Refused with 400
              (malformed), 404 (unknown session), 409 (session used, or the token
              stored no entry or one that has a recording), 411 (chunked), 413
              (too large), 429 (queue or address limit), 403 (banned), 503; a
              refusal stores nothing.

       GET /verify/verdict?session=ID
              "pending", "verified", "pilot" or "refused REASON"; REASON is one
              of wrong seed, wrong content, differs at frame F, entry mismatch,
              too fast, too slow, invalid recording, or a limit the run hit.

       GET /verify/replay/ID
              A verified entry's recording, for "quenrax --replay FILE".

       The verifier runs the game in a child process with CPU seconds of 5 plus
       a twentieth of the game's time, twice that in wall time, --verify-memory
       of address space, no core file, and in a network namespace of its own
       where the system permits one (the log says which at start). The time
       from the session's stamp to the upload must be at least the game's
       length (120 frames a second) less 2 s, and at most 1.05 times it plus
       30 s. Keys agreeing with the built-in pilot's on 90 % of play frames or
       more give the verdict "pilot", kept off the verified table.

       With SQLite the server runs its own verifiers (--verifiers, default 1).
       With PostgreSQL any number of "quenrax-scores verify" processes, on any
       machines with the game installed, share one queue; a job whose verifier
       died returns to the queue after --lease seconds.

       The table's JSON rows carry "verified" (true or false) and "replay" (a
       path on this server, or null); the page marks verified entries with a
       link to their recording. &view=unverified shows the entries no replay
       verified, &view=verified only the others.

ADMIN COMMANDS
       quenrax-scores admin [--db PATH|URI] list [verified|unverified]
              The best 100 entries: id, score, name, player, address, verified.
       quenrax-scores admin [--db PATH|URI] remove ID
              Removes an entry and its recording.
       quenrax-scores admin [--db PATH|URI] ban name NAME | ban address ADDRESS
              Refuses that name's scores, or that address's scores, sessions and
              uploads, from then on. "unban" lifts a ban, "bans" lists them.

       Every request served gives one log line on standard error: time, client
       address, method, path, request kind, status, duration and outcome. The key
       and the coded payload are never logged. Requests refused by a limit (rate,
       size, method, time, connections) are counted instead, and each address's
       counts are written as one summary line per --log-interval.

       Only GET and HEAD are served, and POST on the two /verify routes above;
       other methods get 405 at once. A body is read only there, only with its
       Content-Length given or none sent (chunked: 411) and within its bound (413 before
       any of it is read); everywhere else a body gets 413 before it is read.

OPTIONS
       --listen HOST:PORT
              Address and port to listen on (default 127.0.0.1:8080). 0.0.0.0:8080
              serves a whole LAN; [::1]:8080 is IPv6.

       --db PATH | --db postgresql://USER@HOST:PORT/DBNAME
              The database. A path is an SQLite file, created when missing
              (default scores.sqlite in the current folder). A postgresql:// URI
              uses that PostgreSQL database; several servers may share it.
              The schema is created or migrated at start.

       --key-file FILE
              The key the game's online.cfg carries (key=...), read from the first
              line of FILE. Without this option the key comes from the environment
              variable QUENRAX_SCORES_KEY. The key has at most 256 characters,
              none of them "|".

       --version-text TEXT
              The third field of the version reply (default: this build's version).

       --max-request BYTES
              Longest request target accepted (default 2048); longer ones get 414.

       --rate-limit N
              Requests per minute allowed per client address, in bursts of up to N
              (default 600; 0 turns the limit off). Beyond it: 429.

       --trust-proxy
              Take the client address from the last X-Forwarded-For entry, for a
              server behind a reverse proxy.

       --threads N
              Requests served at once, and the most PostgreSQL connections
              (default 8 with SQLite, 32 with PostgreSQL).

       --read-timeout SECONDS
              How long a client may take from connecting to the end of its
              request head, however steadily it sends (default 5).

       --max-connections N
              Connections open at once (default 4096). The server raises its own
              open-file limit to fit when the system allows.

       --max-connections-per-address N
              Connections open at once from one client address (default 32).
              127.0.0.1 and ::1, where a reverse proxy on this host connects
              from, are bounded only by --max-connections.

       --log-interval SECONDS
              How often refused requests are summarised in the log (default 60).

       --read-only
              Serve the table of an SQLite file this server may not write: version
              queries and score requests get 503, /health checks reading only.
              Without it the server refuses to start on a file it cannot write.

       --require-verified
              The table lists only entries a replay verified; the others are kept
              and shown with &view=unverified.

       --no-time-check
              Verify without comparing the upload's time with the game's length,
              for tests and LAN tables that accept games played faster or slower.

       --game PATH
              The game binary the verifier runs (default: quenrax beside this
              program).

       --game-dir DIR
              The game folder it runs with (default: the game's own).

       --verifiers N
              Verifier threads (default 1 with SQLite, 0 with PostgreSQL in the
              server, 1 in "verify"); 0 leaves uploads queued.

       --lease SECONDS
              How long a job stays with a verifier that stops renewing it
              (default 30).

       --verify-memory MB
              Address space of one verification (default 2048).

       --sessions-per-hour N
              Sessions one client address may ask for in an hour (default 60).

       --queue-limit N
              Uploads waiting or being verified, in all (default 1000).

       --queue-per-address N
              Of those, from one client address (default 4).

       --help Show this page.

       --version
              Show the version.

ENVIRONMENT
       QUENRAX_SCORES_KEY
              The key, when --key-file is not given.

       QUENRAX_SCORES_CLOCK_FILE
              For tests only: a file whose first line, a number of seconds, is
              added to the clock that stamps sessions and uploads.

SIGNALS
       SIGTERM, SIGINT
              Stop accepting, finish the requests in flight, exit with status 0.

EXIT STATUS
       0 after a signal, 1 when the database or the address cannot be opened
       (or the database cannot be written without --read-only),
       2 on a bad command line or a missing key.

EXAMPLES
       Players' host on a LAN, embedded database:
              QUENRAX_SCORES_KEY=s3cret quenrax-scores --listen 0.0.0.0:8080

       One of several servers behind a proxy, sharing PostgreSQL:
              quenrax-scores --listen 127.0.0.1:8081 --key-file /etc/quenrax/key \
                  --db postgresql://scores@db.internal:5432/scores --trust-proxy

       The game's online.cfg for the first example:
              server=http://HOST:8080
              key=s3cret
)";

// Accepts a number only when the whole text is one and it lies within min and max, both included.
// The result is written even when the answer is false, so callers use it only after true.
bool ToInt(const std::string& text, long min, long max, long& value) {
  // strtol would read empty text as 0 and stop at its end, which the test below could not tell
  // from a real zero.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // "12x" stops at the x and is refused. A number too large for a long comes back as the type's
  // limit, which lies outside the ranges used in SetOption.
  return *end == '\0' && value >= min && value <= max;
}

// Splits HOST:PORT and writes to the options only once both parts have passed, so a refused value
// leaves them as they were.
bool ParseListen(const std::string& text, TServerOptions& options) {
  // The last colon is the separator, because an IPv6 host has colons of its own: "[::1]:8080"
  // gives the host "[::1]" and the port 8080. A colon in first place would mean no host and is
  // refused.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  // The brackets only mark off an IPv6 address on the command line; the address lookup in
  // THttpServer::Start takes it without them. "[]" leaves an empty host, which the next test
  // refuses.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  long port = 0;
  // Port 0 is allowed and makes THttpServer::Start listen on one the system picks.
  if (host.empty() || !ToInt(text.substr(colon + 1), 0, 65535, port)) return false;
  options.Host = host;
  options.Port = int(port);
  return true;
}

// Gives false both for an unknown name and for a bad value. A numeric option whose value is out of
// range fails its own condition, matches none of the names after it and reaches the last return,
// so each name must be tested only once.
bool SetOption(const std::string& name, const std::string& value, TServerOptions& options) {
  long n = 0;
  if (name == "--listen") return ParseListen(value, options);
  // The text options are stored before they are tested. That does no harm, as ParseOptions ends
  // with a usage error on false and the server is not run with them.
  if (name == "--db") { options.Database = value; return !value.empty(); }
  if (name == "--key-file") { options.KeyFile = value; return !value.empty(); }
  if (name == "--version-text") {
    options.VersionText = value;
    // The text becomes one field of a one-line reply separated by "|". A bar in it would shift the
    // token to another field, and a line break would end the reply early.
    return value.find_first_of("|\r\n") == std::string::npos;
  }
  // The upper bound of 8192 stays below the 16 KiB of memory that HttpServer.cpp gives each
  // connection, in which the library has to hold the whole head.
  if (name == "--max-request" && ToInt(value, 64, 8192, n)) { options.MaxRequestBytes = std::size_t(n); return true; }
  // Zero is within the range because it turns the limit off.
  if (name == "--rate-limit" && ToInt(value, 0, 1000000, n)) { options.RateLimit = int(n); return true; }
  // Starts at 1, since ThreadCount reads a count that is not above zero as one that was not given.
  if (name == "--threads" && ToInt(value, 1, 1024, n)) { options.Threads = int(n); return true; }
  if (name == "--read-timeout" && ToInt(value, 1, 600, n)) { options.ReadTimeoutSeconds = int(n); return true; }
  if (name == "--max-connections" && ToInt(value, 1, 1000000, n)) { options.MaxConnections = int(n); return true; }
  if (name == "--max-connections-per-address" && ToInt(value, 1, 1000000, n)) {
    options.MaxConnectionsPerAddress = int(n);
    return true;
  }
  if (name == "--log-interval" && ToInt(value, 1, 86400, n)) { options.LogIntervalSeconds = int(n); return true; }
  if (name == "--sessions-per-hour" && ToInt(value, 1, 1000000, n)) { options.SessionsPerHour = int(n); return true; }
  if (name == "--queue-limit" && ToInt(value, 1, 1000000, n)) { options.QueueLimit = int(n); return true; }
  if (name == "--queue-per-address" && ToInt(value, 1, 1000000, n)) { options.QueuePerAddress = int(n); return true; }
  // Zero is a real choice here, meaning that this process verifies nothing; VerifierCount treats
  // only a negative count as not given.
  if (name == "--verifiers" && ToInt(value, 0, 64, n)) { options.Verifiers = int(n); return true; }
  if (name == "--lease" && ToInt(value, 2, 3600, n)) { options.LeaseSeconds = int(n); return true; }
  // The upper bound is 1 << 20 = 1048576 MB, which is 1 TiB.
  if (name == "--verify-memory" && ToInt(value, 64, 1 << 20, n)) { options.VerifyMemoryMb = int(n); return true; }
  if (name == "--game") { options.Game = value; return !value.empty(); }
  if (name == "--game-dir") { options.GameDir = value; return !value.empty(); }
  return false;
}

}  // namespace

// Reads the arguments from left to right and stops at the first one that settles the outcome. An
// option given twice keeps its last value, since each simply overwrites the field.
TParseResult ParseOptions(int argc, char** argv, TServerOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes effect as soon as it is reached: a mistake after it goes unnoticed, while one before
    // it has already ended the parsing.
    if (arg == "--help") { std::fputs(kManual, stdout); return TParseResult::ExitOk; }
    if (arg == "--version") { std::printf("quenrax-scores %s\n", QUENRAX_VERSION); return TParseResult::ExitOk; }
    // The four switches take no value and must be matched before the code below, which would
    // otherwise use up the next argument as theirs. Since the whole argument is compared,
    // "--read-only=1" is no switch; it reaches SetOption and is refused.
    if (arg == "--trust-proxy") { options.TrustProxy = true; continue; }
    if (arg == "--read-only") { options.ReadOnly = true; continue; }
    if (arg == "--require-verified") { options.RequireVerified = true; continue; }
    if (arg == "--no-time-check") { options.TimeCheck = false; continue; }
    std::string value;
    // The first "=" separates name and value, so the value may hold more of them:
    // "--version-text=a=b" sets "a=b".
    const auto equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      // Must come before the next line, which cuts the value off the argument.
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    } else if (i + 1 < argc) {
      // The step forward keeps the loop from reading the value again as an option of its own.
      value = argv[++i];
    } else {
      std::fprintf(stderr, "quenrax-scores: %s needs a value (see --help)\n", arg.c_str());
      return TParseResult::ExitUsage;
    }
    if (!SetOption(arg, value, options)) {
      // --key-file's value is a path, not the key; still, echo no values at all.
      std::fprintf(stderr, "quenrax-scores: bad option or value for %s (see --help)\n", arg.c_str());
      return TParseResult::ExitUsage;
    }
  }
  return TParseResult::Run;
}

// A count from the command line wins, zero included. Otherwise an SQLite server gets one verifier
// of its own and a PostgreSQL one gets none, because there separate "verify" processes can share
// the queue.
int VerifierCount(const TServerOptions& options) {
  if (options.Verifiers >= 0) return options.Verifiers;
  return IsPostgresUri(options.Database) ? 0 : 1;
}

// Falls back to 32 with PostgreSQL and 8 with SQLite when no positive count was given.
int ThreadCount(const TServerOptions& options) {
  if (options.Threads > 0) return options.Threads;
  return IsPostgresUri(options.Database) ? 32 : 8;
}

// Fetches the key, trims its end and checks it. A key file takes precedence: once one is named the
// environment is not consulted, even when the file cannot be read. On false the error says why,
// without showing the key itself.
bool LoadKey(TServerOptions& options, std::string& error) {
  if (!options.KeyFile.empty()) {
    std::ifstream in(options.KeyFile);
    // Only the first line is read. An empty file fails here as unreadable, while one whose first
    // line is blank passes and is caught below as having no key.
    if (!in || !std::getline(in, options.Key)) {
      error = "cannot read the key file " + options.KeyFile;
      return false;
    }
  } else if (const char* env = std::getenv("QUENRAX_SCORES_KEY")) {
    options.Key = env;
  }
  // getline removes only the line feed, so a file with CRLF line ends leaves a carriage return
  // that would make the key differ from the game's. "abc \r" becomes "abc"; blanks at the front
  // are kept.
  while (!options.Key.empty() && (options.Key.back() == '\r' || options.Key.back() == ' ' || options.Key.back() == '\t'))
    options.Key.pop_back();
  // Tested after the trimming, so a key made only of blanks counts as missing.
  if (options.Key.empty()) {
    error = "no key: give --key-file FILE or set QUENRAX_SCORES_KEY";
    return false;
  }
  // Counts bytes after the trimming: 256 pass and 257 do not, and a character that takes several
  // bytes counts as several.
  if (options.Key.size() > kMaxKeyChars) {
    error = "the key is longer than " + std::to_string(kMaxKeyChars) + " characters";
    return false;
  }
  // In the payload the key stands as key=K| before the next field, so a bar inside K would end the
  // field too early. Refusing it at start shows the mistake before a game sends a score.
  if (options.Key.find('|') != std::string::npos) {
    error = "the key must not contain '|' (it separates the fields of the game's payload)";
    return false;
  }
  return true;
}

}  // namespace quenrax::scores
