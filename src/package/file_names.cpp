#include "package/file_names.hpp"

#include "base/file_name_limit.hpp"
#include "base/product.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/person.hpp"

namespace virelda::package {

namespace {

bool is_replaced(char32_t c) {
  switch (c) {
    case U'\\':
    case U'/':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
      return true;
    default:
      return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
  }
}

std::string root_name(const PackageOptions& options, const store::Project& project) {
  return display_name(project.doc.records, options.xref);
}

}  // namespace

std::string display_name(const std::vector<gedcom::Record>& records, std::string_view xref) {
  const gedcom::Record* record = gedcom::find_record(records, xref);
  if (record == nullptr || (*record)->tag != "INDI") return {};
  const gedcom::Node* name = (*record)->child("NAME");
  const gedcom::NameParts parts = gedcom::split_name(name == nullptr ? std::string_view() : name->value.view());
  return std::string(gedcom::trim_unicode(parts.given + " " + parts.surname));
}

std::string clean_file_name(std::string_view title) {
  std::string cleaned;
  cleaned.reserve(title.size());
  for (std::size_t pos = 0; pos < title.size();) {
    const std::size_t start = pos;
    const char32_t c = base::next_code_point(title, pos);
    if (is_replaced(c)) {
      cleaned += '-';
    } else {
      cleaned.append(title.substr(start, pos - start));
    }
  }
  std::string_view trimmed = gedcom::trim_unicode(cleaned);
  while (trimmed.ends_with('.')) trimmed.remove_suffix(1);
  // Room is left for what follows the title in a name: " (GEDCOM 7).ged", ".pdf", " (2)".
  trimmed = base::fit_file_name(trimmed);
  if (trimmed.empty()) return std::string(base::product::kName);
  return std::string(trimmed);
}

std::string document_title(const PackageOptions& options, const store::Project& project) {
  if (!gedcom::trim_unicode(options.base_name).empty()) return clean_file_name(options.base_name);
  const std::string& scope = options.scope;
  if (scope == "all") {
    if (!project.path || project.path->stem().empty()) return std::string(base::product::kName);
    return clean_file_name(base::path_text(project.path->stem()));
  }
  const std::string name = root_name(options, project);
  if (scope == "ancestors") return clean_file_name(base::tr_args("Voorouders {naam}", {{"naam", name}}));
  if (scope == "descendants") return clean_file_name(base::tr_args("Nakomelingen {naam}", {{"naam", name}}));
  if (scope == "both") return clean_file_name(base::tr_args("Voorouders en nakomelingen {naam}", {{"naam", name}}));
  if (scope == "family") return clean_file_name(base::tr_args("Gezin {naam}", {{"naam", name}}));
  return clean_file_name(name);
}

std::string report_title(ReportDirection direction, std::string_view root) {
  std::string title = base::tr(direction == ReportDirection::Up ? "Kwartierstaat" : "Parenteel");
  title += ' ';
  title += root;
  return title;
}

std::string register_title(std::string_view scope, std::string_view root) {
  if (scope == "all") return base::tr("Personenregister");
  if (scope == "family") return base::tr_args("Gezin van {naam}", {{"naam", root}});
  return std::string(root);
}

std::vector<ReportDirection> report_directions(std::string_view scope) {
  if (scope == "ancestors") return {ReportDirection::Up};
  if (scope == "descendants") return {ReportDirection::Down};
  if (scope == "both") return {ReportDirection::Up, ReportDirection::Down};
  return {};
}

std::string pdf_file_name(std::string_view title) { return clean_file_name(title) + ".pdf"; }

std::vector<std::string> pdf_file_names(const PackageOptions& options, const store::Project& project) {
  const std::string name = options.scope == "all" ? std::string() : root_name(options, project);
  const std::vector<ReportDirection> directions = report_directions(options.scope);
  if (directions.empty()) return {pdf_file_name(register_title(options.scope, name))};
  std::vector<std::string> names;
  names.reserve(directions.size());
  for (const ReportDirection direction : directions) names.push_back(pdf_file_name(report_title(direction, name)));
  return names;
}

std::vector<std::string> package_file_names(const store::Project& project, const PackageOptions& options) {
  std::vector<std::string> names;
  if (options.pdf) names = pdf_file_names(options, project);
  const bool gedzip = options.target == "zip" && !options.pdf && !options.ged551 && !options.html;
  if (options.ged551 || options.ged7) {
    const std::string base = document_title(options, project);
    if (options.ged551) names.push_back(base + ".ged");
    if (options.ged7) names.push_back(gedzip ? std::string(kGedzipFileName) : base + " (GEDCOM 7).ged");
  }
  if (options.html) names.emplace_back(kHtmlFileName);
  return names;
}

}  // namespace virelda::package
