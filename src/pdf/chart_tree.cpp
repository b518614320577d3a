#include "pdf/chart_tree.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/person_row.hpp"
#include "base/text_set.hpp"
#include "base/texts.hpp"
#include "gedcom/date.hpp"
#include "gedcom/date_words.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "gedcom/place_text.hpp"
#include "gedcom/record_index.hpp"
#include "media/thumbnails.hpp"
#include "store/media_paths.hpp"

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

// A report is printed and sent on, and a tree received from someone else
// may name any picture of this machine: only a photo inside the tree folder
// goes in. One elsewhere is noted, so that the export can say so; a web
// address names no file at all.
void add_photo(const store::Project& project, const gedcom::RecordIndex& records, const gedcom::Node& person,
               ChartPerson& out) {
  std::optional<std::string> value = app::primary_photo_value(project, records, person);
  if (!value) return;
  const std::optional<std::filesystem::path> inside = store::contained_media_file(project, *value);
  if (!inside) {
    if (!store::is_web_address(*value)) out.photo_left_out = std::move(value);
    return;
  }
  if (!store::media_exists(*inside)) return;
  auto thumbnail = media::make_thumbnail(thumbnail_folder(project), *inside, kChartPhotoSide);
  if (thumbnail) out.photo = std::move(*thumbnail);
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
  gedcom::NameParts name = gedcom::printed_name_parts(*person);
  out.given = std::move(name.given);
  out.surname = std::move(name.surname);
  out.suffix = gedcom::name_suffix(*person);
  if (photos) add_photo(project, records, *person, out);
  if (notes) out.notes = notes_of(records, *person);
  const std::optional<gedcom::EventSummary> birth = gedcom::event_summary(*person, "BIRT");
  const std::optional<gedcom::EventSummary> death = gedcom::event_summary(*person, "DEAT");
  out.birth = date_place_text(birth);
  out.death = date_place_text(death);
  if (birth) out.birth_year = gedcom::date_year(birth->date);
  if (death) out.death_year = gedcom::date_year(death->date);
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
  // The nodes in the order a walk breadth first meets them, which is the
  // order of the printed generations; each with the places of its children
  // in that list, family by family. The tree is put together at the end.
  struct Met {
    ChartNode node;
    const gedcom::Node* record = nullptr;  // only for a person described here
    std::uint32_t left = 0;
    std::vector<std::vector<std::size_t>> children;
  };
  // Whether the budget holds one more node at generation `at`; a budget
  // spent or a line too long ends the walk.
  const auto room_at = [&](std::uint32_t at) {
    if (budget == nullptr || (budget->left > 0 && at <= kMaxChartDepth)) return true;
    budget->exhausted = true;
    return false;
  };
  const auto take_one = [&] {
    if (budget != nullptr) --budget->left;
  };
  if (!room_at(depth)) return std::nullopt;
  std::optional<ChartPerson> root = chart_person(project, records, xref, photos, notes);
  if (!root) return std::nullopt;
  take_one();
  std::vector<Met> met;
  met.push_back(
      {.node = {.person = std::move(*root), .number = std::move(number), .families = {}, .depth = depth, .first = {}},
       .record = record_with_tag(records, xref, "INDI"),
       .left = left,
       .children = {}});
  base::TextMap<std::string> described;  // xref → the number of its entry
  described.emplace(xref, met.front().node.number);

  for (std::size_t i = 0; i < met.size() && !(budget != nullptr && budget->exhausted); ++i) {
    if (met[i].left == 0 || met[i].record == nullptr) continue;
    const gedcom::Node& record = *met[i].record;
    const std::string_view own = record.xref.view();
    std::int32_t counter = 1;
    for (const gedcom::Node* family : gedcom::own_families(records, record)) {
      ChartFamily out;
      out.xref = family->xref.str();
      if (const auto partner = gedcom::partner_in(*family, own))
        out.partner = chart_person(project, records, *partner, photos, notes);
      out.marriage = date_place_text(gedcom::event_summary(*family, "MARR"));
      std::vector<std::size_t> children;
      for (std::string_view child_xref : gedcom::children_in(*family)) {
        const std::uint32_t at = met[i].node.depth + 1;
        if (!room_at(at)) break;
        const auto [entry, first_time] = described.try_emplace(std::string(child_xref));
        // Met again: the name and years suffice to point to the entry.
        std::optional<ChartPerson> child =
            chart_person(project, records, child_xref, first_time && photos, first_time && notes);
        if (!child) {
          if (first_time) described.erase(entry);
          continue;
        }
        take_one();
        Met next{.node = {.person = std::move(*child),
                          .number = met[i].node.number + "." + std::to_string(counter++),
                          .families = {},
                          .depth = at,
                          .first = {}},
                 .record = nullptr,
                 .left = met[i].left - 1,
                 .children = {}};
        if (first_time) {
          entry->second = next.node.number;
          next.record = record_with_tag(records, child_xref, "INDI");
        } else {
          next.node.first = entry->second;
        }
        children.push_back(met.size());
        met.push_back(std::move(next));
      }
      met[i].node.families.push_back(std::move(out));
      met[i].children.push_back(std::move(children));
      if (budget != nullptr && budget->exhausted) break;
    }
  }

  // Children stand later in the list than their parents, so from the end
  // back each node is whole before it joins its parent.
  for (std::size_t i = met.size(); i-- > 0;) {
    for (std::size_t f = 0; f < met[i].children.size(); ++f) {
      std::vector<ChartNode>& into = met[i].node.families[f].children;
      into.reserve(met[i].children[f].size());
      for (const std::size_t child : met[i].children[f]) into.push_back(std::move(met[child].node));
    }
  }
  return std::move(met.front().node);
}

std::string see_entry(std::string_view number) {
  return base::tr_args("zie {nummer}", {{"nummer", std::string(number)}});
}

std::string date_place_text(const std::optional<gedcom::EventSummary>& event) {
  if (!event) return {};
  const std::string date = gedcom::worded_date(event->date);
  const std::string place = gedcom::printed_place(event->place);
  if (!date.empty() && !place.empty()) return date + ", " + place;
  return date.empty() ? place : date;
}

std::string life_years_label(const ChartPerson& person) {
  std::string label = person.birth_year ? std::to_string(*person.birth_year) : std::string();
  if (person.death_year) label += " – " + std::to_string(*person.death_year);
  return label;
}

}  // namespace virelda::pdf
