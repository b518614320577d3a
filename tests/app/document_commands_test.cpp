/*
 * Drives the commands that open, save, undo, redo, create and back up a tree through `call`, which
 * takes a command name with JSON arguments and answers with a text starting "ok:" or "err:". Each
 * test builds its own AppState, and what one call leaves in it (the open tree, its path, its
 * history) is what the next call works on, so the order of calls within a test matters. Files are
 * made in a TempDir, and several checks read them back, because an answer alone does not show what
 * is on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app_test_support.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::app {
namespace {

using testing::call;

TEST(DocumentCommands, OpenSaveUndoRedo) {
  virelda::testing::TempDir dir;
  AppState state;
  const auto path = dir.write("tree.ged", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n");
  const std::string opened = call(state, "open_gedcom", json{{"path", path.string()}}.dump());
  ASSERT_TRUE(opened.starts_with("ok:")) << opened;
  // Skips the three characters of "ok:"; the rest is the status as JSON.
  json status = json::parse(opened.substr(3));
  EXPECT_TRUE(status["revision"].is_number_unsigned());
  // Only the type of the revision is checked, not its value, so it has to go before the
  // comparison. The rest is compared as a whole: a field added to the status or dropped from it
  // fails this test.
  status.erase("revision");
  EXPECT_EQ(status, json::parse(R"({"path":")" + path.string() +
                                R"(","file_name":"tree.ged","dirty":false,"can_undo":false,"can_redo":false,)"
                                R"("individuals":1,"families":0,"media":0,"encoding":"UTF-8","migrated":0,)"
                                R"("ages":0,"v551":false,"findings":[]})"));
  // A failed open must leave the tree that was already open in place, so the status below still
  // names tree.ged.
  const std::string missing = call(state, "open_gedcom", R"({"path":"/nonexistent/x.ged"})");
  EXPECT_EQ(missing, "err:/nonexistent/x.ged: No such file or directory");
  EXPECT_NE(call(state, "get_status").find("tree.ged"), std::string::npos);

  // Nothing was edited, so there is no step to take back; with a tree open, undo still answers
  // with the status and not with an error.
  EXPECT_EQ(call(state, "undo").find(R"("can_undo":false)") != std::string::npos, true);
  const std::string saved = call(state, "save_gedcom", R"({"path":null})");
  EXPECT_NE(saved.find(R"("backup":")"), std::string::npos) << saved;
  EXPECT_EQ(call(state, "save_gedcom", R"({"path":3})"),
            "err:invalid args `path` for command `save_gedcom`: invalid type: integer `3`, expected a string");
}

// The system ends a path at its first NUL byte: "tree.ged\0.old" would name
// tree.ged while the answer named the whole text. Every command that takes a
// path refuses such a text before it touches a file.
TEST(DocumentCommands, APathWithANulByteIsRefused) {
  virelda::testing::TempDir dir;
  AppState state;
  const std::string text = "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n";
  const auto tree = dir.write("tree.ged", text);
  // The length 5 (the NUL and the four characters of ".old") must be given: without it the string
  // would end at the NUL and come out empty, and the path would be an ordinary one.
  const std::string with_nul = tree.string() + std::string("\0.old", 5);
  // An open tree without a path gives save_gedcom something to save, so its refusal below is about
  // the path and not about a missing tree.
  ASSERT_EQ(call(state, "new_gedcom").substr(0, 3), "ok:");
  struct Case {
    const char* command;
    const char* key;
    json args;
  };
  // The list for paths_exist starts with a good path: one bad entry refuses the whole call.
  const Case cases[] = {
      {"open_gedcom", "path", json{{"path", with_nul}}},
      {"save_gedcom", "path", json{{"path", with_nul}}},
      {"paths_exist", "paths", json{{"paths", json::array({tree.string(), with_nul})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(call(state, c.command, c.args.dump()), std::string("err:invalid args `") + c.key + "` for command `" +
                                                         c.command + "`: the path contains a NUL character");
  }
  // The refused commands left no trace: the new tree still has no path, and tree.ged was neither
  // rewritten nor backed up.
  EXPECT_NE(call(state, "get_status").find(R"("path":null)"), std::string::npos);
  EXPECT_EQ(virelda::testing::read_file(tree), text);
  EXPECT_FALSE(std::filesystem::exists(dir / "tree.ged.bak"));
}

TEST(DocumentCommands, NewTreeEditUndoRedo) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  EXPECT_EQ(call(state, "undo"), "err:geen bestand geopend");
  const std::string created = call(state, "new_gedcom", "[]");
  EXPECT_NE(created.find(R"("path":null,"file_name":null,"dirty":true)"), std::string::npos) << created;
  // The status counts the records once per change of the tree, and again after each.
  EXPECT_NE(call(state, "get_status").find(R"("individuals":0)"), std::string::npos);
  {
    // The inner scope ends `step` and `project` before the next command runs on the same state.
    auto project = lock_project(state);
    EditStep step(**project);
    (*project)->doc.records.emplace(std::prev((*project)->doc.records.end()), gedcom::Node(0, "INDI"));
    step.commit();
  }
  EXPECT_NE(call(state, "get_status").find(R"("can_undo":true,"can_redo":false,"individuals":1)"), std::string::npos);
  EXPECT_NE(call(state, "undo").find(R"("can_undo":false,"can_redo":true,"individuals":0)"), std::string::npos);
  EXPECT_NE(call(state, "get_status").find(R"("can_undo":false,"can_redo":true,"individuals":0)"), std::string::npos);
  EXPECT_NE(call(state, "redo").find(R"("can_undo":true,"can_redo":false,"individuals":1)"), std::string::npos);
  EXPECT_NE(call(state, "get_status").find(R"("individuals":1)"), std::string::npos);
  // A new tree also drops the history of the old one: the redo above left can_undo true, and the
  // status below has both flags false.
  EXPECT_NE(call(state, "new_gedcom", "[]").find(R"("individuals":0)"), std::string::npos);
  EXPECT_NE(call(state, "get_status").find(R"("can_undo":false,"can_redo":false,"individuals":0)"), std::string::npos);
  EXPECT_EQ(call(state, "save_gedcom"), "err:geen bestandsnaam");
}

// Two windows on one file: the second one's save is refused once the first
// has saved, and the page, asking afterwards, learns that the file on disk is
// the reason. Saving under another name goes ahead.
TEST(DocumentCommands, TheSecondWindowOnAFileLearnsThatItChangedOnDisk) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  virelda::testing::TempDir dir;
  const auto tree = dir.write("tree.ged", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n");
  AppState first;
  AppState second;
  EXPECT_EQ(call(first, "tree_changed_on_disk"), "err:geen bestand geopend");
  // Both windows must have opened the file before either saves; otherwise the second would start
  // from the changed file and have nothing to refuse.
  for (AppState* window : {&first, &second}) {
    ASSERT_EQ(call(*window, "open_gedcom", json{{"path", tree.string()}}.dump()).substr(0, 3), "ok:");
    EXPECT_EQ(call(*window, "tree_changed_on_disk"), "ok:false");
  }
  const std::string person = R"({"given":"Anna","surname":"Alfa","sex":"F","relation":null,"target":null})";
  ASSERT_EQ(call(first, "create_person", person).substr(0, 3), "ok:");
  ASSERT_EQ(call(first, "save_gedcom", R"({"path":null})").substr(0, 3), "ok:");
  // A window's own save does not count as a change on disk.
  EXPECT_EQ(call(first, "tree_changed_on_disk"), "ok:false");

  EXPECT_EQ(call(second, "tree_changed_on_disk"), "ok:true");
  EXPECT_EQ(call(second, "save_gedcom", R"({"path":null})"),
            "err:" + tree.string() +
                ": sinds het openen op schijf gewijzigd; sla op onder een andere naam of open het opnieuw");
  EXPECT_NE(virelda::testing::read_file(tree).find("Anna /Alfa/"), std::string::npos);
  const auto other = dir / "other.ged";
  // From here on the second window is compared with other.ged, so the answer turns false again
  // although tree.ged still holds the first window's save.
  ASSERT_EQ(call(second, "save_gedcom", json{{"path", other.string()}}.dump()).substr(0, 3), "ok:");
  EXPECT_EQ(call(second, "tree_changed_on_disk"), "ok:false");
}

TEST(DocumentCommands, BackupPacksTheTreeAndItsPhotos) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  virelda::testing::TempDir dir;
  AppState state;
  // One media file lies beside the tree under a relative path, the other is an absolute path
  // outside its folder. The backup packs and counts the first and lists the second as skipped.
  const auto tree = dir.write("tree.ged",
                              "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @O1@ OBJE\n1 FILE images/a.jpg\n2 FORM image/jpeg\n"
                              "0 @O2@ OBJE\n1 FILE /etc/passwd\n2 FORM text/plain\n0 TRLR\n");
  dir.write("images/a.jpg", "jpeg bytes");
  EXPECT_EQ(call(state, "backup", R"({"date":"2024_05_01"})"), "err:geen bestand geopend");
  ASSERT_EQ(call(state, "open_gedcom", json{{"path", tree.string()}}.dump()).substr(0, 3), "ok:");
  // The date becomes part of the file name, as in tree_2024_05_01.zip, and is accepted with
  // underscores but not with hyphens.
  EXPECT_EQ(call(state, "backup", R"({"date":"2024-05-01"})"), "err:ongeldige datum: 2024-05-01");
  const std::string answer = call(state, "backup", R"({"date":"2024_05_01"})");
  ASSERT_EQ(answer.substr(0, 3), "ok:") << answer;
  const json result = json::parse(answer.substr(3));
  EXPECT_EQ(result["path"], (dir / "tree_2024_05_01.zip").string());
  EXPECT_EQ(result["media"], 1);
  EXPECT_EQ(result["skipped"], json::array({"/etc/passwd"}));
  // `unzip -Z1` prints the bare entry names, one per line, so the archive is checked by a program
  // other than the one that wrote it. The test needs unzip on the PATH.
  const std::string list =
      "unzip -Z1 '" + (dir / "tree_2024_05_01.zip").string() + "' > '" + (dir / "list.txt").string() + "'";
  ASSERT_EQ(std::system(list.c_str()), 0);
  // The tree is packed as gedcom.ged whatever its own name is, while the photo keeps its relative
  // path, so the FILE line in the tree still matches it.
  EXPECT_EQ(virelda::testing::read_file(dir / "list.txt"), "gedcom.ged\nimages/a.jpg\n");
}

}  // namespace
}  // namespace virelda::app
