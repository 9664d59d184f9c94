// The online score submission: a version query whose reply carries a token, then the score
// request with the whole payload run through the text codec.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace quenrax {

class THttpClient;

// Where the publisher's web script lives and the key it expects. Both are settings, read from
// "online.cfg" in the config folder ("server=http://host" and "key=K" lines); without a
// server nothing is sent.
struct TOnlineSettings {
  std::string Server;
  std::string Key;
};
TOnlineSettings LoadOnlineSettings(const std::filesystem::path& configFolder);
// The same from the file's text.
TOnlineSettings ParseOnlineSettings(const std::string& text);

// The field between the fourth and fifth "|" of the version reply; empty when there are fewer.
std::string TokenFromReply(const std::string& reply);
// "type=0|name=..|score=..|key=..|p=..|add=..|z=" padded with "0" to a multiple of 5.
std::string ScorePayload(const std::string& name, std::int32_t score, const std::string& key,
                         const std::string& token, const std::string& playerName);
// Escapes what a URL query may not carry as it stands.
std::string UrlEncode(const std::string& text);

// What the exchange came to: whether the version query was answered, and the token the score
// request went out with (empty when it did not go out).
struct TSubmission {
  bool Connected = false;
  std::string Token;
};
// The message the player is shown when the version query fails.
inline constexpr const char* kCannotConnect = "Can't connect to server!";

// The exchange. The game shows kCannotConnect itself when it is not Connected.
TSubmission SubmitScore(THttpClient& http, const TOnlineSettings& settings, const std::string& hiScoreName,
                 std::int32_t score, const std::string& playerName);
// The online table's page, or empty without a server.
std::string OnlineTableUrl(const TOnlineSettings& settings);

}  // namespace quenrax
