// Where the game's files are. Game paths are written with "\" and in whatever case the data
// was named on a case-insensitive file system, so each component is looked up loosely.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/Platform.h"

namespace fs = std::filesystem;

// The installed game folder seen from the installed program's folder; the build sets it from
// its install directories.
#ifndef QUENRAX_DATA_FROM_BIN
#define QUENRAX_DATA_FROM_BIN "../share/quenrax"
#endif

namespace platform {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The entry of folder whose name equals name ignoring case; the first in byte order when
// several do, so the choice does not depend on the directory's order.
std::optional<std::string> FindIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::optional<std::string> best;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (SameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  return best;
}

std::vector<std::string> SplitGamePath(const std::string& gamePath) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : gamePath + '/') {
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  return parts;
}

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

}  // namespace

fs::path ResolveGamePath(const fs::path& base, const std::string& gamePath) {
  fs::path result = base;
  bool resolving = true;
  for (const std::string& part : SplitGamePath(gamePath)) {
    std::error_code error;
    if (resolving && !fs::exists(result / part, error)) {
      const std::optional<std::string> match = FindIgnoringCase(result, part);
      if (match) {
        result /= *match;
        continue;
      }
      resolving = false;  // nothing below a missing folder can be found either
    }
    result /= part;
  }
  return result;
}

fs::path GameFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path(error);
  const fs::path folder = executable.parent_path();
  if (fs::is_directory(ResolveGamePath(folder, "Data"), error)) return folder;
  const fs::path installed = (folder / QUENRAX_DATA_FROM_BIN).lexically_normal();
  if (fs::is_directory(ResolveGamePath(installed, "Data"), error)) return installed;
  return folder;
}

fs::path ConfigFolder(const fs::path& override) {
  fs::path folder = override;
  if (folder.empty()) {
    // The base-directory convention ignores a relative XDG_CONFIG_HOME.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) folder = fs::path(xdg) / "quenrax";
    else folder = HomeFolder() / ".config" / "quenrax";
  }
  std::error_code error;
  fs::create_directories(folder, error);  // a failure shows when the settings are written
  return folder;
}

bool ReadSmallFile(const fs::path& file, std::size_t maxBytes, std::string& out) {
  // Non-blocking open: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && std::uintmax_t(info.st_size) <= maxBytes;
  std::string bytes;
  if (ok) {
    bytes.resize(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      done += std::size_t(n);
    }
    bytes.resize(done);  // a file that shrank meanwhile keeps what was there
  }
  ::close(fd);
  if (ok) out = std::move(bytes);
  return ok;
}

}  // namespace platform
