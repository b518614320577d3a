#pragma once
// `virelda-cmd --serve`: the commands and the progress events over HTTP on
// 127.0.0.1, for the interface running in a browser.
//
//   POST /invoke/<command>   body: the JSON arguments
//                            200 result | 422 error text | 404 unknown command
//   GET  /events             server-sent "progress" events, kept open
//   GET  /, /<file>          the built interface files, when there are any
//
// Every request shows the access token (query parameter `token` or
// "Authorization: Bearer …") and names this server in its Host header. Each
// connection gets its own thread and carries one request. The connections
// open at once are limited, so that a local program opening connections by
// the thousand cannot exhaust the process's threads. Past the limit, the
// connection that has waited longest without sending a whole request head
// gives its slot to the new one; only when every slot carries a request is
// the new one answered 503 at once and closed, as is one for which the system
// refuses a thread. Idle connections therefore never keep the page's requests
// out, and a head must come whole within kHeadDeadline and a body within its
// own deadline in any case.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/app_state.hpp"
#include "base/unique_fd.hpp"
#include "hosts/main_loop.hpp"
#include "hosts/sse.hpp"

namespace virelda::hosts {

struct BridgeOptions {
  std::uint16_t port = 0;  // 0: a free port
  std::optional<std::filesystem::path> ui_dir;
  std::string token;
  std::size_t max_head = std::size_t{64} * 1024;
  std::uint64_t max_body = 64ull * 1024 * 1024;
  // Far above what the page needs: a browser opens at most six connections
  // to one server, the event stream among them.
  std::size_t max_connections = 64;
};

// What a connection's thread needs to answer its request.
struct BridgeContext {
  app::AppState& state;
  MainLoop& main_loop;
  SseHub& events;
  const BridgeOptions& options;
  std::uint16_t port;
  const std::atomic<bool>& stopping;
};

class HttpBridge {
 public:
  // Listens on 127.0.0.1 and accepts connections on a thread of its own.
  // Short commands are posted to `main_loop`, which the caller runs.
  [[nodiscard]] static std::expected<std::unique_ptr<HttpBridge>, std::string> start(app::AppState& state,
                                                                                     MainLoop& main_loop,
                                                                                     SseHub& events,
                                                                                     BridgeOptions options);
  ~HttpBridge();
  HttpBridge(const HttpBridge&) = delete;
  HttpBridge& operator=(const HttpBridge&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT/?token=TOKEN"
  [[nodiscard]] std::string url() const;

  // Stops accepting, ends the open streams and waits for every connection's
  // thread. A command already running finishes on its own; its answer is
  // not sent.
  void stop();

 private:
  // Its fields are read and written under `connections_mutex_`.
  struct Connection {
    base::UniqueFd fd;
    std::thread thread;
    bool done = false;
    bool reading_head = true;  // no whole request head has arrived yet
    bool reclaimed = false;    // its slot went to a newer connection
  };

  HttpBridge(app::AppState& state, MainLoop& main_loop, SseHub& events, BridgeOptions options, base::UniqueFd listen_fd,
             base::UniqueFd wake_fd);
  void accept_loop();
  // Gives the connection a thread of its own; the connection back when the
  // system refuses one. Called under `connections_mutex_`.
  std::optional<base::UniqueFd> start_connection(base::UniqueFd fd);
  void serve(Connection& connection);
  void reap_finished();
  // Makes room for one more connection, taking the slot of the oldest one
  // still waiting for its head when all are taken; false when every slot
  // carries a request. Called under `connections_mutex_`.
  bool make_room();

  BridgeOptions options_;
  std::atomic<bool> stopping_{false};
  base::UniqueFd listen_fd_;
  base::UniqueFd wake_fd_;
  std::uint16_t port_;
  BridgeContext context_;
  std::mutex connections_mutex_;
  std::list<Connection> connections_;  // a list: threads keep references to their entry
  std::thread acceptor_;
};

}  // namespace virelda::hosts
