#pragma once
// The headless host: one JSON request per input line, one JSON reply per
// output line.
//
//   in:  {"id":1,"cmd":"open_gedcom","args":{"path":"x.ged"}}
//   out: {"id":1,"ok":{…}}  or  {"id":1,"err":"…"}
//        {"event":"progress","payload":{"label":…,"done":…,"total":…,"finished":…}}
//
// Short commands run one after the other on the reading thread, in input
// order; tasks run on the worker threads and may answer out of order. At the
// end of the input the host waits until every request has its reply.

#include <expected>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "app/command.hpp"
#include "base/progress.hpp"

namespace virelda::hosts {

// Writes whole lines, one writer at a time, each flushed at once, so that
// replies from several threads never interleave and a reader sees each as
// soon as it is made.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}
  void write_line(std::string_view line);

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

// Sends events as {"event":NAME,"payload":PAYLOAD} lines.
class LineEventSink : public base::EventSink {
 public:
  explicit LineEventSink(LineWriter& out) : out_(out) {}
  void emit_event(std::string_view name, std::string_view json_payload) override;

 private:
  LineWriter& out_;
};

struct RequestLine {
  app::json id;  // echoed as sent; null when the line has none
  std::string cmd;
  app::Payload payload;
};

// A line that is no request, with the id when it could be read.
struct LineError {
  app::json id;
  std::string text;
};

[[nodiscard]] std::expected<RequestLine, LineError> parse_request_line(std::string_view line);

[[nodiscard]] std::string reply_line(const app::json& id, const app::Result& result);
[[nodiscard]] std::string event_line(std::string_view name, std::string_view json_payload);

// Answers every request of `in` on `out` and returns when the input has ended
// and every reply is written. Blank lines are passed over.
void run_json_lines(app::AppState& state, std::istream& in, LineWriter& out);

}  // namespace virelda::hosts
