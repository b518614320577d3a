// `ask_preview` and `ask_make` as the questions view calls them: the built
// virelda-cmd, one JSON line in and its answer out. The preview's pages are
// read from their PNG headers, the written files from the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/cmd_session.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/data_url.hpp"
#include "support/fed_fifo.hpp"
#include "support/temp_dir.hpp"

namespace virelda::letters {
namespace {

namespace fs = std::filesystem;
using hosts::testing::json;
using media::testing::Session;
using virelda::testing::FedFifo;
using virelda::testing::TempDir;

// For the tests that need no more than a saved file to stand beside. The test that counts notes
// writes its own tree, with a note already in it.
constexpr const char* kTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n";

// A request with one person and one photo, which comes to three pages: letter, question sheet and
// photo. The page counts expected below depend on this content. A null mail asks for the PDF
// alone.
json request(std::string folder, std::string stem, json mail) {
  return {{"lang", "nl"},
          {"folder", std::move(folder)},
          {"file_stem", std::move(stem)},
          {"title", "Jan Smit"},
          {"subtitle", "1850–1920"},
          {"persons", json::array({{{"title", "Jan"},
                                    {"portrait", "$FIX/photo.jpg"},
                                    {"facts", json::array({{{"label", "Geboren"}, {"value", ""}}})},
                                    {"questions", json::array({"Waar is Jan geboren?"})}}})},
          {"kin", nullptr},
          {"photos", json::array({{{"path", "$FIX/photo.png"}, {"caption", "Wie staan hierop?"}}})},
          {"labels", {{"facts", "Bekend"}, {"questions", "Vragen"}}},
          {"contact", "Piet, piet@example.org"},
          {"letter", {{"sender", {"Piet"}}, {"recipient", {"Anna"}}, {"date", "Delft"}, {"body", "Beste Anna,"}}},
          {"mail", std::move(mail)}};
}

// The address is the one part that varies, because it decides whether ask_make accepts the mail.
json mail_to(std::string address) {
  return {{"to_name", "Anna"}, {"to_email", std::move(address)}, {"subject", "Vraag"}, {"body", "Beste Anna,"}};
}

// The command looks for its argument under the key "request". Arguments that also carry notes, or
// that are broken on purpose, are built in the tests themselves.
std::string args(const json& ask) { return json({{"request", ask}}).dump(); }

// "<width>x<height>" of each PNG of a preview.
std::vector<std::string> page_sizes(const json& pages) {
  std::vector<std::string> sizes;
  for (const json& page : pages) {
    const std::string png = virelda::testing::data_url_bytes(page.get<std::string>());
    // Width and height end at byte 24, so anything shorter cannot be read. It still gets an entry,
    // which keeps the number of sizes equal to the number of pages.
    if (png.size() < 24) {
      sizes.emplace_back("no png");
      continue;
    }
    // PNG stores its numbers with the highest byte first: 00 00 02 53 is 2 * 256 + 83 = 595. Each
    // byte goes through unsigned char because plain char may be signed, and a byte from 0x80 up
    // would then spread its sign over the higher bits.
    auto number = [&](std::size_t at) {
      return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
             (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
             (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
             static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    // The signature takes 8 bytes, and the length and type of the IHDR chunk 8 more, so the width
    // starts at 16 and the height at 20.
    sizes.push_back(std::to_string(number(16)) + "x" + std::to_string(number(20)));
  }
  return sizes;
}

class AskTranscripts : public ::testing::Test {
 protected:
  AskTranscripts() : session(dir) {}

  // Shorthand for a request without notes. The session keeps its state between calls, so a tree
  // opened earlier in a test is still open here.
  json ask(std::string_view command, const json& ask) { return session.ask(command, args(ask)); }

  // The names in a folder of the session, sorted.
  std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order; sorting lets the tests compare
    // whole lists and pick a file by its place.
    std::ranges::sort(names);
    return names;
  }

  // Must stay declared before the session: members are built in this order and destroyed in
  // reverse, so the folder exists before the session receives it and outlives it.
  TempDir dir;
  Session session;
};

TEST_F(AskTranscripts, PreviewPagesWithoutATree) {
  // An empty request fails on its first field, whereas arguments without the key "request" fail
  // before there is a request to read. The two texts differ accordingly.
  EXPECT_EQ(session.ask("ask_preview", R"({"request":{}})"),
            json({{"err", "invalid args `request` for command `ask_preview`: missing field `lang`"}}));
  EXPECT_EQ(session.ask("ask_preview", "{}"),
            json({{"err",
                   "invalid args `request` for command `ask_preview`: command ask_preview missing required key "
                   "request"}}));

  // The letter page, the sheet and the photo, A4 at one pixel per point.
  const json three = ask("ask_preview", request("", "", nullptr));
  ASSERT_TRUE(three.contains("ok")) << three.dump();
  EXPECT_EQ(page_sizes(three["ok"]), (std::vector<std::string>{"595x842", "595x842", "595x842"}));

  // However long the letter, six pages at most.
  json many = request("", "", nullptr);
  // Twelve copies and the first person make thirteen, enough to run past the limit, so exactly six
  // pages must come back.
  for (int i = 0; i < 12; ++i) many["persons"].push_back(many["persons"][0]);
  const json six = ask("ask_preview", many);
  // Cut to 300 characters because a successful answer carries whole pages as data URLs.
  ASSERT_TRUE(six.contains("ok")) << six.dump().substr(0, 300);
  EXPECT_EQ(six["ok"].size(), 6U);
}

TEST_F(AskTranscripts, MakeNeedsASavedTree) {
  EXPECT_EQ(ask("ask_make", request("brieven", "brief", nullptr)), json({{"err", "no file open"}}));
  // A new tree is open but has no place on disk, so there is no folder to put the letters next to.
  ASSERT_TRUE(session.ask("new_gedcom", "{}").contains("ok"));
  EXPECT_EQ(ask("ask_make", request("brieven", "brief", nullptr)),
            json({{"err", "Save the file first; the letters go into a folder next to it."}}));
  EXPECT_FALSE(fs::exists(dir / "brieven"));
  // The tree is still unsaved here, yet the answer is about the request: its fields are read
  // before the state of the tree is looked at.
  EXPECT_EQ(session.ask("ask_make", R"({"request":{"lang":"nl"}})"),
            json({{"err", "invalid args `request` for command `ask_make`: missing field `folder`"}}));
}

TEST_F(AskTranscripts, MakeWritesTheLetterBesideTheTree) {
  dir.write("tree.ged", kTree);
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));

  // Names are cleaned; a letter with a mail writes both files.
  const json made = ask("ask_make", request("brie/ven", "Oma/Opa: wie?", mail_to("anna@example.org")));
  ASSERT_TRUE(made.contains("ok")) << made.dump();
  const std::string folder = (dir / "brie-ven").string();
  EXPECT_EQ(made["ok"], json({{"folder", folder},
                              {"pdf", folder + "/Oma-Opa- wie-.pdf"},
                              {"eml", folder + "/Oma-Opa- wie-.eml"},
                              {"pages", 3}}));
  EXPECT_EQ(pdf::testing::pdfinfo(folder + "/Oma-Opa- wie-.pdf", "Pages"), "3");
  EXPECT_EQ(pdf::testing::pdfinfo(folder + "/Oma-Opa- wie-.pdf", "Page size"), "595.276 x 841.89 pts (A4)");

  // A stem already taken by a PDF or an e-mail gets the next number, also
  // for a letter without a mail.
  dir.write("brie-ven/2024-05-01 Anna.pdf", "old");
  // The plain stem is taken by a PDF and number 2 by an e-mail alone, so the next letter gets (3).
  // Looking at PDFs only would have given (2) and paired the new letter with another one's e-mail.
  dir.write("brie-ven/2024-05-01 Anna (2).eml", "old");
  const json third = ask("ask_make", request("brie-ven", "2024-05-01 Anna", nullptr));
  ASSERT_TRUE(third.contains("ok")) << third.dump();
  EXPECT_EQ(third["ok"]["pdf"], folder + "/2024-05-01 Anna (3).pdf");
  EXPECT_EQ(third["ok"]["eml"], nullptr);
  EXPECT_EQ(names_in("brie-ven"),
            (std::vector<std::string>{"2024-05-01 Anna (2).eml", "2024-05-01 Anna (3).pdf", "2024-05-01 Anna.pdf",
                                      "Oma-Opa- wie-.eml", "Oma-Opa- wie-.pdf"}));
  EXPECT_EQ(virelda::testing::read_file(dir / "brie-ven/2024-05-01 Anna.pdf"), "old");

  // Names that clean to nothing are the product's; a way out of the folder
  // becomes a name inside it.
  struct Case {
    const char* folder;
    const char* stem;
    const char* pdf;
  };
  // The order of the rows matters, since they write into the same tree folder: the first two clean
  // to the same names, so the second gets "(2)". Leading dots fall away, while slashes,
  // backslashes and a tab become hyphens: "..\..\buiten" loses its first two dots and becomes
  // "-..-buiten", a plain name.
  const Case cases[] = {
      {"", "..", "Virelda/Virelda.pdf"},
      {" .. ", " . ", "Virelda/Virelda (2).pdf"},
      {"../buiten", "\tbrief", "-buiten/-brief.pdf"},
      {"..\\..\\buiten", ". x", "-..-buiten/ x.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const json answer = ask("ask_make", request(c.folder, c.stem, nullptr));
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    EXPECT_EQ(answer["ok"]["pdf"], (dir / c.pdf).string());
    EXPECT_TRUE(fs::is_regular_file(dir / c.pdf));
  }
}

// The notes of what was asked go in with the letter, as one undo step that
// marks the tree changed; a letter that is refused writes none.
TEST_F(AskTranscripts, TheNotesOfWhatWasAskedAreOneUndoStep) {
  // Jan starts with one note and Anna with none, so the test can tell added notes from existing
  // ones, and undo has to restore both a filled and an empty list.
  dir.write("tree.ged",
            "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NOTE Eerste\n"
            "0 @I2@ INDI\n1 NAME Anna /Smit/\n0 TRLR\n");
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  const json notes = json::array({{{"owner", "@I1@"}, {"text", "2026-12-18: gevraagd aan Anna (brief): waar?"}},
                                  {{"owner", "@I2@"}, {"text", "2026-12-18: gevraagd aan Anna (brief): een foto."}}});
  // The space in the address gets the letter refused. The notes travel with it, beside the
  // request, so a tree that stays unchanged shows that they were not added ahead of the refusal.
  const json refused = session.ask(
      "ask_make",
      json({{"request", request("brieven", "brief", mail_to("a b@example.org"))}, {"notes", notes}}).dump());
  ASSERT_TRUE(refused.contains("err")) << refused.dump();
  EXPECT_EQ(session.ask("get_status", "{}")["ok"]["dirty"], false);

  const json made =
      session.ask("ask_make", json({{"request", request("brieven", "brief", nullptr)}, {"notes", notes}}).dump());
  ASSERT_TRUE(made.contains("ok")) << made.dump();
  const json status = session.ask("get_status", "{}")["ok"];
  EXPECT_EQ(status["dirty"], true);
  EXPECT_EQ(status["can_undo"], true);
  // Asks the program again on every call, so the same helper shows the notes before and after the
  // undo.
  auto note_texts = [&](const char* xref) {
    const json person = session.ask("get_person", json({{"xref", xref}}).dump());
    std::vector<std::string> texts;
    for (const json& note : person["ok"]["notes"]) texts.push_back(note["text"].get<std::string>());
    return texts;
  };
  EXPECT_EQ(note_texts("@I1@"), (std::vector<std::string>{"Eerste", "2026-12-18: gevraagd aan Anna (brief): waar?"}));
  EXPECT_EQ(note_texts("@I2@"), (std::vector<std::string>{"2026-12-18: gevraagd aan Anna (brief): een foto."}));

  ASSERT_TRUE(session.ask("undo", "{}").contains("ok"));
  EXPECT_EQ(note_texts("@I1@"), (std::vector<std::string>{"Eerste"}));
  EXPECT_TRUE(note_texts("@I2@").empty());
  // Nothing is left to undo after one step, so the two notes did not go in as separate steps.
  EXPECT_EQ(session.ask("get_status", "{}")["ok"]["can_undo"], false);
}

// A recipient's name far longer than a file system takes in one name is cut
// to fit, the PDF and the e-mail alike.
TEST_F(AskTranscripts, MakeCutsAVeryLongNameToFit) {
  dir.write("tree.ged", kTree);
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  // The stem is 11 + 10,000 characters. The mail is there so that the e-mail's name has to be cut
  // as well.
  const json made = ask("ask_make", request("brieven", "2024-05-01 " + std::string(10'000, 'x'), mail_to("a@b.org")));
  ASSERT_TRUE(made.contains("ok")) << made.dump().substr(0, 300);
  const std::vector<std::string> names = names_in("brieven");
  ASSERT_EQ(names.size(), 2U);
  for (const std::string& name : names) {
    EXPECT_TRUE(name.starts_with("2024-05-01 xxx")) << name;
    // The size counts bytes and includes the extension; 255 is the usual limit for one name on
    // Linux file systems.
    EXPECT_LE(name.size(), 255U);
  }
  // The two names share their stem, so ".eml" sorts before ".pdf" and the PDF is the second.
  EXPECT_EQ(made["ok"]["pdf"], (dir / "brieven" / names[1]).string());
}

TEST_F(AskTranscripts, MakeStaysInsideTheTreeFolder) {
  TempDir outside;
  dir.write("tree.ged", kTree);
  // "brieven" is a harmless name that cleaning leaves alone, but here it is a link to another
  // folder. Checking the name is therefore not enough; where it leads has to be checked too.
  fs::create_directory_symlink(outside.path(), dir / "brieven");
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  const json refused = ask("ask_make", request("brieven", "brief", nullptr));
  ASSERT_TRUE(refused.contains("err")) << refused.dump();
  EXPECT_NE(refused["err"].get<std::string>().find("brieven"), std::string::npos) << refused.dump();
  // The refusal has to come before anything is written through the link.
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST_F(AskTranscripts, MakeRefusesAnAddressThatCouldAddAHeader) {
  dir.write("tree.ged", kTree);
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  // A line break could begin a new header, a comma could add a second recipient, and the last form
  // wraps the address in a name and angle brackets. They share one answer, which lists what an
  // address may not contain.
  for (const char* address :
       {"anna@example.org\r\nBcc: x@example.org", "anna@example.org, x@example.org", "Anna <anna@example.org>"}) {
    EXPECT_EQ(ask("ask_make", request("brieven", "brief", mail_to(address))),
              json({{"err",
                     "This e-mail address cannot be used: it may not contain spaces, line breaks, commas, quotation "
                     "marks, < or >."}}))
        << address;
  }
  // No folder after three refusals: the address is checked before the folder is made.
  EXPECT_FALSE(fs::exists(dir / "brieven"));
}

TEST_F(AskTranscripts, APipeAsAPictureHoldsNothingUp) {
  dir.write("tree.ged", kTree);
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  // Opening a pipe for reading can wait on its writer. This one is given the bytes of a real JPEG,
  // so if the program did read it, a picture could turn up in the PDF and the count below would
  // show it.
  const FedFifo pipe(dir / "pipe.jpg", virelda::testing::read_file(std::string(VIRELDA_IMAGE_FIXTURES) + "/photo.jpg"));
  json ask_pipe = request("brieven", "brief", nullptr);
  ask_pipe["persons"][0]["portrait"] = pipe.path().string();
  ask_pipe["photos"][0]["path"] = pipe.path().string();
  const json made = ask("ask_make", ask_pipe);
  ASSERT_TRUE(made.contains("ok")) << made.dump();
  // Neither the portrait nor the photo was read: the enclosure has no image.
  const std::string images = pdf::testing::run_tool({"pdfimages", "-list", made["ok"]["pdf"].get<std::string>()});
  // The list from pdfimages starts with two heading lines and adds one line per image, so two line
  // breaks mean no images.
  EXPECT_EQ(std::ranges::count(images, '\n'), 2) << images;
  // A further answer shows that the session is still running and not stuck on the pipe.
  EXPECT_TRUE(session.ask("get_status", "{}").contains("ok"));
}

}  // namespace
}  // namespace virelda::letters
