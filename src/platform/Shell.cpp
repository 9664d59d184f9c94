// Links to web pages. A shortcut file only ever yields an http(s) URL, and the URL goes to
// xdg-open as a single argument without a shell, so a file cannot make the game run anything.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/Platform.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t kMaxShortcutBytes = 64 * 1024;  // real shortcut files are a few lines

// prefix is lower case.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

bool EqualsIgnoringCase(const std::string& text, const std::string& lowerCase) {
  return text.size() == lowerCase.size() && StartsWithIgnoringCase(text, lowerCase);
}

bool IsWebUrl(const std::string& url) {
  std::size_t schemeLength = 0;
  if (StartsWithIgnoringCase(url, "http://")) schemeLength = 7;
  else if (StartsWithIgnoringCase(url, "https://")) schemeLength = 8;
  else return false;
  if (url.size() == schemeLength) return false;
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Hands the child to a thread that waits for it, so it leaves no zombie behind.
void ReapLater(pid_t child) {
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

std::string ReadShortcutUrl(const std::filesystem::path& file) {
  std::string content;
  if (!ReadSmallFile(file, kMaxShortcutBytes, content)) return {};
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);

  bool inSection = false;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (!line.empty() && line.front() == '[') {
      inSection = EqualsIgnoringCase(line, "[internetshortcut]");
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (!EqualsIgnoringCase(Trim(line.substr(0, equals)), "url")) continue;
    const std::string url = Trim(line.substr(equals + 1));
    return IsWebUrl(url) ? url : std::string();
  }
  return {};
}

bool OpenUrl(const std::string& url) {
  if (!IsWebUrl(url)) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session, so a Ctrl+C meant for the game does not reach the browser; default
  // signal handling and an empty mask whatever the game's threads had set.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  sigset_t emptyMask;
  sigemptyset(&emptyMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &emptyMask);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attributes, flags);

  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  ReapLater(child);
  return true;
}

bool OpenShortcut(const std::filesystem::path& file) {
  const std::string url = ReadShortcutUrl(file);
  return !url.empty() && OpenUrl(url);
}

}  // namespace platform
