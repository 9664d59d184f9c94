/*
 * Spends one token of an address's bucket per request, after adding what the time since its last
 * call earned. One mutex guards the map, and a large map is cleared of fully refilled buckets
 * before a new address is added.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace quenrax::scores {

namespace {
constexpr std::size_t kBucketsBeforeCleanup = 10000;
}

bool TRateLimiter::Allow(const std::string& address, TClock::time_point now) {
  if (PerMinute <= 0) return true;
  std::lock_guard lock(Mutex);
  if (Buckets.size() >= kBucketsBeforeCleanup) Forget(now);
  auto [it, fresh] = Buckets.try_emplace(address, TBucket{double(PerMinute), now});
  TBucket& bucket = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - bucket.Filled).count();
    // At 30 a minute, 10 seconds give back 5 tokens, and the sum is capped at 30.
    bucket.Tokens = std::min(double(PerMinute), bucket.Tokens + seconds * PerMinute / 60.0);
    bucket.Filled = now;
  }
  if (bucket.Tokens < 1.0) return false;
  bucket.Tokens -= 1.0;
  return true;
}

void TRateLimiter::Forget(TClock::time_point now) {
  const auto refill = std::chrono::seconds(60);
  std::erase_if(Buckets, [&](const auto& entry) { return now - entry.second.Filled >= refill; });
}

}  // namespace quenrax::scores
