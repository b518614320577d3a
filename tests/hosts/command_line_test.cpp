/*
 * Feeds argument lists to parse_command_line and checks either the options it returns or the exact
 * text of its error. One table holds both kinds of row, and the error field decides which checks a
 * row gets.
 */
#include "hosts/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace virelda::hosts {
namespace {

TEST(CommandLine, OptionsAndTheirErrors) {
  struct Case {
    std::vector<std::string_view> args;
    // In a row with an error, this field and the next three are not compared.
    bool serve;
    std::uint16_t port;
    const char* ui;         // nullptr: none
    const char* resources;  // nullptr: none
    const char* error;      // nullptr: accepted
  };
  // 65535 is the last port accepted and 65536 the first refused. Port 80 is in range, so its row
  // fails only for want of --serve, while --resources also works alone.
  const Case cases[] = {
      {{}, false, 0, nullptr, nullptr, nullptr},
      {{"--serve"}, true, 0, nullptr, nullptr, nullptr},
      {{"--serve", "--port", "8123", "--ui", "web"}, true, 8123, "web", nullptr, nullptr},
      {{"--port", "65535", "--serve"}, true, 65535, nullptr, nullptr, nullptr},
      {{"--serve", "--port", "65536"}, false, 0, nullptr, nullptr, "--port needs a number from 0 to 65535"},
      {{"--serve", "--port", "-1"}, false, 0, nullptr, nullptr, "--port needs a number from 0 to 65535"},
      {{"--serve", "--port"}, false, 0, nullptr, nullptr, "--port needs a number from 0 to 65535"},
      {{"--serve", "--ui"}, false, 0, nullptr, nullptr, "--ui needs a folder"},
      {{"--port", "80"}, false, 0, nullptr, nullptr, "--port and --ui go with --serve"},
      {{"--verbose"}, false, 0, nullptr, nullptr, "unknown option --verbose"},
      {{"--resources", "stand-ins"}, false, 0, nullptr, "stand-ins", nullptr},
      {{"--serve", "--resources", "r", "--ui", "web"}, true, 0, "web", "r", nullptr},
      {{"--resources"}, false, 0, nullptr, nullptr, "--resources needs a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto options = parse_command_line(c.args);
    if (c.error) {
      ASSERT_FALSE(options.has_value());
      EXPECT_EQ(options.error(), c.error);
      // A refused list holds no options, so the checks below must not read them.
      continue;
    }
    ASSERT_TRUE(options.has_value()) << options.error();
    EXPECT_EQ(options->serve, c.serve);
    EXPECT_EQ(options->port, c.port);
    // A null pointer is turned into nullopt first, as no path can be built from it.
    EXPECT_EQ(options->ui_dir, c.ui ? std::optional<std::filesystem::path>(c.ui) : std::nullopt);
    EXPECT_EQ(options->resource_dir, c.resources ? std::optional<std::filesystem::path>(c.resources) : std::nullopt);
  }
}

}  // namespace
}  // namespace virelda::hosts
