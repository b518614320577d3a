#include "base/texts.hpp"

#include <gtest/gtest.h>

#include <set>

namespace virelda::app {
namespace {

// Sets the language for one test and puts English back afterwards.
class Language {
 public:
  explicit Language(bool dutch) { base::DUTCH.store(dutch); }
  ~Language() { base::DUTCH.store(false); }
};

TEST(Texts, TableIsWellFormed) {
  std::set<std::string_view> dutch;
  for (const base::TextPair& row : base::TEXTS) {
    SCOPED_TRACE(row.dutch);
    EXPECT_TRUE(dutch.insert(row.dutch).second) << "two rows share a Dutch text";
    EXPECT_FALSE(row.english.empty());
    // The English text holds the same placeholders as the Dutch one.
    for (std::string_view name :
         {"naam", "n", "m", "a", "b", "d", "x", "tag", "label", "site", "wie", "wat", "pad", "total"}) {
      const std::string placeholder = "{" + std::string(name) + "}";
      EXPECT_EQ(row.dutch.find(placeholder) != std::string_view::npos,
                row.english.find(placeholder) != std::string_view::npos)
          << placeholder;
    }
  }
}

TEST(Tr, MatchesOnlyTheExactBytes) {
  Language english(false);
  struct Case {
    const char* text;
    const char* expected;
  };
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
  EXPECT_EQ(base::io_error_text(std::string("/trees/b\xffz.ged"), std::error_code(EACCES, std::system_category())),
            "/trees/b\uFFFDz.ged: Permission denied (os error 13)");
}

}  // namespace
}  // namespace virelda::app
