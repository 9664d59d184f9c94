/*
 * Adds refusals up per address and reason under a mutex, then turns them into one line per address
 * and starts a new interval. The lines go to Write after the lock is released, so slow output does
 * not hold up Count.
 */
#include "server/RefusalLog.h"

#include <vector>

namespace quenrax::scores {

void TRefusalLog::Count(const std::string& address, const std::string& reason) {
  std::lock_guard lock(Mutex);
  const bool known = Counts.count(address) != 0;
  // With 1000 addresses held, a new one counts under "other addresses"; known ones keep their own
  // line.
  ++Counts[known || Counts.size() < kMaxAddresses ? address : std::string("other addresses")][reason];
}

void TRefusalLog::Flush(bool force, TClock::time_point now) {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(Mutex);
    if (!force && now - Last < Interval) return;
    const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(now - Last).count());
    Last = now;
    for (const auto& [address, reasons] : Counts) {
      long total = 0;
      std::string detail;
      for (const auto& [reason, count] : reasons) {
        total += count;
        detail += (detail.empty() ? "" : ", ") + std::to_string(count) + " " + reason;
      }
      lines.push_back(address + " refused " + std::to_string(total) + " in " + std::to_string(seconds) +
                      " s: " + detail);
    }
    Counts.clear();
  }
  for (const auto& line : lines) Write(line);
}

}  // namespace quenrax::scores
