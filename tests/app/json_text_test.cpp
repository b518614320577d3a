/*
 * Checks that text appended straight to a JSON string comes out byte for byte as nlohmann's dump
 * writes it, and that absent optional values are written as null.
 */
#include "app/json_text.hpp"

#include <gtest/gtest.h>

#include "app/json_args.hpp"

namespace virelda::app {
namespace {

std::string nlohmann_text(std::string_view text) {
  // The replace handler turns malformed UTF-8 into U+FFFD. The default handler throws, which would
  // end the test at the "bad \xff byte" sample.
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The page must read the same answer whichever way it was written.
TEST(JsonText, StringsAreWrittenAsTheJsonLibraryWritesThem) {
  const std::string every_control = [] {
    std::string text;
    for (char c = 1; c < 0x20; ++c) text += c;
    return text + '\x7f';
  }();
  // The NUL sample passes its length, 6, because a bare literal would stop at "nul".
  for (const std::string& text : std::initializer_list<std::string>{
           "", "Jan", R"(quote " and \ back)", "a/b", "Ærøskøbing · 北京 · 𝄞", every_control, std::string("nul\0in", 6),
           "bad \xff byte", "cut \xe2\x82", "\xc0\xaf overlong", "\xed\xa0\x80 surrogate", "tail \xf0\x9f"}) {
    std::string written;
    append_json_string(written, text);
    EXPECT_EQ(written, nlohmann_text(text)) << text;
  }
}

TEST(JsonText, AbsentValuesAreNull) {
  std::string written;
  append_json_string_or_null(written, std::nullopt);
  written += ',';
  append_json_number_or_null(written, std::nullopt);
  written += ',';
  append_json_number_or_null(written, -1900);
  written += ',';
  append_json_string_or_null(written, std::optional<std::string>("x"));
  EXPECT_EQ(written, R"(null,null,-1900,"x")");
}

}  // namespace
}  // namespace virelda::app
