#pragma once
// The "progress" events a test program sends, each written as
// "<label> <done>/<total>" with " finished" for the closing event. The sink is
// stored once per program; `take` hands over what came since the last call.
// A clock that moves 100 ms at every reading lets no step fall to the
// throttle, so the events do not depend on the machine's speed. A hook, when
// one is set, sees each event as it is sent, on the thread that sends it.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/progress.hpp"

namespace virelda::testing {

class ProgressRecorder : public base::EventSink {
 public:
  using Hook = std::function<void(const std::string& event)>;

  void emit_event(std::string_view, std::string_view payload) override {
    const auto j = nlohmann::json::parse(payload);
    std::string event = j.at("label").get<std::string>() + " " + std::to_string(j.at("done").get<std::uint64_t>()) +
                        "/" + std::to_string(j.at("total").get<std::uint64_t>()) +
                        (j.at("finished").get<bool>() ? " finished" : "");
    Hook hook;
    {
      const std::lock_guard lock(mutex_);
      events_.push_back(event);
      hook = hook_;
    }
    if (hook) hook(event);
  }
  std::vector<std::string> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  // Replaces the hook; an empty one removes it.
  void set_hook(Hook hook) {
    const std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
  Hook hook_;
};

// Starts from the real clock, so that it reads later than any step that
// went out before it was put in place.
inline std::chrono::steady_clock::time_point stepping_clock() {
  static std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  now += std::chrono::milliseconds(100);
  return now;
}

// The program's recorder, stored as its sink at the first call, with the
// stepping clock behind the throttle.
inline ProgressRecorder& progress_recorder() {
  static const std::shared_ptr<ProgressRecorder> sink = [] {
    auto made = std::make_shared<ProgressRecorder>();
    base::set_app_handle(made);
    base::set_steady_clock(stepping_clock);
    return made;
  }();
  return *sink;
}

}  // namespace virelda::testing
