#pragma once
// The names of a package's files: the PDF documents, the GEDCOM 5.5.1 and 7
// files and the HTML page, in the order the writer makes them. Titles pass
// through `tr`, so an English user gets English names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "package/package_options.hpp"
#include "store/project.hpp"

namespace virelda::package {

inline constexpr std::string_view kHtmlFileName = "index.html";
inline constexpr std::string_view kGedzipFileName = "gedcom.ged";

// Given names, a blank and the surname of the first record carrying `xref`,
// trimmed; empty when that record is no INDI or has no named first NAME.
[[nodiscard]] std::string display_name(const std::vector<gedcom::Record>& records, std::string_view xref);

// Path and control characters become "-", outer white space and trailing full
// stops go; a long title is cut to leave room for what follows it in a file
// name (`base::fit_file_name`); the product name when nothing is left.
[[nodiscard]] std::string clean_file_name(std::string_view title);

// The package's base name: the user's, else one made from the scope and root.
[[nodiscard]] std::string document_title(const PackageOptions& options, const store::Project& project);

// The reports of a package PDF in their order: the kwartierstaat (up) for
// the ancestors, the parenteel (down) for the descendants, up then down for
// both; none for the scopes that get the alphabetical register instead.
[[nodiscard]] std::vector<pdf::ReportDirection> report_directions(PackageScope scope);

// "Kwartierstaat {root}" or "Parenteel {root}".
[[nodiscard]] std::string report_title(pdf::ReportDirection direction, std::string_view root);
// "Personenregister" for everybody, "Gezin van {root}" for the family, else
// the root's name.
[[nodiscard]] std::string register_title(PackageScope scope, std::string_view root);
// The PDF file of a title: cleaned, with ".pdf".
[[nodiscard]] std::string pdf_file_name(std::string_view title);

// The PDF names of the options' scope (two for both), without `base_name`.
[[nodiscard]] std::vector<std::string> pdf_file_names(const PackageOptions& options, const store::Project& project);

// The names of a package's files apart from its media, each by what it
// holds; a format that is not chosen has none.
struct PackageFileNames {
  std::vector<std::string> pdf;  // the PDF documents, in the order they are made
  std::optional<std::string> ged551;
  std::optional<std::string> ged7;
  std::optional<std::string> html;

  // Every name in writing order: the PDF documents, GEDCOM 5.5.1, GEDCOM 7,
  // the page.
  [[nodiscard]] std::vector<std::string> in_order() const;

  friend bool operator==(const PackageFileNames&, const PackageFileNames&) = default;
};

[[nodiscard]] PackageFileNames package_file_names(const store::Project& project, const PackageOptions& options);

}  // namespace virelda::package
