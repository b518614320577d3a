/*
 * Makes a package's PDF documents from the planned project. Where `report_directions` gives
 * directions for the scope, each becomes `pdf::ExportOptions`, then report content, then a typeset
 * document; where it gives none, `register_made` sorts the persons, numbers them and puts their
 * entries in one section. `build_package_pdf` and `package_preview_document` share both routes,
 * but the preview makes only the first register entries, counts the printed lines of the rest and
 * runs `pdf::cut_for_preview` before typesetting. Records are borrowed throughout, so the project
 * and the selection must outlive the work.
 */
#include "package/package_pdf.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "base/parallel_ranges.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/person.hpp"
#include "gedcom/record_index.hpp"
#include "pdf/chart_tree.hpp"
#include "pdf/report_builder.hpp"
#include "pdf/report_preview.hpp"

namespace virelda::package {

namespace {

// One person of the register: the sort key, worked out once, and the record,
// borrowed from the plan.
struct RegisterEntry {
  std::string surname_key;
  std::string given_key;
  std::int32_t year = 0;
  // The entry's place among the persons in record order. No two entries share it, so no two keys
  // are equal and the order comes out the same each time, although `std::sort` is not stable.
  std::size_t position = 0;
  const gedcom::Node* person = nullptr;
  gedcom::NameParts name;

  // A tuple of references into this entry, so the sort compares without copying strings; it must
  // not outlive the entry or be kept across a move of it.
  [[nodiscard]] auto key() const { return std::tie(surname_key, given_key, year, position); }
};

// Records without an xref are passed over, so the empty xref (a HUSB line
// without value) finds no one.
const gedcom::Node* record_of(const gedcom::RecordIndex& records, std::string_view xref, std::string_view tag) {
  return xref.empty() ? nullptr : records.find(xref, tag);
}

// Each person's number in the register, by record.
using RegisterNumbers = std::unordered_map<const gedcom::Node*, std::size_t>;

// A name the register gives beside another entry, with the number of that
// person's own entry after it, so that two of one name are told apart:
// "JANSEN Anna (6)".
std::string with_number(std::string name, const RegisterNumbers& numbers, const gedcom::Node& person) {
  const auto number = numbers.find(&person);
  // A person who is not in the register has no entry to point to and keeps the bare name.
  if (number == numbers.end()) return name;
  return name + " (" + std::to_string(number->second) + ")";
}

// "SURNAME given suffix (number)"; empty for no person or one without a name.
std::string listed_person(const gedcom::RecordIndex& records, const RegisterNumbers& numbers, std::string_view xref) {
  const gedcom::Node* person = record_of(records, xref, "INDI");
  if (person == nullptr) return {};
  const gedcom::NameParts name = gedcom::printed_name_parts(*person);
  std::string listed = pdf::listed_name(name.given, name.surname, gedcom::name_suffix(*person));
  // An empty name is returned without a number: callers test for the empty text to fall back to a
  // label or to skip the person, and " (6)" would slip past that test.
  return listed.empty() ? listed : with_number(std::move(listed), numbers, *person);
}

// The given names with the suffix, as the register lists a child; a child
// without given names by the surname, and one without any name as such, so
// that no child is an empty place between two commas.
std::string child_name(const gedcom::Node& child) {
  const gedcom::NameParts name = gedcom::printed_name_parts(child);
  const std::string suffix = gedcom::name_suffix(child);
  std::string listed = pdf::listed_name(name.given, name.given.empty() ? name.surname : "", suffix);
  return listed.empty() ? base::tr("(naamloos)") : listed;
}

std::vector<RegisterEntry> register_order(const store::Project& project) {
  std::vector<RegisterEntry> entries;
  for (const gedcom::Record& record : project.doc.records) {
    if (record->tag != "INDI") continue;
    RegisterEntry entry;
    // This address is also the key in `RegisterNumbers`, so the records must stay where they are
    // until the last entry is made.
    entry.person = &record.get();
    entry.name = gedcom::printed_name_parts(*entry.person);
    entry.surname_key = base::to_lower(entry.name.surname);
    entry.given_key = base::to_lower(entry.name.given);
    // A person without a birth, or with a date that yields no year, keeps year 0 and so comes
    // before namesakes with a known year: of two called Anna Jansen, the undated one stands above
    // the one born in 1872.
    if (const auto birth = gedcom::birth_summary(*entry.person))
      entry.year = gedcom::date_year(birth->date).value_or(0);
    // Read before the push, so the first person gets 0, the second 1; other record types do not
    // count.
    entry.position = entries.size();
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const RegisterEntry& a, const RegisterEntry& b) { return a.key() < b.key(); });
  return entries;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  return fmt::format("{}", fmt::join(parts, separator));
}

// The marriage, children and parents texts of one person, each person named
// with his or her number.
pdf::EntryExtras family_texts(const gedcom::RecordIndex& records, const PackageSelection& selection,
                              const RegisterNumbers& numbers, const gedcom::Node& person) {
  const std::string_view own = person.xref.view();
  std::vector<std::string> marriages;
  std::vector<std::string> children;
  // The children of all these families end up in one list, family after family, while each family
  // adds one marriage item of its own.
  for (const gedcom::Node* family : gedcom::own_families(records, person)) {
    const std::optional<std::string_view> partner = gedcom::partner_in(*family, own);
    // Three cases end in an empty name here: no partner in the family, an xref without an INDI
    // record, and a partner without a name. All three take the label below, whose wording depends
    // on whether the plan noted that a partner of this family stayed behind.
    std::string partner_name = partner ? listed_person(records, numbers, *partner) : std::string();
    if (partner_name.empty())
      partner_name = pdf::missing_partner_label(selection.partners_left_out.contains(family->xref.view()));
    marriages.push_back(
        pdf::marriage_item(std::move(partner_name), pdf::date_place_text(gedcom::event_summary(*family, "MARR"))));
    for (std::string_view child_xref : gedcom::children_in(*family)) {
      const gedcom::Node* child = record_of(records, child_xref, "INDI");
      // A child without a record is skipped, but one without a name is kept, since `child_name`
      // gives it a placeholder text.
      if (child != nullptr) children.push_back(with_number(child_name(*child), numbers, *child));
    }
  }
  std::vector<std::string> parents;
  for (std::string_view parent : gedcom::relatives(records, own, gedcom::Kin::Parents)) {
    if (std::string name = listed_person(records, numbers, parent); !name.empty()) parents.push_back(std::move(name));
  }
  // `entry_lines` looks these keys up by the same spelling. A key renamed here alone would give it
  // an empty text there, and the preview would count too few lines.
  return {{"marriage", joined(marriages, pdf::kMarriageSeparator)},
          {"children", joined(children, ", ")},
          {"parents", joined(parents, base::tr(" en "))}};
}

// What one register entry prints, apart from its number.
struct EntryParts {
  pdf::ChartPerson listed;
  pdf::EntryExtras extras;
};

EntryParts entry_parts(const gedcom::RecordIndex& records, const PackageSelection& selection,
                       const PackageOptions& options, const RegisterNumbers& numbers, const RegisterEntry& entry) {
  const gedcom::Node& person = *entry.person;
  // The plan has already cut a shielded person's record down, so the birth text is used to tell
  // the reader that details are withheld.
  const bool shielded = selection.private_xrefs.contains(person.xref.view());
  return {.listed = {.given = entry.name.given,
                     .surname = entry.name.surname,
                     .suffix = gedcom::name_suffix(person),
                     .birth = shielded ? base::tr("levend — gegevens afgeschermd")
                                       : pdf::date_place_text(gedcom::event_summary(person, "BIRT")),
                     .death = pdf::date_place_text(gedcom::event_summary(person, "DEAT")),
                     .notes = options.notes ? pdf::notes_of(records, person) : std::vector<std::string>(),
                     .photo = std::nullopt,
                     .photo_left_out = std::nullopt},
          .extras = family_texts(records, selection, numbers, person)};
}

// The view points into `extras` and is valid only as long as that is; a key that is not there
// gives an empty text.
std::string_view extra_text(const pdf::EntryExtras& extras, std::string_view key) {
  for (const auto& [name, text] : extras) {
    if (name == key) return text;
  }
  return {};
}

// The lines an entry prints, counted as the preview counts a made one.
double entry_lines(const EntryParts& parts) {
  pdf::EntryTexts texts{.parents = extra_text(parts.extras, "parents"),
                        .birth = parts.listed.birth,
                        .death = parts.listed.death,
                        .marriage = extra_text(parts.extras, "marriage"),
                        .children = extra_text(parts.extras, "children"),
                        .notes = {}};
  texts.notes.assign(parts.listed.notes.begin(), parts.listed.notes.end());
  return pdf::entry_lines(texts);
}

// The register with its first `made` entries made; of the others only the
// lines each would print, in order, for a preview's count of pages. Those
// are worked out on every processor: a register of a large tree is mostly
// such entries.
struct RegisterMade {
  pdf::ReportContent content;
  // Item i belongs to register entry `made` + i, so both halves together cover the whole register
  // in order.
  std::vector<double> lines_left_out;
};

// Entries of the register counted on one piece of the work at least.
constexpr std::size_t kEntriesPerPiece = 2048;

RegisterMade register_made(const store::Project& project, const PackageSelection& selection,
                           const PackageOptions& options, std::size_t made) {
  // Must be built on the same document as the entries: the nodes it finds are looked up in
  // `numbers` by address, and a copy of the document would match none.
  const gedcom::RecordIndex records(project.doc);
  const std::vector<RegisterEntry> entries = register_order(project);
  RegisterNumbers numbers;
  // All numbers are given out before the first entry is made, because an entry can name a partner,
  // parent or child who comes later in the alphabet. They start at 1, as printed.
  for (std::size_t i = 0; i < entries.size(); ++i) numbers.emplace(entries[i].person, i + 1);
  // `register_content` asks for the largest `std::size_t`, which becomes the full count here and
  // leaves nothing to be counted below.
  made = std::min(made, entries.size());
  std::vector<app::json> persons;
  persons.reserve(made);
  for (std::size_t i = 0; i < made; ++i) {
    const EntryParts parts = entry_parts(records, selection, options, numbers, entries[i]);
    persons.push_back(pdf::person_dict(parts.listed, std::to_string(i + 1), parts.extras));
  }
  // Sized beforehand so that each thread writes to its own slots without a lock and the order does
  // not depend on which piece ends first. With 5000 entries and 300 made there are 4700 slots, and
  // slot 0 holds entry 300, the one numbered 301.
  std::vector<double> lines_left_out(entries.size() - made);
  // The counting threads share the index, which only reads once complete.
  if (!lines_left_out.empty()) records.complete();
  base::parallel_ranges(lines_left_out.size(), kEntriesPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      lines_left_out[i] = entry_lines(entry_parts(records, selection, options, numbers, entries[made + i]));
  });
  app::json section = app::json::object();
  // Counts the whole register, not just the entries made, so a shortened preview carries the same
  // heading as the full document.
  section["label"] = base::tr_plural(entries.size(), "{n} persoon, alfabetisch", "{n} personen, alfabetisch");
  section["persons"] = std::move(persons);
  return {.content = {.title = register_title(options.scope, display_name(project.doc.records, options.xref)),
                      .root = {},
                      .generations = {std::move(section)},
                      .chart_pages = {},
                      .map_persons = options.pdf_opts.map ? std::optional(selection.persons) : std::nullopt,
                      .family_photos = options.pdf_opts.family_photos,
                      .text = true,
                      .up = false},
          .lines_left_out = std::move(lines_left_out)};
}

// The report typeset as one progress job, named by its title.
std::expected<PackageDocument, std::string> report_document(const store::Project& project,
                                                            const pdf::ExportOptions& options,
                                                            const std::optional<std::filesystem::path>& resource_folder,
                                                            std::string_view title) {
  const base::ProgressJob job("Rapport opmaken (Typst)…");
  auto content = pdf::report_content(project, options);
  if (!content) return std::unexpected(std::move(content.error()));
  // Copied out before the content is moved into `compile_report`; the finished document reports it
  // further on.
  const std::optional<pdf::CutChart> cut = content->cut_chart;
  auto typeset = pdf::compile_report(project, std::move(*content), resource_folder);
  if (!typeset) return std::unexpected(std::move(typeset.error()));
  return PackageDocument{.document = std::move(typeset->document),
                         .file_name = pdf_file_name(title),
                         .cut_chart = cut,
                         .left_out = std::move(typeset->left_out)};
}

}  // namespace

pdf::ExportOptions package_report_options(const PackageOptions& options, const PackageSelection& selection,
                                          pdf::ReportDirection direction) {
  // A limit of 0 takes the depth the plan's walk reached, and the clamp then applies to either
  // source: 0 with a depth of 14 gives 10, 0 with a depth of 0 gives 1, and a chosen 3 stays 3.
  // The result fits the narrower type it is cast to.
  std::uint64_t generations = options.generations == 0 ? selection.depth : options.generations;
  generations = std::clamp<std::uint64_t>(generations, 1, kMaxPdfGenerations);
  const PdfPart& part = options.pdf_opts;
  // The result holds a pointer to the selection's `partners_left_out`, so it must not be used
  // after `selection` is gone.
  return {.xref = options.xref,
          .direction = direction,
          .generations = static_cast<std::uint32_t>(generations),
          .text = part.text,
          .chart = part.chart,
          .photos = part.photos,
          .notes = options.notes,
          .page_mode = part.page_mode,
          .radial = part.radial,
          .map = part.map,
          .family_photos = part.family_photos,
          .out_path = {},
          .partners_left_out = &selection.partners_left_out};
}

pdf::ReportContent register_content(const store::Project& project, const PackageSelection& selection,
                                    const PackageOptions& options) {
  return register_made(project, selection, options, std::numeric_limits<std::size_t>::max()).content;
}

std::expected<std::vector<PackageDocument>, std::string> build_package_pdf(
    const store::Project& project, const PackageSelection& selection, const PackageOptions& options,
    const std::optional<std::filesystem::path>& resource_folder, bool first_only) {
  std::vector<PackageDocument> documents;
  const std::vector<pdf::ReportDirection> directions = report_directions(options.scope);
  // No directions means that the scope has no single root to report on, so the register is its one
  // document and `first_only` makes no difference.
  if (directions.empty()) {
    pdf::ReportContent content = register_content(project, selection, options);
    // Taken while the content still holds its title; the next statement moves it away.
    std::string name = pdf_file_name(content.title);
    auto typeset = pdf::compile_report(project, std::move(content), resource_folder);
    if (!typeset) return std::unexpected(std::move(typeset.error()));
    documents.push_back({.document = std::move(typeset->document),
                         .file_name = std::move(name),
                         .cut_chart = std::nullopt,
                         .left_out = std::move(typeset->left_out)});
    return documents;
  }
  const std::string root = display_name(project.doc.records, options.xref);
  for (const pdf::ReportDirection direction : directions) {
    auto document = report_document(project, package_report_options(options, selection, direction), resource_folder,
                                    report_title(direction, root));
    // One failed direction fails the whole call, and documents already typeset are discarded with
    // it.
    if (!document) return std::unexpected(std::move(document.error()));
    documents.push_back(std::move(*document));
    if (first_only) break;
  }
  return documents;
}

std::expected<PackagePreviewDocument, std::string> package_preview_document(
    const store::Project& project, const PackageSelection& selection, const PackageOptions& options,
    const std::optional<std::filesystem::path>& resource_folder, std::size_t max_pages) {
  const base::ProgressJob job("Rapport opmaken (Typst)…");
  const std::vector<pdf::ReportDirection> directions = report_directions(options.scope);
  pdf::ReportContent content;
  std::vector<double> lines_left_out;
  // At least one page's worth of entries is made, even when `max_pages` is 0. A report route has
  // no counted entries, so `lines_left_out` stays empty there.
  if (directions.empty()) {
    // Only the entries the pages can hold are made; the others are counted.
    RegisterMade made =
        register_made(project, selection, options, std::max<std::size_t>(max_pages, 1) * pdf::kMaxEntriesPerPage);
    content = std::move(made.content);
    lines_left_out = std::move(made.lines_left_out);
  } else {
    // The first direction is also the one `build_package_pdf` makes with `first_only`, so the
    // preview shows the same document.
    auto report = pdf::report_content(project, package_report_options(options, selection, directions.front()));
    if (!report) return std::unexpected(std::move(report.error()));
    content = std::move(*report);
  }
  // This and the number of map entries are read before the cut, so that they describe the whole
  // document and not the shortened one.
  const std::optional<pdf::CutChart> cut_chart = content.cut_chart;
  const std::size_t map_entries = content.map_persons ? pdf::map_list_entries(project, *content.map_persons) : 0;
  // Has to come after both branches have filled the content and before `compile_report` takes it.
  // An empty result means that nothing was cut.
  const std::optional<pdf::PreviewCut> cut = pdf::cut_for_preview(content, max_pages, map_entries, lines_left_out);
  auto typeset = pdf::compile_report(project, std::move(content), resource_folder);
  if (!typeset) return std::unexpected(std::move(typeset.error()));
  // Without a cut the typeset page count is exact; with one, the estimate starts from the cut and
  // the pages really typeset. It is worked out before the document is moved into the result.
  const std::size_t pages = cut ? pdf::estimated_pages(*cut, typeset->document.pages) : typeset->document.pages;
  return PackagePreviewDocument{
      .document = std::move(typeset->document), .pages = pages, .whole = !cut, .cut_chart = cut_chart};
}

}  // namespace virelda::package
