/*
 * Checks how a requested address becomes a response with a status, a body, a content type and
 * headers. serve_interface_file gets its files through a lookup from a path to an optional text,
 * so three of the tests hand it a table in memory and the last one a lookup over a temporary
 * folder.
 */
#include "shell/interface_server.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_dir.hpp"

namespace {

using virelda::shell::InterfaceLookup;
using virelda::shell::serve_interface_file;

// The map is moved into the returned closure, which therefore owns its files and stays valid after
// this call. Keys carry no leading slash: the address "/assets/app.js" is found under
// "assets/app.js".
InterfaceLookup table_of(std::map<std::string, std::string> files) {
  return [files = std::move(files)](std::string_view path) -> std::optional<std::string> {
    // A std::map with std::string keys and the default comparison cannot be searched with a
    // string_view, hence the copy.
    const auto found = files.find(std::string(path));
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

std::string header(const virelda::shell::SchemeResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  // A missing header reads as empty text, so a later find in it gives npos and the expectation
  // fails.
  return {};
}

TEST(InterfaceServer, AddressesFallBackToThePage) {
  const auto lookup = table_of(
      {{"index.html", "<page>"}, {"assets/app.js", "js"}, {"about.html", "<about>"}, {"docs/index.html", "<docs>"}});
  struct Case {
    std::string_view url;
    std::string_view body;
    std::string_view type;
  };
  // "/about" reaches about.html and "/docs/" reaches docs/index.html. "/no/such/file.png" matches
  // nothing and gets the page with status 200; its type follows the file that is served, not the
  // .png that was asked for.
  for (const Case& c : std::initializer_list<Case>{
           {"/", "<page>", "text/html; charset=utf-8"},
           {"", "<page>", "text/html; charset=utf-8"},
           {"/index.html", "<page>", "text/html; charset=utf-8"},
           {"/index", "<page>", "text/html; charset=utf-8"},
           {"/assets/app.js", "js", "text/javascript; charset=utf-8"},
           {"/assets/app.js/", "js", "text/javascript; charset=utf-8"},
           {"/about", "<about>", "text/html; charset=utf-8"},
           {"/docs/", "<docs>", "text/html; charset=utf-8"},
           {"/no/such/file.png", "<page>", "text/html; charset=utf-8"},
       }) {
    const auto response = serve_interface_file(c.url, lookup);
    EXPECT_EQ(response.status, 200) << c.url;
    EXPECT_EQ(response.body, c.body) << c.url;
    EXPECT_EQ(response.content_type, c.type) << c.url;
  }
}

TEST(InterfaceServer, EveryAnswerCarriesTheContentPolicy) {
  const auto response = serve_interface_file("/", table_of({{"index.html", "<page>"}}));
  EXPECT_EQ(header(response, "Content-Security-Policy"), virelda::shell::kContentSecurityPolicy);
  EXPECT_NE(header(response, "Content-Security-Policy").find("script-src 'self';"), std::string::npos);
  EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "virelda://app");
}

TEST(InterfaceServer, WithoutAPageTheAnswerIsAnError) {
  const auto response = serve_interface_file("/x.js", table_of({}));
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_EQ(response.body, "asset not found: x.js");
}

TEST(InterfaceServer, AFolderServesOnlyItsOwnFiles) {
  virelda::testing::TempDir root;
  root.write("dist/index.html", "<page>");
  root.write("dist/app.js", "js");
  root.write("secret.txt", "secret");
  const auto lookup = virelda::shell::folder_lookup((root / "dist").string());
  EXPECT_EQ(serve_interface_file("/app.js", lookup).body, "js");
  // The file exists one level above dist, so joining the path to the folder unchecked would return
  // "secret". The page is expected instead, as for an unknown address.
  EXPECT_EQ(serve_interface_file("/../secret.txt", lookup).body, "<page>");
}

}  // namespace
