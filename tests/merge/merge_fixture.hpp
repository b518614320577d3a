#pragma once
// A prepared merge made by hand for the apply's tests: my tree and the other
// file written as GEDCOM text, and the person and family items, targets and
// side tables filled in by each test, as the preparation would have.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_session.hpp"
#include "store/project.hpp"

namespace virelda::merge::testing {

inline store::Project tree_of(std::string_view text) {
  store::Project project;
  project.doc = gedcom::testing::document_from_text(text);
  return project;
}

// A session prepared for `mine` as it is now, with the other file's records.
inline std::shared_ptr<MergeSession> session_for(const store::Project& mine, std::string_view incoming) {
  auto session = std::make_shared<MergeSession>(mine);
  session->incoming = gedcom::testing::document_from_text(incoming);
  return session;
}

inline MergeChange change(std::string id, ChangeKind kind, ChangeAction action, std::string_view label = "Label",
                          std::string_view before = "", std::string_view after = "",
                          std::vector<std::string> requires_ids = {}) {
  MergeChange made = new_change(std::move(id), kind, std::move(action), label, before, after);
  made.required = std::move(requires_ids);
  return made;
}

inline MergePerson person_item(std::string id, std::string label, std::optional<std::string> mine,
                               std::vector<MergeChange> changes, MatchKind kind = MatchKind::exact) {
  MergePerson person;
  person.id = std::move(id);
  person.label = std::move(label);
  person.mine = std::move(mine);
  person.kind = kind;
  person.changes = std::move(changes);
  return person;
}

// A family of mine, or one the merge may add with these partners.
inline MergeFamily family_item(std::string id, std::string label, std::optional<std::string> mine,
                               std::vector<MergeChange> changes, std::optional<PersonTarget> husband = std::nullopt,
                               std::optional<PersonTarget> wife = std::nullopt) {
  return MergeFamily{std::move(id),      std::move(label),   std::move(mine),
                     std::move(changes), std::move(husband), std::move(wife)};
}

}  // namespace virelda::merge::testing
