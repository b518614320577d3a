#pragma once
// Long operations tell the page what they are doing through one event,
// "progress". A job marks the span of one operation; steps inside it are
// thinned out so that a fast loop cannot flood the page.
//
//   ProgressJob job("Back-up maken…");          // opening event, label only
//   for (i = 0; i < n; ++i)
//     report_progress("Foto's in de back-up zetten…", i, n);
//   // leaving the scope ends the job, also on an early return or an
//   // exception; the last job to end sends the one closing event.
//
// Labels are passed in Dutch and translated here. A label with placeholders is
// filled (and so translated) with tr_args first; looking it up again finds no
// row and leaves it as it is.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace virelda::base {

// The payload of the "progress" event.
struct Progress {
  std::string label;        // already translated; empty in the closing event
  std::uint64_t done = 0;   // 0 in label-only events
  std::uint64_t total = 0;  // 0 when the event carries no count
  bool finished = false;    // true only in the closing event

  friend bool operator==(const Progress&, const Progress&) = default;
};

// {"label":…,"done":…,"total":…,"finished":…}, compact.
[[nodiscard]] std::string progress_json(const Progress& progress);

// How events reach the page. Each host (window, command line, HTTP bridge)
// implements it; it may be called from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit_event(std::string_view name, std::string_view json_payload) = 0;
};

// Stores the host's sink once, for the rest of the process; a later call keeps
// the first sink and answers false. Until then every event is dropped.
bool set_app_handle(std::shared_ptr<EventSink> sink);

// Sends one event as it is. Failures to send are ignored.
void emit_progress(Progress progress);

// One step of an operation: translated and sent, except that intermediate steps
// (0 < done < total, or done > 0 with no total) go out at most once per 80 ms
// for the whole process. The first and the last step always go out.
void report_progress(std::string_view label, std::uint64_t done, std::uint64_t total);

// Scope guard of one long operation; jobs may nest and overlap across threads.
class ProgressJob {
 public:
  explicit ProgressJob(std::string_view label);
  ~ProgressJob();
  ProgressJob(const ProgressJob&) = delete;
  ProgressJob& operator=(const ProgressJob&) = delete;
};

// The number of jobs running now.
[[nodiscard]] std::uint64_t running_jobs();

// The monotonic clock of the throttle, replaceable so that tests can place
// steps at exact distances; nullptr restores the steady clock.
using SteadyNow = std::chrono::steady_clock::time_point (*)();
SteadyNow set_steady_clock(SteadyNow clock);

}  // namespace virelda::base
