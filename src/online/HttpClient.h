// The HTTP client of the online scores: blocking GETs with a bounded wait.
#pragma once
#include <string>

namespace quenrax {

class THttpClient {
 public:
  // Settings of the original client component.
  std::string Accept = "text/html, */*";
  std::string ContentType = "text/html";
  std::string UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  // A silent server must not hold the game for ever.
  long TimeoutSeconds = 10;

  // GET url; false on any failure (no network, refused, HTTP error, time-out).
  virtual bool Get(const std::string& url, std::string& reply);
  virtual ~THttpClient() = default;
};

}  // namespace quenrax
