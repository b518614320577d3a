/*
 * Gathers what the person editor shows of one person from the tree and turns it into JSON.
 * person_detail looks the person up in a record index and fills the detail part by part, with
 * media_items, parent_families and spouse_families following the links to other records through
 * that same index. The to_json functions then write the result. Nothing here changes the tree, but
 * the index and the node pointers refer to it, so it must stay unchanged while a detail is being
 * built.
 */
#include "app/person_detail.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/json_answers.hpp"
#include "base/texts.hpp"
#include "gedcom/date.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/person.hpp"
#include "store/media_paths.hpp"

namespace virelda::app {

namespace {

using gedcom::Node;

struct EventCaption {
  std::string_view tag;
  std::string_view label;
};
// person_detail makes one entry for each of these, in this order, whether or not the person has
// the event. update_person_fields keeps its own list of the same four tags.
constexpr std::array<EventCaption, 4> kEvents = {{
    {"BIRT", "Geboren"},
    {"CHR", "Gedoopt"},
    {"DEAT", "Overleden"},
    {"BURI", "Begraven"},
}};

// Gives no row both when there is no xref and when the xref names no person, so a broken link in a
// family looks the same to the page as an absent partner.
std::optional<PersonRow> row_of(const store::Project& project, const gedcom::RecordIndex& records,
                                std::optional<std::string_view> xref) {
  if (!xref) return std::nullopt;
  const Node* person = records.find_person(*xref);
  if (person == nullptr) return std::nullopt;
  return person_row(project, records, *person);
}

// Rows of the family's CHIL persons in line order, without `except`.
std::vector<PersonRow> child_rows(const store::Project& project, const gedcom::RecordIndex& records, const Node& family,
                                  std::optional<std::string_view> except) {
  std::vector<PersonRow> rows;
  for (std::string_view xref : gedcom::children_in(family)) {
    // An `except` without a value equals no xref, so spouse_families passes nullopt to keep every
    // child, while parent_families passes the person's own xref to get the siblings.
    if (xref == except) continue;
    if (const Node* child = records.find_person(xref)) rows.push_back(person_row(project, records, *child));
  }
  return rows;
}

// Without an event the caller passes an empty summary, so both keys are still there, holding empty
// texts.
json summary_json(const gedcom::EventSummary& summary) {
  json j = json::object();
  j["date"] = summary.date;
  j["place"] = summary.place;
  return j;
}

}  // namespace

void to_json(json& j, const MediaItem& item) {
  j = json::object();
  j["xref"] = item.xref;
  j["file"] = item.file;
  j["path"] = item.path;
  j["exists"] = item.exists;
  j["title"] = item.title;
  j["kind"] = item.kind;
  j["form"] = item.form;
  j["primary"] = item.primary;
  j["original"] = or_null(item.original);
  j["phase"] = item.phase;
  j["image"] = item.image;
}

void to_json(json& j, const ParentFamily& family) {
  j = json::object();
  j["fam"] = family.fam;
  j["father"] = or_null(family.father);
  j["mother"] = or_null(family.mother);
  j["siblings"] = family.siblings;
  j["birth"] = family.birth;
}

void to_json(json& j, const SpouseFamily& family) {
  j = json::object();
  j["fam"] = family.fam;
  j["spouse"] = or_null(family.spouse);
  j["marriage"] = summary_json(family.marriage);
  j["divorce"] = summary_json(family.divorce);
  j["children"] = family.children;
}

void to_json(json& j, const PersonDetail& detail) {
  j = json::object();
  j["xref"] = detail.xref;
  j["given"] = detail.given;
  j["surname"] = detail.surname;
  if (!detail.suffix.empty()) j["suffix"] = detail.suffix;
  j["nick"] = detail.nick;
  j["sex"] = detail.sex;
  // Starting from an explicit array keeps the key a list even when nothing is added; the same goes
  // for the notes and residences below.
  json events = json::array();
  for (const DetailEvent& event : detail.events) {
    events.push_back({{"tag", event.tag},
                      {"label", event.label},
                      {"date", event.date},
                      {"year", event.year ? json(*event.year) : json(nullptr)},
                      {"place", event.place}});
  }
  j["events"] = std::move(events);
  json notes = json::array();
  for (const DetailNote& note : detail.notes) notes.push_back({{"index", note.index}, {"text", note.text}});
  j["notes"] = std::move(notes);
  j["media"] = json(detail.media);
  j["parents"] = json(detail.parents);
  j["families"] = json(detail.families);
  json residences = json::array();
  for (const DetailResidence& residence : detail.residences) {
    residences.push_back({{"phase", residence.phase}, {"date", residence.date}, {"place", residence.place}});
  }
  j["residences"] = std::move(residences);
  j["raw"] = detail.raw;
}

std::vector<MediaItem> media_items(const store::Project& project, const gedcom::RecordIndex& records,
                                   const gedcom::Node& person) {
  // A _PRIM anywhere, even under a family photo's link, means the user chose;
  // then only the marked links are primary.
  const bool marked = std::any_of(person.children.begin(), person.children.end(),
                                  [](const Node& line) { return line.tag == "OBJE" && line.child("_PRIM"); });
  // Relative or not, each file text below is resolved against this one folder, so it is worked out
  // once before the loop.
  const std::filesystem::path base = store::media_base_folder(project);
  std::vector<MediaItem> items;
  std::size_t link_index = 0;
  for (const Node& line : person.children) {
    if (line.tag != "OBJE") continue;
    const Node* target = records.find(line.value.view());
    if (target != nullptr && is_family_photo(*target)) continue;
    // Family photos were skipped above and do not count, but a link to a missing record does. With
    // an unmarked family photo, a missing record and a portrait, in that order, the missing record
    // takes the first place and the portrait is not primary.
    const bool first = link_index++ == 0;
    if (target == nullptr) continue;  // its place as the first link stays used
    MediaItem item;
    item.xref = line.value.str();
    item.file = std::string(target->child_value("FILE"));
    const std::filesystem::path path = store::resolve_media_path(base, item.file);
    item.path = base::path_text(path);
    item.exists = store::media_exists(path);
    item.title = std::string(target->child_value("TITL"));
    item.kind = std::string(target->child_value("_KIND"));
    item.form = std::string(target->child_value("FORM"));
    // When the only _PRIM stands under a family photo's link, `marked` is true but that link was
    // skipped, so no item in the list is primary.
    item.primary = marked ? line.child("_PRIM") != nullptr : first;
    // `original` is set only when there is an _ORIG line, so the page can tell null, no original,
    // from a path.
    if (const Node* original = target->child("_ORIG")) {
      item.original = base::path_text(store::resolve_media_path(base, original->value.view()));
    }
    item.phase = std::string(target->child_value("_PHASE"));
    item.image = store::is_image_file(path);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<ParentFamily> parent_families(const store::Project& project, const gedcom::RecordIndex& records,
                                          const gedcom::Node& person) {
  std::vector<ParentFamily> families;
  // May be null, in which case no family below is marked as the birth family.
  const Node* birth = gedcom::birth_family(records, person);
  for (const Node* family : gedcom::parent_families(records, person)) {
    const gedcom::Couple couple = gedcom::couple_of(*family);
    // `family == birth` compares addresses, which works because both nodes come from the tree
    // behind the same index. A father or mother who cannot be found becomes an empty optional and
    // the family is still listed.
    families.push_back({family->xref.str(), row_of(project, records, couple.husband),
                        row_of(project, records, couple.wife),
                        child_rows(project, records, *family, person.xref.view()), family == birth});
  }
  return families;
}

std::vector<SpouseFamily> spouse_families(const store::Project& project, const gedcom::RecordIndex& records,
                                          const gedcom::Node& person) {
  std::vector<SpouseFamily> families;
  for (const Node* family : gedcom::own_families(records, person)) {
    // A family without a known partner stays in the list with an empty spouse, so its children are
    // still shown. A missing marriage or divorce becomes a summary with empty texts.
    families.push_back({family->xref.str(), row_of(project, records, gedcom::partner_in(*family, person.xref.view())),
                        gedcom::event_summary(*family, "MARR").value_or(gedcom::EventSummary{}),
                        gedcom::event_summary(*family, "DIV").value_or(gedcom::EventSummary{}),
                        child_rows(project, records, *family, std::nullopt)});
  }
  return families;
}

// Writes the node before its children, which gives the line order of a GEDCOM file. The number
// comes from the node's stored level, not from the depth of the recursion: a node with level 1,
// tag SEX and value F becomes "1 SEX F". Text is appended, so the caller starts with an empty
// string for a fresh rendering.
void render_gedcom_text(std::string& out, const gedcom::Node& node) {
  out += std::to_string(node.level);
  if (node.xref.has_value()) {
    out += ' ';
    out += node.xref.view();
  }
  out += ' ';
  out += node.tag.view();
  if (node.value.has_value()) {
    out += ' ';
    out += node.value.view();
  }
  out += '\n';
  for (const Node& child : node.children) render_gedcom_text(out, child);
}

std::optional<PersonDetail> person_detail(const store::Project& project, std::string_view xref) {
  // Built for this one call. A caller that already has an index for the same tree uses the other
  // overload and saves this work.
  const gedcom::RecordIndex records(project.doc);
  return person_detail(project, records, xref);
}

std::optional<PersonDetail> person_detail(const store::Project& project, const gedcom::RecordIndex& records,
                                          std::string_view xref) {
  const Node* person = records.find_person(xref);
  if (person == nullptr) return std::nullopt;
  PersonDetail detail;
  detail.xref = std::string(xref);
  gedcom::NameParts name = gedcom::name_parts_of(*person);
  detail.given = std::move(name.given);
  detail.surname = std::move(name.surname);
  detail.suffix = gedcom::name_suffix(*person);
  // The nickname is read from under the NAME line, where update_person_fields writes it; a person
  // without a NAME line has an empty one.
  if (const Node* name_line = person->child("NAME")) detail.nick = std::string(name_line->child_value("NICK"));
  detail.sex = gedcom::sex_of(*person);
  for (const EventCaption& caption : kEvents) {
    gedcom::EventSummary summary = gedcom::event_summary(*person, caption.tag).value_or(gedcom::EventSummary{});
    // The year has to be taken before the next statement moves the date text out of the summary.
    const std::optional<std::int32_t> year = gedcom::date_year(summary.date);
    detail.events.push_back({std::string(caption.tag), std::string(caption.label), std::move(summary.date), year,
                             std::move(summary.place)});
  }
  std::size_t index = 0;
  // The index counts along note_children, the same list whose size add_notes uses as the place for
  // a new note: with two notes here they get 0 and 1, and the next one added becomes 2.
  for (const Node* note : gedcom::note_children(*person)) detail.notes.push_back({index++, note_text(records, *note)});
  detail.media = media_items(project, records, *person);
  detail.parents = parent_families(project, records, *person);
  detail.families = spouse_families(project, records, *person);
  for (std::string_view phase : gedcom::kResidencePhases) {
    // Each phase gets an entry even when no residence is found, with empty texts, so the list
    // keeps its fixed length and order.
    gedcom::EventSummary found = gedcom::find_residence(*person, phase).value_or(gedcom::EventSummary{});
    detail.residences.push_back({std::string(phase), std::move(found.date), std::move(found.place)});
  }
  render_gedcom_text(detail.raw, *person);
  return detail;
}

}  // namespace virelda::app
