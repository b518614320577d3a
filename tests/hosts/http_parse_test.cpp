/*
 * Feeds literal request heads and bodies to the HTTP parsing, response and token functions and
 * checks what comes back, with no socket opened. The request tests turn text into an HttpRequest
 * through parsed(), and body_length, host_allowed, bearer_token and cookie_value then read that
 * object, so a fault in parse_request_head shows in their tests too. Tables of cases run in one
 * loop, with a SCOPED_TRACE that names the failing input. An ASSERT inside such a loop ends the
 * whole test, so the cases after it are not tried.
 */
#include "hosts/http_parse.hpp"

#include <gtest/gtest.h>

#include "hosts/access_token.hpp"
#include "hosts/http_connection.hpp"

namespace virelda::hosts {
namespace {

// For heads that must parse. A failure is recorded with EXPECT, which cannot stop the caller, so
// an empty HttpRequest is returned and the caller's own checks then fail on it instead of reading
// a result that has no value.
HttpRequest parsed(std::string_view head) {
  auto request = parse_request_head(head);
  EXPECT_TRUE(request.has_value()) << head << " -> " << request.error().reason;
  return request.value_or(HttpRequest{});
}

TEST(HttpParse, ReadsTheRequestLineHeadersAndQuery) {
  const HttpRequest request = parsed(
      "POST /invoke/get_person?token=ab%2Fc+d&x HTTP/1.1\r\n"
      "Host: 127.0.0.1:8080\r\n"
      "Content-Length:  12 \r\n"
      "X-Empty:\r\n"
      "\r\n");
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/invoke/get_person");
  // In the query `%2F` becomes a slash and `+` a space. A key without `=`, such as `x`, has the
  // value "", while a key that was not sent gives nullopt, so callers can tell the two apart.
  EXPECT_EQ(request.query_value("token"), "ab/c d");
  EXPECT_EQ(request.query_value("x"), "");
  EXPECT_EQ(request.query_value("y"), std::nullopt);
  EXPECT_EQ(request.header("host"), "127.0.0.1:8080");
  // The blanks around a value are cut: "  12 " is read as "12".
  EXPECT_EQ(request.header("content-length"), "12");
  EXPECT_EQ(request.header("x-empty"), "");
  // Percent signs are decoded but dot segments are not resolved: `%2e%2e` comes out as a plain
  // `..`, so code that maps the path to files has to deal with it.
  EXPECT_EQ(parsed("GET /a%20b/%2e%2e HTTP/1.0\r\n\r\n").path, "/a b/..");
}

TEST(HttpParse, RefusesMalformedHeads) {
  struct Case {
    const char* head;
    int status;
  };
  // The version HTTP/2.0 is the one case with a status of its own, 505. The others get 400, among
  // them a target that does not start with a slash, a `%00` that would decode to a NUL, a blank
  // before the colon, a folded line, a bare line feed within a value and a second Host.
  const Case cases[] = {
      {"GET / HTTP/1.1 extra\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\n\r\n", 400},
      {"GET /\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 505},
      {"G(T / HTTP/1.1\r\n\r\n", 400},
      {"GET http://evil.com/ HTTP/1.1\r\n\r\n", 400},
      {"GET * HTTP/1.1\r\n\r\n", 400},
      {"GET /%zz HTTP/1.1\r\n\r\n", 400},
      {"GET /a%00b HTTP/1.1\r\n\r\n", 400},
      {"GET /?token=%4 HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost : 127.0.0.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nX: a\r\n  folded\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nX: a\nInjected: b\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const auto request = parse_request_head(c.head);
    ASSERT_FALSE(request.has_value());
    EXPECT_EQ(request.error().status, c.status);
  }
}

TEST(HttpParse, FindsTheEndOfTheHead) {
  EXPECT_EQ(find_head_end("GET / HTTP/1.1\r\nHost: x\r\n"), std::nullopt);
  // The result is the offset just past the blank line, where the body starts: 14 characters of
  // request line plus the 4 of the two line ends make 18.
  EXPECT_EQ(find_head_end("GET / HTTP/1.1\r\n\r\nbody"), 18u);
}

TEST(HttpParse, BodyLengthWithinTheLimit) {
  struct Case {
    const char* headers;
    std::optional<std::uint64_t> length;
    int status;
  };
  // The limit is 100 and is itself allowed; 101 gives 413. A number too large for 64 bits is
  // malformed, 400, and not merely too long. Repeated lengths pass only when they agree, and no
  // length at all means an empty body.
  const Case cases[] = {
      {"", 0, 0},
      {"Content-Length: 100\r\n", 100, 0},
      {"Content-Length: 100\r\nContent-Length: 100\r\n", 100, 0},
      {"Content-Length: 101\r\n", std::nullopt, 413},
      {"Content-Length: 99999999999999999999999\r\n", std::nullopt, 400},
      {"Content-Length: -1\r\n", std::nullopt, 400},
      {"Content-Length: 1, 2\r\n", std::nullopt, 400},
      {"Content-Length: 5\r\nContent-Length: 6\r\n", std::nullopt, 400},
      {"Transfer-Encoding: chunked\r\n", std::nullopt, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    const auto length = body_length(parsed(std::string("POST /invoke/x HTTP/1.1\r\n") + c.headers + "\r\n"), 100);
    if (c.length) {
      ASSERT_TRUE(length.has_value()) << length.error().reason;
      EXPECT_EQ(*length, *c.length);
    } else {
      ASSERT_FALSE(length.has_value());
      EXPECT_EQ(length.error().status, c.status);
    }
  }
}

TEST(HttpParse, HostMustNameThisServer) {
  struct Case {
    const char* host;  // nullptr: no Host header
    std::uint16_t port;
    bool allowed;
  };
  const Case cases[] = {
      {"127.0.0.1:4000", 4000, true},
      {"localhost:4000", 4000, true},
      {"LocalHost:4000", 4000, true},
      {"127.0.0.1:4001", 4000, false},
      {"127.0.0.1", 4000, false},
      {"evil.example:4000", 4000, false},
      {"localhost.evil:4000", 4000, false},
      {"[::1]:4000", 4000, false},
      {nullptr, 4000, false},
      {"127.0.0.1", 80, true},
      {"localhost:80", 80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host ? c.host : "(none)");
    // A null host leaves the whole line out; a std::string must not be built from a null pointer.
    const std::string head =
        std::string("GET / HTTP/1.1\r\n") + (c.host ? std::string("Host: ") + c.host + "\r\n" : "") + "\r\n";
    EXPECT_EQ(host_allowed(parsed(head), c.port), c.allowed);
  }
}

TEST(HttpParse, TokenFromBearerHeaderAndCookie) {
  EXPECT_EQ(bearer_token(parsed("GET / HTTP/1.1\r\nAuthorization: Bearer abc\r\n\r\n")), "abc");
  EXPECT_EQ(bearer_token(parsed("GET / HTTP/1.1\r\nAuthorization: bearer   abc\r\n\r\n")), "abc");
  EXPECT_EQ(bearer_token(parsed("GET / HTTP/1.1\r\nAuthorization: Basic abc\r\n\r\n")), std::nullopt);
  EXPECT_EQ(bearer_token(parsed("GET / HTTP/1.1\r\n\r\n")), std::nullopt);
  // The cookies are separated once with a blank after the semicolon and once without; both forms
  // must be split.
  const HttpRequest with_cookies = parsed("GET / HTTP/1.1\r\nCookie: a=1; virelda_token_5=xyz;b=2\r\n\r\n");
  EXPECT_EQ(cookie_value(with_cookies, "virelda_token_5"), "xyz");
  EXPECT_EQ(cookie_value(with_cookies, "b"), "2");
  EXPECT_EQ(cookie_value(with_cookies, "virelda_token_6"), std::nullopt);
}

TEST(HttpParse, EveryResponseCarriesTheContentPolicy) {
  const std::string head = response_head(404, "text/plain", 3, {{"Allow", "GET"}});
  EXPECT_TRUE(head.starts_with("HTTP/1.1 404 Not Found\r\n")) << head;
  EXPECT_NE(head.find(std::string("Content-Security-Policy: ") + std::string(kContentSecurityPolicy) + "\r\n"),
            std::string::npos);
  EXPECT_NE(head.find("X-Content-Type-Options: nosniff\r\n"), std::string::npos);
  EXPECT_NE(head.find("Content-Length: 3\r\n"), std::string::npos);
  EXPECT_NE(head.find("Allow: GET\r\n"), std::string::npos);
  EXPECT_TRUE(head.ends_with("\r\n\r\n"));
  // Without a length the header is left out, as for an event stream whose size is not known when
  // the head is sent.
  EXPECT_EQ(response_head(200, "text/event-stream", std::nullopt).find("Content-Length"), std::string::npos);
}

TEST(RequestBody, JsonIsTheArgumentsAnythingElseIsRawBytes) {
  struct Case {
    const char* body;
    const char* value;  // nullptr: raw bytes
  };
  // A blank body counts as no arguments, `{}`. Arrays and null are JSON as well and are kept as
  // they are; whether they suit a command is not decided here.
  const Case cases[] = {
      {R"({"xref":"@I1@"})", R"({"xref":"@I1@"})"},
      {"", "{}"},
      {" \r\n", "{}"},
      {"[1,2]", "[1,2]"},
      {"null", "null"},
      {"{\"xref\":", nullptr},
      {"hello", nullptr},
      {"\"\xff\"", nullptr},  // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const app::Payload payload = payload_from_body(c.body);
    EXPECT_EQ(payload.raw_bytes, c.value == nullptr);
    if (c.value) {
      EXPECT_EQ(payload.value, app::json::parse(c.value));
    }
  }
}

TEST(AccessToken, IsSixtyFourHexDigitsAndNewEachTime) {
  const auto first = make_access_token();
  const auto second = make_access_token();
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(tokens_equal(*first, *first));
  EXPECT_FALSE(tokens_equal(*first, *second));
  // A token cut to 63 digits must not match, so a common prefix is not enough.
  EXPECT_FALSE(tokens_equal(*first, first->substr(0, 63)));
  // Two empty strings do not count as equal tokens, unlike with `==`.
  EXPECT_FALSE(tokens_equal("", ""));
}

}  // namespace
}  // namespace virelda::hosts
