/*
 * Converts between manifest text and TManifestLine records. ParseManifest cuts the text into
 * lines, SplitFields breaks each into unquoted fields, and ParseLine gives those fields their
 * meaning. FormatManifestLine goes the other way through QuoteField and FormatColor, so a change
 * to quoting or colour syntax on one side needs its match on the other. No state is kept between
 * calls; failures come back as false, with a message where the function takes an error string.
 */
#include "Manifest.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/OrlixDataFile.h"

namespace rlx {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Splits one line into fields; false on an unterminated quote.
bool SplitFields(const std::string& line, std::vector<std::string>& fields) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size()) return true;
    std::string field;
    // A quote opens a quoted field only as the first character; inside a bare field it is an
    // ordinary character, so a"b stays as it is.
    if (line[i] == '"') {
      ++i;
      // Tells an empty quoted field, which is kept as an empty string, from a quote that runs to
      // the end of the line.
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only a quote or another backslash, so "C:\art" keeps its backslash.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) field += line[i++];
        else field += c;
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && !IsSpace(line[i])) field += line[i++];
    }
    fields.push_back(field);
  }
}

bool ParseInt32(const std::string& text, std::int32_t& value) {
  // Without this test empty text would pass as 0, since strtoll stops at once on the terminator.
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // Refuses trailing characters, as in 96px, and numbers that fit long long but not 32 bits, such
  // as 2147483648.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = std::int32_t(v);
  return true;
}

// Four fields go by position, then options in any order, with a repeated one replacing the
// earlier. ParseManifest ignores the return value and looks at the message, so every failing path
// must set error.
bool ParseLine(const std::vector<std::string>& fields, TManifestLine& line, std::string& error) {
  if (fields.size() < 4) {
    error = "expected NAME PICTURE TILEWIDTH TILEHEIGHT";
    return false;
  }
  line.Name = fields[0];
  line.Picture = fields[1];
  if (line.Picture.empty()) {
    error = "empty picture field (use - for none)";
    return false;
  }
  if (!ParseInt32(fields[2], line.TileWidth) || !ParseInt32(fields[3], line.TileHeight)) {
    error = "tile width and height must be whole numbers";
    return false;
  }
  for (std::size_t i = 4; i < fields.size(); ++i) {
    const std::string& option = fields[i];
    // Splits at the first '=', so a value may contain more of them: filepath=a=b gives the value
    // a=b.
    const std::size_t eq = option.find('=');
    const std::string key = option.substr(0, eq), value = eq == std::string::npos ? "" : option.substr(eq + 1);
    if (eq == std::string::npos) {
      error = "unknown option " + option;
      return false;
    }
    if (key == "transparent" || key == "color") {
      if (!ParseColor(value, line.TransparentColor)) {
        error = "bad colour " + value;
        return false;
      }
      // Both keys store the colour but only this one sets the flag, so a later color= changes the
      // colour and leaves transparency on.
      if (key == "transparent") line.Transparent = true;
    } else if (key == "filepath") {
      line.Filepath = value;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  return true;
}

// '#' is included because a line starting with a bare one would be skipped as a comment. A
// backslash alone needs no quotes, as bare fields take it literally.
bool NeedsQuotes(const std::string& field) {
  if (field.empty()) return true;
  for (char c : field)
    if (IsSpace(c) || c == '"' || c == '#' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

// Appends to lines without clearing it, and the lines before a bad one stay in it.
bool ParseManifest(const std::string& text, std::vector<TManifestLine>& lines, std::string& error) {
  std::size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number matches the one a text
    // editor shows.
    ++number;
    // Accepts files with CR LF line ends; the CR would otherwise become part of the last field.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t first = 0;
    while (first < raw.size() && IsSpace(raw[first])) ++first;
    if (first == raw.size() || raw[first] == '#') continue;
    std::vector<std::string> fields;
    TManifestLine line;
    line.LineNumber = number;
    std::string why;
    if (!SplitFields(raw, fields)) why = "unterminated quote";
    else ParseLine(fields, line, why);
    if (!why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    lines.push_back(line);
  }
  return true;
}

std::string QuoteField(const std::string& field) {
  if (!NeedsQuotes(field)) return field;
  std::string out = "\"";
  for (char c : field) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string FormatManifestLine(const TManifestLine& line) {
  std::string out = QuoteField(line.Name) + " " + QuoteField(line.Picture) + " " + std::to_string(line.TileWidth) +
                    " " + std::to_string(line.TileHeight);
  // A colour of 0 without transparency is left out, because 0 is what a new TManifestLine holds.
  if (line.Transparent) out += " transparent=" + FormatColor(line.TransparentColor);
  else if (line.TransparentColor != 0) out += " color=" + FormatColor(line.TransparentColor);
  // The option is quoted as a whole, since quotes open only at the start of a field; filepath="a
  // b" would be split at the space.
  if (!line.Filepath.empty()) out += " " + QuoteField("filepath=" + line.Filepath);
  return out;
}

bool ParseColor(const std::string& text, std::uint32_t& color) {
  bool ok = false;
  // The lookup result is stored even when no identifier matches, so callers may use color only
  // after true is returned.
  color = orlix::ColorFromIdentifier(text, ok);
  if (ok) return true;
  std::string digits = text;
  int base = 10;
  if (!digits.empty() && digits[0] == '$') digits = digits.substr(1), base = 16;
  else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2), base = 16;
  // strtoull would accept a sign and wrap -1 to a huge value, so signs are refused first. A lone $
  // leaves no digits and fails here too.
  if (digits.empty() || digits[0] == '-' || digits[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(digits.c_str(), &end, base);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  color = std::uint32_t(v);
  return true;
}

std::string FormatColor(std::uint32_t color) {
  const std::string ident = orlix::IdentifierFromColor(color);
  if (!ident.empty()) return ident;
  char text[16];
  // Six digits is the minimum: 0x1234 prints as $001234 when it has no identifier, while larger
  // values use up to eight digits and still fit the buffer.
  std::snprintf(text, sizeof text, "$%06X", color);
  return text;
}

}  // namespace rlx
