/*
 * Works out the titles and file names of a package from its options and the tree. The scope
 * chooses the wording, display_name supplies the root person's name, and clean_file_name turns the
 * result into a name a file can carry. package_file_names brings these together for the chosen
 * formats, leaving a format that is switched off without a name. Nothing is written or looked up
 * on disk here.
 */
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
      // The characters above are those Windows forbids in a file name; this adds the control
      // characters, including DEL and U+0080 to U+009F.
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
  // The outer trim removes the joining blank when one part is missing, so a person with only a
  // surname gets no leading blank.
  return std::string(gedcom::trim_unicode(parts.given + " " + parts.surname));
}

std::string clean_file_name(std::string_view title) {
  std::string cleaned;
  cleaned.reserve(title.size());
  for (std::size_t pos = 0; pos < title.size();) {
    const std::size_t start = pos;
    // Whole code points are tested, not bytes: the continuation bytes of ordinary letters can lie
    // between 0x80 and 0x9F and would be taken for control characters. next_code_point moves pos
    // on, so start to pos is the character's own bytes.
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
  // This has to come last, because trimming can use up the whole title: "..." ends as the product
  // name, while "a/b?." becomes "a-b-".
  if (trimmed.empty()) return std::string(base::product::kName);
  return std::string(trimmed);
}

std::string document_title(const PackageOptions& options, const store::Project& project) {
  // A base name given by the user goes before any title made from the scope; one of blanks alone
  // counts as not given.
  if (!gedcom::trim_unicode(options.base_name).empty()) return clean_file_name(options.base_name);
  if (options.scope == PackageScope::All) {
    if (!project.path || project.path->stem().empty()) return std::string(base::product::kName);
    return clean_file_name(base::path_text(project.path->stem()));
  }
  const std::string name = root_name(options, project);
  switch (options.scope) {
    case PackageScope::Ancestors:
      return clean_file_name(base::tr_args("Voorouders {naam}", {{"naam", name}}));
    case PackageScope::Descendants:
      return clean_file_name(base::tr_args("Nakomelingen {naam}", {{"naam", name}}));
    case PackageScope::Both:
      return clean_file_name(base::tr_args("Voorouders en nakomelingen {naam}", {{"naam", name}}));
    case PackageScope::Family:
      return clean_file_name(base::tr_args("Gezin {naam}", {{"naam", name}}));
    // All has returned above and is listed only to complete the switch; Person takes the bare
    // name.
    case PackageScope::All:
    case PackageScope::Person:
      break;
  }
  // When the xref leads to no person the name is empty, and clean_file_name falls back to the
  // product name.
  return clean_file_name(name);
}

std::string report_title(pdf::ReportDirection direction, std::string_view root) {
  std::string title = base::tr(direction == pdf::ReportDirection::Up ? "Kwartierstaat" : "Parenteel");
  title += ' ';
  title += root;
  return title;
}

// The title may still hold characters a file name cannot; pdf_file_name cleans it when a name is
// needed.
std::string register_title(PackageScope scope, std::string_view root) {
  if (scope == PackageScope::All) return base::tr("Personenregister");
  if (scope == PackageScope::Family) return base::tr_args("Gezin van {naam}", {{"naam", root}});
  return std::string(root);
}

// An empty list is a meaningful answer: pdf_file_names then names a single register instead of one
// report per direction. For Both, the order here is also the order of the files.
std::vector<pdf::ReportDirection> report_directions(PackageScope scope) {
  switch (scope) {
    case PackageScope::Ancestors:
      return {pdf::ReportDirection::Up};
    case PackageScope::Descendants:
      return {pdf::ReportDirection::Down};
    case PackageScope::Both:
      return {pdf::ReportDirection::Up, pdf::ReportDirection::Down};
    case PackageScope::All:
    case PackageScope::Person:
    case PackageScope::Family:
      break;
  }
  return {};
}

// The extension is added after cleaning, so shortening a long title cannot cut it off.
std::string pdf_file_name(std::string_view title) { return clean_file_name(title) + ".pdf"; }

std::vector<std::string> pdf_file_names(const PackageOptions& options, const store::Project& project) {
  // The scope All has no root person, so no name is looked up for it.
  const std::string name = options.scope == PackageScope::All ? std::string() : root_name(options, project);
  const std::vector<pdf::ReportDirection> directions = report_directions(options.scope);
  if (directions.empty()) return {pdf_file_name(register_title(options.scope, name))};
  std::vector<std::string> names;
  names.reserve(directions.size());
  for (const pdf::ReportDirection direction : directions) names.push_back(pdf_file_name(report_title(direction, name)));
  return names;
}

std::vector<std::string> PackageFileNames::in_order() const {
  std::vector<std::string> names = pdf;
  // Pointers avoid copying the optionals; the first star reaches the optional, the second its
  // text. The PDF names stay in front.
  for (const std::optional<std::string>* name : {&ged551, &ged7, &html})
    if (*name) names.push_back(**name);
  return names;
}

PackageFileNames package_file_names(const store::Project& project, const PackageOptions& options) {
  PackageFileNames names;
  if (options.pdf) names.pdf = pdf_file_names(options, project);
  // Holds only for a ZIP with no format chosen besides GEDCOM 7. A ZIP with GEDCOM 7 and HTML uses
  // the ordinary name. With no format at all it is true as well, but it is read only when ged7 is
  // set.
  const bool gedzip = options.target == TargetKind::Zip && !options.pdf && !options.ged551 && !options.html;
  if (options.ged551 || options.ged7) {
    // Both GEDCOM files share this title, so the suffix keeps them apart: "X.ged" beside "X
    // (GEDCOM 7).ged".
    const std::string base = document_title(options, project);
    if (options.ged551) names.ged551 = base + ".ged";
    if (options.ged7) names.ged7 = gedzip ? std::string(kGedzipFileName) : base + " (GEDCOM 7).ged";
  }
  if (options.html) names.html = std::string(kHtmlFileName);
  return names;
}

}  // namespace virelda::package
