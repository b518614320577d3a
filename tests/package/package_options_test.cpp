// The texts of the export view's choices read into their types: every value
// the view sends, and any other text, wrongly cased, empty or unknown,
// refused with the field, the texts it takes and the value as sent.

#include "package/package_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/texts.hpp"

namespace virelda::package {
namespace {

using app::json;

// Sets the language for one test and puts English back afterwards.
class Language {
 public:
  explicit Language(bool dutch) { base::DUTCH.store(dutch); }
  ~Language() { base::DUTCH.store(false); }
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;
};

// The four choices of `options` as their texts, or the refusal.
std::string choices(const json& options) {
  auto read = deserialize_package_options(options);
  if (!read) return read.error();
  return std::string(app::choice_text(read->scope)) + " " + std::string(app::choice_text(read->living)) + " " +
         std::string(app::choice_text(read->target)) + " " + std::string(app::choice_text(read->pdf_opts.page_mode));
}

// `options` with one field set: `page_mode` inside `pdf_opts`, the others at the top.
json with(const std::string& field, const json& value) {
  json options = {{"scope", "all"}};
  if (field == "page_mode") {
    options["pdf_opts"] = {{"page_mode", value}};
  } else {
    options[field] = value;
  }
  return options;
}

TEST(PackageOptionChoices, EveryTextTheViewSendsReadsAndNoOtherDoes) {
  Language dutch(true);
  constexpr const char* kScopes = R"("all", "person", "family", "ancestors", "descendants", "both")";
  constexpr const char* kLiving = R"("show", "private", "omit")";
  constexpr const char* kTargets = R"("zip", "folder", "file")";
  constexpr const char* kPageModes = R"("fit", "tile")";
  const auto refused = [](const std::string& field, const char* texts, const std::string& value) {
    return "onbekende waarde voor `" + field + "` (mogelijk: " + texts + "): " + value;
  };
  struct Case {
    std::string field;
    json value;
    std::string expected;  // scope living target page_mode, or the refusal
  };
  const Case cases[] = {
      {"scope", "all", "all show folder fit"},
      {"scope", "person", "person show folder fit"},
      {"scope", "family", "family show folder fit"},
      {"scope", "ancestors", "ancestors show folder fit"},
      {"scope", "descendants", "descendants show folder fit"},
      {"scope", "both", "both show folder fit"},
      {"scope", "ANCESTORS", refused("scope", kScopes, R"("ANCESTORS")")},
      {"scope", "All", refused("scope", kScopes, R"("All")")},
      {"scope", " all", refused("scope", kScopes, R"(" all")")},
      {"scope", "", refused("scope", kScopes, R"("")")},
      {"scope", "kwartierstaat", refused("scope", kScopes, R"("kwartierstaat")")},
      {"living", "show", "all show folder fit"},
      {"living", "private", "all private folder fit"},
      {"living", "omit", "all omit folder fit"},
      {"living", "Private", refused("living", kLiving, R"("Private")")},
      {"living", "", refused("living", kLiving, R"("")")},
      {"living", "hide", refused("living", kLiving, R"("hide")")},
      {"target", "zip", "all show zip fit"},
      {"target", "folder", "all show folder fit"},
      {"target", "file", "all show file fit"},
      {"target", "ZIP", refused("target", kTargets, R"("ZIP")")},
      {"target", "zip ", refused("target", kTargets, R"("zip ")")},
      {"target", "", refused("target", kTargets, R"("")")},
      {"target", "gedzip", refused("target", kTargets, R"("gedzip")")},
      {"page_mode", "fit", "all show folder fit"},
      {"page_mode", "tile", "all show folder tile"},
      {"page_mode", "Tile", refused("page_mode", kPageModes, R"("Tile")")},
      {"page_mode", "", refused("page_mode", kPageModes, R"("")")},
      {"page_mode", "tiles", refused("page_mode", kPageModes, R"("tiles")")},
      // The value is quoted as JSON, so nothing in it reads as part of the text.
      {"target", "a\"b\n{keuzes}", refused("target", kTargets, R"("a\"b\n{keuzes}")")},
      // A value of another type is refused as before.
      {"target", nullptr, "invalid type: null, expected a string"},
      {"scope", 1, "invalid type: integer `1`, expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.value.dump());
    EXPECT_EQ(choices(with(c.field, c.value)), c.expected);
  }
}

TEST(PackageOptionChoices, LeftOutTheyTakeTheirDefaultsAndTheArrayFormReadsAlike) {
  EXPECT_EQ(choices(json{{"scope", "person"}}), "person show folder fit");
  EXPECT_EQ(choices(json::array({"both"})), "both show folder fit");
  EXPECT_EQ(choices(json::array({"family", "", 0, false, false, "omit", true, false, false, false, false, json::array(),
                                 false, false, json::array({false, false, false, false, false, "tile"}), "file"})),
            "family omit file tile");
  EXPECT_EQ(choices(json::array({"family", "", 0, false, false, "Omit"})),
            R"(unknown value for `living` (possible: "show", "private", "omit"): "Omit")");
}

TEST(PackageOptionChoices, TheRefusalSpeaksTheUsersLanguage) {
  const json options = {{"scope", "all"}, {"target", "ZIP"}};
  {
    Language english(false);
    EXPECT_EQ(choices(options), R"(unknown value for `target` (possible: "zip", "folder", "file"): "ZIP")");
  }
  Language dutch(true);
  EXPECT_EQ(choices(options), R"(onbekende waarde voor `target` (mogelijk: "zip", "folder", "file"): "ZIP")");
}

}  // namespace
}  // namespace virelda::package
