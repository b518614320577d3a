#include "letters/kin.hpp"

#include <algorithm>
#include <deque>
#include <tuple>
#include <utility>

#include "app/json_answers.hpp"
#include "app/not_found.hpp"

namespace virelda::letters {

namespace {

// The parents of `xref` added to `parents`, so a walk reuses one buffer.
void append_parents(const gedcom::RecordIndex& records, std::string_view xref, std::vector<std::string_view>& parents) {
  const gedcom::Node* person = records.find_person(xref);
  if (person == nullptr) return;
  for (const gedcom::Node& line : person->children) {
    if (line.tag != "FAMC") continue;
    const gedcom::Node* family = records.find_family(line.value.view());
    if (family == nullptr) continue;
    for (std::string_view role : {"HUSB", "WIFE"}) {
      if (const gedcom::Node* parent = family->child(role)) parents.push_back(parent->value.view());
    }
  }
}

struct CommonAncestor {
  std::string_view xref;
  std::uint64_t gen_a = 0;
  std::uint64_t gen_b = 0;
};

// Nearest first. string_view compares its bytes as unsigned, and a text that
// is the start of another comes first.
bool nearer(const CommonAncestor& left, const CommonAncestor& right) {
  auto key = [](const CommonAncestor& c) { return std::tuple(c.gen_a + c.gen_b, std::max(c.gen_a, c.gen_b), c.xref); };
  return key(left) < key(right);
}

// Looked up from the smaller map into the larger.
std::vector<CommonAncestor> common_ancestors(const AncestorMap& map_a, const AncestorMap& map_b) {
  const bool a_smaller = map_a.size() <= map_b.size();
  const AncestorMap& small = a_smaller ? map_a : map_b;
  const AncestorMap& large = a_smaller ? map_b : map_a;
  std::vector<CommonAncestor> common;
  for (const auto& [xref, info] : small) {
    if (auto found = large.find(xref); found != large.end()) {
      const std::uint64_t other = found->second.generation;
      common.push_back({xref, a_smaller ? info.generation : other, a_smaller ? other : info.generation});
    }
  }
  return common;
}

bool at_generation(const AncestorMap& map, std::string_view xref, std::uint64_t generation) {
  auto found = map.find(xref);
  return found != map.end() && found->second.generation == generation;
}

// The first other parent of the ancestor's child in a's line who stands at the
// ancestor's two generations; none when a is the ancestor.
std::optional<std::string_view> spouse_of(const gedcom::RecordIndex& records, const AncestorMap& map_a,
                                          const AncestorMap& map_b, const CommonAncestor& ancestor) {
  const std::optional<std::string_view>& child = map_a.at(ancestor.xref).child;
  if (!child) return std::nullopt;
  for (std::string_view parent : parents_of(records, *child)) {
    if (parent != ancestor.xref && at_generation(map_a, parent, ancestor.gen_a) &&
        at_generation(map_b, parent, ancestor.gen_b)) {
      return parent;
    }
  }
  return std::nullopt;
}

}  // namespace

void to_json(app::json& j, const Relationship& relationship) {
  j = app::json::object();
  j["a"] = relationship.a;
  j["b"] = relationship.b;
  j["ancestor"] = relationship.ancestor;
  j["spouse"] = app::or_null(relationship.spouse);
  j["line_a"] = relationship.line_a;
  j["line_b"] = relationship.line_b;
  j["gen_a"] = relationship.gen_a;
  j["gen_b"] = relationship.gen_b;
  j["others"] = relationship.others;
}

std::vector<std::string_view> parents_of(const gedcom::RecordIndex& records, std::string_view xref) {
  std::vector<std::string_view> parents;
  append_parents(records, xref, parents);
  return parents;
}

AncestorMap ancestor_map(const gedcom::RecordIndex& records, std::string_view xref) {
  struct Entry {
    std::string_view xref;
    std::uint64_t generation;
    std::optional<std::string_view> child;
  };
  AncestorMap map;
  std::vector<std::string_view> parents;
  // First in, first out: a person is first reached by the fewest steps, and
  // only that first entry is kept and expanded. Every parent is queued, even
  // one already entered: dropping the copy when it comes up costs one look-up,
  // as checking before queueing would, and most parents are new.
  std::deque<Entry> queue{{xref, 0, std::nullopt}};
  while (!queue.empty()) {
    const Entry entry = queue.front();
    queue.pop_front();
    if (!map.try_emplace(entry.xref, AncestorInfo{entry.generation, entry.child}).second) continue;
    parents.clear();
    append_parents(records, entry.xref, parents);
    for (std::string_view parent : parents) queue.push_back({parent, entry.generation + 1, entry.xref});
  }
  return map;
}

std::vector<std::string_view> line_from_ancestor(const AncestorMap& map, std::string_view ancestor) {
  std::vector<std::string_view> line;
  auto found = map.find(ancestor);
  if (found == map.end()) return line;
  // Each step goes one generation down, so at most the map's size of steps
  // reach the start person.
  for (std::optional<std::string_view> current = found->second.child; current && line.size() < map.size();) {
    line.push_back(*current);
    auto next = map.find(*current);
    current = next == map.end() ? std::nullopt : next->second.child;
  }
  return line;
}

std::expected<std::optional<Relationship>, std::string> find_relationship(const store::Project& project,
                                                                          const gedcom::RecordIndex& records,
                                                                          std::string_view a, std::string_view b) {
  auto person = [&](std::string_view xref) { return app::tree_person(project, records, xref); };
  auto persons = [&](const std::vector<std::string_view>& xrefs) {
    std::vector<app::TreePerson> line;
    line.reserve(xrefs.size());
    for (std::string_view xref : xrefs) {
      if (std::optional<app::TreePerson> member = person(xref)) line.push_back(std::move(*member));
    }
    return line;
  };
  std::optional<app::TreePerson> person_a = person(a);
  if (!person_a) return std::unexpected(std::string(app::kPersonNotFound));
  std::optional<app::TreePerson> person_b = person(b);
  if (!person_b) return std::unexpected(std::string(app::kPersonNotFound));

  const AncestorMap map_a = ancestor_map(records, a);
  const AncestorMap map_b = ancestor_map(records, b);
  const std::vector<CommonAncestor> common = common_ancestors(map_a, map_b);
  if (common.empty()) return std::nullopt;
  const CommonAncestor chosen = *std::ranges::min_element(common, nearer);
  const std::optional<std::string_view> spouse = spouse_of(records, map_a, map_b, chosen);
  // The spouse stands at the same two generations, so it is one of the ties.
  const auto ties = static_cast<std::uint64_t>(std::ranges::count_if(
      common, [&](const CommonAncestor& c) { return c.gen_a + c.gen_b == chosen.gen_a + chosen.gen_b; }));

  std::optional<app::TreePerson> ancestor = person(chosen.xref);
  if (!ancestor) return std::unexpected(std::string(app::kPersonNotFound));
  Relationship relationship{
      .a = std::move(*person_a),
      .b = std::move(*person_b),
      .ancestor = std::move(*ancestor),
      .spouse = spouse ? person(*spouse) : std::nullopt,
      .line_a = persons(line_from_ancestor(map_a, chosen.xref)),
      .line_b = persons(line_from_ancestor(map_b, chosen.xref)),
      .gen_a = chosen.gen_a,
      .gen_b = chosen.gen_b,
      .others = ties - 1 - (spouse ? 1 : 0),
  };
  return relationship;
}

}  // namespace virelda::letters
