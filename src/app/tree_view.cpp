/*
 * Builds the chart of one person from a record index and writes it as JSON. A single ChartWalk
 * makes the root box, then the ancestors, then the descendants, so all three draw on one box count
 * and a large pedigree leaves less room for descendants. Walks read records through the index and
 * copy what they need into the answer. Overloads without an index build one for that call, and
 * build_tree_view takes both tree and index from a snapshot.
 */
#include "app/tree_view.hpp"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "app/json_answers.hpp"
#include "app/not_found.hpp"
#include "app/person_row.hpp"
#include "app/read_snapshot.hpp"
#include "base/texts.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/person.hpp"
#include "store/media_paths.hpp"

namespace virelda::app {

namespace {

using gedcom::Node;

// Generation g holds the numbers 2^g .. 2^(g+1) - 1; the parents of the last
// generation walked would need 2^32 and more.
static_assert(kMaxAncestorGenerations == 31);

// Empty for a missing event as well as for a date in which date_year finds no year, so the chart
// can't tell the two apart.
std::string year_text(const std::optional<gedcom::EventSummary>& summary) {
  if (!summary) return {};
  const std::optional<std::int32_t> year = gedcom::date_year(summary->date);
  return year ? std::to_string(*year) : std::string();
}

std::string marriage_date(const Node* family) {
  if (family == nullptr) return {};
  auto marriage = gedcom::event_summary(*family, "MARR");
  return marriage ? std::move(marriage->date) : std::string();
}

// For each _PHASE, the first linked photo of that phase whose image is on disk.
std::map<std::string, std::string> phase_photos(const store::Project& project, const gedcom::RecordIndex& records,
                                                const Node& person) {
  std::map<std::string, std::string> photos;
  // Looked up at the first photo that has a free phase, then kept, so persons without such photos
  // skip the work.
  std::optional<std::filesystem::path> base;
  for (const Node& line : person.children) {
    if (line.tag != "OBJE") continue;
    const Node* target = records.find(line.value.view());
    // Passes over links to records that don't exist and photos of a whole family.
    if (target == nullptr || is_family_photo(*target)) continue;
    const std::string_view phase = target->child_value("_PHASE");
    if (phase.empty() || photos.contains(std::string(phase))) continue;
    if (!base) base = store::media_base_folder(project);
    const std::filesystem::path path = store::resolve_media_path(*base, target->child_value("FILE"));
    // A missing file leaves the phase free for a later link.
    if (store::is_image_file(path) && store::media_exists(path)) photos.emplace(phase, base::path_text(path));
  }
  return photos;
}

// One chart's walks, sharing the record look-ups and the count of boxes.
class ChartWalk {
 public:
  ChartWalk(const store::Project& project, const gedcom::RecordIndex& records) : project_(project), records_(records) {}

  // Boxes are counted here alone, and an xref that names no person costs nothing.
  std::optional<TreePerson> box(std::string_view xref) {
    std::optional<TreePerson> person = tree_person(project_, records_, xref);
    if (person) ++boxes_;
    return person;
  }

  // The limit is applied before the 1 is added, so neither the sum nor the cast can overflow. The
  // extra generation is the root's own: `up` 0 walks one generation, `up` 2 walks three, with
  // numbers 1 to 7.
  std::vector<AncestorEntry> ancestors(std::string_view root, std::uint64_t up) {
    up = std::min(up, kMaxAncestorGenerations);
    std::vector<AncestorEntry> entries;
    std::unordered_map<std::uint32_t, std::string_view> placed;  // number -> xref of its entry
    gedcom::walk_pedigree(records_, root, static_cast<std::uint32_t>(up + 1), [&](const gedcom::PedigreePlace& place) {
      if (over_budget()) return gedcom::PedigreeStep::Stop;
      // Compares only with the entries between this place and the root. A person reached through
      // two different lines is therefore listed twice, under two numbers.
      if (on_own_line(placed, place.kekule, place.xref)) return gedcom::PedigreeStep::Pass;
      std::optional<TreePerson> person = box(place.xref);
      if (!person) return gedcom::PedigreeStep::Pass;
      entries.push_back({place.kekule, std::move(*person), marriage_date(place.family)});
      placed.emplace(place.kekule, place.xref);
      return gedcom::PedigreeStep::Take;
    });
    return entries;
  }

  // Callers cap `depth` at kMaxDescendantGenerations, which bounds both the recursion and the
  // length of `line_`. Nothing comes back for a person already on the line or an xref that names
  // no person.
  std::optional<TreeNode> descendants(std::string_view xref, std::uint64_t depth) {
    if (std::find(line_.begin(), line_.end(), xref) != line_.end()) return std::nullopt;
    std::optional<TreePerson> person = box(xref);
    if (!person) return std::nullopt;
    TreeNode node{std::move(*person), {}};
    // The box is made before this test, so a person at the limit still shows, without families.
    if (depth == 0 || over_budget()) return node;
    // Pushed only after the early returns, so each push meets its pop. Once popped, the person may
    // appear again in another branch.
    line_.push_back(xref);
    // The look-up can be dereferenced because box() has just found the same xref.
    for (const Node* family : gedcom::own_families(records_, *records_.find_person(xref)))
      node.families.push_back(family_of(xref, *family, depth));
    line_.pop_back();
    return node;
  }

 private:
  bool over_budget() const { return boxes_ >= kMaxTreeBoxes; }

  // True when `xref` already stands on the line from the root to number k.
  static bool on_own_line(const std::unordered_map<std::uint32_t, std::string_view>& placed, std::uint32_t kekule,
                          std::string_view xref) {
    // Halving a number gives the child's: 13 is checked against 6, 3 and 1. The root has nothing
    // below it, so the loop doesn't run for 1.
    for (std::uint32_t k = kekule / 2; k >= 1; k /= 2) {
      auto found = placed.find(k);
      if (found != placed.end() && found->second == xref) return true;
    }
    return false;
  }

  // Called only with `depth` of at least 1, so `depth - 1` can't wrap around. Children for whom
  // descendants() gives nothing are left out. The count can pass the limit here: with 199,999
  // boxes, a partner makes 200,000 and three children still get bare boxes, ending at 200,003.
  TreeFamily family_of(std::string_view self, const Node& family, std::uint64_t depth) {
    TreeFamily result{family.xref.str(), std::nullopt, marriage_date(&family), {}};
    if (const std::optional<std::string_view> partner = gedcom::partner_in(family, self)) result.spouse = box(*partner);
    for (std::string_view child_xref : gedcom::children_in(family)) {
      if (std::optional<TreeNode> child = descendants(child_xref, depth - 1))
        result.children.push_back(std::move(*child));
    }
    return result;
  }

  // Both references, and the views in `line_`, must outlive the walk.
  const store::Project& project_;
  const gedcom::RecordIndex& records_;
  std::vector<std::string_view> line_;  // the persons from the root down to the node being built
  std::size_t boxes_ = 0;
};

}  // namespace

// An absent suffix drops its key, whereas an absent photo is written as null. `phase_photos`
// starts as an object, so without photos it is {} and not null.
void to_json(json& j, const TreePerson& person) {
  j = json::object();
  j["xref"] = person.xref;
  j["given"] = person.given;
  j["surname"] = person.surname;
  if (!person.suffix.empty()) j["suffix"] = person.suffix;
  j["sex"] = person.sex;
  j["birth"] = person.birth;
  j["death"] = person.death;
  j["photo"] = or_null(person.photo);
  json phases = json::object();
  for (const auto& [phase, path] : person.phase_photos) phases[phase] = path;
  j["phase_photos"] = std::move(phases);
}

void to_json(json& j, const AncestorEntry& entry) {
  j = json::object();
  j["kekule"] = entry.kekule;
  j["person"] = entry.person;
  j["marriage"] = entry.marriage;
}

void to_json(json& j, const TreeFamily& family) {
  j = json::object();
  j["fam"] = family.fam;
  j["spouse"] = or_null(family.spouse);
  j["marriage"] = family.marriage;
  j["children"] = family.children;
}

// Nodes and families write each other in turn, as deep as the walk went.
void to_json(json& j, const TreeNode& node) {
  j = json::object();
  j["person"] = node.person;
  j["families"] = node.families;
}

void to_json(json& j, const TreeView& view) {
  j = json::object();
  j["root"] = view.root;
  j["ancestors"] = view.ancestors;
  j["descendants"] = view.descendants;
}

// Besides reading the record, this looks on disk for phase photos, so each box can cost file
// checks.
std::optional<TreePerson> tree_person(const store::Project& project, const gedcom::RecordIndex& records,
                                      std::string_view xref) {
  const Node* record = records.find_person(xref);
  if (record == nullptr) return std::nullopt;
  TreePerson person;
  person.xref = std::string(xref);
  gedcom::NameParts name = gedcom::name_parts_of(*record);
  person.given = std::move(name.given);
  person.surname = std::move(name.surname);
  person.suffix = gedcom::name_suffix(*record);
  person.sex = gedcom::sex_of(*record);
  person.birth = year_text(gedcom::birth_summary(*record));
  person.death = year_text(gedcom::death_summary(*record));
  person.photo = primary_photo_path(project, records, *record);
  person.phase_photos = phase_photos(project, records, *record);
  return person;
}

// Indexes the document for a single look-up; a caller with several should build one index and pass
// it.
std::optional<TreePerson> tree_person(const store::Project& project, std::string_view xref) {
  const gedcom::RecordIndex records(project.doc);
  return tree_person(project, records, xref);
}

// Starts a walk of its own, with the full box count available.
std::optional<TreeNode> descendant_node(const store::Project& project, const gedcom::RecordIndex& records,
                                        std::string_view xref, std::uint64_t depth) {
  ChartWalk walk(project, records);
  return walk.descendants(xref, std::min(depth, kMaxDescendantGenerations));
}

std::optional<TreeNode> descendant_node(const store::Project& project, std::string_view xref, std::uint64_t depth) {
  const gedcom::RecordIndex records(project.doc);
  return descendant_node(project, records, xref, depth);
}

std::expected<TreeView, std::string> tree_view_of(const store::Project& project, std::string_view xref,
                                                  std::uint64_t up, std::uint64_t down) {
  const gedcom::RecordIndex records(project.doc);
  return tree_view_of(project, records, xref, up, down);
}

std::expected<TreeView, std::string> tree_view_of(const store::Project& project, const gedcom::RecordIndex& records,
                                                  std::string_view xref, std::uint64_t up, std::uint64_t down) {
  ChartWalk walk(project, records);
  // Made first, so an unknown xref fails before any walking. The root is boxed again in both walks
  // and so counts more than once.
  std::optional<TreePerson> root = walk.box(xref);
  if (!root) return std::unexpected(std::string(kPersonNotFound));
  std::vector<AncestorEntry> ancestors = walk.ancestors(xref, up);
  std::optional<TreeNode> descendants = walk.descendants(xref, std::min(down, kMaxDescendantGenerations));
  // Guards the dereference below; `line_` is empty at this point, so a root that was found above
  // is found again.
  if (!descendants) return std::unexpected(std::string(kPersonNotFound));
  return TreeView{std::move(*root), std::move(ancestors), std::move(*descendants)};
}

// `reading` is kept until the walk ends because the tree and index are reached through it. The
// answer owns its strings and can outlive it.
std::expected<TreeView, std::string> build_tree_view(AppState& state, std::string_view xref, std::uint64_t up,
                                                     std::uint64_t down) {
  auto reading = read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  return tree_view_of((*reading)->tree, (*reading)->records, xref, up, down);
}

}  // namespace virelda::app
