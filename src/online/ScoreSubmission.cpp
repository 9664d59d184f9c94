/*
 * Reads the server settings, then submits a score in two GET requests. SubmitScore asks for the
 * version first, takes the token out of that reply with TokenFromReply, and builds the second
 * request from ScorePayload, EncodeText and UrlEncode, in that order. An empty Server disables the
 * exchange and the table address.
 */
#include "online/ScoreSubmission.h"

#include <sstream>

#include "online/HttpClient.h"
#include "online/ScoreWire.h"
#include "online/TextCodec.h"
#include "platform/Platform.h"

namespace quenrax {

namespace {

constexpr std::size_t kMaxOnlineConfigBytes = 64 * 1024;  // two lines in practice

const char* kScript = "/cgi/version.pl";

bool IsHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

TOnlineSettings LoadOnlineSettings(const std::filesystem::path& configFolder) {
  std::string text;
  // The result is not checked here; empty text simply parses to settings without a server.
  platform::ReadSmallFile(configFolder / "online.cfg", kMaxOnlineConfigBytes, text);
  return ParseOnlineSettings(text);
}

// Unknown lines are skipped, and a repeated setting takes its last value.
TOnlineSettings ParseOnlineSettings(const std::string& text) {
  TOnlineSettings settings;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("server=", 0) == 0) settings.Server = line.substr(7);
    else if (line.rfind("key=", 0) == 0) settings.Key = line.substr(4);
  }
  while (!settings.Server.empty() && settings.Server.back() == '/') settings.Server.pop_back();
  if (!IsHttpUrl(settings.Server)) settings.Server.clear();
  return settings;
}

// Cuts one field off the front per pass and keeps the fifth: "OK|a|b|c|T|x" gives "T". Without a
// fifth bar the last pass clears the field, so "OK|a|b|c|T" gives an empty token.
std::string TokenFromReply(const std::string& reply) {
  std::string rest = reply, field;
  for (int pass = 0; pass < 5; ++pass) {
    const auto bar = rest.find('|');
    if (bar == std::string::npos) {
      field.clear();
      continue;
    }
    field = rest.substr(0, bar);
    rest = rest.substr(bar + 1);
  }
  return field;
}

std::string ScorePayload(const std::string& name, std::int32_t score, const std::string& key,
                         const std::string& token, const std::string& playerName) {
  // Values go by position and must follow the order of kScoreFields.
  return wire::JoinScorePayload({"0", name, std::to_string(score), key, token, playerName, ""});
}

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned matters: a negative char would be invalid for isalnum and would index outside the hex
  // digits. "|" is 0x7C and becomes "%7C".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

TSubmission SubmitScore(THttpClient& http, const TOnlineSettings& settings, const std::string& hiScoreName,
                 std::int32_t score, const std::string& playerName) {
  // Both requests share one time budget: the game waits on them in a frame.
  http.BeginExchange();
  std::string reply;
  if (!settings.Server.empty()) http.Get(settings.Server + kScript + "?version&prg=Quenrax", reply);
  // Without a server or after a failed request the reply is empty and ends up here as well.
  if (reply.compare(0, 2, "OK") != 0) {
    http.EndExchange();
    return {};
  }
  const std::string token = TokenFromReply(reply);
  const std::string payload = ScorePayload(hiScoreName, score, settings.Key, token, playerName);
  std::string ignored;
  const bool sent =
      http.Get(settings.Server + kScript + "?hs&prg=Quenrax&inf=" + UrlEncode(EncodeText(payload)), ignored);
  http.EndExchange();
  // Connected stays true when the score request fails; just the token is then emptied.
  return {true, sent ? token : std::string()};
}

std::string OnlineTableUrl(const TOnlineSettings& settings) {
  if (settings.Server.empty()) return {};
  return settings.Server + kScript + "?prg=Quenrax&show&type=0";
}

}  // namespace quenrax
