/*
 * Finds relatives by a two-step lookup, from a person's family links to the lines of those
 * families, and repeats such a step breadth-first. The four relatives functions share one lookup
 * and differ in the link followed, the lines taken and whether the person is dropped. Each fits
 * `StepFunction`, so the walk can take any of them without knowing its direction.
 */
#include "package/relatives_walk.hpp"

#include <deque>

#include "package/xref_set.hpp"

namespace virelda::package {

namespace {

enum class Links { Famc, Fams };
enum class Take { Partners, Children };

// The relatives through one kind of the person's family links, `self` left
// out where the step asks for it.
std::vector<std::string> step_through(const gedcom::RecordIndex& records, std::string_view xref, Links links, Take take,
                                      bool leave_out_self) {
  std::vector<std::string> out;
  const gedcom::Node* person = records.find_person(xref);
  if (person == nullptr) return out;
  const std::string_view link_tag = links == Links::Famc ? "FAMC" : "FAMS";
  for (const gedcom::Node& link : person->children) {
    if (link.tag != link_tag) continue;
    const gedcom::Node* family = records.find_family(link.value);
    // A link to a family that is not in the index adds nothing, and the remaining links are still
    // followed.
    if (family == nullptr) continue;
    auto add = [&](std::string_view value) {
      if (!leave_out_self || value != xref) out.emplace_back(value);
    };
    if (take == Take::Partners) {
      for (std::string_view role : {"HUSB", "WIFE"}) {
        if (const gedcom::Node* line = family->child(role)) add(line->value);
      }
    } else {
      for (const gedcom::Node& line : family->children) {
        if (line.tag == "CHIL") add(line.value);
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> parents_of(const gedcom::RecordIndex& records, std::string_view xref) {
  return step_through(records, xref, Links::Famc, Take::Partners, false);
}

// The person is a HUSB or WIFE of these families too, so without the last argument they would be
// listed as their own spouse.
std::vector<std::string> spouses_of(const gedcom::RecordIndex& records, std::string_view xref) {
  return step_through(records, xref, Links::Fams, Take::Partners, true);
}

std::vector<std::string> children_of(const gedcom::RecordIndex& records, std::string_view xref) {
  return step_through(records, xref, Links::Fams, Take::Children, false);
}

std::vector<std::string> siblings_of(const gedcom::RecordIndex& records, std::string_view xref) {
  return step_through(records, xref, Links::Famc, Take::Children, true);
}

std::vector<Reached> walk_relatives(const gedcom::RecordIndex& records, std::string_view root, std::uint64_t limit,
                                    StepFunction step) {
  std::vector<Reached> result;
  XrefSet visited;
  std::deque<Reached> queue;
  queue.push_back({std::string(root), 0});
  while (!queue.empty()) {
    Reached entry = std::move(queue.front());
    queue.pop_front();
    // The same xref can be queued twice before its first visit, for instance a child listed in two
    // families, so this check on removal is what keeps the result free of duplicates. The queue is
    // first in, first out, so the entry that wins has the lowest generation.
    if (!visited.insert(entry.xref).second) continue;
    // With limit 0 the root alone is returned; with limit 2 generations 0 and 1 are expanded and
    // generation 2 is listed but not expanded.
    if (entry.generation < limit) {
      for (std::string& next : step(records, entry.xref)) {
        if (!visited.contains(next)) queue.push_back({std::move(next), entry.generation + 1});
      }
    }
    result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace virelda::package
