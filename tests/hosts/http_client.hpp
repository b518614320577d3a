#pragma once
// A minimal HTTP client for the bridge tests: raw requests to 127.0.0.1 only,
// every read bounded by a deadline, and `virelda-cmd --serve` run as a child.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "base/unique_fd.hpp"
#include "child_process.hpp"

namespace virelda::hosts::testing {

struct HttpResponse {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The header's value, or "" when it was not sent.
  [[nodiscard]] std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// A connected socket to 127.0.0.1:port, closed when it goes.
class Connection {
 public:
  explicit Connection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!fd_ || ::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
    }
  }
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Appends what arrives within the deadline; false at the end of the
  // stream or when the deadline has passed.
  bool receive(std::string& buffer, Clock::time_point deadline) {
    pollfd pfd{fd_.get(), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

 private:
  base::UniqueFd fd_;
};

// Splits the status line and headers off `raw`; the rest is the body.
inline std::optional<HttpResponse> parse_response(const std::string& raw) {
  const std::size_t head_end = raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return std::nullopt;
  HttpResponse response;
  const std::string head = raw.substr(0, head_end);
  std::size_t line_start = head.find("\r\n");
  if (head.rfind("HTTP/1.1 ", 0) != 0) return std::nullopt;
  response.status = std::stoi(head.substr(9, 3));
  while (line_start != std::string::npos) {
    const std::size_t next = head.find("\r\n", line_start + 2);
    const std::string line = head.substr(line_start + 2, next == std::string::npos ? next : next - line_start - 2);
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    response.headers[name] = line.substr(colon + 2);
    line_start = next;
  }
  response.body = raw.substr(head_end + 4);
  return response;
}

// Sends one raw request and reads the answer until the server closes.
inline std::optional<HttpResponse> http_exchange(std::uint16_t port, std::string_view request,
                                                 Clock::duration timeout = 20s) {
  Connection connection(port);
  if (!connection.send(request)) return std::nullopt;
  std::string raw;
  const auto deadline = Clock::now() + timeout;
  while (connection.receive(raw, deadline)) {
  }
  return parse_response(raw);
}

// `virelda-cmd --serve` on a free port; stopped with SIGTERM when it goes.
// `launcher` comes before the program on its command line (a program that
// sets its limits and then runs it, such as prlimit).
class Server {
 public:
  explicit Server(std::vector<std::string> extra_args = {}, const EnvChanges& env = {{"WERVLAAN_OPEN", std::nullopt}},
                  std::vector<std::string> launcher = {})
      : child_(arguments(std::move(extra_args), std::move(launcher)), env) {
    const std::optional<std::string> first = child_.read_line();
    static const std::regex kUrl(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))");
    std::smatch match;
    if (!first || !std::regex_match(*first, match, kUrl)) throw std::runtime_error("no address line");
    url_ = *first;
    port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
    token_ = match[2];
  }

  // SIGTERM, then the exit code (-1 when it did not stop in time).
  int stop() {
    child_.send_signal(SIGTERM);
    return child_.wait();
  }

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] pid_t pid() const { return child_.pid(); }
  [[nodiscard]] const std::string& token() const { return token_; }
  [[nodiscard]] const std::string& url() const { return url_; }
  [[nodiscard]] std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  // A request with the right Host and the token as a bearer header.
  [[nodiscard]] std::string request(std::string_view method, std::string_view target, std::string_view body = "",
                                    std::string_view extra_headers = "") const {
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: " + host() +
                       "\r\nAuthorization: Bearer " + token_ + "\r\n" + std::string(extra_headers);
    if (method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + std::string(body);
  }

  // POST /invoke/<name> with the JSON arguments.
  [[nodiscard]] std::optional<HttpResponse> invoke(std::string_view name, std::string_view args = "{}") const {
    return http_exchange(port_, request("POST", "/invoke/" + std::string(name), args));
  }

 private:
  static std::vector<std::string> arguments(std::vector<std::string> extra, std::vector<std::string> launcher) {
    std::vector<std::string> args = std::move(launcher);
    args.insert(args.end(), {VIRELDA_CMD, "--serve", "--port", "0"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  ChildProcess child_;
  std::string url_, token_;
  std::uint16_t port_ = 0;
};

}  // namespace virelda::hosts::testing
