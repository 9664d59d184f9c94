/*
 * Runs one blocking HTTP request per call through libcurl. Get and Post both end in Request, which
 * differs only by whether a body pointer is given. Request takes its time limit from RemainingMs,
 * gathers the answer through Collect and leaves the reply empty on failure.
 */
#include "online/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace quenrax {

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  // Returning fewer bytes than were offered makes libcurl abort the transfer, so a reply above 1
  // MiB counts as a failed request.
  auto* reply = static_cast<std::string*>(user);
  // Replies are short texts; refuse to buffer anything huge.
  if (reply->size() + size * count > (1u << 20)) return 0;
  reply->append(data, size * count);
  return size * count;
}

bool Request(const THttpClient& http, const std::string& url, const std::string* body, std::string& reply);

// What is left of the budget, in milliseconds; 0 when it is spent.
long RemainingMs(const THttpClient& http) {
  // The smaller of the single-request limit and the time left in the exchange: with a 10 s limit
  // and 3.2 s left, this gives 3200.
  long ms = http.TimeoutSeconds * 1000;
  if (http.Deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*http.Deadline - std::chrono::steady_clock::now());
    ms = std::min<long>(ms, std::max<long>(0, long(left.count())));
  }
  return ms;
}

}  // namespace

bool THttpClient::Get(const std::string& url, std::string& reply) { return Request(*this, url, nullptr, reply); }

bool THttpClient::Post(const std::string& url, const std::string& body, std::string& reply) {
  return Request(*this, url, &body, reply);
}

namespace {

bool Request(const THttpClient& http, const std::string& url, const std::string* body, std::string& reply) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  reply.clear();
  const long timeoutMs = RemainingMs(http);
  // libcurl reads a timeout of 0 as no limit, so a spent budget has to stop here.
  if (timeoutMs <= 0) return false;
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Accept: " + http.Accept).c_str());
  const std::string contentType = body ? "application/octet-stream" : http.ContentType;
  headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, http.UserAgent.c_str());
  if (body) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data, so the body must live until the
    // transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
  }
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its own response is taken as the reply.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  const CURLcode result = curl_easy_perform(curl);
  // The header list must outlast the transfer, so it is freed after perform.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // A transfer that broke off may have left partial data behind.
  if (result != CURLE_OK) reply.clear();
  return result == CURLE_OK;
}

}  // namespace

}  // namespace quenrax
