/*
 * Turns the JSON of an export command into `PackageOptions` and `PdfPart` by giving
 * `app::read_record` a list that pairs each key with the member it fills. Both deserialize
 * functions go through one template, which picks the matching `from_json` by type and turns its
 * bool and error text into a `std::expected`.
 */
#include "package/package_options.hpp"

#include <utility>

namespace virelda::package {

bool from_json(const app::json& value, PdfPart& part, std::string& error) {
  // The order of this list counts as well as the names: the array form carries values without
  // keys, so moving an entry would change which member a value reaches.
  return app::read_record(value, "PdfPart",
                          {app::optional_field("text", part.text), app::optional_field("chart", part.chart),
                           app::optional_field("photos", part.photos), app::optional_field("radial", part.radial),
                           app::optional_field("map", part.map), app::optional_field("page_mode", part.page_mode),
                           app::optional_field("family_photos", part.family_photos)},
                          error);
}

bool from_json(const app::json& value, PackageOptions& options, std::string& error) {
  return app::read_record(
      value, "PackageOptions",
      {app::field("scope", options.scope), app::optional_field("xref", options.xref),
       app::optional_field("generations", options.generations), app::optional_field("spouses", options.spouses),
       app::optional_field("siblings", options.siblings), app::optional_field("living", options.living),
       app::optional_field("notes", options.notes), app::optional_field("pdf", options.pdf),
       app::optional_field("ged551", options.ged551), app::optional_field("ged7", options.ged7),
       app::optional_field("html", options.html), app::optional_field("kinds", options.kinds),
       app::optional_field("primary_only", options.primary_only), app::optional_field("originals", options.originals),
       app::optional_field("pdf_opts", options.pdf_opts), app::optional_field("target", options.target),
       app::optional_field("out_path", options.out_path), app::optional_field("base_name", options.base_name)},
      error);
}

namespace {

template <class R>
std::expected<R, std::string> deserialize(const app::json& value) {
  // Default construction gives the members their in-class defaults before `from_json` writes into
  // them.
  R record;
  std::string error;
  // On failure the record may be partly filled, so it is dropped here and the error text alone
  // leaves the function.
  if (!from_json(value, record, error)) return std::unexpected(std::move(error));
  return record;
}

}  // namespace

std::expected<PackageOptions, std::string> deserialize_package_options(const app::json& value) {
  return deserialize<PackageOptions>(value);
}

std::expected<PdfPart, std::string> deserialize_pdf_part(const app::json& value) { return deserialize<PdfPart>(value); }

}  // namespace virelda::package
