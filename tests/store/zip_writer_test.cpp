// The shared ZIP writer's rules: which files are stored rather than deflated
// under each rule, and the two-second MS-DOS time of the entries.

#include "store/zip_writer.hpp"

#include <gtest/gtest.h>

namespace virelda::store {
namespace {

TEST(ZipWriter, StoresOnlyCompressedImagesUnderThePackagesRule) {
  struct Case {
    const char* file;
    // True means the file is stored as it is, false that it is deflated.
    bool backup;   // ZipImages::StoreAll
    bool package;  // ZipImages::DeflateUncompressed
  };
  // The TIFF and BMP rows tell the two rules apart: stored under StoreAll, deflated under
  // DeflateUncompressed. Capitals in an extension make no difference, and ".jpg" counts as a name
  // without an extension.
  const Case cases[] = {
      {"foto.JPG", true, true},  {"foto.webp", true, true},  {"a.png", true, true},      {"a.gif", true, true},
      {"scan.TIF", true, false}, {"scan.tiff", true, false}, {"kaart.bmp", true, false}, {"brief.pdf", false, false},
      {"zonder", false, false},  {".jpg", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(zip_stores(c.file, ZipImages::StoreAll), c.backup);
    EXPECT_EQ(zip_stores(c.file, ZipImages::DeflateUncompressed), c.package);
  }
}

TEST(ZipWriter, DosTimesRoundSecondsDownAndFallBackOutsideTheirYears) {
  struct Case {
    UtcTime time;
    // The time word comes first, then the date word.
    DosTime expected;
  };
  // Seconds are kept in twos, so 59 becomes 29 and reads back as 58. Years count from 1980 in
  // seven bits, which makes 2107 (127) the last; 2108 falls back to midnight on 1 January 1980,
  // just as 1979 does.
  const Case cases[] = {
      {{2024, 5, 1, 13, 45, 59}, {(13 << 11) | (45 << 5) | 29, ((2024 - 1980) << 9) | (5 << 5) | 1}},
      {{1980, 1, 1, 0, 0, 1}, {0, (1 << 5) | 1}},
      {{2107, 12, 31, 23, 59, 58}, {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31}},
      {{1979, 12, 31, 23, 59, 59}, {0, (1 << 5) | 1}},
      {{2108, 1, 1, 0, 0, 0}, {0, (1 << 5) | 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.year);
    EXPECT_EQ(dos_time(c.time), c.expected);
  }
}

}  // namespace
}  // namespace virelda::store
