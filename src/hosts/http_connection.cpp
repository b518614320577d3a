#include "hosts/http_connection.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/json_parse.hpp"
#include "base/read_file.hpp"
#include "bridge/invoke.hpp"
#include "bridge/json_output.hpp"
#include "bridge/local_files.hpp"
#include "bridge/process_memory.hpp"
#include "bridge/static_files.hpp"
#include "hosts/access_token.hpp"
#include "hosts/http_parse.hpp"
#include "hosts/socket_io.hpp"

namespace virelda::hosts {

namespace {

using app::json;
using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kInvokePrefix = "/invoke/";
constexpr std::string_view kLocalFile = "/local-file";
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// An idle event stream sends a comment this often; a reader that has gone is
// noticed when the write fails.
constexpr std::chrono::seconds kKeepAliveEvery{15};
// How often an idle event stream looks whether its reader has closed it.
constexpr std::chrono::seconds kPeerCheckEvery{1};
// How often a connection that waits for its command's answer looks whether
// the bridge is stopping.
constexpr std::chrono::milliseconds kStopCheck{200};

bool respond(int fd, int status, std::string_view content_type, std::string_view body, const Headers& extra = {}) {
  return send_all(fd, response_head(status, content_type, body.size(), extra)) && send_all(fd, body);
}

void refuse(int fd, const HttpError& error, const Headers& extra = {}) {
  (void)respond(fd, error.status, "text/plain; charset=utf-8", error.reason + "\n", extra);
}

// The answer of one command, handed from whichever thread answers it to the
// connection's thread that waits for it.
class AnswerSlot {
 public:
  void set(bridge::Answer answer) {
    {
      const std::lock_guard lock(mutex_);
      answer_ = std::move(answer);
    }
    ready_.notify_all();
  }
  [[nodiscard]] std::optional<bridge::Answer> wait(const std::atomic<bool>& stopping) {
    std::unique_lock lock(mutex_);
    while (!answer_) {
      if (stopping.load()) return std::nullopt;
      ready_.wait_for(lock, kStopCheck);
    }
    return std::move(answer_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<bridge::Answer> answer_;
};

enum class Credential { None, Token, Cookie };

// The cookie is named after the port: cookies do not tell ports apart, and
// two bridges at once must not overwrite each other's.
std::string cookie_name(std::uint16_t port) { return "virelda_token_" + std::to_string(port); }

Credential credential_of(const HttpRequest& request, const BridgeContext& context) {
  const std::string& token = context.options.token;
  if (auto given = request.query_value("token"); given && tokens_equal(token, *given)) return Credential::Token;
  if (auto given = bearer_token(request); given && tokens_equal(token, *given)) return Credential::Token;
  if (auto given = cookie_value(request, cookie_name(context.port)); given && tokens_equal(token, *given)) {
    return Credential::Cookie;
  }
  return Credential::None;
}

struct Head {
  HttpRequest request;
  std::string rest;  // bytes after the head: the start of the body
};

// Nothing when the client went away or timed out, or when the head was
// refused (answered here).
std::optional<Head> read_head(const BridgeContext& context, int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kHeadDeadline;
  std::string buffer;
  while (true) {
    if (auto end = find_head_end(buffer); end && *end <= context.options.max_head) {
      auto request = parse_request_head(std::string_view(buffer).substr(0, *end));
      if (!request) {
        refuse(fd, request.error());
        return std::nullopt;
      }
      return Head{std::move(*request), buffer.substr(*end)};
    }
    if (buffer.size() >= context.options.max_head) {
      refuse(fd, {431, "request head too large"});
      return std::nullopt;
    }
    if (!wait_readable(fd, deadline)) {
      refuse(fd, {408, "request head too slow"});
      return std::nullopt;
    }
    const std::size_t room = context.options.max_head + 4 - buffer.size();
    if (receive_some(fd, buffer, std::min(kReadChunk, room)) <= 0) return std::nullopt;
  }
}

void answer_command(const BridgeContext& context, int fd, const HttpRequest& request, std::string body) {
  auto length = body_length(request, context.options.max_body);
  if (!length) return refuse(fd, length.error());
  const auto deadline = body_deadline(std::chrono::steady_clock::now(), *length);
  const auto expect = request.header("expect");
  if (expect && body.size() < *length && !send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return;
  while (body.size() < *length) {
    if (!wait_readable(fd, deadline)) return refuse(fd, {408, "request body too slow"});
    const std::size_t missing = static_cast<std::size_t>(*length - body.size());
    if (receive_some(fd, body, std::min(kReadChunk, missing)) <= 0) return;
  }
  body.resize(static_cast<std::size_t>(*length));

  auto slot = std::make_shared<AnswerSlot>();
  std::string name = request.path.substr(kInvokePrefix.size());
  // Read here, on the connection's own thread: a large body must not hold
  // the main loop, which answers every other request.
  app::Payload payload = payload_from_body(body);
  body = std::string();
  const bool posted = context.main_loop.post(
      [&state = context.state, slot, name = std::move(name), payload = std::move(payload)]() mutable {
        bridge::invoke_command(state, std::move(name), std::move(payload), bridge::dump_result,
                               [slot](bridge::Answer answer) { slot->set(std::move(answer)); });
      });
  if (!posted) return refuse(fd, {503, "stopping"});
  std::optional<bridge::Answer> answer = slot->wait(context.stopping);
  if (!answer) return;
  const int status = !answer->found ? 404 : answer->ok ? 200 : 422;
  (void)respond(fd, status, "application/json", answer->text);
  bridge::release_answer(answer->text);
}

void stream_events(const BridgeContext& context, int fd) {
  // Subscribed before the head goes out: a client that has the head will see
  // every event from then on.
  const std::shared_ptr<SseStream> stream = context.events.subscribe();
  if (send_all(fd, response_head(200, "text/event-stream; charset=utf-8", std::nullopt))) {
    auto last_sent = std::chrono::steady_clock::now();
    while (!context.stopping.load()) {
      const std::optional<std::string> message = stream->next(kPeerCheckEvery);
      if (stream->closed()) break;
      const auto now = std::chrono::steady_clock::now();
      if (!message) {
        // A reader that has gone gives its slot back at once, not at the
        // next write that fails.
        if (peer_closed(fd)) break;
        if (now - last_sent < kKeepAliveEvery) continue;
      }
      if (!send_all(fd, message ? std::string_view(*message) : kSseKeepAlive)) break;
      last_sent = now;
    }
  }
  context.events.unsubscribe(stream);
}

// Answers with a file that a folder check has found (or refused, with 403 or
// 404), or 404 when it cannot be read.
void respond_with_file(int fd, const std::expected<std::filesystem::path, int>& file, const Headers& extra) {
  if (!file) return refuse(fd, {file.error(), file.error() == 403 ? "forbidden" : "not found"});
  const auto content = base::read_whole_file(*file);
  if (!content) return refuse(fd, {404, "not found"});
  (void)respond(fd, 200, bridge::content_type_for(*file), *content, extra);
}

void serve_file(const BridgeContext& context, int fd, const HttpRequest& request, Credential credential) {
  if (!context.options.ui_dir) return refuse(fd, {404, "not found"});
  Headers extra;
  // The page was opened with the token in its address; the scripts and styles
  // it loads next cannot carry it, so it travels with them as a cookie. The
  // cookie opens only the interface files, never a command or the events:
  // SameSite does not separate ports, so another local site could send it.
  if (credential == Credential::Token) {
    extra.emplace_back("Set-Cookie",
                       cookie_name(context.port) + "=" + context.options.token + "; Path=/; HttpOnly; SameSite=Strict");
  }
  respond_with_file(fd, bridge::resolve_static_file(*context.options.ui_dir, request.path), extra);
}

// A file of the data folder or of the open tree's folder, as the window's file
// scheme serves it; the page names it by its absolute path.
void serve_local_file(const BridgeContext& context, int fd, const HttpRequest& request) {
  const auto path = request.query_value("path");
  const auto file = path ? bridge::allowed_local_file(std::filesystem::path(std::string(*path)),
                                                      bridge::readable_folders(context.state))
                         : std::expected<std::filesystem::path, int>(std::unexpected(403));
  respond_with_file(fd, file, {});
}

}  // namespace

std::chrono::steady_clock::time_point body_deadline(std::chrono::steady_clock::time_point start, std::uint64_t length) {
  constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;
  return start + kBodyDeadline + std::chrono::seconds(length / kMebibyte);
}

app::Payload payload_from_body(std::string_view body) {
  // No body is no arguments, as the page sends for a command without any.
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return {json::object(), false};
  std::optional<json> value = app::parse_json(body);
  if (!value) return {json(), true};
  return {std::move(*value), false};
}

void refuse_busy(base::UniqueFd fd, std::string_view reason) {
  const std::string response =
      response_head(503, "text/plain; charset=utf-8", reason.size(), {{"Retry-After", "1"}}) + std::string(reason);
  send_now(fd.get(), response);
}

void serve_request(const BridgeContext& context, int fd, const HeadArrived& head_arrived) {
  std::optional<Head> head = read_head(context, fd);
  if (!head || !head_arrived()) return;
  const HttpRequest& request = head->request;
  if (!host_allowed(request, context.port)) return refuse(fd, {403, "unknown host"});

  const bool is_get = request.method == "GET";
  const bool is_post = request.method == "POST";
  // The cookie opens only the interface's own files: local files and the
  // events need the token itself.
  const bool file_request = is_get && request.path != "/events" && request.path != kLocalFile;
  const Credential credential = credential_of(request, context);
  if (credential == Credential::None || (credential == Credential::Cookie && !file_request)) {
    return refuse(fd, {401, "token required"}, {{"WWW-Authenticate", "Bearer"}});
  }
  if (!is_get && !is_post) return refuse(fd, {405, "method not allowed"}, {{"Allow", "GET, POST"}});

  if (is_post && request.path.starts_with(kInvokePrefix)) {
    answer_command(context, fd, request, std::move(head->rest));
  } else if (is_get && request.path == "/events") {
    stream_events(context, fd);
  } else if (is_get && request.path == kLocalFile) {
    serve_local_file(context, fd, request);
  } else if (is_get) {
    serve_file(context, fd, request, credential);
  } else {
    refuse(fd, {404, "not found"});
  }
}

}  // namespace virelda::hosts
