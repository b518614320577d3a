// `package_plan` as the export view asks it: the built virelda-cmd, one JSON
// line in and its answer out, on one small family with media files of every
// kind of FILE value.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "media/cmd_session.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

using hosts::testing::json;
using media::testing::Session;
using virelda::testing::TempDir;

// Kees (I4) is the father of Piet (I2), who with Marie (I3) has Jan (I1), the
// root, and Anna (I5). Jan and Wim (I6) have Lies (I7); Anna married Bart
// (I8). Gerrit (I9) is Kees's father. Everybody born in 1950 or later is
// alive. Kees links the media records, one for each kind of FILE value.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1950\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1920\n1 DEAT\n1 FAMC @F2@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 DATE 1925\n1 DEAT\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Kees /Jansen/\n1 BIRT\n2 DATE 1890\n1 DEAT\n1 FAMC @F5@\n1 FAMS @F2@\n"
    "1 OBJE @M1@\n1 OBJE @M2@\n1 OBJE @M3@\n1 OBJE @M4@\n1 OBJE @M5@\n1 OBJE @M6@\n1 OBJE @M7@\n"
    "1 OBJE @M8@\n1 OBJE @M9@\n1 OBJE @M10@\n1 OBJE @M11@\n1 OBJE @M12@\n1 OBJE @M13@\n1 OBJE @M14@\n"
    "1 OBJE @M15@\n1 OBJE @M16@\n1 OBJE @M17@\n1 OBJE @M18@\n1 OBJE @G1@\n"
    "0 @I5@ INDI\n1 NAME Anna /Jansen/\n1 BIRT\n2 DATE 1955\n1 FAMC @F1@\n1 FAMS @F4@\n"
    "0 @I6@ INDI\n1 NAME Wim /Vos/\n1 BIRT\n2 DATE 1952\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME Lies /Jansen/\n1 BIRT\n2 DATE 1980\n1 FAMC @F3@\n1 OBJE @G1@\n"
    "0 @I8@ INDI\n1 NAME Bart /Mol/\n1 BIRT\n2 DATE 1950\n1 FAMS @F4@\n"
    "0 @I9@ INDI\n1 NAME Gerrit /Jansen/\n1 BIRT\n2 DATE 1860\n1 DEAT\n1 FAMS @F5@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I5@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I2@\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I6@\n1 CHIL @I7@\n"
    "0 @F4@ FAM\n1 HUSB @I8@\n1 WIFE @I5@\n"
    "0 @F5@ FAM\n1 HUSB @I9@\n1 CHIL @I4@\n"
    // Relative, the same file spelt with "./", and "\" as separator.
    "0 @M1@ OBJE\n1 FILE images/kees.jpg\n"
    "0 @M2@ OBJE\n1 FILE ./images/kees.jpg\n"
    "0 @M3@ OBJE\n1 FILE images\\kees.jpg\n"
    // Absolute, existing, twice the same file name from two folders.
    "0 @M4@ OBJE\n1 FILE $DIR/scans/kees.jpg\n"
    "0 @M5@ OBJE\n1 FILE $DIR/other/kees.jpg\n"
    // Windows forms, a climb out of the folder, a file that is not there.
    "0 @M6@ OBJE\n1 FILE C:\\Foto's\\kees.jpg\n"
    "0 @M7@ OBJE\n1 FILE \\\\host\\share\\oma.jpg\n"
    "0 @M8@ OBJE\n1 FILE ../boven.jpg\n"
    "0 @M9@ OBJE\n1 FILE images/weg.png\n"
    // No media: a folder, a device, a pipe, a key file and a link to it.
    "0 @M10@ OBJE\n1 FILE images/map.jpg\n"
    "0 @M11@ OBJE\n1 FILE /dev/null\n"
    "0 @M12@ OBJE\n1 FILE images/pijp.jpg\n"
    "0 @M13@ OBJE\n1 FILE sleutels/id_ed25519\n"
    "0 @M14@ OBJE\n1 FILE images/foto.jpg\n"
    // A missing file with an original that exists, and one without FILE value.
    "0 @M15@ OBJE\n1 FILE images/uitsnede.jpg\n1 _ORIG images/origineel.jpg\n"
    "0 @M16@ OBJE\n1 FILE\n"
    // A kind that is not asked for in most rows, and a flat name ending in "/".
    "0 @M17@ OBJE\n1 FILE images/graf.jpg\n1 _KIND GRAVESTONE\n"
    "0 @M18@ OBJE\n1 FILE /nergens/\n"
    "0 @G1@ OBJE\n1 FILE images/familie.jpg\n1 _KIND FAMILY_PHOTO\n1 TITL bruiloft\n1 _DATE 1978\n"
    "0 TRLR\n";

class PackagePlanTranscripts : public ::testing::Test {
 protected:
  PackagePlanTranscripts() : session(dir) {}

  void open_tree() {
    std::string tree(kTree);
    for (std::size_t at = tree.find("$DIR"); at != std::string::npos; at = tree.find("$DIR", at + 1)) {
      tree.replace(at, 4, dir.path().string());
    }
    dir.write("familie.ged", tree);
    dir.write("images/kees.jpg", "12345");
    dir.write("scans/kees.jpg", "1234567");
    dir.write("other/kees.jpg", "123");
    dir.write("images/origineel.jpg", "1234567890");
    dir.write("images/graf.jpg", "12");
    dir.write("images/familie.jpg", "1");
    dir.write("sleutels/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----");
    std::filesystem::create_directories(dir / "images/map.jpg");
    ASSERT_EQ(::mkfifo((dir / "images/pijp.jpg").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "sleutels/id_ed25519", dir / "images/foto.jpg");
    ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/familie.ged"})").contains("ok"));
  }

  // The reply, or "err <text>".
  json plan(std::string_view options) {
    const json reply = session.ask("package_plan", std::string(R"({"options":)") + std::string(options) + "}");
    if (reply.contains("err")) return "err " + reply["err"].get<std::string>();
    return reply["ok"];
  }

  // "persons families private omitted depth pdf_generations root_private"
  std::string counts(std::string_view options) {
    const json p = plan(options);
    if (p.is_string()) return p.get<std::string>();
    return p["persons"].dump() + " " + p["families"].dump() + " " + p["private"].dump() + " " + p["omitted"].dump() +
           " " + p["depth"].dump() + " " + p["pdf_generations"].dump() + " " + p["root_private"].dump();
  }

  TempDir dir;
  Session session;
};

TEST_F(PackagePlanTranscripts, OptionsThatDoNotReadAreRefusedBeforeTheTreeIsLookedAt) {
  const std::string prefix = "err invalid args `options` for command `package_plan`: ";
  struct Case {
    const char* options;
    std::string expected;
  };
  const Case cases[] = {
      {"null", prefix + "invalid type: null, expected struct PackageOptions"},
      {"{}", prefix + "missing field `scope`"},
      {R"({"Scope":"all","gens":3})", prefix + "missing field `scope`"},
      {"[]", prefix + "invalid length 0, expected struct PackageOptions with 18 elements"},
      {R"(["all","",0,false,false,"show",true,false,false,false,false,[],false,false,{},"zip","","",1])",
       prefix + "invalid length 19, expected fewer elements in array"},
      {R"("all")", prefix + "invalid type: string \"all\", expected struct PackageOptions"},
      {R"({"scope":"all","spouses":1})", prefix + "invalid type: integer `1`, expected a boolean"},
      {R"({"spouses":1})", prefix + "invalid type: integer `1`, expected a boolean"},
      {R"({"scope":"all","spouses":1,"generations":-1})", prefix + "invalid value: integer `-1`, expected usize"},
      {R"({"scope":"all","generations":2.5})", prefix + "invalid type: floating point `2.5`, expected usize"},
      {R"({"scope":"all","generations":1e2})", prefix + "invalid type: floating point `100`, expected usize"},
      {R"({"scope":"all","generations":18446744073709551616})",
       prefix + "invalid type: floating point `1.8446744073709552e+19`, expected usize"},
      {R"({"scope":"all","living":null})", prefix + "invalid type: null, expected a string"},
      // A choice outside its texts is refused as it is read, a root or not.
      {R"({"scope":"ZIP","target":"ZIP","generations":18446744073709551615,"pdf_opts":[]})",
       prefix + R"(unknown value for `scope` (possible: "all", "person", "family", "ancestors", "descendants", )"
                R"("both"): "ZIP")"},
      {R"({"scope":"all","target":"ZIP"})",
       prefix + R"(unknown value for `target` (possible: "zip", "folder", "file"): "ZIP")"},
      {R"({"scope":"all","living":""})",
       prefix + R"(unknown value for `living` (possible: "show", "private", "omit"): "")"},
      {R"({"scope":"all","pdf_opts":{"page_mode":"TILE"}})",
       prefix + R"(unknown value for `page_mode` (possible: "fit", "tile"): "TILE")"},
      {R"({"scope":"all","kinds":"PORTRAIT"})", prefix + "invalid type: string \"PORTRAIT\", expected a sequence"},
      {R"({"scope":"all","kinds":["PORTRAIT",5]})", prefix + "invalid type: integer `5`, expected a string"},
      {R"({"scope":"all","pdf_opts":null})", prefix + "invalid type: null, expected struct PdfPart"},
      {R"({"scope":"all","pdf_opts":[true,true,true,true,true,"fit",[],true]})",
       prefix + "invalid length 8, expected fewer elements in array"},
      {R"({"scope":"all","pdf_opts":{"family_photos":[1]}})", prefix + "invalid type: integer `1`, expected a string"},
      // Read, but no tree is open.
      {R"({"scope":"all"})", "err no file open"},
      {R"(["all"])", "err no file open"},
      {R"({"scope":"both","target":"zip","generations":18446744073709551615,"pdf_opts":[]})", "err no file open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(plan(c.options), c.expected);
  }
  EXPECT_EQ(session.ask("package_plan", "{}"),
            json({{"err",
                   "invalid args `options` for command `package_plan`: command package_plan missing required key "
                   "options"}}));
}

TEST_F(PackagePlanTranscripts, TheRootAndTheScopeMustBeKnown) {
  open_tree();
  const std::string no_root = "err First pick a person in the list; that is the starting person.";
  const std::string unknown_scope =
      R"(err invalid args `options` for command `package_plan`: unknown value for `scope` (possible: "all", )"
      R"("person", "family", "ancestors", "descendants", "both"): )";
  struct Case {
    const char* options;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"scope":"person"})", no_root},
      {R"({"scope":"person","xref":"@F1@"})", no_root},
      {R"({"scope":"ancestors","xref":"@X9@"})", no_root},
      // An unknown scope is refused before the root is looked for.
      {R"({"scope":"bogus","xref":"I1"})", unknown_scope + R"("bogus")"},
      {R"({"scope":"ANCESTORS","xref":"@I1@"})", unknown_scope + R"("ANCESTORS")"},
      {R"({"scope":"","xref":"@I1@"})", unknown_scope + R"("")"},
      // "all" needs no root, and ignores generations, spouses and siblings.
      {R"({"scope":"all","generations":2,"spouses":true,"siblings":true})", "9 5 0 0 1 2 false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(counts(c.options), c.expected);
  }
}

TEST_F(PackagePlanTranscripts, GenerationsAndDepth) {
  open_tree();
  struct Case {
    const char* options;
    const char* expected;  // persons families private omitted depth pdf_generations root_private
  };
  const Case cases[] = {
      {R"({"scope":"person","xref":"@I1@"})", "1 0 0 0 1 1 false"},
      {R"({"scope":"ancestors","xref":"@I1@","generations":1})", "1 0 0 0 1 1 false"},
      // Root, parents, grandfather: the families of the parents and of
      // Kees with his son.
      {R"({"scope":"ancestors","xref":"@I1@","generations":3})", "4 2 0 0 3 3 false"},
      {R"({"scope":"ancestors","xref":"@I1@"})", "5 3 0 0 4 4 false"},
      {R"({"scope":"descendants","xref":"@I1@"})", "2 1 0 0 2 2 false"},
      {R"({"scope":"both","xref":"@I1@","generations":0})", "6 4 0 0 4 4 false"},
      {R"({"scope":"both","xref":"@I2@","generations":2})", "4 2 0 0 2 2 false"},
      // Parents, sibling, partner, child; two siblings bring in their parents' family.
      {R"({"scope":"family","xref":"@I1@"})", "6 2 0 0 1 1 false"},
      {R"({"scope":"family","xref":"@I1@","generations":12})", "6 2 0 0 1 10 false"},
      // Partners come after siblings, so the sibling's partner comes in too.
      {R"({"scope":"person","xref":"@I1@","spouses":true})", "2 1 0 0 1 1 false"},
      {R"({"scope":"person","xref":"@I1@","siblings":true})", "2 1 0 0 1 1 false"},
      {R"({"scope":"person","xref":"@I1@","siblings":true,"spouses":true})", "4 3 0 0 1 1 false"},
      // Living persons shielded, left out, or left out but the root.
      {R"({"scope":"family","xref":"@I1@","living":"private"})", "6 2 4 0 1 1 true"},
      {R"({"scope":"family","xref":"@I1@","living":"omit"})", "3 1 1 3 1 1 true"},
      {R"({"scope":"family","xref":"@I2@","living":"omit"})", "3 2 0 2 1 1 false"},
      {R"({"scope":"all","living":"omit"})", "4 3 0 5 1 1 false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(counts(c.options), c.expected);
  }
}

TEST_F(PackagePlanTranscripts, FileNamesInDutchAndEnglish) {
  open_tree();
  struct Case {
    const char* lang;
    const char* options;
    json expected;  // [base, files]
  };
  constexpr const char* kAll = R"("pdf":true,"ged551":true,"ged7":true,"html":true,"target":"folder")";
  auto all_formats = [&](std::string scope, std::string xref, std::string extra = "") {
    return R"({"scope":")" + scope + R"(","xref":")" + xref + R"(",)" + kAll + extra + "}";
  };
  const std::string ancestors = all_formats("ancestors", "@I1@");
  const std::string both = all_formats("both", "@I1@");
  const std::string family = all_formats("family", "@I1@");
  const std::string person = all_formats("person", "@I1@");
  const std::string all = all_formats("all", "");
  const std::string named = all_formats("ancestors", "@I1@", R"(,"base_name":" a/b:c.. ")");
  const std::string dots = all_formats("person", "@I1@", R"(,"base_name":"...")");
  const std::string blank = all_formats("person", "@I1@", R"(,"base_name":"   ")");
  struct Row {
    const char* lang;
    std::string options;
    json expected;
  };
  const Row rows[] = {
      {"nl",
       ancestors,
       {"Voorouders Jan Jansen",
        {"Kwartierstaat Jan Jansen.pdf", "Voorouders Jan Jansen.ged", "Voorouders Jan Jansen (GEDCOM 7).ged",
         "index.html"}}},
      {"nl",
       both,
       {"Voorouders en nakomelingen Jan Jansen",
        {"Kwartierstaat Jan Jansen.pdf", "Parenteel Jan Jansen.pdf", "Voorouders en nakomelingen Jan Jansen.ged",
         "Voorouders en nakomelingen Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"nl",
       family,
       {"Gezin Jan Jansen",
        {"Gezin van Jan Jansen.pdf", "Gezin Jan Jansen.ged", "Gezin Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"nl", person, {"Jan Jansen", {"Jan Jansen.pdf", "Jan Jansen.ged", "Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"nl", all, {"familie", {"Personenregister.pdf", "familie.ged", "familie (GEDCOM 7).ged", "index.html"}}},
      {"nl", named, {"a-b-c", {"Kwartierstaat Jan Jansen.pdf", "a-b-c.ged", "a-b-c (GEDCOM 7).ged", "index.html"}}},
      {"nl", dots, {"Virelda", {"Jan Jansen.pdf", "Virelda.ged", "Virelda (GEDCOM 7).ged", "index.html"}}},
      {"nl", blank, {"Jan Jansen", {"Jan Jansen.pdf", "Jan Jansen.ged", "Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      // A GEDZIP: GEDCOM 7 alone in a ZIP.
      {"nl", R"({"scope":"all","ged7":true,"target":"zip"})", {"familie", {"gedcom.ged"}}},
      {"nl", R"({"scope":"all","ged7":true,"target":"folder"})", {"familie", {"familie (GEDCOM 7).ged"}}},
      {"nl",
       R"({"scope":"all","ged7":true,"html":true,"target":"zip"})",
       {"familie", {"familie (GEDCOM 7).ged", "index.html"}}},
      {"nl", R"({"scope":"all"})", {"familie", json::array()}},
      {"en",
       ancestors,
       {"Ancestors Jan Jansen",
        {"Ancestors Jan Jansen.pdf", "Ancestors Jan Jansen.ged", "Ancestors Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"en",
       both,
       {"Ancestors and descendants Jan Jansen",
        {"Ancestors Jan Jansen.pdf", "Descendants Jan Jansen.pdf", "Ancestors and descendants Jan Jansen.ged",
         "Ancestors and descendants Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"en",
       family,
       {"Family Jan Jansen",
        {"Family of Jan Jansen.pdf", "Family Jan Jansen.ged", "Family Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"en", person, {"Jan Jansen", {"Jan Jansen.pdf", "Jan Jansen.ged", "Jan Jansen (GEDCOM 7).ged", "index.html"}}},
      {"en", all, {"familie", {"Register of names.pdf", "familie.ged", "familie (GEDCOM 7).ged", "index.html"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.lang) + " " + row.options);
    ASSERT_TRUE(session.ask("set_language", json({{"lang", row.lang}}).dump()).contains("ok"));
    const json p = plan(row.options);
    ASSERT_TRUE(p.is_object()) << p;
    EXPECT_EQ(json({p["base"], p["files"]}), row.expected);
  }
}

TEST_F(PackagePlanTranscripts, MediaFilesOfEveryFormAndWhatIsMissing) {
  open_tree();
  struct Case {
    const char* options;
    json expected;  // [media, media_bytes, originals, missing, left_out]
  };
  const json all_missing = {"images/weg.png",      "images/map.jpg",  "images/pijp.jpg",
                            "sleutels/id_ed25519", "images/foto.jpg", "images/uitsnede.jpg"};
  // Outside the tree folder, whatever lies there: never packed.
  const json all_outside = {"C:\\Foto's\\kees.jpg", "\\\\host\\share\\oma.jpg", "../boven.jpg", "/dev/null",
                            "/nergens/"};
  const Case cases[] = {
      // images/kees.jpg (three spellings, one file), scans/kees.jpg and
      // other/kees.jpg (absolute, inside the tree folder): 5 + 7 + 3 bytes.
      // No key file, device or pipe counts.
      {R"({"scope":"person","xref":"@I4@","ged551":true,"kinds":["PORTRAIT"]})", {3, 15, 0, all_missing, all_outside}},
      // The original of a missing file counts, but is not copied.
      {R"({"scope":"person","xref":"@I4@","html":true,"kinds":["PORTRAIT"],"originals":true})",
       {3, 15, 1, all_missing, all_outside}},
      {R"({"scope":"person","xref":"@I4@","ged7":true,"kinds":["GRAVESTONE","FAMILY_PHOTO"]})",
       {2, 3, 0, json::array(), json::array()}},
      // Without a GEDCOM or HTML format, or without kinds, no media.
      {R"({"scope":"person","xref":"@I4@","pdf":true,"kinds":["PORTRAIT"]})", {0, 0, 0, json::array(), json::array()}},
      {R"({"scope":"person","xref":"@I4@","ged551":true})", {0, 0, 0, json::array(), json::array()}},
      {R"({"scope":"person","xref":"@I4@","ged551":true,"kinds":["portrait"]})",
       {0, 0, 0, json::array(), json::array()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const json p = plan(c.options);
    ASSERT_TRUE(p.is_object()) << p;
    EXPECT_EQ(json({p["media"], p["media_bytes"], p["originals"], p["missing"], p["left_out"]}), c.expected);
  }
}

TEST_F(PackagePlanTranscripts, FamilyPhotosOfThePackagePersons) {
  open_tree();
  const json wedding = {{{"xref", "@G1@"}, {"title", "bruiloft"}, {"date", "1978"}, {"tagged", 2}}};
  EXPECT_EQ(plan(R"({"scope":"all"})")["family_photos"], wedding);
  EXPECT_EQ(plan(R"({"scope":"descendants","xref":"@I4@","generations":2})")["family_photos"][0]["tagged"], 1);
  // Lies is alive and shielded: only Kees counts.
  EXPECT_EQ(plan(R"({"scope":"all","living":"private"})")["family_photos"][0]["tagged"], 1);
  EXPECT_EQ(plan(R"({"scope":"person","xref":"@I7@","living":"private"})")["family_photos"], json::array());
  EXPECT_EQ(plan(R"({"scope":"person","xref":"@I1@"})")["family_photos"], json::array());
}

}  // namespace
}  // namespace virelda::package
