/*
 * Checks how the JSON options of the `export_pdf` command become an ExportOptions value, and the
 * exact wording of each refusal. Each case is a JSON text that goes through read(), which returns
 * one line: the decoded fields on success, the error text otherwise. Since both outcomes are plain
 * strings, a single table can hold accepted and refused input side by side. The expected texts
 * therefore depend on the format read() builds as much as on the reader under test.
 */
#include "pdf/export_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/json_args.hpp"

namespace virelda::pdf {
namespace {

using app::json;

// The answer of the command layer to `options` as the page sends it: the
// fields read, or the refusal word for word.
std::string read(const char* options) {
  // The parsed text is nested under the key `options`, the same name that read_argument is asked
  // for below.
  const app::Payload payload{.value = json{{"options", json::parse(options)}}, .raw_bytes = false};
  auto read = app::read_argument<ExportOptions>("export_pdf", payload, "options");
  if (!read) return read.error();
  std::string photos;
  // The comma follows every entry, the last one too, so two photos print as `[@M1@,@M2@,]` and an
  // empty list as `[]`.
  for (const std::string& xref : read->family_photos) photos += xref + ",";
  // std::to_string turns a bool into 0 or 1, so text, chart, photos and notes run together: true,
  // false, true, false gives `1010`. An empty out_path leaves a space after the closing bracket,
  // which the expected strings must keep.
  return read->xref + " " + std::string(app::choice_text(read->direction)) + " " + std::to_string(read->generations) +
         " " + std::to_string(read->text) + std::to_string(read->chart) + std::to_string(read->photos) +
         std::to_string(read->notes) + " " + std::string(app::choice_text(read->page_mode)) + " " +
         std::to_string(read->radial) + std::to_string(read->map) + " [" + photos + "] " + read->out_path;
}

// The eight required fields without the enclosing braces, so that a case can append optional ones
// before closing the object. There is no comma at the end; an appended field brings its own.
constexpr const char* kRequired =
    R"("xref":"@I1@","direction":"up","generations":3,"text":true,"chart":false,"photos":true,"notes":false,"page_mode":"tile")";

// In array form the position decides the field: the eight required ones first, then radial, map,
// family_photos and out_path. Eight elements are thus enough, while seven and thirteen are
// refused, each with its own message.
TEST(ExportOptions, ReadsAnObjectOrAnArrayAndRefusesWhatBreaksTheRules) {
  struct Case {
    std::string options;
    std::string expected;
  };
  const std::string prefix = "invalid args `options` for command `export_pdf`: ";
  // Leaving out an optional field gives its default, but an explicit null is refused as a wrong
  // type.
  const Case cases[] = {
      // The four optional fields take their defaults; an unknown key is passed over.
      {std::string("{") + kRequired + R"(,"scope":"all"})", "@I1@ up 3 1010 tile 00 [] "},
      {std::string("{") + kRequired +
           R"(,"radial":true,"map":true,"family_photos":["@M1@","@M2@"],"out_path":"/d/r.pdf"})",
       "@I1@ up 3 1010 tile 11 [@M1@,@M2@,] /d/r.pdf"},
      {R"(["@I2@","down",0,false,true,false,true,"fit"])", "@I2@ down 0 0101 fit 00 [] "},
      {R"(["@I2@","down",0,false,true,false,true,"fit",true,false,["@M1@"],"x.pdf"])",
       "@I2@ down 0 0101 fit 10 [@M1@,] x.pdf"},
      {R"(["@I2@","down",0,false,true,false,true,"fit",true,false,[],"x.pdf",1])",
       prefix + "invalid length 13, expected fewer elements in array"},
      {R"(["@I2@","down",0,false,true,false,true])",
       prefix + "invalid length 7, expected struct ExportOptions with 12 elements"},
      // The required fields are missed in declaration order.
      {R"({"text":true})", prefix + "missing field `xref`"},
      {R"({"xref":"@I1@","direction":"up","generations":3,"text":true,"chart":true,"photos":true,"notes":true})",
       prefix + "missing field `page_mode`"},
      {std::string(R"({"xref":"@I1@","direction":"up","generations":2.5)") +
           R"(,"text":true,"chart":false,"photos":true,"notes":false,"page_mode":"fit"})",
       prefix + "invalid type: floating point `2.5`, expected u32"},
      {std::string(R"({"xref":"@I1@","direction":"up","generations":-1)") +
           R"(,"text":true,"chart":false,"photos":true,"notes":false,"page_mode":"fit"})",
       prefix + "invalid value: integer `-1`, expected u32"},
      {std::string("{") + kRequired + R"(,"radial":null})", prefix + "invalid type: null, expected a boolean"},
      {std::string("{") + kRequired + R"(,"map":1})", prefix + "invalid type: integer `1`, expected a boolean"},
      {std::string("{") + kRequired + R"(,"out_path":null})", prefix + "invalid type: null, expected a string"},
      {std::string("{") + kRequired + R"(,"family_photos":[1]})",
       prefix + "invalid type: integer `1`, expected a string"},
      // The direction and the page mode take their texts exactly; any other is refused.
      {R"(["@I2@","up",0,false,true,false,true,"tile"])", "@I2@ up 0 0101 tile 00 [] "},
      {R"(["@I2@","UP",0,false,true,false,true,"fit"])",
       prefix + R"(unknown value for `direction` (possible: "up", "down"): "UP")"},
      {R"(["@I2@","descendants",0,false,true,false,true,"fit"])",
       prefix + R"(unknown value for `direction` (possible: "up", "down"): "descendants")"},
      {R"(["@I2@","",0,false,true,false,true,"fit"])",
       prefix + R"(unknown value for `direction` (possible: "up", "down"): "")"},
      {R"(["@I2@","down",0,false,true,false,true,"Tile"])",
       prefix + R"(unknown value for `page_mode` (possible: "fit", "tile"): "Tile")"},
      {R"(["@I2@","down",0,false,true,false,true,""])",
       prefix + R"(unknown value for `page_mode` (possible: "fit", "tile"): "")"},
      {R"(["@I2@",null,0,false,true,false,true,"fit"])", prefix + "invalid type: null, expected a string"},
      {R"("up")", prefix + "invalid type: string \"up\", expected struct ExportOptions"},
      {"null", prefix + "invalid type: null, expected struct ExportOptions"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed options tell which case
  // failed.
  for (const Case& c : cases) EXPECT_EQ(read(c.options.c_str()), c.expected) << c.options;
}

}  // namespace
}  // namespace virelda::pdf
