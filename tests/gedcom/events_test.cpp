/*
 * Checks how dates and places of events and residences are read from a record and written back.
 * Reading gives an optional summary, where nullopt means no event and empty strings mean an event
 * that says nothing. Writing compares what is sent with what reading shows, so that sending a form
 * back unchanged leaves the record as it was. Each edit case parses a record, makes one call on it
 * and compares the whole printed tree, which also catches lines that moved or vanished elsewhere.
 */
#include "gedcom/events.hpp"

#include <gtest/gtest.h>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::node_from_text;
using testing::tree_text;

// The phrase is put in parentheses to set it apart from a real date, and an empty phrase gives an
// empty string rather than "()". The expected texts matter to set_event too, which must recognise
// them when they are sent back.
TEST(EventDateText, UsesTheFirstDateAndFallsBackToItsPhrase) {
  struct Case {
    const char* event;
    const char* expected;
  };
  const Case cases[] = {
      {"1 BIRT\n2 DATE  12 MAR 1890 ", "12 MAR 1890"},
      {"1 BIRT\n2 DATE\n3 PHRASE  na de oorlog", "( na de oorlog)"},  // the phrase as stored
      {"1 BIRT\n2 DATE\n3 PHRASE", ""},
      {"1 BIRT\n2 DATE   \n3 PHRASE kort na", "(kort na)"},  // a blank date counts as empty
      {"1 BIRT\n2 DATE\n2 DATE 1890", ""},                   // a later DATE is not consulted
      {"1 BIRT\n2 PLAC Delft", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(event_date_text(node_from_text(c.event)), c.expected);
  }
}

// One blank after the tag separates it from the value; further blanks belong to the value, so
// "PLAC  Delft " reads as " Delft ". With two BIRT lines the first is read.
TEST(EventSummary, TrimsTheDateButNotThePlace) {
  const Node person = node_from_text("0 @I1@ INDI\n1 BIRT\n2 DATE 1890 \n2 PLAC  Delft \n1 BIRT\n2 DATE 1891\n");
  EXPECT_EQ(event_summary(person, "BIRT"), (EventSummary{"1890", " Delft "}));
  EXPECT_EQ(event_summary(person, "DEAT"), std::nullopt);
}

// "1 DIV N", written by some programs for a couple that never divorced,
// records no divorce.
TEST(EventSummary, AnEventLineWithValueNRecordsNoEvent) {
  const Node family = node_from_text("0 @F1@ FAM\n1 DIV N\n1 MARR Y\n2 DATE 1947\n");
  EXPECT_EQ(event_summary(family, "DIV"), std::nullopt);
  EXPECT_EQ(event_summary(family, "MARR"), (EventSummary{"1947", ""}));
  // A divorce recorded beside the denial is the one read.
  EXPECT_EQ(event_summary(node_from_text("0 @F1@ FAM\n1 DIV N\n1 DIV\n2 DATE 2000\n"), "DIV"),
            (EventSummary{"2000", ""}));
  struct Case {
    const char* line;
    bool denies;
  };
  // The value is compared without surrounding blanks and without regard to case, but as a whole: "
  // n " denies and "No" does not. The tag counts as well, because the value of OCCU is an
  // occupation.
  const Case cases[] = {
      {"1 DIV N", true}, {"1 DIV  n ", true}, {"1 DEAT N", true},  {"1 DIV Y", false},
      {"1 DIV", false},  {"1 DIV No", false}, {"1 OCCU N", false},  // a text, no event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(denies_event(node_from_text(c.line)), c.denies);
  }
}

TEST(BirthAndDeathSummary, FallBackWhenTheMainEventSaysNothing) {
  struct Case {
    const char* person;
    std::optional<EventSummary> birth;
    std::optional<EventSummary> death;
  };
  const Case cases[] = {
      {"0 @I1@ INDI\n1 BIRT\n2 DATE 1890\n1 CHR\n2 DATE 1891\n1 BURI\n2 PLAC Delft", EventSummary{"1890", ""},
       EventSummary{"", "Delft"}},
      {"0 @I1@ INDI\n1 BIRT Y", std::nullopt, std::nullopt},
      {"0 @I1@ INDI\n1 BIRT\n1 CHR\n2 NOTE x\n1 DEAT\n2 PLAC Leiden\n1 BURI\n2 DATE 1950", EventSummary{"", ""},
       EventSummary{"", "Leiden"}},
      // A place of blanks is a place: the CHR is not consulted.
      {"0 @I1@ INDI\n1 BIRT\n2 PLAC   \n1 CHR\n2 DATE 1891", EventSummary{"", "  "}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person);
    const Node person = node_from_text(c.person);
    EXPECT_EQ(birth_summary(person), c.birth);
    EXPECT_EQ(death_summary(person), c.death);
  }
}

// Shared by the tests of set_event and put_residence. Both before and after are complete records,
// so lines that an edit should leave alone are compared too.
struct EditCase {
  const char* why;
  const char* before;
  const char* line;  // the event tag, or the residence phase
  const char* date;
  const char* place;
  const char* after;
};

// An event goes when an edit empties it and nothing else is left, neither a value nor another
// sub-line. A bare DEAT sent back empty is no edit: it already shows as "" and "", so it stays.
// New values are trimmed, but an old " Delft " sent back as "Delft" counts as unchanged and keeps
// its blanks. Existing lines are rewritten where they stand and missing ones added at the end,
// which is why DATE can follow PLAC.
TEST(SetEvent, WritesDateAndPlaceAndRemovesBareEvents) {
  const EditCase cases[] = {
      {"both empty removes a bare event", "0 @I1@ INDI\n1 BIRT\n2 DATE 1890\n2 PLAC Delft\n1 SEX M\n", "BIRT", " ", "",
       "0 @I1@ INDI\n1 SEX M\n"},
      {"an event with a source stays", "0 @I1@ INDI\n1 BIRT\n2 DATE 1890\n2 SOUR @S1@\n", "BIRT", "", "",
       "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n"},
      {"an event with a value of its own stays", "0 @I1@ INDI\n1 DEAT Y\n2 DATE 1950\n", "DEAT", "", "",
       "0 @I1@ INDI\n1 DEAT Y\n"},
      {"a missing event is appended, DATE before PLAC", "0 @F1@ FAM\n1 HUSB @I1@\n", "MARR", " 1 MAY 1920 ", " Delft ",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1 MAY 1920\n2 PLAC Delft\n"},
      {"only a place gives only PLAC", "0 @F1@ FAM\n1 HUSB @I1@\n", "MARR", "", "Delft",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 PLAC Delft\n"},
      {"nothing to write adds nothing", "0 @I1@ INDI\n", "BIRT", "", " ", "0 @I1@ INDI\n"},
      {"only the first event line is written", "0 @I1@ INDI\n1 BIRT\n2 PLAC A\n1 BIRT\n2 PLAC B\n", "BIRT", "1890", "C",
       "0 @I1@ INDI\n1 BIRT\n2 PLAC C\n2 DATE 1890\n1 BIRT\n2 PLAC B\n"},
      {"a new date drops the phrase of the old one", "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1890\n3 PHRASE rond 1890\n",
       "BIRT", "1891", "", "0 @I1@ INDI\n1 BIRT\n2 DATE 1891\n"},
      {"a phrase-only date can be cleared", "0 @I1@ INDI\n1 BIRT\n2 DATE\n3 PHRASE kort na de oorlog\n", "BIRT", "", "",
       "0 @I1@ INDI\n"},
      {"a phrase-only date sent back as shown stays",
       "0 @I1@ INDI\n1 BIRT\n2 DATE\n3 PHRASE kort na de oorlog\n2 PLAC A\n", "BIRT", "(kort na de oorlog)", "B",
       "0 @I1@ INDI\n1 BIRT\n2 DATE\n3 PHRASE kort na de oorlog\n2 PLAC B\n"},
      {"an unchanged date keeps its phrase", "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1890\n3 PHRASE rond 1890\n", "BIRT",
       "ABT 1890", "", "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1890\n3 PHRASE rond 1890\n"},
      {"a bare event sent back empty stays", "0 @I1@ INDI\n1 DEAT\n1 SEX M\n", "DEAT", "", " ",
       "0 @I1@ INDI\n1 DEAT\n1 SEX M\n"},
      {"an event sent back as shown stays exactly as it is",
       "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1890\n3 PHRASE rond 1890\n2 PLAC  Delft \n2 AGE 0y\n", "BIRT", "ABT 1890",
       "Delft", "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1890\n3 PHRASE rond 1890\n2 PLAC  Delft \n2 AGE 0y\n"},
      // royal92.ged F14: a divorce typed for a couple said never to have
      // divorced goes on a line of its own, not under "DIV N", where it went
      // unseen and was saved as "not divorced in 2000".
      {"a denied event takes no date", "0 @F14@ FAM\n1 DIV N\n1 MARR\n2 DATE 20 NOV 1947\n", "DIV", "1 JAN 2000", "",
       "0 @F14@ FAM\n1 DIV N\n1 MARR\n2 DATE 20 NOV 1947\n1 DIV\n2 DATE 1 JAN 2000\n"},
      {"a denied event sent back empty stays", "0 @F14@ FAM\n1 DIV N\n", "DIV", "", "", "0 @F14@ FAM\n1 DIV N\n"},
      {"an emptied date keeps its other sub-lines", "0 @I1@ INDI\n1 BIRT\n2 DATE 1890\n3 NOTE bron?\n", "BIRT", "",
       "Delft", "0 @I1@ INDI\n1 BIRT\n2 DATE\n3 NOTE bron?\n2 PLAC Delft\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.why);
    Node node = node_from_text(c.before);
    // The date is passed before the place here; put_residence takes them the other way round.
    set_event(node, c.line, c.date, c.place);
    EXPECT_EQ(tree_text(node), c.after);
  }
}

// The phase of a residence is the value of its TYPE line. The list keeps file order and includes
// repeated phases, whereas a search by phase returns one residence.
TEST(Residences, ListAndFindByPhaseIgnoringAsciiCaseOnly) {
  const Node person = node_from_text(
      "0 @I1@ INDI\n"
      "1 RESI\n"
      "2 TYPE Adult\n"
      "2 DATE 1920\n"
      "2 PLAC  Delft\n"
      "1 RESI\n"
      "2 PLAC Leiden\n"
      "1 RESI\n"
      "2 TYPE Älter\n"
      "2 PLAC Gouda\n"
      "1 RESI\n"
      "2 TYPE ADULT\n"
      "2 PLAC Breda\n");
  EXPECT_EQ(residences(person),
            (std::vector<Residence>{
                {"Adult", "1920", " Delft"}, {"", "", "Leiden"}, {"Älter", "", "Gouda"}, {"ADULT", "", "Breda"}}));
  struct Case {
    const char* phase;
    std::optional<EventSummary> expected;
  };
  // Folding stops at ASCII, so "äLTER" fails on its first letter although the rest would match.
  // The empty phase finds the RESI without TYPE, not simply the first RESI.
  const Case cases[] = {
      {"adult", EventSummary{"1920", " Delft"}},  // the first match wins
      {"", EventSummary{"", "Leiden"}},           // no TYPE is the empty phase
      {"Älter", EventSummary{"", "Gouda"}},
      {"äLTER", std::nullopt},  // only A-Z fold
      {"Youth", std::nullopt},
  };
  // Both lookups are held to the same table, so they must agree on every phase, including those
  // that are not found.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    EXPECT_EQ(find_residence(person, c.phase), c.expected);
    EXPECT_EQ(residence_summary(person, c.phase), c.expected);
  }
  EXPECT_TRUE(residences(node_from_text("0 @I1@ INDI\n")).empty());
}

// Unlike set_event, clearing both fields removes the residence even when a NOTE remains under it.
// The phase selects the RESI to write, and an existing TYPE keeps its spelling. For a new
// residence the phase is written as given, so " Senior" keeps its leading blank while the place is
// trimmed.
TEST(PutResidence, WritesTheResidenceOfAPhase) {
  const EditCase cases[] = {
      {"an empty date goes, the place is replaced, TYPE keeps its case",
       "0 @I1@ INDI\n1 RESI\n2 TYPE Adult\n2 DATE 1920\n2 PLAC Delft\n", "adult", "", " Leiden ",
       "0 @I1@ INDI\n1 RESI\n2 TYPE Adult\n2 PLAC Leiden\n"},
      {"a new residence goes before the family links",
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 BIRT\n1 FAMS @F1@\n1 OBJE @O1@\n", "Youth", "1900", "Delft",
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 BIRT\n1 RESI\n2 TYPE Youth\n2 DATE 1900\n2 PLAC Delft\n"
       "1 FAMS @F1@\n1 OBJE @O1@\n"},
      {"without trailing links it is appended", "0 @I1@ INDI\n1 NAME Jan\n", " Senior", "", "Gouda",
       "0 @I1@ INDI\n1 NAME Jan\n1 RESI\n2 TYPE  Senior\n2 PLAC Gouda\n"},
      {"both empty removes the whole residence", "0 @I1@ INDI\n1 RESI\n2 TYPE Adult\n2 NOTE x\n1 SEX M\n", "ADULT", " ",
       "", "0 @I1@ INDI\n1 SEX M\n"},
      {"both empty without a residence changes nothing", "0 @I1@ INDI\n1 RESI\n2 TYPE Adult\n", "Youth", "", "",
       "0 @I1@ INDI\n1 RESI\n2 TYPE Adult\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.why);
    Node person = node_from_text(c.before);
    // All three arguments are texts, so swapping place and date would still compile; the cases
    // that set both fields would then fail.
    put_residence(person, c.line, c.place, c.date);
    EXPECT_EQ(tree_text(person), c.after);
  }
}

}  // namespace
}  // namespace virelda::gedcom
