#pragma once
// Server-sent events for the browser: every event goes to each open
// `GET /events` stream as
//
//   event: progress
//   data: {"label":"…","done":0,"total":0,"finished":false}
//
// Each stream has its own queue, so a slow reader delays only itself.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/progress.hpp"

namespace virelda::hosts {

// The text of one event on the stream.
[[nodiscard]] std::string sse_message(std::string_view name, std::string_view data);

// A comment line that keeps an idle stream (and any proxy) from timing out,
// and lets the writer notice a reader that has gone.
inline constexpr std::string_view kSseKeepAlive = ": keep-alive\n\n";

// The queue of one stream.
class SseStream {
 public:
  // The next message, waiting at most `wait`; an empty optional when none
  // came in time; nothing more once the stream is closed (`closed()`).
  [[nodiscard]] std::optional<std::string> next(std::chrono::milliseconds wait);
  [[nodiscard]] bool closed() const;

 private:
  friend class SseHub;
  void push(const std::string& message);
  void close();

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> queue_;
  bool closed_ = false;
};

class SseHub : public base::EventSink {
 public:
  void emit_event(std::string_view name, std::string_view json_payload) override;

  // A new stream that receives every event from now on.
  [[nodiscard]] std::shared_ptr<SseStream> subscribe();
  void unsubscribe(const std::shared_ptr<SseStream>& stream);
  // Ends every stream; later subscriptions start closed.
  void close_all();

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<SseStream>> streams_;
  bool closed_ = false;
};

}  // namespace virelda::hosts
