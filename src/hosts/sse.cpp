/*
 * Turns an event into its stream text once and copies that text into the queue of each subscribed
 * stream, where a reader blocked in next() picks it up. The hub's mutex is taken before a stream's
 * and never the other way round, so the two cannot deadlock. Closing a stream drops what it still
 * has queued.
 */
#include "hosts/sse.hpp"

#include <algorithm>

namespace virelda::hosts {

std::string sse_message(std::string_view name, std::string_view data) {
  // Compact JSON holds no line break, so the data fits one "data:" line.
  std::string message = "event: ";
  message.append(name).append("\ndata: ").append(data).append("\n\n");
  return message;
}

std::optional<std::string> SseStream::next(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // The condition is tested before the first sleep too, so a message queued earlier returns at
  // once.
  ready_.wait_for(lock, wait, [this] { return closed_ || !queue_.empty(); });
  if (closed_ || queue_.empty()) return std::nullopt;
  std::string message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

bool SseStream::closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

void SseStream::push(const std::string& message) {
  {
    const std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(message);
  }
  ready_.notify_one();
}

void SseStream::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  ready_.notify_all();
}

void SseHub::emit_event(std::string_view name, std::string_view json_payload) {
  const std::string message = sse_message(name, json_payload);
  const std::lock_guard lock(mutex_);
  for (const auto& stream : streams_) stream->push(message);
}

std::shared_ptr<SseStream> SseHub::subscribe() {
  auto stream = std::make_shared<SseStream>();
  const std::lock_guard lock(mutex_);
  // Tested under the lock close_all() holds, so a stream is either closed there or starts closed
  // here.
  if (closed_) {
    stream->close();
  } else {
    streams_.push_back(stream);
  }
  return stream;
}

void SseHub::unsubscribe(const std::shared_ptr<SseStream>& stream) {
  const std::lock_guard lock(mutex_);
  std::erase(streams_, stream);
}

void SseHub::close_all() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  for (const auto& stream : streams_) stream->close();
  streams_.clear();
}

}  // namespace virelda::hosts
