// The HTTP client of the online scores: blocking GETs with a bounded wait.
#pragma once
#include <chrono>
#include <optional>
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
  // Set for an exchange of several requests, so that together they wait at most TimeoutSeconds.
  std::optional<std::chrono::steady_clock::time_point> Deadline;

  // Starts (or ends) an exchange sharing one TimeoutSeconds budget.
  void BeginExchange() { Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeoutSeconds); }
  void EndExchange() { Deadline.reset(); }

  // GET url; false on any failure (no network, refused, HTTP error, time-out).
  virtual bool Get(const std::string& url, std::string& reply);
  // POST url with `body` (sent as application/octet-stream); the same failures.
  bool Post(const std::string& url, const std::string& body, std::string& reply);
  virtual ~THttpClient() = default;
};

}  // namespace quenrax
