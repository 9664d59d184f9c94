/*
 * Turns the codec text of a score request into a typed entry and a token, or into one refusal with
 * an HTTP status. ParseSubmission drives the work: it tests the raw text, decodes and splits it,
 * matches the fields by position, then hands single values to the small parsers above it. The
 * first failed test ends the parse, and the refusal it filled goes back with a plain false.
 */
#include "server/Submission.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/Cp1251.h"
#include "online/ScoreWire.h"
#include "online/TextCodec.h"

namespace quenrax::scores {

namespace {

using namespace wire;

constexpr std::size_t kMaxTokenChars = 64;

// The result is always false, so a caller can record the reason and leave in one return statement.
bool Refuse(TRefusal& refusal, int status, std::string reason) {
  refusal.Status = status;
  refusal.Reason = std::move(reason);
  return false;
}

bool InAlphabet(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'V');
}

// Equal texts take the same time to compare whatever their first difference.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Differing bits pile up in diff and the loop has no early exit, so a mismatch in the first byte
  // costs as much as one in the last.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool ParseScore(const std::string& text, std::int32_t& score) {
  // At most ten digits keep value below 10^10, so it cannot overflow before the range test:
  // 2147483648 is refused there, while 0000000007 passes as 7. A minus sign is no digit, so -1
  // fails in the loop.
  if (text.empty() || text.size() > 10) return false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 2147483647LL) return false;
  score = static_cast<std::int32_t>(value);
  return true;
}

// Only trailing percent signs go: "A%B%%" becomes "A%B", and a name of nothing but padding becomes
// empty, which ParseName accepts.
std::string Unpad(const std::string& name) {
  const auto keep = name.find_last_not_of('%');
  return keep == std::string::npos ? std::string() : name.substr(0, keep + 1);
}

// A name is code page 1251 text of at most 32 characters, printable only.
bool ParseName(const std::string& padded, const char* what, std::string& utf8, TRefusal& refusal) {
  const std::string name = Unpad(padded);
  if (name.size() > kMaxNameChars)
    return Refuse(refusal, 400, std::string(what) + " is longer than 32 characters");
  for (unsigned char c : name) {
    const char32_t cp = orlix::Cp1251ToUnicode(c);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
      return Refuse(refusal, 400, std::string(what) + " holds a control character");
  }
  utf8 = orlix::Cp1251ToUtf8(name);
  return true;
}

bool ParseToken(const std::string& token, TRefusal& refusal) {
  if (token.empty()) return Refuse(refusal, 403, "no token (ask the version query for one)");
  if (token.size() > kMaxTokenChars) return Refuse(refusal, 403, "unknown token");
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return Refuse(refusal, 403, "unknown token");
  return true;
}

}  // namespace

bool ParseSubmission(const std::string& inf, const std::string& key, TSubmission& out, TRefusal& refusal) {
  if (inf.empty()) return Refuse(refusal, 400, "missing inf");
  for (char c : inf)
    if (!InAlphabet(c)) return Refuse(refusal, 400, "inf holds characters outside the codec alphabet");
  // The game pads its payload to whole groups of five bytes, which are eight codec characters.
  if (inf.size() % kCodedGroup != 0) return Refuse(refusal, 400, "inf is not a whole number of 8-character groups");

  const std::vector<std::string> fields = SplitScorePayload(DecodeText(inf));
  if (fields.size() != kScoreFields.size())
    return Refuse(refusal, 400, "payload has " + std::to_string(fields.size()) + " fields, 7 expected");
  TScoreValues values;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Position decides the meaning: field i must start with the i-th name and an equals sign,
    // which lets the code below read values by their sf index.
    const std::string prefix = std::string(kScoreFields[i]) + "=";
    if (fields[i].rfind(prefix, 0) != 0)
      return Refuse(refusal, 400, "payload field " + std::to_string(i + 1) + " is not " + prefix);
    values[i] = fields[i].substr(prefix.size());
  }
  if (values[sfType] != "0") return Refuse(refusal, 400, "unknown table type");
  // Filling a group of five bytes takes zero to four more, so an empty z passes and five zeros do
  // not.
  if (values[sfPadding].find_first_not_of('0') != std::string::npos || values[sfPadding].size() > 4)
    return Refuse(refusal, 400, "padding field z holds more than up to four zeros");
  if (!SameSecret(values[sfKey], key)) return Refuse(refusal, 403, "wrong key");
  // From here on out is written piece by piece, so after a false it may already hold a score or a
  // name and must not be used.
  if (!ParseScore(values[sfScore], out.Entry.Score))
    return Refuse(refusal, 400, "score is not a decimal integer in 0..2147483647");
  if (!ParseName(values[sfName], "name", out.Entry.Name, refusal)) return false;
  if (!ParseName(values[sfPlayer], "player name", out.Entry.Player, refusal)) return false;
  if (!ParseToken(values[sfToken], refusal)) return false;
  out.Token = values[sfToken];
  return true;
}

}  // namespace quenrax::scores
