/*
 * Builds small folder trees in a temporary folder and checks which one interface_dir picks for the
 * page. The chosen folder comes first, then `ui` beside the program, then the folder named by the
 * build. The last two count only when they hold an index.html; otherwise the search goes on, and
 * ends in nullopt.
 */
#include "hosts/interface_dir.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace virelda::hosts {
namespace {

using testing::TempDir;

TEST(InterfaceDir, TheChosenFolderThenTheOneBesideTheProgramThenTheBuiltOne) {
  TempDir dir;
  // A program folder with a built interface beside it, one with an empty `ui`
  // folder, and the sources' ui/dist of a development build.
  dir.write("installed/ui/index.html", "<!doctype html>");
  // The folder exists and has a file in it, but no index.html, so it must be passed over.
  dir.write("bare/ui/assets/app.js", "");
  dir.write("sources/ui/dist/index.html", "<!doctype html>");
  const auto built = dir / "sources/ui/dist";
  const auto unbuilt = dir / "sources/ui/none";

  struct Case {
    const char* name;
    std::optional<std::filesystem::path> chosen;
    std::filesystem::path program;
    std::optional<std::filesystem::path> built;
    std::optional<std::filesystem::path> expected;
  };
  // `elsewhere` is never created: a chosen folder is returned without a look at the disk.
  const Case cases[] = {
      {"--ui wins, as given", dir / "elsewhere", dir / "installed", built, dir / "elsewhere"},
      {"beside the program", std::nullopt, dir / "installed", built, dir / "installed/ui"},
      {"a ui folder without a page", std::nullopt, dir / "bare", built, built},
      {"no folder beside the program", std::nullopt, dir / "nothing", built, built},
      {"the built one not built", std::nullopt, dir / "bare", unbuilt, std::nullopt},
      {"a build that names none", std::nullopt, dir / "nothing", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(interface_dir(c.chosen, c.program, c.built), c.expected);
  }
}

}  // namespace
}  // namespace virelda::hosts
