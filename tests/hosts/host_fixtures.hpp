#pragma once
// Trees and helpers shared by the host tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace virelda::hosts::testing {

using json = nlohmann::ordered_json;

// A couple, one family, nothing else.
inline constexpr std::string_view kCoupleTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Visser/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Bakker/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";

// `persons` people in pairs of siblings, enough that the long commands take
// clearly longer than a short one.
inline std::string generated_tree(int persons) {
  std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (int i = 1; i <= persons; ++i) {
    const std::string n = std::to_string(i);
    text += "0 @I" + n + "@ INDI\n1 NAME Jan" + n + " /Visser" + std::to_string(i % 97) +
            "/\n1 SEX M\n1 BIRT\n2 DATE " + std::to_string(1700 + i % 300) + "\n1 FAMC @F" +
            std::to_string((i + 1) / 2) + "@\n";
  }
  for (int f = 1; f <= persons / 2; ++f) {
    text += "0 @F" + std::to_string(f) + "@ FAM\n1 CHIL @I" + std::to_string(2 * f - 1) + "@\n1 CHIL @I" +
            std::to_string(2 * f) + "@\n";
  }
  return text + "0 TRLR\n";
}

// A program under a cap on its address space, run by prlimit, for the tests
// of what the host does when the system refuses it a thread or memory.
inline std::vector<std::string> address_space_cap(std::uint64_t bytes) {
  return {"/usr/bin/prlimit", "--as=" + std::to_string(bytes)};
}

// The sanitizers reserve terabytes of address space for their own use, which
// such a cap refuses them, so those tests run only in a plain build. g++ names
// a sanitizer by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VIRELDA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VIRELDA_TEST_SANITIZED 1
#endif
#endif
#ifdef VIRELDA_TEST_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// `text` with every "$DIR" replaced by `dir`.
inline std::string fill_dir(std::string text, std::string_view dir) {
  for (std::size_t at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR", at + dir.size())) {
    text.replace(at, 4, dir);
  }
  return text;
}

// True when `actual` has the shape of `expected`, where the text "<any>"
// stands for any value (sizes and dates that vary from day to day).
inline bool json_matches(const json& expected, const json& actual) {
  if (expected.is_string() && expected.get<std::string>() == "<any>") return true;
  if (expected.type() != actual.type() || expected.size() != actual.size()) return false;
  if (expected.is_object()) {
    auto e = expected.begin();
    for (auto a = actual.begin(); a != actual.end(); ++a, ++e) {
      if (e.key() != a.key() || !json_matches(e.value(), a.value())) return false;
    }
    return true;
  }
  if (expected.is_array()) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!json_matches(expected[i], actual[i])) return false;
    }
    return true;
  }
  return expected == actual;
}

// Each line of `text` as JSON; a line that is no JSON fails the test.
inline std::vector<json> json_lines(const std::string& text) {
  std::vector<json> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    json parsed = json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
    lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace virelda::hosts::testing
