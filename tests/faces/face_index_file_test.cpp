/*
 * Tests how the face index is turned into JSON text and back, and how the key of a photo source is
 * made. parse_face_index is strict: a text is either read whole or refused, and read_face_index
 * turns a refusal into an empty index. face_index_text gives one compact form, which
 * write_face_index puts on disk and which must read back to the same bits. Source keys are built
 * from a file name, the modification time of the file and an optional rectangle, so the tests set
 * those times by hand.
 */
#include "faces/face_index_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.hpp"

namespace virelda::faces {
namespace {

using virelda::testing::read_file;
using virelda::testing::TempDir;

// Sets the file's modification time.
void set_mtime(const std::filesystem::path& file, std::int64_t seconds, long nanoseconds = 0) {
  // utimensat takes the access time first and the modification time second; both get the same
  // value.
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

std::vector<std::uint32_t> bits_of(const std::vector<float>& values) {
  std::vector<std::uint32_t> bits;
  for (const float value : values) bits.push_back(std::bit_cast<std::uint32_t>(value));
  return bits;
}

// Equal down to the bits of each float, so that -0 and 0 differ.
void expect_same(const Index& read, const Index& expected) {
  // Has to stop here on a difference, since the loop indexes both lists by one count.
  ASSERT_EQ(read.entries.size(), expected.entries.size());
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    EXPECT_EQ(read.entries[i].xref, expected.entries[i].xref);
    EXPECT_EQ(read.entries[i].key, expected.entries[i].key);
    EXPECT_EQ(bits_of(read.entries[i].emb), bits_of(expected.entries[i].emb));
  }
  EXPECT_EQ(read.empty, expected.empty);
}

const Index kNone;

Index one_entry(std::vector<float> emb, std::string xref = "@I1@", std::string key = "a|1") {
  return {{{std::move(xref), std::move(key), std::move(emb)}}, {}};
}

struct ReadCase {
  const char* name;
  std::string text;
  std::optional<Index> expected;  // nothing: unreadable
};

// The object and array forms may be mixed, so an entry written as an array can stand in an object
// file. Keys that are not known are skipped with their values, but the skipped text must still be
// valid JSON: a repeated key or a misspelt literal inside it refuses the whole file. A skipped
// number is not held to the range of a float, so -1.5e300 passes there, while 1e39 in emb is
// refused because the largest float is about 3.4e38.
TEST(FaceIndexFile, ReadsExactlyTheFileForm) {
  // A thousand nested arrays under an ignored key: skipping has a depth limit. The readable case
  // with a few levels shows that modest nesting stays within it.
  const std::string deep = R"({"entries":[],"empty":[],"x":)" + std::string(1000, '[') + std::string(1000, ']') + "}";
  // Some expected values need care. 123456789 has no exact float and becomes 123456792; 1e-50 is
  // too small and becomes 0, with the sign kept for -1e-50. The escaped text has A, é, €, an emoji
  // built from two surrogate halves and a zero byte, so 1 + 2 + 3 + 4 + 1 = 11 bytes, and the
  // length is given because a C string would end before that zero. A key listed twice in empty
  // stays twice.
  const std::vector<ReadCase> cases = {
      // readable
      {"object form", R"({"entries":[{"xref":"@I1@","key":"a|1","emb":[1,0.5]}],"empty":["b|2","b|2"]})",
       Index{{{"@I1@", "a|1", {1.0F, 0.5F}}}, {"b|2", "b|2"}}},
      {"keys in any order", R"({"empty":["b|2"],"entries":[{"emb":[2],"key":"a|1","xref":"@I1@"}]})",
       Index{{{"@I1@", "a|1", {2.0F}}}, {"b|2"}}},
      {"empty lists", R"({"entries":[],"empty":[]})", Index{}},
      {"array form", R"([[["@I1@","a|1",[1,0.5]],{"xref":"@I2@","key":"c|3","emb":[]}],["b|2"]])",
       Index{{{"@I1@", "a|1", {1.0F, 0.5F}}, {"@I2@", "c|3", {}}}, {"b|2"}}},
      {"array form, empty", "[[],[]]", Index{}},
      {"extra keys skipped with their values",
       R"({"version":{"a":[1,{"b":null}],"c":true,"d":-1.5e300},"entries":[{"xref":"@I1@","why":[false,"x"],)"
       R"("key":"a|1","emb":[3]}],"empty":[],"note":"\u00e9"})",
       one_entry({3.0F})},
      {"white space around everything",
       " \t\r\n{ \"entries\" : [ [ \"@I1@\" , \"a|1\" , [ 1 , 2 ] ] ] ,\n"
       "\"empty\" : [ ] } \n\t",
       one_entry({1.0F, 2.0F})},
      {"numbers", R"([[["@I1@","a|1",[7,-2,0,-0,0.125,1e3,1E-3,2.5e+2,-4e-0,123456789,1e-45,1e-50,-1e-50]]],[]])",
       one_entry(
           {7.0F, -2.0F, 0.0F, -0.0F, 0.125F, 1000.0F, 0.001F, 250.0F, -4.0F, 123456792.0F, 1e-45F, 0.0F, -0.0F})},
      {"escapes", R"([[["\"\\\/\b\f\n\r\t","\u0041\u00e9\u20AC\ud83d\ude00\u0000",[]]],["é€"]])",
       Index{{{"\"\\/\b\f\n\r\t", std::string("Aé€😀\0", 11), {}}}, {"é€"}}},
      {"nested skipped values", R"({"entries":[],"empty":[],"x":[[[[[[{"y":[[]]}]]]]]]})", Index{}},
      // unreadable
      {"nothing", "", std::nullopt},
      {"only white space", " \n", std::nullopt},
      {"null", "null", std::nullopt},
      {"an empty object", "{}", std::nullopt},
      {"no empty list", R"({"entries":[]})", std::nullopt},
      {"no entries", R"({"empty":[]})", std::nullopt},
      {"entries twice", R"({"entries":[],"empty":[],"entries":[]})", std::nullopt},
      {"an extra key twice", R"({"x":1,"entries":[],"empty":[],"x":1})", std::nullopt},
      {"a key twice in a skipped value", R"({"x":{"y":1,"y":2},"entries":[],"empty":[]})", std::nullopt},
      {"array of one", "[[]]", std::nullopt},
      {"array of three", "[[],[],[]]", std::nullopt},
      {"entry without emb", R"([[{"xref":"@I1@","key":"a|1"}],[]])", std::nullopt},
      {"entry with a key twice", R"([[{"xref":"@I1@","key":"a|1","emb":[],"key":"a|1"}],[]])", std::nullopt},
      {"entry array of two", R"([[["@I1@","a|1"]],[]])", std::nullopt},
      {"entry array of four", R"([[["@I1@","a|1",[],"x"]],[]])", std::nullopt},
      {"xref a number", R"([[[1,"a|1",[]]],[]])", std::nullopt},
      {"key null", R"([[["@I1@",null,[]]],[]])", std::nullopt},
      {"empty holding a number", R"([[],[1]])", std::nullopt},
      {"emb holding null", R"([[["@I1@","a|1",[1,null]]],[]])", std::nullopt},
      {"emb holding a string", R"([[["@I1@","a|1",["1"]]],[]])", std::nullopt},
      {"emb holding an array", R"([[["@I1@","a|1",[[1]]]],[]])", std::nullopt},
      {"emb an object", R"([[["@I1@","a|1",{}]],[]])", std::nullopt},
      {"a number too large for a float", R"([[["@I1@","a|1",[1e39]]],[]])", std::nullopt},
      {"leading zero", R"([[["@I1@","a|1",[01]]],[]])", std::nullopt},
      {"point without digits", R"([[["@I1@","a|1",[1.]]],[]])", std::nullopt},
      {"fraction without whole", R"([[["@I1@","a|1",[.5]]],[]])", std::nullopt},
      {"plus sign", R"([[["@I1@","a|1",[+1]]],[]])", std::nullopt},
      {"lone minus", R"([[["@I1@","a|1",[-]]],[]])", std::nullopt},
      {"exponent without digits", R"([[["@I1@","a|1",[1e+]]],[]])", std::nullopt},
      {"NaN", R"([[["@I1@","a|1",[NaN]]],[]])", std::nullopt},
      {"Infinity", R"([[["@I1@","a|1",[-Infinity]]],[]])", std::nullopt},
      {"hexadecimal", R"([[["@I1@","a|1",[0x10]]],[]])", std::nullopt},
      {"text after the root", R"({"entries":[],"empty":[]}x)", std::nullopt},
      {"a second root", "[[],[]][[],[]]", std::nullopt},
      {"a comma after the root", "[[],[]],", std::nullopt},
      {"trailing comma in an array", "[[],[],]", std::nullopt},
      {"trailing comma in an object", R"({"entries":[],"empty":[],})", std::nullopt},
      {"single quotes", "[[],['a']]", std::nullopt},
      {"a comment", "[[],[]] // x", std::nullopt},
      {"unknown escape", R"([[],["\x"]])", std::nullopt},
      {"short unicode escape", R"([[],["\u12"]])", std::nullopt},
      {"bad hex digit", R"([[],["\u12G4"]])", std::nullopt},
      {"lone high surrogate", R"([[],["\ud83d"]])", std::nullopt},
      {"high surrogate and a letter", R"([[],["\ud83d\u0041"]])", std::nullopt},
      {"lone low surrogate", R"([[],["\ude00"]])", std::nullopt},
      {"raw control character", "[[],[\"a\x01\"]]", std::nullopt},
      {"raw line break", "[[],[\"a\nb\"]]", std::nullopt},
      {"unterminated string", R"([[],["abc)", std::nullopt},
      {"invalid UTF-8", "[[],[\"\xff\"]]", std::nullopt},
      {"overlong UTF-8", "[[],[\"\xc0\xaf\"]]", std::nullopt},
      {"UTF-8 cut by an escape",
       R"([[],[")"
       "\xc3"
       R"(\u00a4"]])",
       std::nullopt},
      {"misspelt literal in a skipped value", R"({"x":tru,"entries":[],"empty":[]})", std::nullopt},
      {"skipped value nested too deep", deep, std::nullopt},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Index> read = parse_face_index(c.text);
    // Stops a case where only one side has a value, so both can be dereferenced below.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) expect_same(*read, *c.expected);
  }
}

TEST(FaceIndexFile, NoPartOfAFileReads) {
  const std::string text = R"({"entries":[{"xref":"@I1@","key":"a|1","emb":[1.5,2]}],"empty":["c|0"]})";
  // The full text has to read first, or the refusals below would prove nothing about the cut.
  ASSERT_TRUE(parse_face_index(text));
  // Runs from 0 bytes to one short of the whole, so even a missing last brace is refused and a
  // half-written file cannot pass for a shorter index.
  for (std::size_t size = 0; size < text.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(parse_face_index(text.substr(0, size)));
  }
}

TEST(FaceIndexFile, WritesTheCompactForm) {
  const Index index{
      {{"@I1@", "images/\"a\"\\b.jpg|5", {0.5F, -1.0F, 1e-45F, 3.4028235e38F, -0.0F}}, {"@I2@", "x|0|1,2,3,4", {}}},
      {"c\n|0"}};
  // Floats are written with just the digits needed to get the same float back: -1 has no point and
  // 1e-45 no further digits. Keys come in a fixed order without spaces, so the result can be
  // compared as a string.
  EXPECT_EQ(face_index_text(index),
            R"({"entries":[{"xref":"@I1@","key":"images/\"a\"\\b.jpg|5","emb":[0.5,-1,1e-45,3.4028235e+38,-0]},)"
            R"({"xref":"@I2@","key":"x|0|1,2,3,4","emb":[]}],"empty":["c\n|0"]})");
  EXPECT_EQ(face_index_text({}), R"({"entries":[],"empty":[]})");
}

// A value that is not finite would make the whole file unreadable.
TEST(FaceIndexFile, ValuesThatAreNotFiniteAreWrittenAsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const Index index = one_entry({std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0F});
  // Each bad value is replaced, not dropped, so the 1 keeps its place in the vector.
  EXPECT_EQ(face_index_text(index), R"({"entries":[{"xref":"@I1@","key":"a|1","emb":[0,0,0,1]}],"empty":[]})");
}

TEST(FaceIndexFile, FloatsComeBackBitForBit) {
  // The hand-picked values lie on the edges: both zeros, the smallest and largest subnormals, the
  // smallest normal, the largest finite value and the neighbour of 1. 16777217 is 2 to the power
  // 24 plus 1, which a float cannot hold, so the literal already is 16777216.
  std::vector<float> values = {0.0F,
                               -0.0F,
                               FLT_TRUE_MIN,
                               -FLT_TRUE_MIN,
                               3 * FLT_TRUE_MIN,
                               FLT_MIN,
                               -FLT_MIN,
                               std::nextafter(FLT_MIN, 0.0F),
                               FLT_MAX,
                               -FLT_MAX,
                               0.1F,
                               1.0F / 3,
                               std::nextafter(1.0F, 2.0F),
                               16777217.0F,
                               1e-10F};
  // The fixed seed gives the same values in every run, so a failure can be repeated.
  std::mt19937 random(7);
  while (values.size() < 100'000) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // Infinities and NaNs are left out, since they are written as 0 and could not come back.
    if (std::isfinite(value)) values.push_back(value);
  }
  TempDir dir;
  const Index index = one_entry(values);
  ASSERT_TRUE(write_face_index(dir.path(), dir / "faces.json", index));
  expect_same(read_face_index(dir / "faces.json"), index);
}

TEST(FaceIndexFile, WriteMakesTheFoldersAndReadsBack) {
  TempDir dir;
  const auto file = dir / "tree/.thumbs/faces.json";
  const Index index{{{"@I1@", "images/ä.jpg|5", {0.25F, -0.75F}}}, {"images/b.jpg|0"}};
  // Neither tree nor .thumbs exists yet; the write makes both.
  ASSERT_TRUE(write_face_index(dir.path(), file, index));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "tree/.thumbs"));
  EXPECT_EQ(read_file(file), face_index_text(index));
  EXPECT_EQ(read_face_index(file), index);

  const Index grown{{index.entries[0], {"@I2@", "images/c.jpg|9", {1.0F}}}, index.empty};
  ASSERT_TRUE(write_face_index(dir.path(), file, grown));
  EXPECT_EQ(read_face_index(file), grown);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "tree/.thumbs"), {}), 1);  // no temporary left
}

TEST(FaceIndexFile, AFailedWriteAnswersTheSystemErrorAndLeavesNoFile) {
  TempDir dir;
  dir.write("tree", "a file where the folder should be");
  const auto file = dir / "tree/.thumbs/faces.json";
  const auto written = write_face_index(dir.path(), file, Index{});
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with((dir / "tree/.thumbs").string())) << written.error();
  // The expected words come from the standard library, so the test does not depend on their exact
  // wording.
  EXPECT_NE(written.error().find(std::make_error_code(std::errc::not_a_directory).message()), std::string::npos)
      << written.error();
}

TEST(FaceIndexFile, MissingOrUnreadableFilesReadEmpty) {
  // The cases look alike to the caller: a file that was never made, a folder, a cut text and a
  // text without its empty list give the same empty index and no error.
  TempDir dir;
  EXPECT_EQ(read_face_index(dir / "faces.json"), kNone);
  EXPECT_EQ(read_face_index(dir.path()), kNone);  // a folder
  EXPECT_EQ(read_face_index(dir.write("half.json", R"({"entries":[{"xref":"@I1@","key":"a|1","emb":[1,)")), kNone);
  EXPECT_EQ(read_face_index(dir.write("no-empty.json", R"({"entries":[]})")), kNone);
}

TEST(FaceSourceKey, LowerCasedFileFormAndWholeSecondsOfTheModificationTime) {
  TempDir dir;
  const auto upper = dir.write("Images/ÄRZTE/Foto.JPG", "x");
  const auto lower = dir.write("images/ärzte/foto.jpg", "y");
  // The two files share the second but lie at its end and its start. The time is cut, not rounded;
  // rounding would put the first at 1700000001 and the keys would differ.
  set_mtime(upper, 1'700'000'000, 999'999'999);
  set_mtime(lower, 1'700'000'000, 1);
  const std::string key = face_source_key("Images/ÄRZTE/Foto.JPG", upper, std::nullopt);
  EXPECT_EQ(key, "images/ärzte/foto.jpg|1700000000");
  EXPECT_EQ(face_source_key("images/ärzte/foto.jpg", lower, std::nullopt), key);
  // Full lower-casing, not one letter for one letter: "İ" becomes "i" and a combining dot.
  EXPECT_EQ(face_source_key("\u0130.JPG", upper, std::nullopt), "i\u0307.jpg|1700000000");
}

TEST(FaceSourceKey, TimeZeroWhenUnreadableOrBefore1970) {
  TempDir dir;
  EXPECT_EQ(face_source_key("images/gone.jpg", dir / "images/gone.jpg", std::nullopt), "images/gone.jpg|0");
  const auto old = dir.write("old.jpg", "x");
  // A day before 1970 gives -86400 seconds, which the key turns into 0, as for a missing file.
  set_mtime(old, -86'400);
  EXPECT_EQ(face_source_key("old.jpg", old, std::nullopt), "old.jpg|0");
}

TEST(FaceSourceKey, ARectangleIsAppended) {
  TempDir dir;
  const auto photo = dir.write("family.jpg", "x");
  set_mtime(photo, 86'400);
  EXPECT_EQ(face_source_key("Family.jpg", photo, media::Rect{10, 20, 300, 400}), "family.jpg|86400|10,20,300,400");
  // An empty rectangle is still a rectangle: it adds 0,0,0,0, whereas std::nullopt adds nothing.
  EXPECT_EQ(face_source_key("Family.jpg", photo, media::Rect{}), "family.jpg|86400|0,0,0,0");
}

}  // namespace
}  // namespace virelda::faces
