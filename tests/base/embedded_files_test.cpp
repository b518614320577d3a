// Finding a file in a table of embedded files: exact paths only, by binary
// search over the table's byte order.

#include "base/embedded_files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace virelda::base {
namespace {

constexpr std::array<unsigned char, 3> kPage{'<', 'p', '>'};
constexpr std::array<unsigned char, 2> kScript{'j', 's'};
constexpr std::array<unsigned char, 1> kStyle{'s'};

// Sorted by path in byte order, as the generator writes it: "-" before "/".
constexpr std::array<EmbeddedFile, 4> kFiles{{
    {"assets-old.js", kScript},
    {"assets/index.css", kStyle},
    {"assets/index.js", kScript},
    {"index.html", kPage},
}};

TEST(EmbeddedFiles, OnlyAnExactPathFindsItsFile) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> text;
  };
  const Case cases[] = {
      {"index.html", "<p>"},         {"assets/index.css", "s"},     {"assets/index.js", "js"},
      {"assets-old.js", "js"},       {"/index.html", std::nullopt}, {"index.htm", std::nullopt},
      {"index.html/", std::nullopt}, {"assets", std::nullopt},      {"", std::nullopt},
      {"zzz", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_embedded_file(kFiles, c.path), c.text) << c.path;
  }
  EXPECT_EQ(find_embedded_file({}, "index.html"), std::nullopt);
}

TEST(EmbeddedFiles, AMissingTemplateIsAFaultOfTheBuild) {
  EXPECT_EQ(embedded_text(kFiles, "index.html"), "<p>");
  EXPECT_THROW((void)embedded_text(kFiles, "report.typ"), std::out_of_range);
}

}  // namespace
}  // namespace virelda::base
