#include "game/app/Config.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "online/TextCodec.h"

namespace quenrax {

namespace {

constexpr int LineCount = 25;
constexpr std::uintmax_t MaxConfigBytes = 1 << 20;

std::string BoolWord(bool value) { return value ? "true" : "false"; }

std::string PadRight(std::string text, std::size_t length) {
  if (text.size() < length) text.append(length - text.size(), '%');
  return text;
}

using TConfigLines = std::array<std::string, LineCount>;

// The first 25 lines of a stream, missing ones empty; false when the stream fails.
bool ReadLines(std::istream& in, TConfigLines& lines) {
  for (std::string& line : lines) {
    if (!std::getline(in, line)) {
      if (in.bad()) return false;
      line.clear();
    }
  }
  return !in.bad();
}

// The same from a file; false when it cannot be read.
bool ReadFileLines(const std::filesystem::path& path, TConfigLines& lines) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > MaxConfigBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return ReadLines(in, lines);
}

std::string ReadField(const std::string& line) { return UnpadName(DecodeText(line)); }

std::string ReadName(const std::string& line) { return ReadField(line).substr(0, NameFieldLength); }

void ReadTableName(const std::string& line, std::string& name) {
  std::string text = ReadName(line);
  if (!text.empty()) name = std::move(text);
}

// The options and the table over `defaults`, as LoadConfig describes.
TConfigData ConfigFromLines(const TConfigLines& lines, const TConfigData& defaults) {
  TConfigData data = defaults;
  const std::string screenMode = ReadField(lines[0]);
  if (screenMode == "false") data.FullScreen = false;
  if (screenMode == "true") data.FullScreen = true;
  if (DecodeText(lines[1]) == "false") data.MusicOn = false;
  if (DecodeText(lines[2]) == "false") data.SoundOn = false;
  data.PlayerName = ReadName(lines[3]);
  data.HiScoreName = ReadName(lines[4]);
  for (std::size_t k = 0; k < data.HiScores.size(); ++k) {
    THiScoreEntry& entry = data.HiScores[k];
    ReadTableName(lines[5 + 2 * k], entry.Name);
    const std::string points = ReadField(lines[6 + 2 * k]);
    if (ParsePoints(points)) entry.Points = points;
  }
  return data;
}

// A file that exists but cannot be read is moved out of the way rather than overwritten.
void SetAsideUnreadable(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  const std::filesystem::path bad = path.string() + ".bad";
  std::filesystem::rename(path, bad, ec);
  if (ec)
    std::fprintf(stderr, "quenrax: %s cannot be read, nor set aside (%s); using default settings\n",
                 path.c_str(), ec.message().c_str());
  else
    std::fprintf(stderr, "quenrax: %s cannot be read; kept as %s, using default settings\n", path.c_str(),
                 bad.c_str());
}

std::string ConfigText(const TConfigData& data) {
  std::vector<std::string> values = {PadRight(BoolWord(data.FullScreen), 10),
                                     BoolWord(data.MusicOn), BoolWord(data.SoundOn),
                                     PadName(data.PlayerName), PadName(data.HiScoreName)};
  for (const THiScoreEntry& entry : data.HiScores) {
    values.push_back(PadName(entry.Name));
    values.push_back(PadName(entry.Points));
  }
  std::string text;
  for (const std::string& value : values) text += EncodeText(value) + "\r\n";
  return text;
}

std::string ErrorText(const std::string& what, const std::filesystem::path& path, int err) {
  return what + " \"" + path.string() + "\": " + std::strerror(err);
}

// 0 or the errno of the failed write.
int WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Makes the rename itself durable; a failure here does not undo a completed save.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string PadName(const std::string& name) {
  return PadRight(name, (name.size() + 4) / 5 * 5);
}

std::string UnpadName(const std::string& name) {
  const std::size_t keep = name.find_last_not_of('%');
  return keep == std::string::npos ? std::string() : name.substr(0, keep + 1);
}

TConfigData LoadConfig(const std::filesystem::path& path, const TConfigData& defaults) {
  std::error_code ignored;
  std::filesystem::remove(path.string() + ".tmp", ignored);
  TConfigLines lines;
  if (!ReadFileLines(path, lines)) {
    SetAsideUnreadable(path);
    return defaults;
  }
  return ConfigFromLines(lines, defaults);
}

TConfigData ParseConfig(const std::string& text, const TConfigData& defaults) {
  std::istringstream in(text);
  TConfigLines lines;
  ReadLines(in, lines);
  return ConfigFromLines(lines, defaults);
}

bool SaveConfig(const std::filesystem::path& path, const TConfigData& data, std::string& error) {
  const std::filesystem::path tmp = path.string() + ".tmp";
  const std::string text = ConfigText(data);

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrorText("Cannot create", tmp, errno);
    return false;
  }
  int err = WriteAll(fd, text);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    error = ErrorText("Cannot write", tmp, err);
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = ErrorText("Cannot replace", path, errno);
    std::remove(tmp.c_str());
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

}  // namespace quenrax
