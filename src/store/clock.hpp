#pragma once
// The wall clock, behind one replaceable function so that tests can fix the
// time that headers, file names and archive entries carry.

#include <chrono>
#include <cstdint>

namespace virelda::store {

using SystemNow = std::chrono::system_clock::time_point (*)();

// The current time: the system clock unless a test replaced it.
[[nodiscard]] std::chrono::system_clock::time_point now();
// Replaces the clock (nullptr restores the system clock); returns the previous one.
SystemNow set_clock(SystemNow clock);

// Whole seconds since 1970-01-01 00:00:00 UTC; a time before 1970 counts as 0.
[[nodiscard]] std::uint64_t unix_seconds(std::chrono::system_clock::time_point time);

// A moment as the proleptic Gregorian calendar writes it in UTC.
struct UtcTime {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1..12
  unsigned day = 1;    // 1..31
  unsigned hour = 0, minute = 0, second = 0;
};

[[nodiscard]] UtcTime utc_time(std::uint64_t seconds_since_1970);

}  // namespace virelda::store
