/*
 * Checks the table of Dutch texts with their English wording, and the functions that look a text
 * up, fill its placeholders and choose between singular and plural. The Dutch text is itself the
 * key: English is found by its exact bytes, and a text not in the table comes back as it is. The
 * language is one process-wide flag, so tests set it through a scoped object that returns it to
 * English. The last test covers the wording of system errors.
 */
#include "base/texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace virelda::app {
namespace {

// Sets the language for one test and puts English back afterwards.
class Language {
 public:
  explicit Language(bool dutch) { base::DUTCH.store(dutch); }
  ~Language() { base::DUTCH.store(false); }
};

// The names between braces, each once, in order of their first use.
std::set<std::string> placeholders(std::string_view text) {
  std::set<std::string> names;
  // The search resumes one past the opening brace, not past the closing one, so nested braces are
  // seen: in "{{n}}" the first try gives "{n", which is rejected, and the second gives "n".
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // Braces around nothing, or around blanks or punctuation, are ordinary text and not a
    // placeholder.
    if (!name.empty() &&
        std::ranges::all_of(name, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
      names.emplace(name);
  }
  return names;
}

TEST(Texts, TableIsWellFormed) {
  std::set<std::string_view> dutch;
  for (const base::TextPair& row : base::TEXTS) {
    SCOPED_TRACE(row.dutch);
    // The Dutch text is the lookup key, so a second row with the same one would make its
    // translation ambiguous.
    EXPECT_TRUE(dutch.insert(row.dutch).second) << "two rows share a Dutch text";
    EXPECT_FALSE(row.english.empty());
    // A name found in only one language would leave a brace unfilled there or lose a value in the
    // other.
    EXPECT_EQ(placeholders(row.dutch), placeholders(row.english));
  }
}

// Every row, filled with a value for each of its placeholders, reads in
// English with the values in place and no brace left, and in Dutch as its own
// template filled the same way.
TEST(TrArgs, EveryRowFillsInBothLanguages) {
  for (const base::TextPair& row : base::TEXTS) {
    SCOPED_TRACE(row.dutch);
    std::vector<std::string> values;
    std::vector<base::TextArg> args;
    const std::set<std::string> names = placeholders(row.dutch);
    values.reserve(names.size());
    // The values hold no braces, so a filled one cannot be mistaken for a placeholder that comes
    // later.
    for (const std::string& name : names) values.push_back("<" + name + ">");
    std::size_t i = 0;
    // A set iterates in the same order each time, so the index pairs every name with the value
    // made from it above.
    for (const std::string& name : names) args.push_back({name, values[i++]});
    const auto filled = [&](std::string_view text) {
      std::string expected(text);
      for (const base::TextArg& arg : args) {
        const std::string placeholder = "{" + std::string(arg.name) + "}";
        // The search goes on after the inserted value, so a value is never searched for its own
        // placeholder.
        for (std::size_t at = expected.find(placeholder); at != std::string::npos;
             at = expected.find(placeholder, at + arg.value.size()))
          expected.replace(at, placeholder.size(), arg.value);
      }
      return expected;
    };
    {
      // This block ends before Dutch is switched on below, so its return to English cannot undo
      // that.
      Language english(false);
      const std::string worded = base::tr_args(row.dutch, args);
      EXPECT_EQ(worded, filled(base::tr(row.dutch)));
      // Comparing with the filled template alone would not notice a value that the English wording
      // leaves out.
      for (const std::string& value : values) EXPECT_NE(worded.find(value), std::string::npos) << value;
    }
    Language dutch(true);
    EXPECT_EQ(base::tr_args(row.dutch, args), filled(row.dutch));
  }
}

TEST(TrPlural, TakesTheSingularForOneOnly) {
  struct Case {
    std::uint64_t n;
    bool dutch;
    const char* expected;
  };
  // Zero takes the plural in both languages, and 21 does too: only the number 1 itself counts, not
  // a final digit 1.
  const Case cases[] = {
      {0, false, "0 possibilities"}, {1, false, "1 possibility"}, {2, false, "2 possibilities"},
      {0, true, "0 mogelijkheden"},  {1, true, "1 mogelijkheid"}, {21, true, "21 mogelijkheden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Language language(c.dutch);
    EXPECT_EQ(base::tr_plural(c.n, "{n} mogelijkheid", "{n} mogelijkheden"), c.expected);
  }
  Language english(false);
  // The count fills {n} without being passed as an argument, and an extra argument that the text
  // does not use changes nothing.
  EXPECT_EQ(base::tr_plural(1, "{n} persoon; niet opgesomd.", "{n} personen; niet opgesomd.", {{"x", "y"}}),
            "1 person; not listed.");
}

TEST(Tr, MatchesOnlyTheExactBytes) {
  Language english(false);
  struct Case {
    const char* text;
    const char* expected;
  };
  // Case, blanks and punctuation all count: " en " is in the table but "en" is not. Two Dutch
  // texts may share one English wording, as both words for "Ancestors" do.
  const Case cases[] = {
      {"Kaart tekenen…", "Drawing the map…"},
      {"Kaart tekenen...", "Kaart tekenen..."},  // three full stops are not the ellipsis
      {"kaart tekenen…", "kaart tekenen…"},
      {"Kaart tekenen… ", "Kaart tekenen… "},
      {"Kwartierstaat", "Ancestors"},
      {"Voorouders", "Ancestors"},
      {" en ", " and "},
      {"en", "en"},
      {"{tag}-datum niet als datum herkend: \"{d}\"", "{tag} date not recognised as a date: \"{d}\""},
      {"Back-up maken…", "Making the backup…"},
      {"geen bestemming gekozen", "no destination chosen"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::tr(c.text), c.expected);
  }
}

// In Dutch the text is returned whether or not the table has it, even when it is an English
// wording.
TEST(Tr, ReturnsEveryTextUnchangedInDutch) {
  Language dutch(true);
  for (const char* text : {"Kaart tekenen…", "Drawing the map…", "Ancestors", "anything"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base::tr(text), text);
  }
}

TEST(TrArgs, FillsPlaceholdersInBothLanguages) {
  const std::string faces = "Gezicht {n} van {total} herkennen…";
  {
    Language english(false);
    EXPECT_EQ(base::tr_args(faces, {{"n", "3"}, {"total", "10"}}), "Recognising face 3 of 10…");
  }
  Language dutch(true);
  EXPECT_EQ(base::tr_args(faces, {{"n", "3"}, {"total", "10"}}), "Gezicht 3 van 10 herkennen…");
}

TEST(TrArgs, FillsPairByPairInOrder) {
  Language english(false);
  struct Case {
    const char* text;
    std::vector<base::TextArg> args;
    const char* expected;
  };
  // Each pair is applied to the whole text before the next one. With a = x and b = {a}, "{a}-{b}"
  // becomes "x-{b}" and then "x-{a}", since the turn of a has passed. A placeholder without a pair
  // stays as written, and a text outside the table is still filled.
  const Case cases[] = {
      {"{n} personen", {}, "{n} people"},
      {"Niet in de tabel: {x} en {x}", {{"x", "1"}}, "Niet in de tabel: 1 en 1"},
      // The value of a names the later placeholder b, which then fills it too.
      {"vermoedelijk tussen {a} en {b}", {{"a", "{b}"}, {"b", "1900"}}, "probably between 1900 and 1900"},
      // An earlier pair is not applied again to a value inserted later.
      {"{a}-{b}", {{"a", "x"}, {"b", "{a}"}}, "x-{a}"},
      // Names match exactly: no case folding, no blanks inside the braces.
      {"{N} { n } {n}", {{"n", "7"}}, "{N} { n } 7"},
      {"{{n}}", {{"n", "7"}}, "{7}"},
      {"{nn}{n}", {{"n", "{n}"}}, "{nn}{n}"},  // occurrences do not overlap and values are not rescanned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::tr_args(c.text, c.args), c.expected);
  }
}

TEST(IoErrorText, NamesThePathAndTheSystemError) {
  EXPECT_EQ(base::io_error_text("/trees/tree.ged", std::error_code(ENOENT, std::generic_category())),
            "/trees/tree.ged: No such file or directory (os error 2)");
  // A path need not be valid UTF-8: the stray byte is shown as U+FFFD, so the message remains
  // readable text.
  EXPECT_EQ(base::io_error_text(std::string("/trees/b\xffz.ged"), std::error_code(EACCES, std::system_category())),
            "/trees/b\uFFFDz.ged: Permission denied (os error 13)");
}

}  // namespace
}  // namespace virelda::app
