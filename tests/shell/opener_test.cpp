/*
 * Checks the rules that decide what may leave the program's own window: web and mail addresses by
 * their scheme, files by the folder they lie in or by what a dialog granted, and clicks by their
 * button and modifier keys. The file tests build real folders and symbolic links, because the
 * decision depends on where a path ends up on disk.
 */
#include "shell/opener.hpp"

#include <gtest/gtest.h>

#include "shell/navigation.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Opener, OnlyWebAndMailAddressesLeaveTheProgram) {
  for (const char* allowed : {"https://virelda.example", "http://x.nl/a?b", "HTTPS://X.NL", "mailto:an@x.nl"}) {
    EXPECT_EQ(virelda::shell::allowed_web_address(allowed), allowed);
  }
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "virelda://app/", "tel:123", "https://",
                              "ftp://x.nl", "", "/home/an/x.pdf"}) {
    const auto answer = virelda::shell::allowed_web_address(refused);
    ASSERT_FALSE(answer.has_value()) << refused;
    EXPECT_NE(answer.error().find(refused), std::string::npos) << answer.error();
  }
}

TEST(Opener, FilesOpenOnlyInsideTheTreeFolder) {
  virelda::testing::TempDir temp;
  const fs::path letter = temp.write("tree/brieven/brief.pdf", "%PDF");
  const fs::path outside = temp.write("elders/x.pdf", "%PDF");
  // The link lies in the tree folder and its target does not, so it is refused only if links are
  // resolved before the folders are compared.
  fs::create_symlink(outside, temp / "tree/link.pdf");

  // The answer is the resolved path, so it is compared with the canonical form; the temporary
  // folder may itself be reached through a link.
  EXPECT_EQ(virelda::shell::allowed_tree_path(temp / "tree", letter), fs::canonical(letter));
  EXPECT_TRUE(virelda::shell::allowed_tree_path(temp / "tree", temp / "tree/brieven").has_value());
  // "tree/../elders/x.pdf" begins with the tree folder as text yet lies outside it, and
  // missing.pdf is refused although its folder is the right one.
  for (const fs::path& refused : {outside, temp / "tree/link.pdf", temp / "tree/../elders/x.pdf",
                                  temp / "tree/missing.pdf", fs::path("/etc/passwd")}) {
    EXPECT_FALSE(virelda::shell::allowed_tree_path(temp / "tree", refused).has_value()) << refused;
  }
  // An empty tree folder admits nothing, not even a file that was accepted above.
  EXPECT_FALSE(virelda::shell::allowed_tree_path(fs::path(), letter).has_value());
}

// A PDF saved outside the tree folder opens when a save dialog of this run
// named it, and so does what lies inside a folder a folder dialog named; a
// neighbour of the saved file, or a link out of the granted folder, does not.
TEST(Opener, FilesChosenInADialogOpenWhereverTheyLie) {
  virelda::testing::TempDir temp;
  const fs::path tree = temp / "tree";
  fs::create_directories(tree);
  const fs::path saved = temp / "elders/stamboom.pdf";
  const fs::path neighbour = temp.write("elders/ander.pdf", "%PDF");
  const fs::path in_folder = temp.write("export/brieven/brief.pdf", "%PDF");
  const fs::path secret = temp.write("geheim/x.pdf", "%PDF");
  fs::create_symlink(secret, temp / "export/link.pdf");

  virelda::shell::DialogGrants grants;
  // Granted before the file exists, as a save dialog answers before the PDF is written.
  grants.grant_file(saved);
  // A folder grant reaches down to export/brieven/brief.pdf, whereas the file grant covers that
  // one path: neither ander.pdf beside it nor the elders folder itself may open.
  grants.grant_folder(temp / "export");
  temp.write("elders/stamboom.pdf", "%PDF");

  // The second entry spells the saved file's path by a detour, so a grant has to match the
  // resolved file and not the text.
  for (const fs::path& allowed : {saved, temp / "elders/../elders/stamboom.pdf", in_folder, temp / "export/brieven"}) {
    EXPECT_EQ(virelda::shell::allowed_open_path(tree, grants, allowed), fs::canonical(allowed)) << allowed;
  }
  for (const fs::path& refused : {neighbour, secret, temp / "export/link.pdf", temp / "export/missing.pdf",
                                  temp / "elders", fs::path("/etc/passwd")}) {
    EXPECT_FALSE(virelda::shell::allowed_open_path(tree, grants, refused).has_value()) << refused;
  }
  // Without grants the tree folder's rule alone holds.
  const fs::path letter = temp.write("tree/brief.pdf", "%PDF");
  EXPECT_EQ(virelda::shell::allowed_open_path(tree, {}, letter), fs::canonical(letter));
  // The saved file exists by now and was accepted above with the grants, so their absence alone
  // makes the difference.
  EXPECT_FALSE(virelda::shell::allowed_open_path(tree, {}, saved).has_value());
}

TEST(Opener, ALinkLeavesThePageOnlyWhenMarkedOrClickedSo) {
  using virelda::shell::LinkClick;
  struct Case {
    LinkClick click;
    bool outside;
  };
  // Members left out keep their defaults. A link opens outside with button 1 and either
  // new_window, ctrl or shift; a plain click stays in the page. Adding alt to the first case, or
  // meta to the second, turns the answer to false, and so does button 2.
  for (const Case& c : std::initializer_list<Case>{
           {{.link = true, .new_window = true, .button = 1}, true},
           {{.link = true, .button = 1, .ctrl = true}, true},
           {{.link = true, .button = 1, .shift = true}, true},
           {{.link = true, .button = 1}, false},
           {{.link = false, .new_window = true, .button = 0}, false},
           {{.link = true, .new_window = true, .button = 2}, false},
           {{.link = true, .new_window = true, .button = 1, .alt = true}, false},
           {{.link = true, .button = 1, .ctrl = true, .meta = true}, false},
       }) {
    EXPECT_EQ(virelda::shell::opens_outside(c.click), c.outside)
        << c.click.link << c.click.new_window << c.click.button << c.click.ctrl << c.click.shift << c.click.alt;
  }
}

TEST(Opener, OnlyTheProgramsOwnOriginIsShown) {
  EXPECT_TRUE(virelda::shell::is_app_address("virelda://app/"));
  EXPECT_TRUE(virelda::shell::is_app_address("virelda://app/index.html"));
  for (const char* other : {"virelda://app.evil/", "virelda://other/", "https://app/", "about:blank",
                            "virelda-file:///x.html", "file:///tmp/x.html"}) {
    EXPECT_FALSE(virelda::shell::is_app_address(other)) << other;
  }
}

}  // namespace
