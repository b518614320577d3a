/*
 * Checks how a requested path is resolved to a file under a root folder, and which content type a
 * file name gets. The first test fills a temporary folder, resolves each path against its "dist"
 * folder and compares the outcome with a real file or a status number.
 */
#include "bridge/static_files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace virelda::bridge {
namespace {

namespace fs = std::filesystem;
using virelda::testing::TempDir;

TEST(StaticFiles, ServesOnlyRegularFilesInsideTheFolder) {
  TempDir dir;
  dir.write("dist/index.html", "<!doctype html>");
  dir.write("dist/assets/app.js", "1");
  dir.write("secret.txt", "no");
  // The name begins with "dist" too, so a plain comparison of path strings would take this folder
  // for part of the root.
  dir.write("dist-old/old.js", "no");
  fs::create_symlink(dir / "secret.txt", dir / "dist/link.txt");
  fs::create_symlink(dir / "dist/assets/app.js", dir / "dist/inner-link.js");
  const fs::path root = dir / "dist";
  // Resolved files come back with links followed, so the expected paths must start from the
  // canonical root as well.
  const fs::path real_root = fs::canonical(root);

  struct Case {
    const char* path;
    std::variant<const char*, int> expected;  // a file under the folder, or a status
  };
  const Case cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/app.js", "assets/app.js"},
      {"//assets/./app.js", "assets/app.js"},
      {"/inner-link.js", "assets/app.js"},  // a link that stays inside is fine
      {"/../secret.txt", 403},
      {"/assets/../../secret.txt", 403},
      {"/assets/../index.html", 403},  // ".." is refused wherever it leads
      {"/../dist-old/old.js", 403},
      {"/link.txt", 403},
      {"/missing.js", 404},
      {"/assets", 404},
      {"/assets/", 404},
      {"", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto file = resolve_static_file(root, c.path);
    // The type held in the variant picks the check: a name expects a file, a number expects that
    // status.
    if (const auto* name = std::get_if<const char*>(&c.expected)) {
      ASSERT_TRUE(file.has_value()) << file.error();
      EXPECT_EQ(*file, real_root / *name);
    } else {
      ASSERT_FALSE(file.has_value()) << *file;
      EXPECT_EQ(file.error(), std::get<int>(c.expected));
    }
  }
  // A root that does not exist is answered with 404 as well.
  EXPECT_EQ(resolve_static_file(dir / "no-such-folder", "/").error(), 404);
}

TEST(StaticFiles, ContentTypeBySuffix) {
  EXPECT_EQ(content_type_for("a/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for("app.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("x.css"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("countries.geojson"), "application/geo+json");
  EXPECT_EQ(content_type_for("LICENSE"), "application/octet-stream");
}

}  // namespace
}  // namespace virelda::bridge
