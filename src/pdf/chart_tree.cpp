#include "pdf/chart_tree.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/person_row.hpp"
#include "gedcom/date.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "gedcom/place_text.hpp"
#include "gedcom/record_index.hpp"
#include "media/thumbnails.hpp"

namespace virelda::pdf {

namespace {

// Records without an xref are passed over, so the empty xref finds none.
const gedcom::Node* record_with_tag(const gedcom::RecordIndex& records, std::string_view xref, std::string_view tag) {
  if (xref.empty()) return nullptr;
  return records.find(xref, tag);
}

// The folder of the tree file; the process's current folder for a tree that
// was never saved or whose path has no parent; empty when even that fails.
std::filesystem::path thumbnail_folder(const store::Project& project) {
  if (project.path && !project.path->empty() && project.path->parent_path() != *project.path) {
    return project.path->parent_path();
  }
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::filesystem::path() : current;
}

std::optional<std::string> photo_of(const store::Project& project, const gedcom::RecordIndex& records,
                                    const gedcom::Node& person) {
  const auto path = app::primary_photo_path(project, records, person);
  if (!path) return std::nullopt;
  auto thumbnail = media::make_thumbnail(thumbnail_folder(project), *path, kChartPhotoSide);
  if (!thumbnail) return std::nullopt;
  return std::move(*thumbnail);
}

// `Records` is anything note_text looks a NOTE record up in.
template <class Records>
std::vector<std::string> trimmed_notes(const Records& records, const gedcom::Node& person) {
  std::vector<std::string> notes;
  for (const gedcom::Node* note : gedcom::note_children(person)) {
    const std::string text = gedcom::note_text(records, *note);
    const std::string_view trimmed = gedcom::trim_unicode(text);
    if (!trimmed.empty()) notes.emplace_back(trimmed);
  }
  return notes;
}

}  // namespace

std::vector<std::string> notes_of(const gedcom::Document& document, const gedcom::Node& person) {
  return trimmed_notes(document, person);
}

std::vector<std::string> notes_of(const gedcom::RecordIndex& records, const gedcom::Node& person) {
  return trimmed_notes(records, person);
}

std::optional<ChartPerson> chart_person(const store::Project& project, std::string_view xref, bool photos, bool notes) {
  const gedcom::RecordIndex records(project.doc);
  return chart_person(project, records, xref, photos, notes);
}

std::optional<ChartPerson> chart_person(const store::Project& project, const gedcom::RecordIndex& records,
                                        std::string_view xref, bool photos, bool notes) {
  const gedcom::Node* person = record_with_tag(records, xref, "INDI");
  if (person == nullptr) return std::nullopt;
  ChartPerson out;
  gedcom::NameParts name = gedcom::name_parts_of(*person);
  out.given = std::move(name.given);
  out.surname = std::move(name.surname);
  out.suffix = gedcom::name_suffix(*person);
  if (photos) out.photo = photo_of(project, records, *person);
  if (notes) out.notes = notes_of(records, *person);
  out.birth = date_place_text(gedcom::event_summary(*person, "BIRT"));
  out.death = date_place_text(gedcom::event_summary(*person, "DEAT"));
  return out;
}

std::optional<ChartNode> build_chart_tree(const store::Project& project, std::string_view xref, std::string number,
                                          std::uint32_t depth, std::uint32_t left, bool photos, bool notes,
                                          ChartBudget* budget) {
  const gedcom::RecordIndex records(project.doc);
  return build_chart_tree(project, records, xref, std::move(number), depth, left, photos, notes, budget);
}

std::optional<ChartNode> build_chart_tree(const store::Project& project, const gedcom::RecordIndex& records,
                                          std::string_view xref, std::string number, std::uint32_t depth,
                                          std::uint32_t left, bool photos, bool notes, ChartBudget* budget) {
  if (budget != nullptr && (budget->left == 0 || depth > kMaxChartDepth)) {
    budget->exhausted = true;
    return std::nullopt;
  }
  std::optional<ChartPerson> person = chart_person(project, records, xref, photos, notes);
  if (!person) return std::nullopt;
  if (budget != nullptr) --budget->left;
  ChartNode node{.person = std::move(*person), .number = std::move(number), .families = {}, .depth = depth};
  const gedcom::Node* record = record_with_tag(records, xref, "INDI");
  if (left == 0 || record == nullptr) return node;

  std::int32_t counter = 1;
  for (const gedcom::Node* family : gedcom::own_families(records, *record)) {
    ChartFamily out;
    out.xref = family->xref.str();
    if (const auto partner = gedcom::partner_in(*family, xref))
      out.partner = chart_person(project, records, *partner, photos, notes);
    for (std::string_view child_xref : gedcom::children_in(*family)) {
      auto child = build_chart_tree(project, records, child_xref, node.number + "." + std::to_string(counter),
                                    depth + 1, left - 1, photos, notes, budget);
      if (budget != nullptr && budget->exhausted) return node;
      if (!child) continue;
      out.children.push_back(std::move(*child));
      ++counter;
    }
    out.marriage = date_place_text(gedcom::event_summary(*family, "MARR"));
    node.families.push_back(std::move(out));
  }
  return node;
}

std::string date_place_text(const std::optional<gedcom::EventSummary>& event) {
  if (!event) return {};
  const std::string place = gedcom::printed_place(event->place);
  if (!event->date.empty() && !place.empty()) return event->date + ", " + place;
  return event->date.empty() ? place : event->date;
}

std::string date_year_text(std::string_view text) {
  const auto year = gedcom::date_year(text.substr(0, text.find(',')));
  return year ? std::to_string(*year) : std::string();
}

std::string life_years_label(const ChartPerson& person) {
  std::string label = date_year_text(person.birth);
  const std::string death = date_year_text(person.death);
  if (!death.empty()) label += " – " + death;
  return label;
}

}  // namespace virelda::pdf
