/*
 * Reads a report's options from JSON by pairing each key with the member it fills and leaving the
 * parsing and the error text to app::read_record.
 */
#include "pdf/export_options.hpp"

namespace virelda::pdf {

bool from_json(const app::json& value, ExportOptions& options, std::string& error) {
  constexpr std::size_t kRequired = 8;
  // Array input follows this order, and the first kRequired entries, xref through page_mode, must
  // be present.
  const app::RecordField fields[] = {
      app::field("xref", options.xref),
      app::field("direction", options.direction),
      app::field("generations", options.generations),
      app::field("text", options.text),
      app::field("chart", options.chart),
      app::field("photos", options.photos),
      app::field("notes", options.notes),
      app::field("page_mode", options.page_mode),
      app::field("radial", options.radial),
      app::field("map", options.map),
      app::field("family_photos", options.family_photos),
      app::field("out_path", options.out_path),
  };
  return app::read_record(value, "ExportOptions", fields, error, kRequired);
}

}  // namespace virelda::pdf
