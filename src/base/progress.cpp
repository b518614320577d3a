#include "base/progress.hpp"

#include <atomic>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/texts.hpp"

namespace virelda::base {
namespace {

constexpr auto kThrottle = std::chrono::milliseconds(80);

// Set once and never cleared, so readers need no lock: the pointer is
// published with release and read with acquire.
std::atomic<std::shared_ptr<EventSink>*> APP_HANDLE{nullptr};

std::atomic<std::uint64_t> RUNNING_JOBS{0};

// When the last intermediate step went out, for the whole process.
std::mutex last_progress_mutex;
std::optional<std::chrono::steady_clock::time_point> LAST_PROGRESS;

std::atomic<SteadyNow> replaced_steady_clock{nullptr};

std::chrono::steady_clock::time_point steady_now() {
  SteadyNow clock = replaced_steady_clock.load(std::memory_order_acquire);
  return clock != nullptr ? clock() : std::chrono::steady_clock::now();
}

// True when the step may go out now; records the time when it does.
bool throttle_admits() {
  const std::lock_guard lock(last_progress_mutex);
  const auto now = steady_now();
  if (LAST_PROGRESS) {
    // A clock that reads earlier than the stored time counts as no time passed.
    const auto elapsed = now > *LAST_PROGRESS
                             ? std::chrono::duration_cast<std::chrono::milliseconds>(now - *LAST_PROGRESS)
                             : std::chrono::milliseconds(0);
    if (elapsed < kThrottle) return false;
  }
  LAST_PROGRESS = now;
  return true;
}

}  // namespace

std::string progress_json(const Progress& progress) {
  nlohmann::ordered_json j = {
      {"label", progress.label}, {"done", progress.done}, {"total", progress.total}, {"finished", progress.finished}};
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool set_app_handle(std::shared_ptr<EventSink> sink) {
  auto* holder = new std::shared_ptr<EventSink>(std::move(sink));
  std::shared_ptr<EventSink>* empty = nullptr;
  if (APP_HANDLE.compare_exchange_strong(empty, holder, std::memory_order_acq_rel)) return true;
  delete holder;
  return false;
}

void emit_progress(Progress progress) {
  std::shared_ptr<EventSink>* holder = APP_HANDLE.load(std::memory_order_acquire);
  if (holder == nullptr || *holder == nullptr) return;
  try {
    (*holder)->emit_event("progress", progress_json(progress));
  } catch (...) {
    // The page may be gone or not listening; the operation goes on regardless.
  }
}

void report_progress(std::string_view label, std::uint64_t done, std::uint64_t total) {
  // done - 1 < total - 1 in wrap-around arithmetic: 0 < done < total, or done > 0
  // with total 0 (a count without an end).
  const bool intermediate = done - 1 < total - 1;
  if (intermediate && !throttle_admits()) return;
  emit_progress(Progress{tr(label), done, total, false});
}

ProgressJob::ProgressJob(std::string_view label) {
  RUNNING_JOBS.fetch_add(1, std::memory_order_acq_rel);
  emit_progress(Progress{tr(label), 0, 0, false});
}

ProgressJob::~ProgressJob() {
  // The value the decrement itself produced decides, so of two jobs ending at
  // once exactly one sends the closing event.
  if (RUNNING_JOBS.fetch_sub(1, std::memory_order_acq_rel) == 1) emit_progress(Progress{"", 0, 0, true});
}

std::uint64_t running_jobs() { return RUNNING_JOBS.load(std::memory_order_acquire); }

SteadyNow set_steady_clock(SteadyNow clock) { return replaced_steady_clock.exchange(clock, std::memory_order_acq_rel); }

}  // namespace virelda::base
