#pragma once
// The export view's choices, sent with every package command as `options`.
// Reading tests JSON types only: a text such as `scope` or `target` reads
// whatever it says, and the step that uses it decides what an unknown value
// does. Every field but `scope` has a default, so the view may leave fields
// out, by name or from the end of the array form.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "app/json_args.hpp"

namespace virelda::package {

// What the PDF part of a package shows.
struct PdfPart {
  bool text = false;
  bool chart = false;
  bool photos = false;
  bool radial = false;
  bool map = false;
  std::string page_mode;                   // "fit" or "tile"
  std::vector<std::string> family_photos;  // OBJE xrefs that get a page

  friend bool operator==(const PdfPart&, const PdfPart&) = default;
};

struct PackageOptions {
  std::string scope;              // "all", "person", "family", "ancestors", "descendants", "both"
  std::string xref;               // the root person, at-signs included
  std::uint64_t generations = 0;  // 0: no limit
  bool spouses = false;
  bool siblings = false;
  std::string living = "show";  // "show", "private", "omit"; any other value as "private"
  bool notes = true;
  bool pdf = false;
  bool ged551 = false;
  bool ged7 = false;
  bool html = false;
  std::vector<std::string> kinds;  // media kinds that travel along
  bool primary_only = false;
  bool originals = false;
  PdfPart pdf_opts;
  std::string target;  // "zip", "folder", "file"; any other value as "folder"
  std::string out_path;
  std::string base_name;

  friend bool operator==(const PackageOptions&, const PackageOptions&) = default;
};

// The record or the reason it does not read ("missing field `scope`",
// "invalid type: null, expected struct PackageOptions", ...).
[[nodiscard]] std::expected<PackageOptions, std::string> deserialize_package_options(const app::json& value);
[[nodiscard]] std::expected<PdfPart, std::string> deserialize_pdf_part(const app::json& value);

// The forms `app::read_argument` reads a command's `options` with.
[[nodiscard]] bool from_json(const app::json& value, PackageOptions& options, std::string& error);
[[nodiscard]] bool from_json(const app::json& value, PdfPart& part, std::string& error);

}  // namespace virelda::package
