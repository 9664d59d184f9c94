// Requests per minute per client address, as a token bucket: an address may burst up to its
// whole minute's allowance, which then refills evenly.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quenrax::scores {

class TRateLimiter {
 public:
  using TClock = std::chrono::steady_clock;

  // perMinute 0 allows everything.
  explicit TRateLimiter(int perMinute) : PerMinute(perMinute) {}

  // True when `address` may make one more request at `now`; counts it.
  bool Allow(const std::string& address, TClock::time_point now = TClock::now());

 private:
  struct TBucket {
    double Tokens = 0;
    TClock::time_point Filled;
  };
  // Drops buckets that have refilled completely: they hold nothing a new bucket would not.
  void Forget(TClock::time_point now);

  const int PerMinute;
  std::mutex Mutex;
  std::unordered_map<std::string, TBucket> Buckets;
};

}  // namespace quenrax::scores
