#include "game/app/Config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "online/TextCodec.h"

namespace quenrax {

namespace {

constexpr std::size_t LineCount = 25;
constexpr std::uintmax_t MaxConfigBytes = 1 << 20;

std::string BoolWord(bool value) { return value ? "true" : "false"; }

std::string PadRight(std::string text, std::size_t length) {
  if (text.size() < length) text.append(length - text.size(), '%');
  return text;
}

// The lines of a text: CR LF, LF or a lone CR ends a line, the last one may have no end, and a
// UTF-8 byte order mark at the start is skipped.
std::vector<std::string> SplitLines(const std::string& text) {
  static const std::string ByteOrderMark = "\xEF\xBB\xBF";
  std::size_t at = text.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0 ? ByteOrderMark.size() : 0;
  std::vector<std::string> lines;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    lines.push_back(text.substr(at, end - at));
    const bool crLf = text.compare(end, 2, "\r\n") == 0;
    at = end + (crLf ? 2 : 1);
  }
  return lines;
}

// A field's text when `line` is exactly what EncodeText made of it, so stray characters, lower
// case and non-zero padding bits all show.
std::optional<std::string> ExactField(const std::string& line) {
  std::string text = DecodeText(line);
  if (EncodeText(text) != line) return std::nullopt;
  return text;
}

// A padded field (names, Points, line 1): exact, padded to a multiple of 5, then unpadded.
std::optional<std::string> PaddedField(const std::string& line) {
  std::optional<std::string> text = ExactField(line);
  if (!text || text->size() % 5 != 0) return std::nullopt;
  return UnpadName(*text);
}

// Printable in code page 1251: no C0 control, DEL or the one unassigned byte.
bool IsPrintableName(const std::string& name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == 0x98) return false;
  }
  return name.size() <= NameFieldLength;
}

std::optional<std::string> NameField(const std::string& line) {
  std::optional<std::string> name = PaddedField(line);
  if (!name || !IsPrintableName(*name)) return std::nullopt;
  return name;
}

// Points as the game writes them: 0 .. 2^31-1 in plain decimal, no sign or leading zero.
std::optional<std::string> PointsField(const std::string& line) {
  std::optional<std::string> points = PaddedField(line);
  if (!points) return std::nullopt;
  const std::optional<std::int32_t> value = ParsePoints(*points);
  if (!value || *value < 0 || std::to_string(*value) != *points) return std::nullopt;
  return points;
}

std::optional<bool> ScreenModeField(const std::string& line) {
  const std::optional<std::string> text = ExactField(line);
  if (text == "true%%%%%%") return true;
  if (text == "false%%%%%") return false;
  return std::nullopt;
}

// Lines 2 and 3 are unpadded, so "true" has a line of its own form.
std::optional<bool> SwitchField(const std::string& line) {
  if (line == EncodeText("true")) return true;
  if (line == EncodeText("false")) return false;
  return std::nullopt;
}

// Reads the lines over `data` as DecodeConfig describes; the first fault, or "".
std::string ReadConfigLines(const std::vector<std::string>& lines, TConfigData& data) {
  std::string fault;
  // Line `number` through `parse`; nothing when the line is missing or not in its form.
  auto field = [&](int number, auto parse, const char* what) -> decltype(parse(std::string())) {
    if (number <= int(lines.size())) {
      if (auto value = parse(lines[number - 1])) return value;
    }
    if (fault.empty())
      fault = "line " + std::to_string(number) + (number > int(lines.size()) ? " is missing" : " is not " + std::string(what));
    return std::nullopt;
  };
  if (const std::optional<bool> on = field(1, ScreenModeField, "the screen mode")) data.FullScreen = *on;
  if (const std::optional<bool> on = field(2, SwitchField, "the music switch")) data.MusicOn = data.MusicOn && *on;
  if (const std::optional<bool> on = field(3, SwitchField, "the sound switch")) data.SoundOn = data.SoundOn && *on;
  if (std::optional<std::string> name = field(4, NameField, "a name")) data.PlayerName = std::move(*name);
  if (std::optional<std::string> name = field(5, NameField, "a name")) data.HiScoreName = std::move(*name);
  for (int k = 0; k < int(data.HiScores.size()); ++k) {
    const std::optional<std::string> name = field(6 + 2 * k, NameField, "a name");
    const std::optional<std::string> points = name ? field(7 + 2 * k, PointsField, "a score") : std::nullopt;
    if (!points) break;  // this row and every one after it keep their defaults
    if (!name->empty()) data.HiScores[k].Name = *name;
    data.HiScores[k].Points = *points;
  }
  if (fault.empty() && lines.size() != LineCount)
    fault = std::to_string(lines.size()) + " lines instead of " + std::to_string(LineCount);
  return fault;
}

// Opens only a regular file (a FIFO or a device must neither block nor feed the game) and
// reads at most MaxConfigBytes; "" or the reason it was not read.
std::string ReadConfigBytes(const std::filesystem::path& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string reason;
  if (::fstat(fd, &info) != 0) reason = std::strerror(errno);
  else if (!S_ISREG(info.st_mode)) reason = "not a regular file";
  else if (std::uintmax_t(info.st_size) > MaxConfigBytes) reason = "larger than the game ever writes it";
  char buffer[16384];
  while (reason.empty()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reason = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, std::size_t(n));
    if (text.size() > MaxConfigBytes) reason = "larger than the game ever writes it";
  }
  ::close(fd);
  return reason;
}

bool Exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Moves the file (whatever it is: a symlink is moved, not followed) to the first free name of
// "<path>.bad", "<path>.bad.1" .. so an older damaged file is never replaced; "" on failure.
std::filesystem::path SetAside(const std::filesystem::path& path, std::string& error) {
  for (int n = 0; n < 100; ++n) {
    const std::filesystem::path bad = path.string() + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, bad.c_str(), RENAME_NOREPLACE) == 0) return bad;
    if (errno == EEXIST) continue;
    // File systems without RENAME_NOREPLACE: the check and the rename are apart, which is
    // harmless for a file only this game writes.
    if (errno == EINVAL && !Exists(bad) && std::rename(path.c_str(), bad.c_str()) == 0) return bad;
    error = std::strerror(errno);
    return {};
  }
  error = "too many damaged copies kept already";
  return {};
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

std::string EncodeConfig(const TConfigData& data) { return ConfigText(data); }

std::string PadName(const std::string& name) {
  return PadRight(name, (name.size() + 4) / 5 * 5);
}

std::string UnpadName(const std::string& name) {
  const std::size_t keep = name.find_last_not_of('%');
  return keep == std::string::npos ? std::string() : name.substr(0, keep + 1);
}

TConfigDecoding DecodeConfig(const std::string& text, const TConfigData& defaults) {
  TConfigDecoding result{defaults, {}};
  result.Fault = ReadConfigLines(SplitLines(text), result.Data);
  return result;
}

TConfigData ParseConfig(const std::string& text, const TConfigData& defaults) {
  return DecodeConfig(text, defaults).Data;
}

TConfigData LoadConfig(const std::filesystem::path& path, const TConfigData& defaults, TConfigReport* report) {
  std::error_code ignored;
  std::filesystem::remove(path.string() + ".tmp", ignored);
  if (!Exists(path)) return defaults;
  std::string text;
  std::string fault = ReadConfigBytes(path, text);
  TConfigData data = defaults;
  if (fault.empty()) {
    TConfigDecoding decoding = DecodeConfig(text, defaults);
    data = std::move(decoding.Data);
    fault = std::move(decoding.Fault);
  }
  if (fault.empty()) return data;

  TConfigReport said;
  std::string error;
  const std::filesystem::path bad = SetAside(path, error);
  if (bad.empty()) {
    said.Notice = path.string() + " is damaged (" + fault + ") and cannot be set aside (" + error +
                  "); it will not be saved over";
    said.KeepsUnsafeFile = true;
  } else {
    said.KeptAs = bad;
    said.Notice = path.string() + " is damaged (" + fault + "); kept as " + bad.string() +
                  ", using what could be read from it";
  }
  std::fprintf(stderr, "quenrax: %s\n", said.Notice.c_str());
  if (report) *report = std::move(said);
  return data;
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

TConfigData TConfigFile::Load(const std::filesystem::path& path, const TConfigData& defaults) {
  Path = path;
  LoadReport = {};
  return LoadConfig(path, defaults, &LoadReport);
}

bool TConfigFile::Save(const std::filesystem::path& path, const TConfigData& data) {
  Path = path;
  if (LoadReport.KeepsUnsafeFile) {
    SaveError = "the damaged " + path.string() + " could not be set aside, so it is not saved over";
  } else if (quenrax::SaveConfig(path, data, SaveError)) {
    SaveError.clear();
    return true;
  }
  if (!SaveErrorSaid) std::fprintf(stderr, "quenrax: could not save Config.cfg: %s\n", SaveError.c_str());
  SaveErrorSaid = true;
  return false;
}

std::vector<std::string> TConfigFile::NoticeLines() const {
  const std::string folder = Path.parent_path().empty() ? "." : Path.parent_path().string();
  if (!SaveError.empty()) return {"NOT SAVED: cannot write to", folder};
  if (LoadReport.KeepsUnsafeFile) return {"Damaged Config.cfg left as it is in", folder};
  if (!LoadReport.KeptAs.empty()) return {"Damaged Config.cfg kept as " + LoadReport.KeptAs.filename().string() + " in", folder};
  return {};
}

void TConfigFile::ReportAtExit() const {
  if (!SaveError.empty())
    std::fprintf(stderr, "quenrax: the last settings and high scores were NOT saved: %s\n", SaveError.c_str());
}

}  // namespace quenrax
