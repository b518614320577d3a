#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/person_detail.hpp"
#include "app_test_support.hpp"
#include "edit_fixture.hpp"
#include "support/language.hpp"

namespace virelda::app {
namespace {

using namespace testing;  // call, open_tree and the tree and history readers

// Jan and Marie with their son Kees; Anna on her own; Els, whose FAMC names a
// family that is not there.
constexpr std::string_view kFamily =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Anna /Vos/\n1 SEX F\n"
    "0 @I5@ INDI\n1 NAME Els /Ruis/\n1 SEX F\n1 FAMC @F9@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 TRLR\n";

std::string records_of(const AppState& state, const std::vector<std::string>& xrefs) {
  std::string text;
  for (const std::string& xref : xrefs) text += record_of(state, xref);
  return text;
}

TEST(PersonCommands, RefusedOrEmptyEditsLeaveTreeAndHistoryAlone) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Transcript calls[] = {
      {"update_person", R"({"xref":"@I9@","patch":["A","B","","",[]]})", "err:persoon niet gevonden"},
      {"update_person", R"({"xref":"@F1@","patch":["A","B","","",[]]})", "err:persoon niet gevonden"},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","Vos","","F",[["BIRT","",""]]]})", nullptr},
      {"link_person", R"({"relation":"nonsense","person":"@I1@","target":"@I1@"})",
       "err:een persoon kan niet aan zichzelf gekoppeld worden"},
      {"link_person", R"({"relation":"","person":"@I4@","target":"@I1@"})", "err:onbekende relatie "},
      {"link_person", R"({"relation":"Child_of","person":"@I4@","target":"@I1@"})", "err:onbekende relatie Child_of"},
      {"link_person", R"({"relation":"child_of","person":"@I9@","target":"@I1@"})", "err:persoon niet gevonden"},
      {"link_person", R"({"relation":"spouse_of","person":"@I4@","target":"@F1@"})", "err:persoon niet gevonden"},
      {"link_person", R"({"relation":"parent_of","person":"@I4@","target":"@I5@"})", "err:gezin niet gevonden"},
      {"link_person", R"({"relation":"sibling_of","person":"@I4@","target":"@I5@"})", "err:gezin niet gevonden"},
      {"link_person", R"({"relation":"spouse_of","person":"@I2@","target":"@I1@"})", "ok:null"},
      {"create_person", R"({"given":"Nieuw","surname":"","sex":"","relation":"child_of","target":"@I9@"})",
       "err:persoon niet gevonden"},
      {"create_person", R"({"given":"Nieuw","surname":"","sex":"","relation":"","target":"@I1@"})",
       "err:onbekende relatie "},
      {"create_person", R"({"given":"Nieuw","surname":"","sex":"","relation":"sibling_of","target":"@I5@"})",
       "err:gezin niet gevonden"},
      {"delete_person", R"({"xref":"@I9@"})", "ok:[]"},
      {"delete_person", R"({"xref":"@F1@"})", "ok:[]"},
  };
  expect_tree_and_history_kept(kFamily, calls);
}

TEST(PersonCommands, LineBreaksInSingleLineFieldsAreRefused) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Transcript calls[] = {
      {"create_person", R"({"given":"Jan\nPiet","surname":"","sex":""})", "err:regeleinde niet toegestaan in given"},
      {"create_person", R"({"given":"Jan","surname":"Smit\r","sex":""})", "err:regeleinde niet toegestaan in surname"},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","Vos","","F\n",[]]})",
       "err:regeleinde niet toegestaan in sex"},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","Vos","","F",[["BIRT","1900","Gent\r\nBrugge"]]]})",
       "err:regeleinde niet toegestaan in place"},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","Vos","An\nna","F",[]]})",
       "err:regeleinde niet toegestaan in nick"},
  };
  expect_tree_and_history_kept(kFamily, calls);
}

// Any other control character is refused alike: a NUL typed into a name would
// be written raw into the file, where other programs take it for the end.
TEST(PersonCommands, ControlCharactersInSingleLineFieldsAreRefused) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Transcript calls[] = {
      {"create_person", R"({"given":"Jan\u0000","surname":"","sex":""})", "err:stuurteken niet toegestaan in given"},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","Vos\tx","","F",[]]})",
       "err:stuurteken niet toegestaan in surname"},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","Vos","","F",[["BIRT","1900","Gent\u0085"]]]})",
       "err:stuurteken niet toegestaan in place"},
  };
  expect_tree_and_history_kept(kFamily, calls);
}

// The NAME line marks the surname with slashes: "Jan/Piet" or "De/Smet"
// would read back as another name, so they are refused, not changed.
TEST(PersonCommands, ASlashInAGivenNameOrSurnameIsRefused) {
  const std::string refused = "err:A name cannot contain a slash (/); GEDCOM uses it to mark the surname.";
  const Transcript calls[] = {
      {"update_person", R"({"xref":"@I4@","patch":["Jan/Piet","Vos","","F",[]]})", refused.c_str()},
      {"update_person", R"({"xref":"@I4@","patch":["Anna","De/Smet","","F",[]]})", refused.c_str()},
      {"create_person", R"({"given":"Jan/Piet","surname":"","sex":""})", refused.c_str()},
      {"create_person", R"({"given":"Jan","surname":"De/Smet","sex":"","relation":"child_of","target":"@I1@"})",
       refused.c_str()},
  };
  expect_tree_and_history_kept(kFamily, calls);
  // A slash in the nickname stays what it is: NICK is a line of its own.
  AppState state;
  open_tree(state, kFamily);
  EXPECT_TRUE(
      call(state, "update_person", R"({"xref":"@I4@","patch":["Anna","Vos","A/V","F",[]]})").starts_with("ok:"));
  EXPECT_EQ(record_of(state, "@I4@"), "0 @I4@ INDI\n1 NAME Anna /Vos/\n2 NICK A/V\n1 SEX F\n");
}

TEST(PersonCommands, UpdateWritesNameNickSexAndEvents) {
  const RecordEdit edits[] = {
      // Empty names still make a NAME value; empty nick and sex remove theirs.
      {"0 @I1@ INDI\n1 NAME Jan /Smit/\n2 NICK Jantje\n1 SEX M\n", R"(["","","","",[]])", "0 @I1@ INDI\n1 NAME  //\n"},
      // A missing NAME becomes the first line, with the nickname under it.
      {"0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n",
       R"({"given":" Anna ","surname":"Vos","nick":"Ans","sex":"F","events":[]})",
       "0 @I1@ INDI\n1 NAME Anna /Vos/\n2 NICK Ans\n1 SEX F\n1 FAMS @F1@\n"},
      // The suffix stays and GIVN/SURN follow; other lines are not touched.
      {"0 @I1@ INDI\n1 NAME Jan /Smit/ Jr.\n2 GIVN Jan\n2 SURN Smit\n1 NAME Johannes /Smid/\n1 RESI\n2 TYPE Youth\n",
       R"(["Piet","Bakker","","M",[]])",
       "0 @I1@ INDI\n1 NAME Piet /Bakker/ Jr.\n2 GIVN Piet\n2 SURN Bakker\n1 NAME Johannes /Smid/\n1 RESI\n2 TYPE "
       "Youth\n1 SEX M\n"},
      // Only the four vital events, case-sensitive; of two BIRT entries the later wins.
      {"0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1900\n",
       R"(["Jan","Smit","","",[["MARR","1950","Gent"],["birt","1",""],["BIRT","2 JAN 1901","Brugge"],)"
       R"({"tag":"BIRT","date":" 1902 ","place":"Ieper"},["DEAT","",""]]])",
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1902\n2 PLAC Ieper\n"},
      // Events sent back as shown stay exactly as they are when only the name
      // changes: a bare DEAT (died, date unknown), a place with blanks around
      // it, a phrase and a source.
      {"0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE\n3 PHRASE kort na\n2 PLAC  Gent \n2 SOUR @S1@\n1 DEAT\n",
       R"j(["Piet","Smit","","",[["BIRT","(kort na)"," Gent "],["CHR","",""],["DEAT","",""],["BURI","",""]]])j",
       "0 @I1@ INDI\n1 NAME Piet /Smit/\n1 BIRT\n2 DATE\n3 PHRASE kort na\n2 PLAC  Gent \n2 SOUR @S1@\n1 DEAT\n"},
      // An event left without date and place goes.
      {"0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BURI\n2 DATE 1980\n2 PLAC Gent\n1 SEX M\n",
       R"(["Jan","Smit","","M",[["BURI","",""]]])", "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n"},
  };
  // The answer is the person's detail after the edit.
  expect_record_edits("update_person", "xref", "@I1@", edits, [](const AppState& state) {
    return "ok:" + json(*person_detail(*state.open_project, "@I1@")).dump();
  });
}

TEST(PersonCommands, LinksAndNewPersons) {
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
    std::vector<std::string> records;  // the records to compare
    const char* expected;
  };
  const Case cases[] = {
      // A child of a person with one own family joins it, the partner too.
      {"link_person",
       R"({"relation":"child_of","person":"@I4@","target":"@I1@"})",
       "ok:null",
       {"@I1@", "@I4@", "@F1@"},
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n"
       "0 @I4@ INDI\n1 NAME Anna /Vos/\n1 SEX F\n1 FAMC @F1@\n"
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"},
      // The target's sex decides the roles, whatever the person's own.
      {"link_person",
       R"({"relation":"spouse_of","person":"@I4@","target":"@I2@"})",
       "ok:null",
       {"@F2@"},
       "0 @F2@ FAM\n1 WIFE @I2@\n1 HUSB @I4@\n"},
      {"link_person",
       R"({"relation":"sibling_of","person":"@I4@","target":"@I1@"})",
       "ok:null",
       {"@I1@", "@F2@"},
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n"
       "0 @F2@ FAM\n1 CHIL @I1@\n1 CHIL @I4@\n"},
      {"link_person",
       R"({"relation":"parent_of","person":"@I4@","target":"@I1@"})",
       "ok:null",
       {"@F2@"},
       "0 @F2@ FAM\n1 WIFE @I4@\n1 CHIL @I1@\n"},
      {"link_person",
       R"({"relation":"sibling_of","person":"@I4@","target":"@I3@"})",
       "ok:null",
       {"@F1@"},
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"},
      // Asked for, a new family with the target alone.
      {"create_person",
       R"({"given":"Nel","surname":"Bos","sex":"F","relation":"child_of","target":"@I2@","family":""})",
       R"(ok:"@I6@")",
       {"@I6@", "@F2@"},
       "0 @I6@ INDI\n1 NAME Nel /Bos/\n1 SEX F\n1 FAMC @F2@\n"
       "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I6@\n"},
      // A relation without a target (or the other way round) links nothing.
      {"create_person",
       R"({"given":"","surname":"","sex":" ","relation":null,"target":"@I1@"})",
       R"(ok:"@I6@")",
       {"@I6@", "@F2@"},
       "0 @I6@ INDI\n1 NAME  //\n"},
      {"create_person",
       R"({"given":"Nel","surname":"","sex":"F","relation":"child_of"})",
       R"(ok:"@I6@")",
       {"@I6@", "@F2@"},
       "0 @I6@ INDI\n1 NAME Nel //\n1 SEX F\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    AppState state;
    open_tree(state, kFamily);
    EXPECT_EQ(call(state, c.command, c.args), c.answer);
    EXPECT_EQ(records_of(state, c.records), c.expected);
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
    ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
    EXPECT_EQ(tree_of(state), kFamily);
  }
}

// Marie with her son Kees and no husband; Jan and Anna on their own.
constexpr std::string_view kMotherOnly =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Anna /Vos/\n1 SEX F\n"
    "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 TRLR\n";

// A new parent fills an empty role of the birth family and never puts out
// whoever holds it: the refusal names the holder, and nobody is made.
TEST(PersonCommands, ANewParentOnlyFillsAnEmptyRole) {
  const char* const filled[][3] = {
      {"link_person", R"({"relation":"parent_of","person":"@I1@","target":"@I3@"})",
       "0 @F1@ FAM\n1 WIFE @I2@\n1 HUSB @I1@\n1 CHIL @I3@\n"},
      {"create_person", R"({"given":"Piet","surname":"Smit","sex":"M","relation":"parent_of","target":"@I3@"})",
       "0 @F1@ FAM\n1 WIFE @I2@\n1 HUSB @I5@\n1 CHIL @I3@\n"},
  };
  for (const auto& [command, args, expected] : filled) {
    SCOPED_TRACE(args);
    AppState state;
    open_tree(state, kMotherOnly);
    EXPECT_TRUE(call(state, command, args).starts_with("ok:"));
    EXPECT_EQ(record_of(state, "@F1@"), expected);
  }

  const char* const held = "err:BOS Marie is already the mother in this family; a second mother cannot be added";
  const Transcript calls[] = {
      {"link_person", R"({"relation":"parent_of","person":"@I4@","target":"@I3@"})", held},
      {"create_person", R"({"given":"Nel","surname":"","sex":" F","relation":"parent_of","target":"@I3@"})", held},
      // The mother linked again as the mother changes nothing.
      {"link_person", R"({"relation":"parent_of","person":"@I2@","target":"@I3@"})", "ok:null"},
  };
  expect_tree_and_history_kept(kMotherOnly, calls);

  const virelda::testing::InDutch dutch;
  AppState state;
  open_tree(state, kFamily);
  EXPECT_EQ(
      call(state, "create_person", R"({"given":"Piet","surname":"","sex":"M","relation":"parent_of","target":"@I3@"})"),
      "err:SMIT Jan staat al als vader in dit gezin; een tweede vader kan er niet bij");
}

// Jan with two families: with Marie and their son Kees, and with Anna; Kees
// with his own family, with Lies; Piet on his own.
constexpr std::string_view kTwoFamilies =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I4@ INDI\n1 NAME Anna /Vos/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Lies /Ruis/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I6@ INDI\n1 NAME Piet /Vos/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
    "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n"
    "0 TRLR\n";

// A new child of a person with several partners joins the family asked for;
// left open it cannot be told which, so it gets a family of its own.
TEST(PersonCommands, ANewChildJoinsTheFamilyAskedFor) {
  struct Case {
    const char* command;
    const char* args;
    const char* expected;  // Jan's families after the link
  };
  const Case cases[] = {
      {"link_person", R"({"relation":"child_of","person":"@I6@","target":"@I1@","family":"@F2@"})",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
       "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I6@\n"},
      {"create_person", R"({"given":"Nel","surname":"","sex":"F","relation":"child_of","target":"@I4@"})",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
       "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I7@\n"},
      {"link_person", R"({"relation":"child_of","person":"@I6@","target":"@I1@"})",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
       "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
       "0 @F4@ FAM\n1 HUSB @I1@\n1 CHIL @I6@\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    AppState state;
    open_tree(state, kTwoFamilies);
    EXPECT_TRUE(call(state, c.command, c.args).starts_with("ok:"));
    EXPECT_EQ(records_of(state, {"@F1@", "@F2@", "@F4@"}), c.expected);
  }

  const Transcript calls[] = {
      {"link_person", R"({"relation":"child_of","person":"@I6@","target":"@I4@","family":"@F1@"})",
       "err:person is not a partner in this family"},
      {"create_person",
       R"({"given":"Nel","surname":"","sex":"","relation":"child_of","target":"@I1@","family":"@F9@"})",
       "err:person is not a partner in this family"},
      // Joining the family of Kees and Lies would make Marie her own son's child.
      {"link_person", R"({"relation":"child_of","person":"@I2@","target":"@I5@","family":"@F3@"})",
       "err:a person cannot become their own ancestor"},
  };
  expect_tree_and_history_kept(kTwoFamilies, calls);
}

// Kind, adopted by Jan and Marie (listed first) and born to Bep, whose
// partner is not known; Piet and Anna on their own.
constexpr std::string_view kAdopted =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kind /Smit/\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n"
    "0 @I4@ INDI\n1 NAME Anna /Vos/\n1 SEX F\n"
    "0 @I5@ INDI\n1 NAME Bep /Ruis/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Piet /Vos/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 WIFE @I5@\n1 CHIL @I3@\n"
    "0 TRLR\n";

// A new parent or sibling joins the birth family, the one the tree chart and
// the kwartierstaat show, not the adoptive family listed first.
TEST(PersonCommands, ANewParentOrSiblingOfAnAdoptedChildJoinsTheBirthFamily) {
  struct Case {
    const char* relation;
    const char* person;
    const char* expected;  // the two families after the link
  };
  const Case cases[] = {
      {"parent_of", "@I6@",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
       "0 @F2@ FAM\n1 WIFE @I5@\n1 HUSB @I6@\n1 CHIL @I3@\n"},
      {"sibling_of", "@I4@",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
       "0 @F2@ FAM\n1 WIFE @I5@\n1 CHIL @I3@\n1 CHIL @I4@\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    AppState state;
    open_tree(state, kAdopted);
    EXPECT_EQ(
        call(state, "link_person",
             std::string(R"({"relation":")") + c.relation + R"(","person":")" + c.person + R"(","target":"@I3@"})"),
        "ok:null");
    EXPECT_EQ(records_of(state, {"@F1@", "@F2@"}), c.expected);
  }
}

// Jan and Marie with Kees and Lies; Kees with his son Piet.
constexpr std::string_view kThreeGenerations =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Lies /Smit/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Piet /Smit/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I5@\n"
    "0 TRLR\n";

TEST(PersonCommands, LinksThatMakeSomebodyTheirOwnAncestorAreRefused) {
  const char* const refused = "err:a person cannot become their own ancestor";
  const Transcript calls[] = {
      {"link_person", R"({"relation":"parent_of","person":"@I5@","target":"@I1@"})", refused},
      {"link_person", R"({"relation":"parent_of","person":"@I3@","target":"@I3@"})",
       "err:a person cannot be linked to themselves"},
      // Piet would become the father of his aunt's family, his own father in it.
      {"link_person", R"({"relation":"parent_of","person":"@I5@","target":"@I4@"})", refused},
      {"link_person", R"({"relation":"child_of","person":"@I1@","target":"@I5@"})", refused},
      {"link_person", R"({"relation":"child_of","person":"@I3@","target":"@I3@"})",
       "err:a person cannot be linked to themselves"},
      {"link_person", R"({"relation":"sibling_of","person":"@I1@","target":"@I3@"})", refused},
      {"link_person", R"({"relation":"sibling_of","person":"@I2@","target":"@I5@"})", refused},
  };
  expect_tree_and_history_kept(kThreeGenerations, calls);

  // Related persons may still be linked where no line runs back into itself.
  const char* const allowed[][2] = {
      {"parent_of", R"({"relation":"parent_of","person":"@I4@","target":"@I5@"})"},
      {"sibling_of", R"({"relation":"sibling_of","person":"@I5@","target":"@I4@"})"},
      {"child_of", R"({"relation":"child_of","person":"@I5@","target":"@I1@"})"},
      {"spouse_of", R"({"relation":"spouse_of","person":"@I5@","target":"@I2@"})"},
  };
  for (const auto& [relation, args] : allowed) {
    SCOPED_TRACE(relation);
    AppState state;
    open_tree(state, kThreeGenerations);
    EXPECT_EQ(call(state, "link_person", args), "ok:null");
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
  }
}

TEST(PersonCommands, GetPersonAnswersTheDetailOrNotFound) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  EXPECT_EQ(call(state, "get_person", R"({"xref":"@I1@"})"), "err:geen bestand geopend");
  open_tree(state, kFamily);
  EXPECT_EQ(call(state, "get_person", R"({"xref":"@I3@"})"),
            "ok:" + json(*person_detail(*state.open_project, "@I3@")).dump());
  EXPECT_EQ(call(state, "get_person", R"({"xref":"@F1@"})"), "err:@F1@ niet gevonden");
  EXPECT_EQ(call(state, "get_person", R"({"xref":"I1"})"), "err:I1 niet gevonden");
  EXPECT_EQ(history_of(state), History{});
}

TEST(PersonCommands, DeletingTheLastMemberDeletesTheFamily) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  open_tree(state,
            "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n1 FAMS @F2@\n0 @I2@ INDI\n1 FAMS @F2@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1900\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n");
  EXPECT_EQ(call(state, "delete_person", R"({"xref":"@I1@"})"), R"(ok:["leeg gezin @F1@ verwijderd"])");
  EXPECT_EQ(tree_of(state), "0 HEAD\n0 @I2@ INDI\n1 FAMS @F2@\n0 @F2@ FAM\n1 WIFE @I2@\n0 TRLR\n");
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
}

}  // namespace
}  // namespace virelda::app
