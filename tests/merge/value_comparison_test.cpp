#include "merge/value_comparison.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/date.hpp"
#include "places/canonical_names.hpp"

namespace virelda::merge {
namespace {

// A stand-in for the merge's canonical dates that knows the one Dutch month
// the cases use: upper case, "MEI" read as "MAY", printed as GEDCOM.
std::string test_canonical(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (const std::size_t at = upper.find("MEI"); at != std::string::npos) upper.replace(at, 3, "MAY");
  return gedcom::format_date(gedcom::parse_date(upper));
}
bool test_equal(std::string_view a, std::string_view b) { return test_canonical(a) == test_canonical(b); }
constexpr DateRules kDates{test_canonical, test_equal,
                           [](std::string_view text) { return gedcom::parse_date(test_canonical(text)); }};

// A field compared by `rule`: an event's date or place, a residence's place,
// the name, the occupation or the sex.
FieldPath field_of(std::string_view rule) {
  if (rule == "DATE") return event_date("BIRT");
  if (rule == "PLAC") return event_place("BIRT");
  if (rule == "RESI") return residence_place("Adult");
  if (rule == "NAME") return plain_field(FieldPath::Part::Name);
  if (rule == "OCCU") return plain_field(FieldPath::Part::Occupation);
  return plain_field(FieldPath::Part::Sex);
}

class ValueComparison : public ::testing::Test {
 protected:
  // Only the fixed name tables, never a gazetteer found on this machine.
  static void SetUpTestSuite() { places::set_canonical_gazetteer(nullptr); }
};

TEST_F(ValueComparison, DecidesBetweenNothingAdditionConflictAndRefinement) {
  struct Case {
    const char* rule;
    const char* mine;
    const char* incoming;
    std::optional<ChangeKind> kind;  // none: nothing proposed
    const char* after = "";
  };
  const Case cases[] = {
      {"DATE", "1850", "   ", std::nullopt},
      {"PLAC", "", "", std::nullopt},
      {"DATE", "", "3 mei 1850", ChangeKind::Add, "3 MAY 1850"},
      {"PLAC", " ", "Leiden", ChangeKind::Add, "Leiden"},
      {"NAME", "", " Jan /Jansen/ ", ChangeKind::Add, "Jan /Jansen/"},
      {"DATE", "1850", "3 mei 1850", ChangeKind::Refine, "3 MAY 1850"},
      {"DATE", "3 MAY 1850", "1850", std::nullopt},
      {"DATE", "ABT 1850", "1850", ChangeKind::Refine, "1850"},
      {"DATE", "MAY 1850", "3 mei 1850", ChangeKind::Refine, "3 MAY 1850"},
      {"DATE", "3 MAY 1850", "3 mei 1850", std::nullopt},
      {"DATE", "3 MAY 1850", "4 MAY 1850", ChangeKind::Conflict, "4 MAY 1850"},
      {"DATE", "MAY 1850", "3 JUN 1850", ChangeKind::Conflict, "3 JUN 1850"},
      {"DATE", "1850", "1851", ChangeKind::Conflict, "1851"},
      {"DATE", "INT 1850 (guess)", "1850", ChangeKind::Conflict, "1850"},
      {"DATE", "1638", "@#DJULIAN@ 12 MAR 1638", ChangeKind::Refine, "@#DJULIAN@ 12 MAR 1638"},
      // January is no Tishri, though both are the first month of their calendar.
      {"DATE", "JAN 2019", "@#DHEBREW@ 1 TSH 5780", ChangeKind::Conflict, "@#DHEBREW@ 1 TSH 5780"},
      {"PLAC", "Amsterdam", "Amsterdam, Netherlands", std::nullopt},
      {"PLAC", "Amsterdam, Netherlands", "Amsterdam, Belgium", ChangeKind::Conflict, "Amsterdam, Belgium"},
      {"RESI", "Amsterdam", "Amsterdam, Netherlands", std::nullopt},
      {"NAME", "Jan /Jansen/", "Jan Pieter /Jansen/", ChangeKind::Refine, "Jan Pieter /Jansen/"},
      {"NAME", "Jan Pieter /Jansen/", "Jan /Jansen/", std::nullopt},
      {"NAME", "Jan /Jansen/", "Piet /Jansen/", ChangeKind::Conflict, "Piet /Jansen/"},
      {"NAME", "Jan /Jansen/", "Jan /Janssen/", ChangeKind::Conflict, "Jan /Janssen/"},
      {"NAME", "jan /jansen/", "Jan /Jansen/", std::nullopt},
      {"OCCU", "Timmerman", "timmerman.", std::nullopt},
      {"SEX", "M", "F", ChangeKind::Conflict, "F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " '" + c.mine + "' / '" + c.incoming + "'");
    MergeStats stats;
    const FieldPath field = field_of(c.rule);
    const std::optional<MergeChange> change =
        compare_value("N:jansen/jan/", field, "Label", c.mine, c.incoming, stats, kDates);
    ASSERT_EQ(change.has_value(), c.kind.has_value());
    MergeStats expected;
    if (change) {
      EXPECT_EQ(change->kind, *c.kind);
      EXPECT_EQ(change->id, "N:jansen/jan/|" + field_text(field));
      EXPECT_EQ(change->action, ChangeAction(WriteField{field}));
      EXPECT_EQ(change->label, "Label");
      EXPECT_EQ(change->after, c.after);
      EXPECT_EQ(change->before, *c.kind == ChangeKind::Add ? "" : gedcom::trim_unicode(c.mine));
      EXPECT_EQ(change->default_on, *c.kind == ChangeKind::Add);
      EXPECT_EQ(change->note.value_or(""), *c.kind == ChangeKind::Refine ? "het andere bestand is preciezer" : "");
      if (*c.kind == ChangeKind::Add) expected.additions = 1;
      if (*c.kind == ChangeKind::Conflict) expected.conflicts = 1;
      if (*c.kind == ChangeKind::Refine) expected.refinements = 1;
    }
    EXPECT_EQ(stats, expected);
  }
}

TEST_F(ValueComparison, SamePlace) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {" Leiden ", "Leiden", true},
      {"Den Haag, Zuid-Holland, Nederland", "den haag, nederland", true},  // same place key
      {"Amsterdam", "Amsterdam, Netherlands", true},                       // one side lacks the country
      {"Amsterdam, Netherlands", "Amsterdam, Belgium", false},
      {"Lille, Frankrijk", "Lille, France", true},  // the same canonical place name
      {"Köln, Duitsland", "Koln, Germany", true},
      {"Leiden", "Delft", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(same_place(c.a, c.b), c.same);
    EXPECT_EQ(same_place(c.b, c.a), c.same);
  }
}

TEST_F(ValueComparison, PlaceKey) {
  EXPECT_EQ(place_key("Den Haag, Zuid-Holland, Nederland"), "denhaag|nederland");
  EXPECT_EQ(place_key("Leiden"), "leiden|");
  EXPECT_EQ(place_key(""), "");
}

TEST(NameTokens, FoldedWordsAtBlanksCommasAndFullStops) {
  EXPECT_EQ(name_tokens("Jan, Pieter.Karel"), (std::vector<std::string>{"jan", "pieter", "karel"}));
  EXPECT_EQ(name_tokens("  Jan  jan - Émile "), (std::vector<std::string>{"jan", "jan", "emile"}));
  EXPECT_TRUE(name_tokens("").empty());
  EXPECT_TRUE(name_tokens(" ,. ").empty());
}

TEST(ValuePrecision, GrowsWithPrecision) {
  struct Case {
    const char* rule;
    const char* value;
    std::size_t precision;
  };
  const Case cases[] = {
      {"DATE", "INT 1850 (guess)", 0},  {"DATE", "ABT 1850", 1},
      {"DATE", "BET 1850 AND 1860", 1}, {"DATE", "1850", 2},
      {"DATE", "mei 1850", 3},          {"DATE", "3 MAY 1850", 4},
      {"NAME", "/Jansen/", 0},          {"NAME", "Jan Pieter /Jansen/", 2},
      {"NAME", "A B C D E F G /X/", 6}, {"PLAC", "Leiden", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(value_precision(c.rule, c.value, kDates), c.precision);
  }
}

}  // namespace
}  // namespace virelda::merge
