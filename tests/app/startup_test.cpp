/*
 * Checks what the app does from its launch up to its first answers: it reads the view hints and
 * the tree to open from WERVLAAN_ variables, switches language on command and shows the about
 * text. Most tests go through call(), which gives the answer as one string starting with "ok:" or
 * "err:", so the expectations pin exact JSON and exact messages. The environment and base::DUTCH
 * belong to the whole process, so a change made in one test would reach the next unless it is put
 * back. ScopedEnv does that for a variable.
 */
#include "app/startup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "app/hints.hpp"
#include "app_test_support.hpp"
#include "base/texts.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::app {
namespace {

using testing::call;

// Sets (or with nullopt unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string before set() runs, because the pointer from getenv may
  // not survive a change to the variable. If there was no old value, old_ stays empty and the
  // destructor unsets the variable again.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  // A copy would put the old value back a second time, at the end of its own life, over whatever
  // had been set since.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // An empty string and nullopt differ here: the first leaves a variable that exists with an empty
  // value, the second leaves none. The 1 lets setenv replace an existing value.
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive this object. The tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// One person is enough: the status further down is recognised by "individuals":1.
constexpr std::string_view kTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n";

TEST(InitialView, PassesTheHintsOnAsTheyAreSet) {
  const char* const names[] = {"WERVLAAN_TAB", "WERVLAAN_SELECT", "WERVLAAN_MERGE",
                               "WERVLAAN_KIN", "WERVLAAN_ASK",    "WERVLAAN_LANG"};
  AppState state;
  {
    // Clears whatever the shell that runs the tests had set, so the first answer does not depend
    // on it. The vector holds pointers because a ScopedEnv can be neither copied nor moved.
    std::vector<std::unique_ptr<ScopedEnv>> unset;
    for (const char* name : names) unset.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
    EXPECT_EQ(call(state, "initial_view"), R"(ok:{"tab":"","person":"","merge":"","kin":"","ask":"","lang":""})");
  }
  ScopedEnv tab("WERVLAAN_TAB", " ");  // not trimmed
  ScopedEnv person("WERVLAAN_SELECT", "@I1@");
  ScopedEnv merge("WERVLAAN_MERGE", "/tmp/ander \"bestand\".ged");
  // The hex escape stops at the @, which is no hex digit, so the value is the byte FF followed by
  // "@I2@".
  ScopedEnv kin("WERVLAAN_KIN", "\xff@I2@");  // not valid UTF-8: no hint
  ScopedEnv ask("WERVLAAN_ASK", "me=@I1@;extra=a,b;step=2");
  ScopedEnv lang("WERVLAAN_LANG", "");
  EXPECT_EQ(call(state, "initial_view"),
            R"(ok:{"tab":" ","person":"@I1@","merge":"/tmp/ander \"bestand\".ged","kin":"",)"
            R"("ask":"me=@I1@;extra=a,b;step=2","lang":""})");
  {
    // Scopes on one variable may nest, as they end in reverse order: this one puts " " back before
    // the outer one ends.
    ScopedEnv later("WERVLAAN_TAB", "boom");  // read again at every call
    EXPECT_EQ(read_initial_view().tab, "boom");
  }
}

TEST(SetLanguage, OnlyTheExactCodeNlChoosesDutch) {
  AppState state;
  struct Case {
    const char* args;
    const char* answer;
    bool dutch;
  };
  // The rows run in order on one language setting. An "nl" row goes before "NL" and before
  // "nl-BE", so these must switch Dutch off and not merely leave it off. The two refused rows need
  // Dutch to be on already, to show that it stays on.
  const Case cases[] = {
      {R"({"lang":"nl"})", "ok:null", true},
      {R"({"lang":"NL"})", "ok:null", false},
      {R"({"lang":"nl"})", "ok:null", true},
      {R"({"lang":"nl-BE"})", "ok:null", false},
      {R"({"lang":"nl"})", "ok:null", true},
      {R"({})", "err:invalid args `lang` for command `set_language`: command set_language missing required key lang",
       true},  // refused: the language stays
      {R"({"lang":null})", "err:invalid args `lang` for command `set_language`: invalid type: null, expected a string",
       true},
      {R"({"lang":""})", "ok:null", false},
      {R"({"lang":"en"})", "ok:null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(call(state, "set_language", c.args), c.answer);
    EXPECT_EQ(base::DUTCH.load(), c.dutch);
    // The Dutch text is itself the key: in Dutch it comes back unchanged, in English its
    // translation does.
    EXPECT_EQ(base::tr("persoon niet gevonden"), c.dutch ? "persoon niet gevonden" : "person not found");
  }
}

TEST(About, AnswersTheProductAndNoticesInTheAskedLanguage) {
  AppState state;
  const std::string english = "# Third-party components in Virelda\n";
  const std::string dutch = "# Onderdelen van derden in Virelda\n";
  struct Case {
    const char* args;
    const std::string& heading;
  };
  const Case cases[] = {
      {"{}", english},
      {R"({"lang":null})", english},
      {R"({"lang":"en"})", english},
      {R"({"lang":"NL"})", english},
      {R"({"lang":"nl"})", dutch},
  };
  base::DUTCH.store(true);  // the core's language plays no part
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string answer = call(state, "about", c.args);
    ASSERT_EQ(answer.substr(0, 3), "ok:") << answer;
    const json info = json::parse(answer.substr(3));
    // The notices are long, so they are taken out of a copy and checked by heading and facts,
    // while the short fields are compared exactly. The order of the keys counts too: notices must
    // be the last.
    json head = info;
    head.erase("notices");
    EXPECT_EQ(head.dump(), R"({"product":"Quillmar Virelda","version":"1.0.2","site":"https://virelda.example"})");
    EXPECT_EQ(std::prev(info.end()).key(), "notices");
    const std::string notices = info.at("notices").get<std::string>();
    EXPECT_TRUE(notices.starts_with(c.heading)) << notices;
    for (const char* fact :
         {"`modnet.onnx`", "`yunet.onnx`", "`arcface_mbf.onnx`", "`buffalo_sc`", "`w600k_mbf`", "`postcodes.tsv`",
          "`cities1000`", "`admin1CodesASCII`", "`countries.geojson`", "`admin1.geojson`", "CC BY 4.0",
          "https://www.geonames.org/", "licensing@virelda.example", "`demo/CREDITS.md`", "`demo/DEMO.GED`"}) {
      EXPECT_NE(notices.find(fact), std::string::npos) << fact;
    }
  }
  base::DUTCH.store(false);
  // A number is refused, whereas null above counts as no language given and answers in English.
  EXPECT_EQ(call(state, "about", R"({"lang":1})"),
            "err:invalid args `lang` for command `about`: invalid type: integer `1`, expected a string");
}

TEST(OpenAtStart, OpensTheNamedTreeOrSaysWhyNot) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  virelda::testing::TempDir dir;
  const std::string good = dir.write("stam.ged", kTree).string();
  const std::string bad = dir.write("kapot.ged", "dit is geen GEDCOM\n").string();
  const std::string missing = (dir / "weg.ged").string();
  struct Case {
    std::optional<std::string> value;
    bool opens;
    std::string printed;
  };
  // Not set and set to nothing are different cases: without a value nothing is printed, but an
  // empty value is tried as a path and reported, with nothing between the two colons.
  const Case cases[] = {
      {std::nullopt, false, ""},
      {good, true, ""},
      {std::string(), false, "WERVLAAN_OPEN: : No such file or directory\n"},
      {missing, false, "WERVLAAN_OPEN: " + missing + ": No such file or directory\n"},
      {bad, false, "WERVLAAN_OPEN: regel 1: eerste regel is geen geldige GEDCOM-regel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(not set)"));
    std::ostringstream errors;
    // The view points into c.value, which lives as long as the table.
    auto project = open_at_start(c.value ? std::optional<std::string_view>(*c.value) : std::nullopt, errors);
    EXPECT_EQ(project.has_value(), c.opens);
    EXPECT_EQ(errors.str(), c.printed);
    if (project) {
      EXPECT_EQ(project->path, good);
    }
  }
}

TEST(StartAppState, TheFirstStatusAlreadyShowsTheTreeFromTheEnvironment) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  virelda::testing::TempDir dir;
  const std::string good = dir.write("stam.ged", kTree).string();
  {
    ScopedEnv open("WERVLAAN_OPEN", good);
    std::ostringstream errors;
    auto state = start_app_state(dir.path(), errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(state->resource_dir, dir.path());
    EXPECT_EQ(state->pending_merge, nullptr);
    // No command has opened a tree here, so the one person counted can only come from
    // start_app_state.
    const std::string status = call(*state, "get_status");
    EXPECT_NE(status.find(R"("individuals":1)"), std::string::npos) << status;
  }
  // Not set, or not valid UTF-8: no tree, and nothing to report.
  for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("\xfe.ged")}) {
    ScopedEnv open("WERVLAAN_OPEN", value);
    std::ostringstream errors;
    auto state = start_app_state(dir.path(), errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(call(*state, "get_status"), "err:geen bestand geopend");
  }
}

}  // namespace
}  // namespace virelda::app
