// `export_package` as the export view asks it: the built virelda-cmd writes
// packages of one small family with photos and documents, and unzip, zipinfo
// and our own GEDCOM reader look at what it wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/reader.hpp"
#include "media/cmd_session.hpp"
#include "store/project.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

namespace fs = std::filesystem;
using hosts::testing::json;
using hosts::testing::json_matches;
using media::testing::Session;
using virelda::testing::TempDir;

// Jan (I1, alive) and his parents Piet and Marie. Piet links a photo twice
// over two spellings, a TIFF scan, a BMP, a letter as PDF, two photos whose
// names differ only in case, a key file, a link to it and a missing file.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1950\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1920\n1 DEAT\n1 FAMS @F1@\n"
    "1 OBJE @M1@\n1 OBJE @M2@\n1 OBJE @M3@\n1 OBJE @M4@\n1 OBJE @M5@\n1 OBJE @M6@\n1 OBJE @M7@\n"
    "1 OBJE @M8@\n1 OBJE @M9@\n1 OBJE @M10@\n"
    "0 @I3@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 DATE 1925\n1 DEAT\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 @M1@ OBJE\n1 FILE images/piet.jpg\n"
    "0 @M2@ OBJE\n1 FILE images\\piet.jpg\n"
    "0 @M3@ OBJE\n1 FILE images/scan.TIF\n"
    "0 @M4@ OBJE\n1 FILE images/kaart.bmp\n"
    "0 @M5@ OBJE\n1 FILE brieven/brief.pdf\n"
    "0 @M6@ OBJE\n1 FILE images/Foto.jpg\n"
    "0 @M7@ OBJE\n1 FILE images/foto.JPG\n"
    "0 @M8@ OBJE\n1 FILE sleutels/id_ed25519\n"
    "0 @M9@ OBJE\n1 FILE images/sleutel.jpg\n"
    "0 @M10@ OBJE\n1 FILE images/weg.png\n"
    "0 TRLR\n";

// The output of a shell command (stderr included) and its exit status.
struct Output {
  std::string text;
  int status = -1;
};

Output run(const std::string& command) {
  Output out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out.text += buffer.data();
  out.status = ::pclose(pipe.release());
  return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// "name method" for every entry as zipinfo lists it: "stored" or "deflated".
std::vector<std::string> entries(const fs::path& zip) {
  std::istringstream lines(run("zipinfo -s " + quoted(zip)).text);
  std::vector<std::string> found;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || (line[0] != '-' && line[0] != 'd')) continue;
    std::istringstream fields(line);
    std::string field, method, name;
    for (int i = 0; i < 6 && fields >> field; ++i) method = field;
    std::string ignored_date, ignored_time;
    fields >> ignored_date >> ignored_time;
    std::getline(fields >> std::ws, name);
    // zipinfo names the deflate level it reads from the flags (defN, defX, ...).
    found.push_back(name + (method.starts_with("def") ? " deflated" : method == "stor" ? " stored" : " " + method));
  }
  return found;
}

std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(folder).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ExportPackageTranscripts : public ::testing::Test {
 protected:
  ExportPackageTranscripts() : session(dir) {}

  void open_tree() {
    dir.write("familie.ged", kTree);
    dir.write("images/piet.jpg", "jpeg-bytes");
    dir.write("images/scan.TIF", std::string(4000, 't'));
    dir.write("images/kaart.bmp", std::string(3000, 'b'));
    dir.write("brieven/brief.pdf", "%PDF-1.4 brief");
    dir.write("images/Foto.jpg", "groot");
    dir.write("images/foto.JPG", "klein");
    dir.write("sleutels/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----");
    fs::create_symlink(dir / "sleutels/id_ed25519", dir / "images/sleutel.jpg");
    ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/familie.ged"})").contains("ok"));
  }

  json export_package(std::string_view options) {
    return session.ask("export_package", std::string(R"({"options":)") + std::string(options) + "}");
  }

  TempDir dir;
  Session session;
};

// The media of every package of this tree, written from the five files that
// exist and are media: one per file, the second of two names differing only
// in case with "-2"; the key file and the link to it stay home.
constexpr std::size_t kMediaFiles = 6;
constexpr std::uint64_t kMediaBytes = 10 + 4000 + 3000 + 14 + 5 + 5;

TEST_F(ExportPackageTranscripts, RefusalsComeBeforeAnythingIsWritten) {
  struct Case {
    const char* options;
    const char* answer;
  };
  const Case before_open[] = {
      {R"({"scope":"all","ged551":true,"target":"zip","out_path":"$DIR/p.zip"})", R"({"err":"no file open"})"},
      {R"({"ged551":true})", R"({"err":"<any>"})"},
      // A mistyped destination is refused as the options are read, before
      // the tree is looked at, not taken for a folder.
      {R"({"scope":"all","ged551":true,"target":"ZIP","out_path":"$DIR/p.zip"})",
       R"({"err":"invalid args `options` for command `export_package`: unknown value for `target` )"
       R"((possible: \"zip\", \"folder\", \"file\"): \"ZIP\""})"},
  };
  for (const Case& c : before_open) {
    SCOPED_TRACE(c.options);
    const json expected = json::parse(c.answer);
    const json reply = export_package(c.options);
    EXPECT_TRUE(json_matches(expected, reply)) << reply.dump();
  }
  open_tree();
  const Case cases[] = {
      // The plan comes first, then the formats, then the destination.
      {R"({"scope":"person","out_path":""})",
       R"({"err":"First pick a person in the list; that is the starting person."})"},
      {R"({"scope":"all","out_path":""})", R"({"err":"Choose at least one format."})"},
      {R"({"scope":"all","html":true,"out_path":""})", R"({"err":"no destination chosen"})"},
      // One file holds one generated file and no media.
      {R"({"scope":"all","ged551":true,"html":true,"target":"file","out_path":"$DIR/een.ged"})",
       R"({"err":"This makes several files; choose a folder or a ZIP."})"},
      {R"({"scope":"all","ged551":true,"kinds":["PORTRAIT"],"target":"file","out_path":"$DIR/een.ged"})",
       R"({"err":"This makes several files; choose a folder or a ZIP."})"},
      // A ZIP aimed at a folder fails at the rename: the folder and what it
      // holds stay, and no temporary file is left.
      {R"({"scope":"all","ged551":true,"target":"zip","out_path":"$DIR/bezet"})", R"({"err":"<any>"})"},
      {R"({"scope":"all","ged551":true,"target":"Zip","out_path":"$DIR/p.zip"})",
       R"({"err":"invalid args `options` for command `export_package`: unknown value for `target` )"
       R"((possible: \"zip\", \"folder\", \"file\"): \"Zip\""})"},
  };
  dir.write("bezet/binnen.txt", "blijft");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const json expected = json::parse(c.answer);
    const json reply = export_package(c.options);
    EXPECT_TRUE(json_matches(expected, reply)) << reply.dump();
  }
  EXPECT_FALSE(fs::exists(dir / "een.ged"));
  EXPECT_EQ(read_text(dir / "bezet/binnen.txt"), "blijft");
  EXPECT_EQ(folder_listing(dir.path()),
            (std::vector<std::string>{"bezet/binnen.txt", "brieven/brief.pdf", "familie.ged", "images/Foto.jpg",
                                      "images/foto.JPG", "images/kaart.bmp", "images/piet.jpg", "images/scan.TIF",
                                      "images/sleutel.jpg", "sleutels/id_ed25519"}));
}

TEST_F(ExportPackageTranscripts, AZipHoldsEveryFormatAndEachMediaFileOnce) {
  open_tree();
  // An older package and a file that happens to bear the old temporary name.
  dir.write("uit/pakket.zip", "oud pakket");
  dir.write("uit/pakket.zip.tmp", "van iemand anders");
  const json reply = export_package(
      R"({"scope":"all","ged551":true,"ged7":true,"html":true,"kinds":["PORTRAIT"],"base_name":"Familie",)"
      R"("target":"zip","out_path":"$DIR/uit/pakket.zip"})");
  ASSERT_TRUE(reply.contains("ok")) << reply.dump();
  const json& ok = reply["ok"];
  const fs::path zip = dir / "uit/pakket.zip";
  EXPECT_EQ(ok["path"], zip.string());
  EXPECT_EQ(ok["files"], json({"Familie.ged", "Familie (GEDCOM 7).ged", "index.html"}));
  EXPECT_EQ(ok["media"], kMediaFiles);
  EXPECT_EQ(ok.dump().find(R"({"path":)"), 0U);

  const Output test = run("unzip -t " + quoted(zip));
  EXPECT_EQ(test.status, 0) << test.text;
  EXPECT_NE(test.text.find("No errors detected"), std::string::npos) << test.text;
  // Compressed photos are stored; TIFF, BMP, documents and text deflated.
  EXPECT_EQ(entries(zip), (std::vector<std::string>{
                              "Familie.ged deflated",
                              "Familie (GEDCOM 7).ged deflated",
                              "index.html deflated",
                              "images/piet.jpg stored",
                              "images/scan.TIF deflated",
                              "images/kaart.bmp deflated",
                              "brieven/brief.pdf deflated",
                              "images/Foto.jpg stored",
                              "images/foto-2.JPG stored",
                          }));
  // The comment in the user's language; the session speaks English.
  const std::string comment = run("unzip -z " + quoted(zip)).text;
  EXPECT_NE(comment.find("Made with Quillmar Virelda - https://virelda.example"), std::string::npos) << comment;
  // The old package was replaced in one step; the stranger's file is untouched
  // and nothing temporary is left.
  EXPECT_EQ(folder_listing(dir / "uit"), (std::vector<std::string>{"pakket.zip", "pakket.zip.tmp"}));
  EXPECT_EQ(read_text(dir / "uit/pakket.zip.tmp"), "van iemand anders");

  // The size of the archive as it was written, compressed, not that of its
  // contents.
  EXPECT_EQ(ok["bytes"], fs::file_size(zip));
  const fs::path out = dir / "uit/x";
  ASSERT_EQ(run("unzip -q " + quoted(zip) + " -d " + quoted(out)).status, 0);
  std::uint64_t contents = kMediaBytes;
  for (const char* name : {"Familie.ged", "Familie (GEDCOM 7).ged", "index.html"})
    contents += fs::file_size(out / name);
  EXPECT_LT(fs::file_size(zip), contents);
  EXPECT_EQ(read_text(out / "images/foto-2.JPG"), "klein");

  // Both GEDCOM files read back; the 5.5.1 file declares itself and its own
  // name, both point at the names inside the package.
  const std::string ged551 = read_text(out / "Familie.ged");
  auto doc551 = gedcom::parse_gedcom(ged551);
  ASSERT_TRUE(doc551.has_value());
  const gedcom::Node& head = *doc551->records.front();
  EXPECT_EQ(head.child("GEDC")->child_value("VERS"), "5.5.1");
  EXPECT_EQ(head.child("GEDC")->child_value("FORM"), "LINEAGE-LINKED");
  EXPECT_EQ(head.child_value("CHAR"), "UTF-8");
  EXPECT_EQ(head.child_value("FILE"), "Familie.ged");
  EXPECT_EQ(head.child("SCHMA"), nullptr);
  EXPECT_NE(ged551.find("1 FILE images/foto-2.JPG\n"), std::string::npos);
  EXPECT_EQ(ged551.find("id_ed25519"), std::string::npos);
  auto project7 = store::open_document(out / "Familie (GEDCOM 7).ged");
  ASSERT_TRUE(project7.has_value()) << project7.error();
  const store::Status status = store::build_status(*project7);
  EXPECT_EQ(status.individuals, 3U);
  auto project551 = store::open_document(out / "Familie.ged");
  ASSERT_TRUE(project551.has_value()) << project551.error();
  EXPECT_EQ(store::build_status(*project551).individuals, 3U);
}

TEST_F(ExportPackageTranscripts, GedcomSevenAloneMakesAGedzip) {
  open_tree();
  const json reply = export_package(
      R"({"scope":"all","ged7":true,"kinds":["PORTRAIT"],"target":"zip","out_path":"$DIR/stamboom.gdz"})");
  ASSERT_TRUE(reply.contains("ok")) << reply.dump();
  EXPECT_EQ(reply["ok"]["files"], json({"gedcom.ged"}));
  const fs::path zip = dir / "stamboom.gdz";
  EXPECT_EQ(run("unzip -t " + quoted(zip)).status, 0);
  const std::vector<std::string> listed = entries(zip);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), "gedcom.ged deflated");
  // Every FILE of the GEDCOM names an entry of the archive.
  const fs::path out = dir / "gdz";
  ASSERT_EQ(run("unzip -q " + quoted(zip) + " -d " + quoted(out)).status, 0);
  std::istringstream lines(read_text(out / "gedcom.ged"));
  std::set<std::string> files;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("1 FILE ")) continue;
    files.insert(line.substr(7));
    EXPECT_TRUE(fs::is_regular_file(out / line.substr(7))) << line;
  }
  EXPECT_EQ(files.size(), kMediaFiles);
  EXPECT_EQ(listed.size(), kMediaFiles + 1);
}

TEST_F(ExportPackageTranscripts, AFolderPackageNeverTakesAnExistingName) {
  open_tree();
  dir.write("uit/Familie (3)", "een bestand met die naam");
  const std::string options = R"({"scope":"all","ged551":true,"html":true,"kinds":["PORTRAIT"],"base_name":"Familie",)"
                              R"("target":"folder","out_path":"$DIR/uit"})";
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    const json reply = export_package(options);
    ASSERT_TRUE(reply.contains("ok")) << reply.dump();
    paths.push_back(reply["ok"]["path"].get<std::string>());
  }
  EXPECT_EQ(paths, (std::vector<std::string>{(dir / "uit/Familie").string(), (dir / "uit/Familie (2)").string(),
                                             (dir / "uit/Familie (4)").string()}));
  EXPECT_EQ(read_text(dir / "uit/Familie (3)"), "een bestand met die naam");
  EXPECT_EQ(folder_listing(dir / "uit/Familie (2)"),
            (std::vector<std::string>{"Familie.ged", "brieven/brief.pdf", "images/Foto.jpg", "images/foto-2.JPG",
                                      "images/kaart.bmp", "images/piet.jpg", "images/scan.TIF", "index.html"}));
  EXPECT_EQ(read_text(dir / "uit/Familie (2)/images/scan.TIF"), std::string(4000, 't'));
}

TEST_F(ExportPackageTranscripts, OneFileReplacesItsTargetWhole) {
  open_tree();
  dir.write("een.txt", "oude inhoud");
  const json reply =
      export_package(R"({"scope":"person","xref":"@I2@","ged551":true,"target":"file","out_path":"$DIR/een.txt"})");
  ASSERT_TRUE(reply.contains("ok")) << reply.dump();
  EXPECT_EQ(reply["ok"]["path"], (dir / "een.txt").string());
  EXPECT_EQ(reply["ok"]["media"], 0);
  const std::string name = reply["ok"]["files"][0].get<std::string>();
  EXPECT_TRUE(name.ends_with(".ged")) << name;
  const std::string written = read_text(dir / "een.txt");
  EXPECT_EQ(reply["ok"]["bytes"], written.size());
  EXPECT_NE(written.find("1 FILE " + name + "\n"), std::string::npos);
  EXPECT_NE(written.find("Piet /Jansen/"), std::string::npos);
  // A pipe in the target's place is refused, not written into.
  ASSERT_EQ(::mkfifo((dir / "pijp.ged").c_str(), 0600), 0);
  const json refused = export_package(R"({"scope":"all","ged551":true,"target":"file","out_path":"$DIR/pijp.ged"})");
  EXPECT_TRUE(refused.contains("err")) << refused.dump();
  std::size_t temporaries = 0;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) ++temporaries;
  EXPECT_EQ(temporaries, 0U);
}

// A package aimed at the open tree's file, its ".bak" or one of its photos
// would replace it: refused, with the file as it was and the tree unchanged.
TEST_F(ExportPackageTranscripts, APackageNeverReplacesAFileOfTheTree) {
  open_tree();
  const std::string tree = read_text(dir / "familie.ged");
  dir.write("familie.ged.bak", "de vorige stamboom");
  struct Case {
    const char* options;
    const char* target;
    const char* refusal;
  };
  const Case cases[] = {
      {R"({"scope":"all","ged7":true,"kinds":[],"target":"file","out_path":"$DIR/familie.ged"})", "familie.ged",
       " is the file of the open tree; choose another name."},
      {R"({"scope":"all","ged551":true,"ged7":true,"target":"zip","out_path":"$DIR/familie.ged"})", "familie.ged",
       " is the file of the open tree; choose another name."},
      {R"({"scope":"all","ged7":true,"kinds":[],"target":"file","out_path":"$DIR/familie.ged.bak"})", "familie.ged.bak",
       " is a safety copy of the open tree; choose another name."},
      {R"({"scope":"all","ged551":true,"target":"zip","out_path":"$DIR/images/piet.jpg"})", "images/piet.jpg",
       " is a photo or document of the open tree; choose another name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(export_package(c.options), json({{"err", (dir / c.target).string() + c.refusal}}));
  }
  EXPECT_EQ(read_text(dir / "familie.ged"), tree);
  EXPECT_EQ(read_text(dir / "familie.ged.bak"), "de vorige stamboom");
  EXPECT_EQ(read_text(dir / "images/piet.jpg"), "jpeg-bytes");
  EXPECT_EQ(session.ask("get_status", "{}")["ok"]["dirty"], false);
}

TEST_F(ExportPackageTranscripts, ThePreviewShowsTheFirstPagesOfTheFirstPdf) {
  const std::string prefix = "invalid args `maxPages` for command `package_preview`: ";
  const std::string person = R"({"scope":"person","xref":"@I1@"})";
  struct Call {
    const char* command;
    std::string args;
    std::string answer;
  };
  const Call before_open[] = {
      {"package_preview", R"({"options":{"scope":"all"},"maxPages":2})", R"({"err":"no file open"})"},
      // The arguments are read first, `options` before `maxPages`.
      {"package_preview", R"({"options":null,"maxPages":-1})",
       R"({"err":"invalid args `options` for command `package_preview`: invalid type: null, expected struct PackageOptions"})"},
      {"package_preview", R"({"options":{"scope":"all"},"maxPages":-1})",
       R"({"err":")" + prefix + R"(invalid value: integer `-1`, expected usize"})"},
      {"package_preview", R"({"options":{"scope":"all"},"maxPages":1.5})",
       R"({"err":")" + prefix + R"(invalid type: floating point `1.5`, expected usize"})"},
  };
  const Call after_open[] = {
      // A failed plan lets go of the tree: the edit right after it goes through.
      {"package_preview", R"({"options":{"scope":"person"},"maxPages":2})",
       R"({"err":"First pick a person in the list; that is the starting person."})"},
      {"set_residence", R"({"xref":"@I1@","phase":"Adult","place":"Delft","date":"1990"})", R"({"ok":null})"},
      // The document is typeset even when no page is asked for; the `pdf`
      // switch is not looked at; "both" shows its first report.
      {"package_preview", R"({"options":)" + person + R"(,"maxPages":0})",
       R"({"ok":{"images":[],"pages":1,"whole":true,"cut_chart":null}})"},
      {"package_preview", R"({"options":{"scope":"all","pdf":false},"maxPages":40})",
       R"({"ok":{"images":["<any>"],"pages":1,"whole":true,"cut_chart":null}})"},
      {"package_preview", R"({"options":{"scope":"both","xref":"@I1@","pdf_opts":{"text":true}},"maxPages":40})",
       R"({"ok":{"images":["<any>"],"pages":1,"whole":true,"cut_chart":null}})"},
  };
  auto run_calls = [&](std::span<const Call> calls) {
    for (const Call& c : calls) {
      SCOPED_TRACE(c.args);
      const json reply = session.ask(c.command, c.args);
      EXPECT_TRUE(json_matches(json::parse(c.answer), reply)) << reply.dump();
    }
  };
  run_calls(before_open);
  open_tree();
  run_calls(after_open);
  const json pages = session.ask("package_preview", R"({"options":)" + person + R"(,"maxPages":1})");
  ASSERT_EQ(pages["ok"]["images"].size(), 1U) << pages.dump();
  EXPECT_TRUE(pages["ok"]["images"][0].get<std::string>().starts_with("data:image/png;base64,"));
}

}  // namespace
}  // namespace virelda::package
