// Refused requests, counted per address and reason and written as one summary line per address
// once an interval: a flood costs a few lines a minute, not one line per request.
#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quenrax::scores {

class TRefusalLog {
 public:
  using TClock = std::chrono::steady_clock;
  using TWriter = std::function<void(const std::string& line)>;

  TRefusalLog(std::chrono::seconds interval, TWriter write) : Interval(interval), Write(std::move(write)) {}

  void Count(const std::string& address, const std::string& reason);
  // Writes the summary when the interval has passed since the last one (or always, `force`).
  void Flush(bool force = false, TClock::time_point now = TClock::now());

 private:
  // Past this many addresses in one interval, the rest are counted together.
  static constexpr std::size_t kMaxAddresses = 1000;

  const std::chrono::seconds Interval;
  TWriter Write;
  std::mutex Mutex;
  TClock::time_point Last = TClock::now();
  std::map<std::string, std::map<std::string, long>> Counts;
};

}  // namespace quenrax::scores
