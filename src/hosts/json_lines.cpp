/*
 * Reads requests line by line, passes each to the bridge's invoke_command and writes replies and
 * errors through a shared LineWriter, which events use as well. parse_request_line yields a
 * command or an error, reply_line builds the answer's text, and a callback writes it, possibly on
 * another thread. Outstanding keeps run_json_lines from returning while such a callback still
 * needs its locals.
 */
#include "hosts/json_lines.hpp"

#include <condition_variable>
#include <cstddef>
#include <istream>
#include <ostream>

#include "app/json_parse.hpp"
#include "bridge/invoke.hpp"
#include "bridge/json_output.hpp"
#include "bridge/process_memory.hpp"

namespace virelda::hosts {

namespace {

using app::json;

std::unexpected<LineError> bad_line(json id, std::string_view why) {
  return std::unexpected(LineError{std::move(id), "invalid request: " + std::string(why)});
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Counts the requests still waiting for their reply.
class Outstanding {
 public:
  void add() {
    const std::lock_guard lock(mutex_);
    ++count_;
  }
  void remove() {
    const std::lock_guard lock(mutex_);
    // Notified under the lock, so the waiter cannot return and destroy the condition variable
    // during this call.
    if (--count_ == 0) none_left_.notify_all();
  }
  void wait_for_none() {
    std::unique_lock lock(mutex_);
    none_left_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable none_left_;
  std::size_t count_ = 0;
};

}  // namespace

void LineWriter::write_line(std::string_view line) {
  const std::lock_guard lock(mutex_);
  out_ << line << '\n';
  out_.flush();
}

void LineEventSink::emit_event(std::string_view name, std::string_view json_payload) {
  out_.write_line(event_line(name, json_payload));
}

std::expected<RequestLine, LineError> parse_request_line(std::string_view line) {
  std::optional<json> read = app::parse_json(line);
  if (!read) return bad_line(nullptr, "the line is no JSON");
  json& request = *read;
  if (!request.is_object()) return bad_line(nullptr, "the line is no JSON object");
  // Read before "cmd" is checked, so that the errors below can carry it.
  json id = request.contains("id") ? request["id"] : json(nullptr);
  if (!request.contains("cmd")) return bad_line(std::move(id), "\"cmd\" is missing");
  if (!request["cmd"].is_string()) return bad_line(std::move(id), "\"cmd\" is no string");
  RequestLine parsed{std::move(id), request["cmd"].get<std::string>(), {}};
  // A command without arguments may be sent without "args".
  parsed.payload.value = request.contains("args") ? std::move(request["args"]) : json::object();
  return parsed;
}

std::string reply_line(const json& id, const app::Result& result) {
  // The value goes in as text rather than copied into a reply object: an
  // answer can be large.
  std::string line = "{\"id\":" + bridge::dump_json(id) + (result ? ",\"ok\":" : ",\"err\":");
  bridge::append_result(line, result);
  line += '}';
  return line;
}

// The payload is not checked: it must be complete JSON without a line break, or the reader sees a
// broken line.
std::string event_line(std::string_view name, std::string_view json_payload) {
  // The payload is JSON already; it goes in as it is, not as a string.
  return "{\"event\":" + bridge::dump_json(json(name)) + ",\"payload\":" + std::string(json_payload) + "}";
}

void run_json_lines(app::AppState& state, std::istream& in, LineWriter& out) {
  Outstanding outstanding;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the '\n', so input with CRLF line ends leaves a '\r' behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_blank(line)) continue;
    auto request = parse_request_line(line);
    if (!request) {
      out.write_line(reply_line(request.error().id, std::unexpected(request.error().text)));
      continue;
    }
    // Counted before the call, since the answer may come inside it, and a remove at 0 would wrap
    // the count round.
    outstanding.add();
    bridge::invoke_command(
        state, std::move(request->cmd), std::move(request->payload),
        [id = std::move(request->id)](const app::Result& result) { return reply_line(id, result); },
        [&out, &outstanding](bridge::Answer answer) {
          out.write_line(answer.text);
          bridge::release_answer(answer.text);
          // Last, because once the count reaches 0 run_json_lines may return and `outstanding` is
          // gone.
          outstanding.remove();
        });
  }
  outstanding.wait_for_none();
}

}  // namespace virelda::hosts
