/*
 * Checks the JSON preview of a merge: its keys and their order, the language of its texts and its
 * independence from the session. Findings are filled in by hand and turned into JSON by the json
 * conversion or by merge_preview_json, which must give the same text. Wording happens in that
 * step: the findings keep templates and values, so one set of findings can be written in two
 * languages. build_merge_preview copies the findings out of a session, and later changes on one
 * side must not reach the other.
 */
#include "merge/merge_preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/language.hpp"

namespace virelda::merge {
namespace {

// Three rows as preparation leaves them: a matched person with a change, an
// undecided one with a candidate, and a new one without an xref; rows keep
// the order they were given in (by label, not by file).
MergeFindings sample_findings() {
  MergeFindings findings;
  findings.source = "/data/ander \"bestand\".ged";
  findings.program = "Stamboom 7.1";
  findings.encoding = "windows-1252";
  findings.ged_version = "5.5.1";
  // The counters are set by hand and not counted from the rows: families stays 0 although one
  // family is listed. The ambiguous count of 1 does have an effect, as it adds a warning to the
  // written preview.
  findings.stats.persons = 3;
  findings.stats.matched = 1;
  findings.stats.changed = 1;
  findings.stats.new_persons = 1;
  findings.stats.ambiguous = 1;
  findings.stats.conflicts = 1;
  findings.stats.families_changed = 1;

  MergePerson matched;
  matched.id = "U:abc";
  matched.incoming = "@I7@";
  matched.label = "Zoë Aalders (1901)";
  matched.mine = "@I2@";
  matched.mine_label = "Zoë Aalders (1901)";
  matched.kind = MatchKind::uid;
  matched.score = 1.0F;
  matched.reasons = {"zelfde _UID"};
  matched.changes.push_back(new_change("U:abc|BIRT.DATE", ChangeKind::Conflict, WriteField{event_date("BIRT")},
                                       "Geboortedatum", "1901", "3 MAR 1901"));

  MergePerson undecided;
  undecided.id = "N:jansen/jan/19000000";
  undecided.incoming = "@I1@";
  undecided.label = "Jan Jansen (1900)";
  undecided.kind = MatchKind::ambiguous;
  // 0.95 and 0.9 have no exact float value; the expected JSON has these short forms, not the
  // longer digits that widening to double would print.
  undecided.score = 0.95F;
  undecided.candidates = {{.xref = "@I4@", .label = "Jan Janssen", .score = 0.9F, .reasons = {"naam"}}};

  // With incoming, mine and score left unset, this row is written with an empty incoming, a null
  // mine and a score of 0.0.
  MergePerson added;
  added.id = "X:";
  added.label = "Anna";
  findings.persons = {matched, undecided, added};

  MergeFamily family;
  family.id = "F:@F1@";
  family.label = "Jan Jansen & Zoë Aalders";
  family.changes.push_back(
      new_change("F:@F1@|__NEW_FAM", ChangeKind::NewRecord, CreateFamily{}, "Nieuw gezin", "", ""));
  findings.families = {family};
  findings.dropped = {{.tag = "REPO", .count = 3, .label = "archieven"}};
  findings.new_places = {"Zwolle"};
  findings.warnings = {{"Het bestand kondigt een andere codering aan dan het gebruikt; gelezen als Windows-1252.", {}}};
  return findings;
}

TEST(MergePreviewJson, WritesEveryKeyInOrderCompactly) {
  EXPECT_EQ(
      json(sample_findings()).dump(),
      R"j({"source":"/data/ander \"bestand\".ged","program":"Stamboom 7.1","encoding":"windows-1252",)j"
      R"j("ged_version":"5.5.1","stats":{"persons":3,"families":0,"media":0,"matched":1,"unchanged":0,"changed":1,)j"
      R"j("new_persons":1,"ambiguous":1,"additions":0,"conflicts":1,"refinements":0,"families_changed":1,)j"
      R"j("families_new":0,"media_new":0,"media_duplicates":0,"media_missing":0},"persons":[)j"
      R"j({"id":"U:abc","incoming":"@I7@","label":"Zoë Aalders (1901)","mine":"@I2@",)j"
      R"j("mine_label":"Zoë Aalders (1901)","kind":"uid","score":1.0,"reasons":["zelfde _UID"],"candidates":[],)j"
      R"j("changes":[{"id":"U:abc|BIRT.DATE","kind":"conflict","label":"Date of birth","before":"1901",)j"
      R"j("after":"3 MAR 1901","default_on":false,"requires":[],"note":null}]},)j"
      R"j({"id":"N:jansen/jan/19000000","incoming":"@I1@","label":"Jan Jansen (1900)","mine":null,"mine_label":"",)j"
      R"j("kind":"ambiguous","score":0.95,"reasons":[],)j"
      R"j("candidates":[{"xref":"@I4@","label":"Jan Janssen","score":0.9,"reasons":["naam"]}],"changes":[]},)j"
      R"j({"id":"X:","incoming":"","label":"Anna","mine":null,"mine_label":"","kind":"new","score":0.0,)j"
      R"j("reasons":[],"candidates":[],"changes":[]}],)j"
      R"j("families":[{"id":"F:@F1@","label":"Jan Jansen & Zoë Aalders","mine":null,"changes":[)j"
      R"j({"id":"F:@F1@|__NEW_FAM","kind":"new_record","label":"New family","before":"","after":"",)j"
      R"j("default_on":true,"requires":[],"note":null}]}],)j"
      R"j("dropped":[{"tag":"REPO","count":3,"label":"repositories"}],"new_places":["Zwolle"],)j"
      R"j("warnings":["The file announces another character set than it uses; read as Windows-1252.",)j"
      R"j("1 person could not be matched with certainty; choose yourself."]})j");
}

// The answer's text is the dump of the preview, also when its rows are
// written in many pieces, and with a text that is no UTF-8.
TEST(MergePreviewJson, TheAnswersTextIsTheDumpOfThePreview) {
  const MergeFindings sample = sample_findings();
  MergeFindings large = sample;
  for (int i = 0; i < 3000; ++i) {
    // The three sample rows are repeated in turn with the counter added to the id, which gives
    // 3003 persons and 3001 families in all.
    MergePerson person = sample.persons[static_cast<std::size_t>(i) % 3];
    person.id += std::to_string(i);
    large.persons.push_back(std::move(person));
    large.families.push_back(sample.families[0]);
  }
  // Index 5 is the copy made at i = 2, so the three sample rows at the front stay as they were.
  // The byte is invalid in UTF-8, and a dump with the default error handler would throw on it; the
  // comparison below therefore asks for the replacing one.
  large.persons[5].label = "bad \xff byte";
  const MergeFindings empty;
  // The const reference gives the three pointers in the loop's list one type; with &large itself
  // the list's type could not be deduced.
  const MergeFindings& many = large;
  for (const MergeFindings* findings : {&sample, &many, &empty}) {
    EXPECT_EQ(merge_preview_json(*findings), json(*findings).dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

// The findings keep Dutch templates with their values; the preview words
// them in the language of the moment it is made, so a merge prepared before
// a change of language reads in the new one.
TEST(MergePreviewJson, WordsTheTextsInTheLanguageOfTheMoment) {
  MergeFindings findings;
  findings.program = std::string(kUnknownProgram);
  findings.stats.ambiguous = 2;
  MergePerson person;
  person.reasons = {"zelfde naam en geboortedatum"};
  person.candidates = {{.xref = "@I4@", .label = "Jan", .score = 0.5F, .reasons = {"naam van ouder komt overeen"}}};
  // The names in braces refer to entries in values and are filled in when the preview is written,
  // not when the change is made.
  MergeChange added = new_change("N:1|__NEW_INDI", ChangeKind::NewRecord, CreatePerson{}, "Nieuwe persoon", "",
                                 "{naam} (geboren {datum}, {plaats})");
  added.values = {{"naam", "JANSEN Jan"}, {"datum", "3 MAR 1901"}, {"plaats", "Gent"}};
  MergeChange photo = new_change("N:1|OBJE:ab", ChangeKind::Media, CopyPhoto{}, "Grafsteen", "", "images/x.jpg");
  photo.note = "wordt gekopieerd uit {pad}";
  // This value contains {naam} itself. It must come out unaltered, so the filled text may not be
  // searched for names a second time.
  photo.values = {{"pad", "/a/{naam}.jpg"}};
  person.changes = {added, photo};
  findings.persons = {person};
  MergeFamily family;
  family.label = "onbekend x {vrouw}";
  family.label_values = {{"vrouw", "PEETERS Els"}};
  findings.families = {family};
  findings.dropped = {{.tag = "_TODO", .count = 1, .label = std::string(kOtherRecords)}};

  const auto worded = [&] {
    // Converting inside the lambda makes the texts anew at each call, so the two calls below can
    // differ in language with the same findings.
    const json j = findings;
    const json& p = j.at("persons").at(0);
    std::vector<std::string> texts;
    // On a const json, at() throws for a missing key, where operator[] would be undefined
    // behaviour.
    for (const json* value :
         {&j.at("program"), &p.at("reasons").at(0), &p.at("candidates").at(0).at("reasons").at(0),
          &p.at("changes").at(0).at("label"), &p.at("changes").at(0).at("after"), &p.at("changes").at(1).at("label"),
          &p.at("changes").at(1).at("note"), &j.at("families").at(0).at("label"), &j.at("dropped").at(0).at("label"),
          &j.at("warnings").at(0)})
      texts.push_back(value->get<std::string>());
    return texts;
  };
  EXPECT_EQ(worded(), (std::vector<std::string>{"unknown", "same name and date of birth", "parent's name matches",
                                                "New person", "JANSEN Jan (born 3 MAR 1901, Gent)", "Gravestone",
                                                "is copied from /a/{naam}.jpg",  // a value is not worded again
                                                "unknown x PEETERS Els", "records with tag _TODO",
                                                "2 people could not be matched with certainty; choose yourself."}));
  // The guard holds until the end of the test, so the English texts have to be compared before it.
  const virelda::testing::InDutch dutch;
  EXPECT_EQ(worded(), (std::vector<std::string>{
                          "onbekend", "zelfde naam en geboortedatum", "naam van ouder komt overeen", "Nieuwe persoon",
                          "JANSEN Jan (geboren 3 MAR 1901, Gent)", "Grafsteen", "wordt gekopieerd uit /a/{naam}.jpg",
                          "onbekend x PEETERS Els", "records met tag _TODO",
                          "2 personen konden niet met zekerheid gekoppeld worden; kies zelf."}));
}

TEST(MergePreviewJson, AnEmptyPreviewHasEmptyListsAndZeroCounters) {
  // Lists without rows are written as empty arrays, not as null, so a reader can loop over them
  // directly.
  const json preview = MergePreview{};
  EXPECT_EQ(preview["persons"], json::array());
  EXPECT_EQ(preview["families"], json::array());
  EXPECT_EQ(preview["dropped"], json::array());
  EXPECT_EQ(preview["stats"]["matched"], 0);
  EXPECT_EQ(preview["warnings"], json::array());
}

// The answer goes to the interface while the session stays for the report
// and the apply: neither may see what is done to the other.
TEST(BuildMergePreview, CopiesTheFindingsSoBothChangeApart) {
  const store::Project tree;
  MergeSession session(tree);
  session.findings = sample_findings();

  MergePreview preview = build_merge_preview(session);
  EXPECT_EQ(preview, session.findings);

  // The edits reach different depths: a text inside a change, a person's candidates and two lists
  // at the top. Storage shared at one of these depths would show in the session, which is compared
  // with newly built findings.
  preview.persons[0].changes[0].after = "1902";
  preview.persons[1].candidates.clear();
  preview.families.clear();
  preview.warnings.push_back({"later", {}});
  EXPECT_EQ(session.findings, sample_findings());

  // Now the other direction: the row removed from the session is still the preview's third, Anna.
  session.findings.persons.pop_back();
  EXPECT_EQ(preview.persons.size(), 3U);
  EXPECT_EQ(preview.persons[2].label, "Anna");
}

}  // namespace
}  // namespace virelda::merge
