// Starts the real window on a virtual display with a tree from WERVLAAN_OPEN,
// waits for its page to ask for the status, and keeps the snapshot that the
// window then takes under the build folder for review.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The child-process helper of the host tests also knows how to run
// virelda-cmd, which these tests never do.
#ifndef VIRELDA_CMD
#define VIRELDA_CMD "virelda-cmd"
#endif
#include "hosts/child_process.hpp"
#include "shell/embedded_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using virelda::hosts::testing::ChildProcess;

struct SmokeCase {
  const char* name;
  bool embedded;  // the compiled-in interface rather than the stand-in page
};

class WindowSmoke : public ::testing::TestWithParam<SmokeCase> {};

bool has_program(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_P(WindowSmoke, OpensAsksForStatusAndCloses) {
  if (!has_program("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
  const SmokeCase& smoke = GetParam();
  if (smoke.embedded && !virelda::shell::find_interface_file("/index.html")) {
    GTEST_SKIP() << "the interface was not built into this program";
  }
  virelda::testing::TempDir home;
  const fs::path shot = fs::current_path() / (std::string("window_smoke_") + smoke.name + ".png");
  fs::remove(shot);

  std::vector<std::string> args{"/usr/bin/xvfb-run", "-a",           "-s",         "-screen 0 1400x900x24",
                                VIRELDA_WINDOW,      "--smoke-test", shot.string()};
  if (!smoke.embedded) {
    args.push_back("--ui");
    args.push_back((fs::path(VIRELDA_FIXTURES) / "shell/page").string());
  }
  // Local storage and caches go to the test's own folder, never the user's.
  virelda::hosts::testing::EnvChanges env{{"WERVLAAN_OPEN", (fs::path(VIRELDA_FIXTURES) / "shell/small.ged").string()},
                                          {"XDG_DATA_HOME", (home / "data").string()},
                                          {"XDG_CACHE_HOME", (home / "cache").string()}};
  // GTK and WebKit keep memory until the process ends, which the leak checker
  // would report; the window keeps every other check of the sanitizers.
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  ChildProcess window(args, env);
  std::string out, err;
  window.read_to_end(out, err, std::chrono::seconds(120));
  EXPECT_EQ(window.wait(std::chrono::seconds(10)), 0) << err;
  // The page's console goes to standard output in a smoke test: a refused
  // script or style sheet (a wrong type, the content policy) shows there.
  EXPECT_EQ((out + err).find("SECURITY ERROR"), std::string::npos) << out << err;
  EXPECT_TRUE(fs::is_regular_file(shot));
  EXPECT_GT(fs::file_size(shot), 1000u);
  // Local storage lives in the user's data folder, so it survives a restart.
  EXPECT_TRUE(fs::is_directory(home / "data" / "virelda"));
}

INSTANTIATE_TEST_SUITE_P(Pages, WindowSmoke,
                         ::testing::Values(SmokeCase{"test_page", false}, SmokeCase{"interface", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
