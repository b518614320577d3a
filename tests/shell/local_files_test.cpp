/*
 * Checks the translation between virelda-file addresses and absolute paths in both directions,
 * with nullopt as the answer to an address that is refused.
 */
#include "shell/local_files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using virelda::shell::local_file_path;
using virelda::shell::local_file_uri;

TEST(LocalFiles, AddressesDecodeToAbsolutePaths) {
  struct Case {
    std::string_view uri;
    std::optional<fs::path> path;
  };
  // An escaped %23 or %3F belongs to the file name, while a bare ? begins a part that is dropped.
  // An escape that is cut short (%2), has no hex digits (%zz) or gives a NUL (%00) refuses the
  // whole address.
  for (const Case& c : std::initializer_list<Case>{
           {"virelda-file:///home/an/foto%201.jpg", fs::path("/home/an/foto 1.jpg")},
           {"virelda-file://localhost/a/b.png", fs::path("/a/b.png")},
           {"virelda-file:///a/%23%3F%25.png", fs::path("/a/#?%.png")},
           {"virelda-file:///a/b.png?x=1#y", fs::path("/a/b.png")},
           {"virelda-file:///caf%C3%A9.jpg", fs::path("/café.jpg")},
           {"virelda-file://other/a.png", std::nullopt},
           {"virelda-file:relative.png", std::nullopt},
           {"file:///etc/passwd", std::nullopt},
           {"virelda-file:///a%2", std::nullopt},
           {"virelda-file:///a%zz", std::nullopt},
           {"virelda-file:///a%00.png", std::nullopt},
       }) {
    EXPECT_EQ(local_file_path(c.uri), c.path) << c.uri;
  }
}

TEST(LocalFiles, AnAddressRoundTrips) {
  // Left bare in the address, the # would read back as the start of a fragment.
  const fs::path path = "/home/an/stamboom/foto's #1 (100%).jpg";
  EXPECT_EQ(local_file_path(local_file_uri(path)), path);
}

}  // namespace
