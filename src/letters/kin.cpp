/*
 * Finds the nearest common ancestor of two persons and the lines that lead down from it. Both are
 * walked upwards, the two walks are intersected, the smallest candidate by nearer() is chosen, and
 * a co-parent is sought beside it. Up to that point the work is done on xref views; only the
 * chosen persons are then looked up for the answer, which to_json writes out.
 */
#include "letters/kin.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/json_answers.hpp"
#include "app/not_found.hpp"
#include "gedcom/family_walks.hpp"

namespace virelda::letters {

namespace {

// One person found in both walks; gen_a and gen_b count the generations up from a and from b, 0
// being the start person.
struct CommonAncestor {
  std::string_view xref;
  std::uint64_t gen_a = 0;
  std::uint64_t gen_b = 0;
};

// Nearest first. string_view compares its bytes as unsigned, and a text that
// is the start of another comes first.
bool nearer(const CommonAncestor& left, const CommonAncestor& right) {
  // Generations 1 and 2 give (3, 2) and come before 2 and 2 with (4, 2). The xref as last part
  // settles full ties, so the choice does not depend on the order of the walks.
  auto key = [](const CommonAncestor& c) { return std::tuple(c.gen_a + c.gen_b, std::max(c.gen_a, c.gen_b), c.xref); };
  return key(left) < key(right);
}

// Looked up from the smaller walk into the larger.
std::vector<CommonAncestor> common_ancestors(const gedcom::Walk& walk_a, const gedcom::Walk& walk_b) {
  // When b's walk is the smaller one, the generations found have to be swapped back, so that gen_a
  // still belongs to a.
  const bool a_smaller = walk_a.size() <= walk_b.size();
  const gedcom::Walk& small = a_smaller ? walk_a : walk_b;
  const gedcom::Walk& large = a_smaller ? walk_b : walk_a;
  std::vector<CommonAncestor> common;
  for (const gedcom::Reached& reached : small.reached()) {
    if (const gedcom::Reached* found = large.find(reached.xref)) {
      const std::uint64_t mine = reached.generation, other = found->generation;
      common.push_back({reached.xref, a_smaller ? mine : other, a_smaller ? other : mine});
    }
  }
  return common;
}

bool at_generation(const gedcom::Walk& walk, std::string_view xref, std::uint64_t generation) {
  const gedcom::Reached* found = walk.find(xref);
  return found != nullptr && found->generation == generation;
}

// The first other parent of the ancestor's child in a's line who stands at the
// ancestor's two generations; none when a is the ancestor.
std::optional<std::string_view> spouse_of(const gedcom::RecordIndex& records, const gedcom::Walk& walk_a,
                                          const gedcom::Walk& walk_b, const CommonAncestor& ancestor) {
  // The find cannot give null, because the ancestor was taken from both walks.
  const std::optional<std::string_view>& child = walk_a.find(ancestor.xref)->via;
  if (!child) return std::nullopt;
  // Both generations must match: for half-siblings who share a father, a's mother is not in b's
  // walk, so there is no spouse.
  for (std::string_view parent : gedcom::relatives(records, *child, gedcom::Kin::Parents)) {
    if (parent != ancestor.xref && at_generation(walk_a, parent, ancestor.gen_a) &&
        at_generation(walk_b, parent, ancestor.gen_b)) {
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

std::expected<std::optional<Relationship>, std::string> find_relationship(const store::Project& project,
                                                                          const gedcom::RecordIndex& records,
                                                                          std::string_view a, std::string_view b) {
  auto person = [&](std::string_view xref) { return app::tree_person(project, records, xref); };
  auto persons = [&](const std::vector<std::string_view>& xrefs) {
    std::vector<app::TreePerson> line;
    line.reserve(xrefs.size());
    // An xref that names no person is left out of the line instead of failing the whole answer.
    for (std::string_view xref : xrefs) {
      if (std::optional<app::TreePerson> member = person(xref)) line.push_back(std::move(*member));
    }
    return line;
  };
  // Both lookups come before the walks, so an unknown xref gives an error and not the empty answer
  // that means unrelated.
  std::optional<app::TreePerson> person_a = person(a);
  if (!person_a) return std::unexpected(std::string(app::kPersonNotFound));
  std::optional<app::TreePerson> person_b = person(b);
  if (!person_b) return std::unexpected(std::string(app::kPersonNotFound));

  const gedcom::Walk walk_a = gedcom::walk_relatives(records, a, gedcom::Kin::Parents);
  const gedcom::Walk walk_b = gedcom::walk_relatives(records, b, gedcom::Kin::Parents);
  const std::vector<CommonAncestor> common = common_ancestors(walk_a, walk_b);
  // This has to come before min_element, whose result is dereferenced and would be the end of an
  // empty list.
  if (common.empty()) return std::nullopt;
  const CommonAncestor chosen = *std::ranges::min_element(common, nearer);
  const std::optional<std::string_view> spouse = spouse_of(records, walk_a, walk_b, chosen);
  // The spouse stands at the same two generations, so it is one of the ties.
  const auto ties = static_cast<std::uint64_t>(std::ranges::count_if(
      common, [&](const CommonAncestor& c) { return c.gen_a + c.gen_b == chosen.gen_a + chosen.gen_b; }));

  std::optional<app::TreePerson> ancestor = person(chosen.xref);
  if (!ancestor) return std::unexpected(std::string(app::kPersonNotFound));
  // First cousins who share both grandparents have two ties at 2 and 2: less the chosen one and
  // the spouse, others is 0. Double first cousins have four ties, so others is 2. The subtraction
  // cannot go below zero, as the chosen ancestor is always among the ties.
  Relationship relationship{
      .a = std::move(*person_a),
      .b = std::move(*person_b),
      .ancestor = std::move(*ancestor),
      .spouse = spouse ? person(*spouse) : std::nullopt,
      .line_a = persons(walk_a.way_back(chosen.xref)),
      .line_b = persons(walk_b.way_back(chosen.xref)),
      .gen_a = chosen.gen_a,
      .gen_b = chosen.gen_b,
      .others = ties - 1 - (spouse ? 1 : 0),
  };
  return relationship;
}

}  // namespace virelda::letters
