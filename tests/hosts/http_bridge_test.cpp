// `virelda-cmd --serve` as the browser meets it, over real loopback sockets.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <thread>

#include "host_fixtures.hpp"
#include "http_client.hpp"
#include "support/temp_dir.hpp"

namespace virelda::hosts::testing {
namespace {

using virelda::testing::TempDir;

constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "connect-src 'self'; object-src 'none'; frame-ancestors 'none'; base-uri 'none'";

void expect_safe_headers(const HttpResponse& response) {
  EXPECT_EQ(response.header("content-security-policy"), kPolicy);
  EXPECT_EQ(response.header("x-content-type-options"), "nosniff");
  for (const auto& [name, value] : response.headers) EXPECT_FALSE(name.starts_with("access-control-")) << name;
}

// The events of an open `GET /events` stream, one block at a time.
class EventStream {
 public:
  explicit EventStream(const Server& server) : connection_(server.port()) {
    connection_.send(server.request("GET", "/events"));
    const auto deadline = Clock::now() + 20s;
    while (buffer_.find("\r\n\r\n") == std::string::npos && connection_.receive(buffer_, deadline)) {
    }
    head_ = parse_response(buffer_);
    if (head_) buffer_.erase(0, buffer_.find("\r\n\r\n") + 4);
  }

  [[nodiscard]] const std::optional<HttpResponse>& head() const { return head_; }

  // The data of the next "progress" event; nothing when none comes in time.
  std::optional<json> next_progress(Clock::duration timeout = 60s) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
      for (std::size_t end = buffer_.find("\n\n"); end != std::string::npos; end = buffer_.find("\n\n")) {
        const std::string block = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        if (block.starts_with("event: progress\ndata: ")) return json::parse(block.substr(22));
      }
      if (!connection_.receive(buffer_, deadline)) return std::nullopt;
    }
  }

 private:
  Connection connection_;
  std::string buffer_;
  std::optional<HttpResponse> head_;
};

TEST(HttpBridge, EveryRequestShowsTheTokenAndNamesThisServer) {
  Server server;
  const std::string token = server.token();
  const std::string host = "Host: " + server.host() + "\r\n";
  const std::string wrong = std::string(64, 'a');
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const Case cases[] = {
      {"no token", "POST /invoke/new_gedcom HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n", 401},
      {"wrong query token", "POST /invoke/new_gedcom?token=" + wrong + " HTTP/1.1\r\n" + host + "\r\n", 401},
      {"wrong bearer", "POST /invoke/new_gedcom HTTP/1.1\r\n" + host + "Authorization: Bearer " + wrong + "\r\n\r\n",
       401},
      {"short token", "POST /invoke/new_gedcom?token=" + token.substr(0, 63) + " HTTP/1.1\r\n" + host + "\r\n", 401},
      {"query token", "POST /invoke/new_gedcom?token=" + token + " HTTP/1.1\r\n" + host + "\r\n", 200},
      {"bearer", server.request("POST", "/invoke/new_gedcom"), 200},
      {"localhost",
       "POST /invoke/new_gedcom?token=" + token + " HTTP/1.1\r\nHost: localhost:" + std::to_string(server.port()) +
           "\r\n\r\n",
       200},
      {"another site's name",
       "POST /invoke/new_gedcom?token=" + token + " HTTP/1.1\r\nHost: evil.example:" + std::to_string(server.port()) +
           "\r\n\r\n",
       403},
      {"another port", "POST /invoke/new_gedcom?token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 403},
      {"no Host", "POST /invoke/new_gedcom?token=" + token + " HTTP/1.0\r\n\r\n", 403},
      {"cookie opens no command",
       "POST /invoke/new_gedcom HTTP/1.1\r\n" + host + "Cookie: virelda_token_" + std::to_string(server.port()) + "=" +
           token + "\r\n\r\n",
       401},
      {"PUT", server.request("PUT", "/invoke/new_gedcom"), 405},
      {"OPTIONS without token", "OPTIONS /invoke/new_gedcom HTTP/1.1\r\n" + host + "\r\n", 401},
      {"bad request line", "GET /a b HTTP/1.1\r\n" + host + "\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto response = http_exchange(server.port(), c.request);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, c.status) << response->body;
    expect_safe_headers(*response);
  }
  EXPECT_EQ(server.stop(), 0);
}

TEST(HttpBridge, CommandsAnswerTheirResultTheirErrorOrNotFound) {
  TempDir dir;
  Server server({}, {{"WERVLAAN_OPEN", dir.write("family.ged", kCoupleTree).string()}});
  struct Case {
    const char* name;
    const char* body;
    int status;
    const char* answer;
  };
  const Case cases[] = {
      {"get_person_row", R"({"xref":"@I2@"})", 200,
       R"({"xref":"@I2@","given":"Anna","surname":"Bakker","sex":"F",)"
       R"("birth":"<any>","death":"<any>","birth_year":"<any>","death_year":"<any>",)"
       R"("photo":null})"},
      {"get_person", R"({"xref":"@I9@"})", 422, "<any>"},
      {"get_person", "{}", 422,
       R"("invalid args `xref` for command `get_person`: command get_person missing required key xref")"},
      {"get_person", "not json", 422,
       R"("invalid args `xref` for command `get_person`: command get_person expected a value for key xref but the IPC call used a bytes payload")"},
      {"get_status", "not json", 200, "<any>"},
      {"get_status", "", 200, "<any>"},
      {"list_persons", R"({"query":"jan"})", 200, "<any>"},
      {"Get_status", "{}", 404, R"("Command Get_status not found")"},
      {"get%5Fstatus%20", "{}", 404, R"("Command get_status  not found")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.body);
    const auto response = server.invoke(c.name, c.body);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, c.status);
    EXPECT_EQ(response->header("content-type"), "application/json");
    const json expected = std::string_view(c.answer) == "<any>" ? json("<any>") : json::parse(c.answer);
    EXPECT_TRUE(json_matches(expected, json::parse(response->body))) << response->body;
    expect_safe_headers(*response);
  }
  const auto persons = server.invoke("list_persons", R"({"query":"jan"})");
  ASSERT_TRUE(persons.has_value());
  EXPECT_EQ(json::parse(persons->body).size(), 1u) << persons->body;
  EXPECT_EQ(server.stop(), 0);
}

TEST(HttpBridge, ServesInterfaceFilesOnlyFromItsFolder) {
  TempDir dir;
  dir.write("ui/index.html", "<!doctype html><title>Virelda</title>");
  dir.write("ui/assets/app.js", "console.log(1)");
  dir.write("secret.txt", "not for the browser");
  std::filesystem::create_symlink(dir / "secret.txt", dir / "ui/assets/link.txt");
  Server server({"--ui", (dir / "ui").string()});
  const std::string host = "Host: " + server.host() + "\r\n";
  const std::string cookie_pair = "virelda_token_" + std::to_string(server.port()) + "=" + server.token();
  const std::string cookie = "Cookie: " + cookie_pair + "\r\n";

  // The address the bridge prints opens the page and hands out the cookie.
  const auto page = http_exchange(server.port(), "GET /?token=" + server.token() + " HTTP/1.1\r\n" + host + "\r\n");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>Virelda</title>");
  EXPECT_EQ(page->header("content-type"), "text/html; charset=utf-8");
  expect_safe_headers(*page);
  EXPECT_TRUE(page->header("set-cookie").starts_with(cookie_pair + ";")) << page->header("set-cookie");
  EXPECT_NE(page->header("set-cookie").find("HttpOnly"), std::string::npos);
  EXPECT_NE(page->header("set-cookie").find("SameSite=Strict"), std::string::npos);

  struct Case {
    const char* target;
    bool with_cookie;
    int status;
  };
  const Case cases[] = {
      {"/assets/app.js", true, 200},   {"/assets/app.js", false, 401},
      {"/../secret.txt", true, 403},   {"/assets/%2e%2e/%2e%2e/secret.txt", true, 403},
      {"/assets/link.txt", true, 403}, {"/missing.js", true, 404},
      {"/events", true, 401},  // the cookie opens files only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.with_cookie ? " with cookie" : ""));
    const auto response = http_exchange(server.port(), "GET " + std::string(c.target) + " HTTP/1.1\r\n" + host +
                                                           (c.with_cookie ? cookie : "") + "\r\n");
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, c.status) << response->body;
    EXPECT_EQ(response->body.find("not for the browser"), std::string::npos);
    expect_safe_headers(*response);
  }
  EXPECT_EQ(server.stop(), 0);
}

TEST(HttpBridge, LocalFilesComeOnlyFromTheOpenTreesFolderWithTheToken) {
  TempDir dir;
  const auto tree = dir.write("tree/family.ged", kCoupleTree);
  const auto photo = dir.write("tree/images/opa jan.jpg", "JPEG bytes");
  const auto secret = dir.write("secret.txt", "not for the browser");
  Server server({}, {{"WERVLAAN_OPEN", tree.string()}});
  const std::string host = "Host: " + server.host() + "\r\n";
  const std::string cookie = "Cookie: virelda_token_" + std::to_string(server.port()) + "=" + server.token() + "\r\n";
  const auto target = [&](const std::filesystem::path& path, bool token) {
    std::string query = "/local-file?path=";
    for (const char byte : path.string()) {
      const auto c = static_cast<unsigned char>(byte);
      if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
        query += static_cast<char>(c);
      } else {
        query += '%';
        query += "0123456789ABCDEF"[c >> 4];
        query += "0123456789ABCDEF"[c & 15];
      }
    }
    return token ? query + "&token=" + server.token() : query;
  };
  struct Case {
    std::string target;
    bool with_cookie;
    int status;
  };
  const Case cases[] = {
      {target(photo, true), false, 200},
      {target(photo, false), true, 401},  // the cookie opens the interface's files only
      {target(secret, true), false, 403},
      {target(dir / "tree/../secret.txt", true), false, 403},
      {target(dir / "tree/images/missing.jpg", true), false, 404},
      {"/local-file?token=" + server.token(), false, 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto response = http_exchange(
        server.port(), "GET " + c.target + " HTTP/1.1\r\n" + host + (c.with_cookie ? cookie : "") + "\r\n");
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, c.status) << response->body;
    if (c.status == 200) {
      EXPECT_EQ(response->body, "JPEG bytes");
    }
    EXPECT_EQ(response->body.find("not for the browser"), std::string::npos);
  }
  EXPECT_EQ(server.stop(), 0);
}

TEST(HttpBridge, OversizedRequestsAreRefused) {
  Server server;
  const auto big_head =
      http_exchange(server.port(), server.request("GET", "/", "", "X-Filler: " + std::string(70 * 1024, 'x') + "\r\n"));
  ASSERT_TRUE(big_head.has_value());
  EXPECT_EQ(big_head->status, 431);
  // Refused from the announced length, before any of the body is read.
  const auto big_body = http_exchange(server.port(), "POST /invoke/get_status HTTP/1.1\r\nHost: " + server.host() +
                                                         "\r\nAuthorization: Bearer " + server.token() +
                                                         "\r\nContent-Length: 67108865\r\n\r\n{}");
  ASSERT_TRUE(big_body.has_value());
  EXPECT_EQ(big_body->status, 413);
  expect_safe_headers(*big_body);
  EXPECT_EQ(server.stop(), 0);
}

TEST(HttpBridge, EventStreamCarriesTheProgressOfATask) {
  TempDir dir;
  Server server({}, {{"WERVLAAN_OPEN", dir.write("family.ged", kCoupleTree).string()}});
  EventStream events(server);
  ASSERT_TRUE(events.head().has_value());
  EXPECT_EQ(events.head()->status, 200);
  EXPECT_EQ(events.head()->header("content-type"), "text/event-stream; charset=utf-8");
  EXPECT_EQ(events.head()->headers.count("content-length"), 0u);
  expect_safe_headers(*events.head());

  const auto backup = server.invoke("backup", R"({"date":"2024_05_01"})");
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(backup->status, 200) << backup->body;
  const auto opening = events.next_progress();
  ASSERT_TRUE(opening.has_value());
  EXPECT_NE((*opening)["label"], "");
  EXPECT_EQ((*opening)["finished"], false);
  std::optional<json> last = opening;
  for (int i = 0; i < 100 && last && (*last)["finished"] == false; ++i) last = events.next_progress();
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(*last, json::parse(R"({"label":"","done":0,"total":0,"finished":true})"));
  // The stream stays open, and stopping the server ends it.
  EXPECT_EQ(server.stop(), 0);
}

TEST(HttpBridge, ConcurrentClientsEachGetTheirOwnAnswer) {
  TempDir dir;
  Server server({}, {{"WERVLAAN_OPEN", dir.write("big.ged", generated_tree(5000)).string()}});
  constexpr int kClients = 8;
  constexpr int kRequests = 10;
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&server, &answered, client] {
      for (int i = 0; i < kRequests; ++i) {
        // Each asks for a different person, so a crossed answer shows.
        const std::string xref = "@I" + std::to_string(client * kRequests + i + 1) + "@";
        const auto response =
            i % 5 == 0 ? server.invoke("list_persons", R"({"query":"Jan)" + xref.substr(2, xref.size() - 3) + R"("})")
                       : server.invoke("get_person_row", R"({"xref":")" + xref + R"("})");
        if (!response || response->status != 200) continue;
        const json body = json::parse(response->body);
        const json rows = body.is_array() ? body : json::array({body});
        if (std::ranges::any_of(rows, [&xref](const json& row) { return row["xref"] == xref; })) ++answered;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(answered.load(), kClients * kRequests);
  EXPECT_EQ(server.stop(), 0);
}

// The threads of a running process.
std::size_t thread_count(pid_t pid) {
  const auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task");
  return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// How long the bridge gives a request's head, and a body of less than a
// mebibyte once its head has come, and a margin for a busy machine.
constexpr auto kDeadline = 10s;
constexpr auto kMargin = 5s;

// Waits until the threads of the server are at most `most`; the count then.
std::size_t threads_settle_at(const Server& server, std::size_t most) {
  std::size_t count = thread_count(server.pid());
  for (int attempt = 0; attempt < 100 && count > most; ++attempt) {
    std::this_thread::sleep_for(50ms);
    count = thread_count(server.pid());
  }
  return count;
}

// A local program that opens connections by the hundred, each sending a byte
// of a head now and then, must neither make the bridge start a thread for
// each nor keep the page's requests out: past the limit, the connection that
// has waited longest for its head gives its slot to the new one. The event
// stream, held open, is one of the slots.
TEST(HttpBridge, IdleConnectionsGiveTheirSlotsToRequests) {
  constexpr std::size_t kLimit = 64;  // the bridge's own
  Server server;
  EventStream events(server);
  ASSERT_TRUE(events.head().has_value());
  const std::size_t threads_before = thread_count(server.pid());
  std::vector<std::unique_ptr<Connection>> idle;
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<Connection>(server.port()));
    idle.back()->send("G");
  }
  const auto answered = server.invoke("get_status");
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(answered->status, 422);  // no tree open: answered by the command itself
  EXPECT_LE(threads_settle_at(server, threads_before + kLimit), threads_before + kLimit);
  EXPECT_EQ(server.stop(), 0);
}

// `get_status` asked again until it is not refused as busy, for ten seconds.
std::optional<HttpResponse> status_once_answered(const Server& server) {
  std::optional<HttpResponse> answered;
  for (int attempt = 0; attempt < 200 && (!answered || answered->status == 503); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(50ms);
    answered = server.invoke("get_status");
  }
  return answered;
}

// When every slot carries a request (here event streams, which stay open), a
// new connection is answered 503 at once; when they close, the bridge answers
// again.
TEST(HttpBridge, ConnectionsPastTheLimitAreRefusedWhenEverySlotCarriesARequest) {
  constexpr std::size_t kLimit = 64;
  Server server;
  std::vector<std::unique_ptr<EventStream>> streams;
  for (std::size_t i = 0; i < kLimit; ++i) {
    streams.push_back(std::make_unique<EventStream>(server));
    ASSERT_TRUE(streams.back()->head().has_value()) << i;
  }
  const auto refused = server.invoke("get_status");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->body, "too many connections\n");
  expect_safe_headers(*refused);

  streams.clear();
  // The bridge notices within a second that their readers have gone.
  const auto answered = status_once_answered(server);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(answered->status, 422);
  EXPECT_EQ(server.stop(), 0);
}

// A head, or a body after its whole head, that trickles in a byte a second
// is cut off at its deadline with 408, however long each pause is within the
// socket's own time limit: slow requests cannot hold every slot.
TEST(HttpBridge, ARequestMustArriveWithinItsDeadlines) {
  Server server;
  const std::string body = R"({"xref":"@I1@"})";
  const std::string post = server.request("POST", "/invoke/get_person", body);
  struct Case {
    const char* name;
    std::string whole;     // sent at once
    std::string trickled;  // then a byte at a time
    const char* reason;
  };
  const Case cases[] = {
      {"head", "", server.request("GET", "/events"), "request head too slow\n"},
      {"body", post.substr(0, post.size() - body.size()), body, "request body too slow\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connection slow(server.port());
    ASSERT_TRUE(slow.send(c.whole));
    const auto start = Clock::now();
    std::string answer;
    for (std::size_t sent = 0; sent < c.trickled.size() && Clock::now() - start < kDeadline + kMargin; ++sent) {
      if (!slow.send(c.trickled.substr(sent, 1))) break;
      // What the bridge sends back ends the trickle.
      if (slow.receive(answer, Clock::now() + 1s)) break;
    }
    while (slow.receive(answer, start + kDeadline + kMargin)) {
    }
    const auto ended = Clock::now() - start;
    const auto response = parse_response(answer);
    ASSERT_TRUE(response.has_value()) << answer;
    EXPECT_EQ(response->status, 408);
    EXPECT_EQ(response->body, c.reason);
    EXPECT_GE(ended, kDeadline - 1s);
    EXPECT_LT(ended, kDeadline + kMargin);
  }
  EXPECT_EQ(server.stop(), 0);
}

// Under a cap on the address space there is room for the stacks of only some
// of 64 connections: the system refuses the rest a thread. Each of those is
// answered 503 with the reason, the bridge stays, and once they close it
// answers the page again.
TEST(HttpBridge, AConnectionTheSystemRefusesAThreadIsRefusedAndTheBridgeStays) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the cap leaves";
  Server server({}, {{"WERVLAAN_OPEN", std::nullopt}}, address_space_cap(500'000'000));
  std::vector<std::unique_ptr<Connection>> held;
  for (int i = 0; i < 64; ++i) {
    held.push_back(std::make_unique<Connection>(server.port()));
    ASSERT_TRUE(held.back()->send("POST /invoke/get_status HTTP/1.1\r\n"));
  }
  std::size_t refused = 0;
  const auto deadline = Clock::now() + 5s;
  for (auto& connection : held) {
    std::string answer;
    while (connection->receive(answer, std::min(deadline, Clock::now() + 100ms))) {
    }
    const auto response = parse_response(answer);
    if (!response) continue;
    EXPECT_EQ(response->status, 503);
    EXPECT_EQ(response->body, "the system refused a thread for this connection\n");
    ++refused;
  }
  EXPECT_GT(refused, 0U);
  held.clear();
  const auto answered = status_once_answered(server);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(answered->status, 422);  // no tree open: answered by the command itself
  EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace virelda::hosts::testing
