// Real parts for the score server's tests: the quenrax-scores process on a loopback port, a
// throw-away PostgreSQL cluster, requests shaped by the game's own submission code.
#pragma once
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/ScoreSubmission.h"
#include "online/TextCodec.h"
#include "online/VerifyClient.h"

namespace scores_test {

namespace fs = std::filesystem;

inline const fs::path kBuild = QUENRAX_BINARY_DIR;
inline const fs::path kSource = QUENRAX_SOURCE_DIR;
inline const std::string kKey = "k3y-of-the-club";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder under the system's temporary folder, readable by all (the database cluster runs as
// another user), removed at the end.
struct TTempDir {
  fs::path Path;
  explicit TTempDir(const std::string& name)
      : Path(fs::temp_directory_path() / ("quenrax-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(Path);
    fs::create_directories(Path);
    fs::permissions(Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  ~TTempDir() { fs::remove_all(Path); }
};

// How the server process is started besides its arguments.
struct TLaunch {
  bool AsNobody = false;       // under root, run as "nobody", to whom root's files are read-only
  long FileSizeLimit = 0;      // bytes any file it writes may reach (ulimit -f); 0: no limit
  bool ExpectStart = true;     // false: the caller waits for the exit status instead
  std::string Command;         // a command word before the options ("verify")
  std::vector<std::string> Env;  // more of the environment, NAME=VALUE
};

// One quenrax-scores process on a port of its choosing; stopped with SIGTERM at the end.
class TServerProcess {
 public:
  TServerProcess(std::vector<std::string> args, const fs::path& log, const std::string& key = kKey,
                 TLaunch launch = {})
      : LogPath(log) {
    args.insert(args.begin(), {(kBuild / "quenrax-scores").string(), "--listen", "127.0.0.1:0"});
    if (!launch.Command.empty()) args.insert(args.begin() + 1, launch.Command);
    std::vector<std::string> env = {"QUENRAX_SCORES_KEY=" + key, "PATH=/usr/bin:/bin"};
    // A sanitizer build's server hands these on to the games it verifies.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    env.insert(env.end(), launch.Env.begin(), launch.Env.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    Pid = fork();
    if (Pid == 0) {
      std::freopen(log.c_str(), "a", stderr);
      std::freopen(log.c_str(), "a", stdout);
      if (launch.FileSizeLimit > 0) {
        const rlimit size{rlim_t(launch.FileSizeLimit), rlim_t(launch.FileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &size);
      }
      if (launch.AsNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    if (launch.ExpectStart) WaitListening();
  }
  ~TServerProcess() {
    if (Pid > 0) Stop();
  }
  TServerProcess(const TServerProcess&) = delete;
  TServerProcess& operator=(const TServerProcess&) = delete;

  // SIGTERM, then the exit status (-1 when it had to be killed or died of a signal).
  int Stop() {
    kill(Pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, &status, 0);
    Pid = -1;
    return -1;
  }

  // The exit status of a server that stops by itself, waited for up to `limit`; -1 if it did not.
  int WaitExit(std::chrono::seconds limit) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // Descriptors the process holds open: one more once it has accepted a connection.
  std::size_t OpenDescriptors() const {
    std::error_code error;
    std::size_t count = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(Pid) + "/fd", error);
         !error && it != fs::directory_iterator(); it.increment(error))
      ++count;
    return count;
  }

  pid_t ProcessId() const { return Pid; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port); }
  std::string Log() const { return ReadFile(LogPath); }
  int Port = 0;

 private:
  void WaitListening() {
    const std::string marker = "listening on http://127.0.0.1:";
    for (int i = 0; i < 1200 && Port == 0; ++i) {
      const std::string log = Log();
      const auto at = log.find(marker);
      if (at != std::string::npos) {
        Port = std::atoi(log.c_str() + at + marker.size());
        return;
      }
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    throw std::runtime_error("quenrax-scores did not start:\n" + Log());
  }

  fs::path LogPath;
  pid_t Pid = -1;
};

// A PostgreSQL cluster of its own (tests/scores/temp-postgres); Uri stays empty when the
// server programs are not installed.
class TTempPostgres {
 public:
  explicit TTempPostgres(const fs::path& dir) : Dir(dir) {
    const std::string command = (kSource / "tests/scores/temp-postgres").string() + " start " + Dir.string();
    FILE* pipe = popen(command.c_str(), "r");
    char line[512] = {};
    if (pipe && std::fgets(line, sizeof line, pipe)) Uri = line;
    const int status = pipe ? pclose(pipe) : -1;
    while (!Uri.empty() && (Uri.back() == '\n' || Uri.back() == '\r')) Uri.pop_back();
    Missing = WIFEXITED(status) && WEXITSTATUS(status) == 77;
    if (status != 0) Uri.clear();
  }
  ~TTempPostgres() { Stop(); }
  // The database going away for a moment, and coming back on the same address.
  bool Stop() { return Run("stop"); }
  bool Resume() { return Run("resume"); }
  // Every process of the cluster stopped (SIGSTOP) and continued: a database that hangs.
  bool Freeze() { return Run("freeze"); }
  bool Thaw() { return Run("thaw"); }
  std::string Uri;
  bool Missing = false;

 private:
  bool Run(const char* command) {
    const std::string line = (kSource / "tests/scores/temp-postgres").string() + " " + command + " " + Dir.string();
    return std::system(line.c_str()) == 0;
  }
  fs::path Dir;
};

// What a shell command prints on its standard output; its wait status in `status` if given.
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int result = pipe ? pclose(pipe) : -1;
  if (status) *status = result;
  return output;
}

// Polls `done` every 20 ms until it holds or `limit` passes; whether it held.
template <typename Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct TReply {
  int Status = 0;
  std::string Body;
};

inline TReply Get(const std::string& url, const std::string& target) {
  httplib::Client client(url);
  client.set_read_timeout(20);
  auto result = client.Get(target.c_str());
  return result ? TReply{result->status, result->body} : TReply{};
}

inline TReply Post(const std::string& url, const std::string& target, const std::string& body) {
  httplib::Client client(url);
  client.set_read_timeout(20);
  auto result = client.Post(target.c_str(), body, "application/octet-stream");
  return result ? TReply{result->status, result->body} : TReply{};
}

// A session of the verified table: its id and seed, empty when none was granted.
inline std::pair<std::string, std::string> NewSession(const std::string& url) {
  const std::string body = Post(url, "/verify/session", "").Body;
  char id[33] = {}, seed[16] = {};
  if (std::sscanf(body.c_str(), "session %32s %15s", id, seed) != 2) return {};
  return {id, seed};
}

inline std::string FetchToken(const std::string& url) {
  return quenrax::TokenFromReply(Get(url, "/cgi/version.pl?version&prg=Quenrax").Body);
}

// The score request for a payload exactly as given (already padded or deliberately not).
inline TReply SendPayload(const std::string& url, const std::string& payload) {
  return Get(url, "/cgi/version.pl?hs&prg=Quenrax&inf=" + quenrax::UrlEncode(quenrax::EncodeText(payload)));
}

// The score request the game makes.
inline TReply Submit(const std::string& url, const std::string& token, const std::string& name, std::int32_t score,
                     const std::string& player = "Tester", const std::string& key = kKey) {
  return SendPayload(url, quenrax::ScorePayload(name, score, key, token, player));
}

inline TReply Table(const std::string& url, bool json = false) {
  return Get(url, std::string("/cgi/version.pl?prg=Quenrax&show&type=0") + (json ? "&format=json" : ""));
}

// One value from an SQLite file, read through its own connection.
inline long long SqliteValue(const fs::path& db, const std::string& sql) {
  sqlite3* conn = nullptr;
  long long value = -1;
  if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(conn, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
      else if (rc == SQLITE_DONE) value = sqlite3_changes(conn);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(conn);
  return value;
}

struct TGameRun {
  int ExitCode = -1;
  std::string Dump, Output;
};

// The real game, headless: plays until game over, types "Pilot", answers Yes — with an
// online.cfg that points at `serverUrl`.
// With pilotFlies the built-in pilot flies the game (it lasts longer) and the player answers.
inline TGameRun PlayToYes(const fs::path& work, const std::string& serverUrl, const std::string& key = kKey,
                          const fs::path& gameDir = kBuild, bool pilotFlies = false) {
  fs::create_directories(work / "config");
  std::ofstream(work / "config" / "online.cfg") << "server=" << serverUrl << "\nkey=" << key << "\n";
  fs::path script = kSource / "tests/scores/game_over_sends_score.txt";
  if (pilotFlies) {
    std::string text = ReadFile(script);
    text.replace(text.find("timeout 190000"), 14, "timeout 900000");
    script = work / "pilot_sends_score.txt";
    std::ofstream(script) << text;
  }
  std::ostringstream command;
  command << (kBuild / "quenrax") << " --headless --seed 1 --input " << script << " --game-dir " << gameDir
          << (pilotFlies ? " --pilot-flies --frames 1000000" : " --frames 200000") << " --config-dir "
          << (work / "config") << " --dump-state " << (work / "dump.txt") << " >" << (work / "game.txt") << " 2>&1";
  const int status = std::system(command.str().c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(work / "dump.txt"), ReadFile(work / "game.txt")};
}

// "score=N" of a state dump.
inline std::string DumpValue(const std::string& dump, const std::string& key) {
  const auto at = dump.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const auto start = at + key.size() + 2;
  return dump.substr(start, dump.find('\n', start) - start);
}

}  // namespace scores_test
