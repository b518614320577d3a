// Every public sample, and every file of other programs among the fixtures,
// opened and saved three times over as a user would: each GEDCOM file opens,
// the file the program writes must read back as the same tree, so saving it
// again gives the same bytes, and no person or family goes missing on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.hpp"
#include "store/save.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
namespace {

namespace fs = std::filesystem;
using virelda::testing::read_file;
using virelda::testing::TempDir;

const fs::path kCorpus = fs::path(VIRELDA_TESTDATA) / "gedcom";

// 2024-05-06 07:08:09 UTC: the header's date must not move between saves.
std::chrono::system_clock::time_point fixed_now() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1714979289));
}

std::string extension_of(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return c | 0x20; });
  return extension;
}

bool is_sample(const fs::path& path) { return extension_of(path) == ".ged" || extension_of(path) == ".gdz"; }

struct Counts {
  std::size_t individuals = 0;
  std::size_t families = 0;
  friend bool operator==(const Counts&, const Counts&) = default;
};

void PrintTo(const Counts& c, std::ostream* out) { *out << c.individuals << " persons, " << c.families << " families"; }

// Empty when the files are the same, else the first line where they part.
// (A whole file in a failure message would be megabytes of diff.)
std::string first_difference(std::string_view a, std::string_view b) {
  if (a == b) return "";
  std::size_t line = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()) && a[i] == b[i]; ++i) {
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  auto line_at = [start](std::string_view text) {
    const std::string_view rest = text.substr(std::min(start, text.size()));
    std::string_view line_text = rest.substr(0, rest.find('\n'));
    if (line_text.ends_with('\r')) line_text.remove_suffix(1);
    return std::string(line_text);
  };
  return "line " + std::to_string(line) + ": \"" + line_at(a) + "\" against \"" + line_at(b) + "\"";
}

Counts counts_of(const Project& project) {
  const Status status = build_status(project);
  return {status.individuals, status.families};
}

class CorpusRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = set_clock(fixed_now); }
  void TearDown() override {
    if (previous_ != nullptr) set_clock(previous_);
  }

 private:
  SystemNow previous_ = nullptr;
};

TEST_F(CorpusRoundTrip, ThreeSavesSettleOnTheSameFile) {
  std::vector<fs::path> samples;
  for (const fs::path& folder : {kCorpus, fs::path(VIRELDA_FIXTURES) / "other-programs"}) {
    if (!fs::is_directory(folder)) {
      std::cout << "public test files not present at " << folder.string() << "\n";
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && is_sample(entry.path())) samples.push_back(entry.path());
  }
  std::size_t tried = 0;
  for (const fs::path& sample : samples) {
    SCOPED_TRACE(sample.string());
    auto original = open_document(sample);
    if (!original) {
      // A GEDZIP archive is no GEDCOM text; every GEDCOM file must open.
      EXPECT_EQ(extension_of(sample), ".gdz") << original.error();
      std::cout << "skipped, the reader refuses it: " << sample.string() << ": " << original.error() << "\n";
      continue;
    }
    ++tried;
    const Counts expected = counts_of(*original);
    TempDir dir;
    Project project = std::move(*original);
    std::string saved[3];
    for (int round = 0; round < 3; ++round) {
      const fs::path target = dir / ("round" + std::to_string(round) + ".ged");
      auto written = save_document(project, target);
      ASSERT_TRUE(written.has_value()) << written.error();
      saved[round] = read_file(target);
      auto reopened = open_document(target);
      ASSERT_TRUE(reopened.has_value()) << "round " << round << ": " << reopened.error();
      EXPECT_EQ(counts_of(*reopened), expected) << "round " << round;
      project = std::move(*reopened);
    }
    EXPECT_EQ(first_difference(saved[0], saved[1]), "") << "the first save does not read back as what was saved";
    EXPECT_EQ(first_difference(saved[1], saved[2]), "");
  }
  EXPECT_GT(tried, 0u) << "no sample found";
}

}  // namespace
}  // namespace virelda::store
