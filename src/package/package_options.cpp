#include "package/package_options.hpp"

#include <utility>

namespace virelda::package {

bool from_json(const app::json& value, PdfPart& part, std::string& error) {
  return app::read_record(value, "PdfPart",
                          {app::defaulted_field("text", part.text), app::defaulted_field("chart", part.chart),
                           app::defaulted_field("photos", part.photos), app::defaulted_field("radial", part.radial),
                           app::defaulted_field("map", part.map), app::defaulted_field("page_mode", part.page_mode),
                           app::defaulted_field("family_photos", part.family_photos)},
                          error);
}

bool from_json(const app::json& value, PackageOptions& options, std::string& error) {
  return app::read_record(
      value, "PackageOptions",
      {app::field("scope", options.scope), app::defaulted_field("xref", options.xref),
       app::defaulted_field("generations", options.generations), app::defaulted_field("spouses", options.spouses),
       app::defaulted_field("siblings", options.siblings), app::defaulted_field("living", options.living),
       app::defaulted_field("notes", options.notes), app::defaulted_field("pdf", options.pdf),
       app::defaulted_field("ged551", options.ged551), app::defaulted_field("ged7", options.ged7),
       app::defaulted_field("html", options.html), app::defaulted_field("kinds", options.kinds),
       app::defaulted_field("primary_only", options.primary_only), app::defaulted_field("originals", options.originals),
       app::defaulted_field("pdf_opts", options.pdf_opts), app::defaulted_field("target", options.target),
       app::defaulted_field("out_path", options.out_path), app::defaulted_field("base_name", options.base_name)},
      error);
}

namespace {

template <class R>
std::expected<R, std::string> deserialize(const app::json& value) {
  R record;
  std::string error;
  if (!from_json(value, record, error)) return std::unexpected(std::move(error));
  return record;
}

}  // namespace

std::expected<PackageOptions, std::string> deserialize_package_options(const app::json& value) {
  return deserialize<PackageOptions>(value);
}

std::expected<PdfPart, std::string> deserialize_pdf_part(const app::json& value) { return deserialize<PdfPart>(value); }

}  // namespace virelda::package
