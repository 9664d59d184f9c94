// Small helpers of the tests that run the real programs: read what they wrote, run a command.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quenrax::test {

// The game the build made, and the end-to-end input scripts.
inline const std::filesystem::path kBinary = std::filesystem::path(QUENRAX_BINARY_DIR) / "quenrax";
inline const std::filesystem::path kScripts = std::filesystem::path(QUENRAX_SOURCE_DIR) / "tests" / "e2e";

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// True when the shell finds program.
inline bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its standard output.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// An empty folder of this process's for a test, with a config/ folder in it:
// $TMPDIR/quenrax-<name>-<pid>.
inline std::filesystem::path FreshWorkFolder(const std::string& name) {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("quenrax-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work / "config");
  return work;
}

// Polls `done` until it holds or `limit` has passed; whether it held.
inline bool WaitFor(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The exit code of a child within `limit`; -1 (and the child killed) when it runs on or is
// killed by a signal.
inline int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  if (WaitFor(limit, [pid, &status] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// Sends `signal` to a child and reaps it, killing it when it has not ended within `tenths`
// tenths of a second.
inline void StopProcess(pid_t pid, int signal = SIGTERM, int tenths = 50) {
  if (pid <= 0) return;
  ::kill(pid, signal);
  for (int i = 0; i < tenths; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Starts args (looked up in PATH) with stderr into log, on display when one is given and with
// the audio device that plays nowhere; the caller stops it (StopProcess).
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log,
                   const std::string& display = "") {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (std::FILE* out = std::fopen(log.c_str(), "w")) ::dup2(::fileno(out), 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// " --game-dir" and the build's folder, for a game's command line.
inline std::string GameDir() { return " --game-dir " + std::string(QUENRAX_BINARY_DIR); }

// Runs the game with `options`; its exit code, and its stdout then stderr in `out`.
inline int RunGameCapturing(const std::filesystem::path& work, const std::string& options, std::string& out) {
  const std::string command = kBinary.string() + " " + options + " 2>" + (work / "stderr.txt").string() + " >" +
                              (work / "stdout.txt").string();
  const int status = std::system(command.c_str());
  out = ReadText(work / "stdout.txt") + ReadText(work / "stderr.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// An X server of its own (Xvfb, 1024x768) for the test's lifetime; empty display when it
// cannot start. Without -noreset the server resets whenever its last client leaves, and a
// client connecting in that moment is turned away: a second game, or a window manager started
// right after a probe, then found no display.
struct TXServer {
  pid_t Pid = -1;
  std::string Display;
  explicit TXServer(const std::filesystem::path& work) {
    const std::filesystem::path displayFile = work / "display";
    Pid = Spawn({"sh", "-c", "exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>" + displayFile.string()},
                work / "xvfb.txt");
    std::string number;
    WaitFor(std::chrono::seconds(10), [&] { return bool(std::istringstream(ReadText(displayFile)) >> number); });
    if (!number.empty()) Display = ":" + number;
  }
  ~TXServer() { StopProcess(Pid, SIGTERM, 100); }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
};

}  // namespace quenrax::test
