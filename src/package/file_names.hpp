#pragma once
// The names of a package's files: the PDF documents, the GEDCOM 5.5.1 and 7
// files and the HTML page, in the order the writer makes them. Titles pass
// through `tr`, so an English user gets English names.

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

// The reports of a package PDF: the kwartierstaat looks up, the parenteel down.
enum class ReportDirection { Up, Down };

// The reports of a scope in their order: up for "ancestors", down for
// "descendants", up then down for "both"; none for the scopes that get the
// alphabetical register instead.
[[nodiscard]] std::vector<ReportDirection> report_directions(std::string_view scope);

// "Kwartierstaat {root}" or "Parenteel {root}".
[[nodiscard]] std::string report_title(ReportDirection direction, std::string_view root);
// "Personenregister" for scope "all", "Gezin van {root}" for "family", else
// the root's name.
[[nodiscard]] std::string register_title(std::string_view scope, std::string_view root);
// The PDF file of a title: cleaned, with ".pdf".
[[nodiscard]] std::string pdf_file_name(std::string_view title);

// The PDF names of the options' scope (two for "both"), without `base_name`.
[[nodiscard]] std::vector<std::string> pdf_file_names(const PackageOptions& options, const store::Project& project);

// Every file the package will hold apart from its media, in writing order.
[[nodiscard]] std::vector<std::string> package_file_names(const store::Project& project, const PackageOptions& options);

}  // namespace virelda::package
