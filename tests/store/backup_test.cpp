#include "store/backup.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

#include "base/progress.hpp"
#include "base/texts.hpp"
#include "store/clock.hpp"
#include "store/project.hpp"
#include "support/ended_process.hpp"
#include "support/fed_fifo.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
namespace {
namespace fs = std::filesystem;

struct CommandOutput {
  int status = -1;
  std::string text;
};

// Runs a shell command (the Info-ZIP readers) and keeps what it prints.
CommandOutput run(const std::string& command) {
  CommandOutput out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  out.status = ::pclose(pipe);
  return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct ZipEntry {
  std::string method;  // "stor" or "defX"
  std::string time;    // yyyymmdd.hhmmss
  std::uint64_t size = 0;
};

// The entries as zipinfo lists them, by name.
std::map<std::string, ZipEntry> zip_entries(const fs::path& archive) {
  std::map<std::string, ZipEntry> entries;
  std::istringstream lines(run("zipinfo -T " + quoted(archive)).text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, version, system, size, kind, method, time, name;
    if (!(fields >> mode >> version >> system >> size >> kind >> method >> time) || mode.size() != 10) continue;
    std::getline(fields >> std::ws, name);
    entries[name] = ZipEntry{method, time, std::stoull(size)};
  }
  return entries;
}

std::string zip_comment(const fs::path& archive) {
  std::string text = run("unzip -z " + quoted(archive)).text;
  return text.substr(text.find('\n') + 1);
}

void put(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::chrono::system_clock::time_point backup_moment() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1'714'566'896));  // 2024-05-01 12:34:56 UTC
}
std::chrono::system_clock::time_point before_zip_time() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(86'400 * 365));  // 1971
}

class RecordingSink : public base::EventSink {
 public:
  void emit_event(std::string_view, std::string_view payload) override {
    const std::lock_guard lock(mutex_);
    const auto j = nlohmann::json::parse(payload);
    events_.push_back(base::Progress{j.at("label"), j.at("done"), j.at("total"), j.at("finished")});
    if (on_event) on_event(events_.back());
  }
  // Called with each event as it comes, on the thread that sends it.
  std::function<void(const base::Progress&)> on_event;
  std::vector<base::Progress> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<base::Progress> events_;
};

RecordingSink& recorder() {
  static const std::shared_ptr<RecordingSink> sink = [] {
    auto s = std::make_shared<RecordingSink>();
    base::set_app_handle(s);
    return s;
  }();
  return *sink;
}

// A family tree folder with a tree file, a few photos and documents, a folder
// and a file outside it, and links both ways.
class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "virelda-backup-XXXXXX").string();
    root_ = fs::canonical(::mkdtemp(name.data()));
    tree_ = root_ / "family";
    put(tree_ / "tree.ged", "0 HEAD\n0 TRLR\n");
    put(tree_ / "images" / "a.jpg", "JPEG a");
    put(tree_ / "images" / "A.jpg", "JPEG capital A");
    put(tree_ / "images" / "b.png", "PNG b");
    put(tree_ / "docs" / "letter.pdf", "PDF letter");
    put(root_ / "outside" / "secret.jpg", "not the tree's");
    fs::create_symlink(root_ / "outside" / "secret.jpg", tree_ / "images" / "escape.jpg");
    fs::create_symlink("a.jpg", tree_ / "images" / "alias.jpg");
    previous_clock_ = set_clock(backup_moment);
    recorder().take();
  }
  void TearDown() override {
    set_clock(previous_clock_);
    base::DUTCH.store(false);
    fs::remove_all(root_);
  }

  std::expected<CollectedBackup, std::string> collect(std::vector<std::string> values,
                                                      std::string gedcom7 = "0 HEAD\n0 TRLR\n") {
    return collect_backup(tree_ / "tree.ged", "2024_05_01", std::move(gedcom7), values);
  }
  std::vector<std::string> folder_names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_, tree_;
  SystemNow previous_clock_ = nullptr;
};

TEST(BackupDate, AcceptsOnlyTenDigitsAndUnderscores) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  EXPECT_TRUE(check_backup_date("2024_05_01"));
  EXPECT_TRUE(check_backup_date("01_05_2024"));  // the order is the page's business
  for (const char* date : {"2024_5_01", "2024_05_011", "2024-05-01", "2024_05_0a", "../x/_0000", ""}) {
    SCOPED_TRACE(date);
    const auto checked = check_backup_date(date);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), std::string("ongeldige datum: ") + date);
  }
}

TEST_F(Backup, TakesTheFirstFreeArchiveName) {
  EXPECT_EQ(backup_archive_name(tree_ / "tree.ged", "2024_05_01", 1), "tree_2024_05_01.zip");
  EXPECT_EQ(backup_archive_name(tree_ / "my.tree.GED", "2024_05_01", 2), "my.tree_2024_05_01 (2).zip");
  EXPECT_EQ(backup_archive_name(tree_ / "", "2024_05_01", 1), "Virelda_2024_05_01.zip");
  put(tree_ / "tree_2024_05_01.zip", "an older backup");
  fs::create_directory(tree_ / "tree_2024_05_01 (2).zip");  // a folder of that name counts too
  const auto collected = collect({});
  ASSERT_TRUE(collected);
  const auto written = write_backup(*collected);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->path, (tree_ / "tree_2024_05_01 (3).zip").string());
  EXPECT_EQ(virelda::testing::read_file(tree_ / "tree_2024_05_01.zip"), "an older backup");
  const auto elsewhere = collect_backup(tree_ / "missing" / "tree.ged", "2024_05_01", "", std::vector<std::string>());
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(write_backup(*elsewhere).error(),
            (tree_ / "missing" / "tree_2024_05_01.zip").string() + ": No such file or directory (os error 2)");
}

// While the archive is written nothing in the folder bears an archive's name,
// so a backup killed midway leaves none that looks like a backup: only its
// temporary files (the archive's own, and the one the ZIP library makes beside
// it), which the next open of the tree removes. Those of a backup still
// running, and every other file, stay.
TEST_F(Backup, NoArchiveBearsItsNameBeforeItIsWhole) {
  const auto collected = collect({"images/a.jpg", "images/b.png"});
  ASSERT_TRUE(collected);
  std::vector<std::string> during;
  recorder().on_event = [&](const base::Progress& step) {
    if (step.label == "Adding photographs to the backup…" && during.empty()) during = folder_names();
  };
  const auto written = write_backup(*collected);
  recorder().on_event = nullptr;
  ASSERT_TRUE(written) << written.error();
  ASSERT_FALSE(during.empty());
  for (const std::string& name : during) EXPECT_FALSE(name.ends_with(".zip")) << name;

  const std::string dead = std::to_string(virelda::testing::ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> left = {"tree_2024_05_02.zip.tmp" + dead + "-3",
                                         "tree_2024_05_02.zip.tmp" + dead + "-3.Ab9xYz"};
  const std::vector<std::string> kept = {"tree_2024_05_02.zip.tmp" + alive + "-4",
                                         "tree_2024_05_02.zip.tmp" + alive + "-4.Ab9xYz",
                                         "other_2024_05_02.zip.tmp" + dead + "-5", "tree_notes.zip.tmp" + dead + "-6"};
  for (const auto& name : left) put(tree_ / name, "half an archive");
  for (const auto& name : kept) put(tree_ / name, "not ours to remove");
  ASSERT_TRUE(open_document(tree_ / "tree.ged"));
  for (const auto& name : left) EXPECT_FALSE(fs::exists(tree_ / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(tree_ / name)) << name;
  EXPECT_TRUE(fs::exists(written->path));
}

// Two backups of one day collected before either is written (the page asked
// twice): each archive keeps its own name, neither replaces the other.
TEST_F(Backup, TwoBackupsAtOnceKeepBothArchives) {
  const auto first = collect({"images/a.jpg"});
  const auto second = collect({"images/b.png"});
  ASSERT_TRUE(first && second);
  const auto first_written = write_backup(*first);
  const auto second_written = write_backup(*second);
  ASSERT_TRUE(first_written) << first_written.error();
  ASSERT_TRUE(second_written) << second_written.error();
  EXPECT_EQ(first_written->path, (tree_ / "tree_2024_05_01.zip").string());
  EXPECT_EQ(second_written->path, (tree_ / "tree_2024_05_01 (2).zip").string());
  EXPECT_TRUE(zip_entries(first_written->path).contains("images/a.jpg"));
  EXPECT_TRUE(zip_entries(second_written->path).contains("images/b.png"));
}

TEST_F(Backup, RefusesATreeWithoutAFileOrABadDate) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const std::vector<std::string> none;
  EXPECT_EQ(collect_backup(std::nullopt, "2024_05_01", "", none).error(),
            "Sla het bestand eerst op; de back-up komt ernaast.");
  EXPECT_EQ(collect_backup(tree_ / "tree.ged", "2024-05-01", "", none).error(), "ongeldige datum: 2024-05-01");
}

TEST_F(Backup, CollectsOnlyFilesInsideTheTreeFolder) {
  put(tree_ / "places.json", "{}");
  const auto collected = collect({
      "./images/a.jpg",
      "images\\b.png",
      "images/A.jpg",      // differs from a.jpg only in case: another file here
      "images/a.jpg",      // the same entry again: stored once, not reported
      "images/alias.jpg",  // a link that stays inside
      "C:\\Photos\\a.jpg",
      "\\\\server\\share\\a.jpg",
      "/a.jpg",
      "file:///C:/a.jpg",
      "../outside/secret.jpg",
      "images/../../outside/secret.jpg",
      "images/escape.jpg",  // a link out of the folder
      "images/missing.jpg",
      "docs",        // a folder, not a file
      "gedcom.ged",  // would clash with the tree's own entry
      "places.json",
  });
  ASSERT_TRUE(collected) << collected.error();
  std::vector<std::string> entries;
  for (const BackupFile& file : collected->files) entries.push_back(file.entry);
  EXPECT_EQ(entries, (std::vector<std::string>{"images/a.jpg", "images/b.png", "images/A.jpg", "images/alias.jpg",
                                               "places.json"}));
  EXPECT_EQ(collected->skipped,
            (std::vector<std::string>{"C:\\Photos\\a.jpg", "\\\\server\\share\\a.jpg", "/a.jpg", "file:///C:/a.jpg",
                                      "../outside/secret.jpg", "images/../../outside/secret.jpg", "images/escape.jpg",
                                      "images/missing.jpg", "docs", "gedcom.ged"}));
}

TEST_F(Backup, WritesAnArchiveThatZipReadersAccept) {
  put(tree_ / "places.json", R"({"Leiden": {}})");
  const std::string gedcom7 = "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n";
  const auto collected = collect({"images/a.jpg", "images/A.jpg", "docs/letter.pdf", "C:\\x.jpg"}, gedcom7);
  ASSERT_TRUE(collected) << collected.error();
  const auto result = write_backup(*collected);
  ASSERT_TRUE(result) << result.error();

  const fs::path archive = tree_ / "tree_2024_05_01.zip";
  EXPECT_EQ(*result, (BackupResult{archive.string(), gedcom7.size() + 6 + 14 + 10 + 14, 3, {"C:\\x.jpg"}}));
  EXPECT_EQ(nlohmann::ordered_json(*result).dump(),
            R"({"path":")" + archive.string() + R"(","bytes":76,"media":3,"skipped":["C:\\x.jpg"]})");

  const CommandOutput test = run("unzip -t " + quoted(archive));
  EXPECT_EQ(test.status, 0) << test.text;
  const std::map<std::string, ZipEntry> expected = {
      {"gedcom.ged", {"defX", "20240501.123456", gedcom7.size()}},
      {"images/a.jpg", {"stor", "20240501.123456", 6}},
      {"images/A.jpg", {"stor", "20240501.123456", 14}},
      {"docs/letter.pdf", {"defX", "20240501.123456", 10}},
      {"places.json", {"defX", "20240501.123456", 14}},
  };
  const auto entries = zip_entries(archive);
  ASSERT_EQ(entries.size(), expected.size());
  for (const auto& [name, entry] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(entries.contains(name));
    EXPECT_EQ(entries.at(name).method, entry.method);
    EXPECT_EQ(entries.at(name).time, entry.time);
    EXPECT_EQ(entries.at(name).size, entry.size);
  }
  EXPECT_EQ(run("unzip -p " + quoted(archive) + " gedcom.ged").text, gedcom7);
  EXPECT_EQ(run("unzip -p " + quoted(archive) + " images/A.jpg").text, "JPEG capital A");
  EXPECT_EQ(zip_comment(archive), "Backup made with Quillmar Virelda - https://virelda.example\n");
  // Nothing but the archive was added to the folder: no temporary file stays.
  EXPECT_EQ(folder_names(),
            (std::vector<std::string>{"docs", "images", "places.json", "tree.ged", "tree_2024_05_01.zip"}));
}

TEST_F(Backup, KeepsOlderArchivesAndSpeaksTheUsersLanguage) {
  base::DUTCH.store(true);
  set_clock(before_zip_time);
  const auto first = collect({});
  ASSERT_TRUE(first && write_backup(*first));
  const auto second = collect({});
  ASSERT_TRUE(second);
  const auto result = write_backup(*second);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->path, (tree_ / "tree_2024_05_01 (2).zip").string());
  EXPECT_EQ(result->media, 0u);
  EXPECT_TRUE(result->skipped.empty());
  const fs::path archive = tree_ / "tree_2024_05_01 (2).zip";
  const auto entries = zip_entries(archive);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.at("gedcom.ged").time, "19800101.000000");  // before what the ZIP form can hold
  EXPECT_EQ(zip_comment(archive), "Back-up gemaakt met Quillmar Virelda - https://virelda.example\n");
  EXPECT_TRUE(fs::exists(tree_ / "tree_2024_05_01.zip"));
}

TEST_F(Backup, AFileThatVanishesFailsTheBackupAndLeavesNothing) {
  const auto collected = collect({"images/a.jpg", "images/b.png"});
  ASSERT_TRUE(collected);
  fs::remove(tree_ / "images" / "b.png");
  const auto result = write_backup(*collected);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), (tree_ / "images" / "b.png").string() + ": No such file or directory (os error 2)");
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"docs", "images", "tree.ged"}));
  EXPECT_EQ(base::running_jobs(), 0u);
}

// A photo replaced by a pipe after it was collected is refused when it is
// opened, instead of the backup waiting for a writer for ever. (This pipe
// has one, so a backup that reads it ends, with the pipe's bytes stored.)
TEST_F(Backup, APipeInAPhotosPlaceFailsTheBackup) {
  const auto collected = collect({"images/a.jpg"});
  ASSERT_TRUE(collected);
  fs::remove(tree_ / "images" / "a.jpg");
  const virelda::testing::FedFifo pipe(tree_ / "images" / "a.jpg", "not a photo");
  const auto result = write_backup(*collected);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), (tree_ / "images" / "a.jpg").string() + ": not a regular file");
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"docs", "images", "tree.ged"}));
}

TEST_F(Backup, ReportsProgressPerFile) {
  put(tree_ / "places.json", "{}");
  const auto collected = collect({"images/a.jpg", "images/b.png"});
  ASSERT_TRUE(collected);
  ASSERT_TRUE(write_backup(*collected));
  const std::vector<base::Progress> events = recorder().take();
  // The steps in between may be thinned out, but the job's label, the first
  // step and the closing event always come.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (base::Progress{"Making the backup…", 0, 0, false}));
  EXPECT_EQ(events[1], (base::Progress{"Adding photographs to the backup…", 0, 3, false}));
  EXPECT_EQ(events.back(), (base::Progress{"", 0, 0, true}));
  for (std::size_t i = 2; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].label, "Adding photographs to the backup…");
    EXPECT_EQ(events[i].total, 3u);
    EXPECT_GT(events[i].done, events[i - 1].done);
  }
}

// Deflating and then testing 4 GiB takes most of a minute.
class SlowBackup : public Backup {};

TEST_F(SlowBackup, WritesAnEntryOver4GiBInZip64Form) {
  // A sparse file costs no disk space; zeros deflate to almost nothing.
  const fs::path big = tree_ / "docs" / "big.bin";
  const std::uint64_t size = 4'294'967'296 + 10;
  { std::ofstream(big, std::ios::binary); }
  fs::resize_file(big, size);
  const auto collected = collect({"docs/big.bin"});
  ASSERT_TRUE(collected);
  const auto result = write_backup(*collected);
  ASSERT_TRUE(result) << result.error();
  const fs::path archive = tree_ / "tree_2024_05_01.zip";
  const auto entries = zip_entries(archive);
  ASSERT_TRUE(entries.contains("docs/big.bin"));
  EXPECT_EQ(entries.at("docs/big.bin").size, size);
  EXPECT_NE(run("zipinfo -v " + quoted(archive)).text.find("PKWARE 64-bit sizes"), std::string::npos);
  const CommandOutput test = run("unzip -t " + quoted(archive));
  EXPECT_EQ(test.status, 0) << test.text;
}

}  // namespace
}  // namespace virelda::store
