/*
 * Supplies the current time through one process-wide atomic function pointer, and turns a time
 * point into whole seconds and those seconds into UTC calendar fields.
 */
#include "store/clock.hpp"

#include <atomic>

namespace virelda::store {
namespace {

std::atomic<SystemNow> replaced_clock{nullptr};

}  // namespace

std::chrono::system_clock::time_point now() {
  SystemNow clock = replaced_clock.load(std::memory_order_acquire);
  return clock != nullptr ? clock() : std::chrono::system_clock::now();
}

// Swaps in one atomic step and hands back the earlier pointer, null for the system clock, so a
// caller can restore it by passing it in again.
SystemNow set_clock(SystemNow clock) { return replaced_clock.exchange(clock, std::memory_order_acq_rel); }

std::uint64_t unix_seconds(std::chrono::system_clock::time_point time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

UtcTime utc_time(std::uint64_t seconds_since_1970) {
  // Day count to civil date over 400-year eras (H. Hinnant's algorithm), in
  // 64 bits so that no count of seconds can overflow it.
  const std::uint64_t days = seconds_since_1970 / 86400;
  const std::uint64_t rest = seconds_since_1970 % 86400;
  // Counts from 1 March of year 0, so that a leap day ends its year. Day 0 gives z 719468, era 4,
  // doe 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970.
  const std::uint64_t z = days + 719468;
  const std::uint64_t era = z / 146097;
  const std::uint64_t doe = z - era * 146097;
  const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint64_t mp = (5 * doy + 2) / 153;
  UtcTime t;
  t.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<std::int64_t>(yoe + era * 400) + (t.month <= 2 ? 1 : 0);
  t.hour = static_cast<unsigned>(rest / 3600);
  t.minute = static_cast<unsigned>(rest / 60 % 60);
  t.second = static_cast<unsigned>(rest % 60);
  return t;
}

}  // namespace virelda::store
