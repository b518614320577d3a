#include "app/inline_edits.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/app_state.hpp"
#include "gedcom/duplicate_families.hpp"
#include "gedcom/media_links.hpp"
#include "gedcom/notes.hpp"

namespace virelda::app {
namespace {

// An EditStep that records an undo step only when the tree really changed,
// so an edit that found nothing to do leaves the history alone. Records the
// edit did not touch are still shared with `before_` and compare by address;
// only the touched ones are compared line by line.
class ChangeStep {
 public:
  explicit ChangeStep(store::Project& project) : project_(project), before_(project.doc), step_(project) {}
  void commit_if_changed() {
    if (project_.doc != before_) step_.commit();
  }

 private:
  store::Project& project_;
  const gedcom::Document before_;
  EditStep step_;
};

bool is_reported(const std::vector<FamilyPair>& reported, std::string_view keep, std::string_view gone) {
  return std::ranges::any_of(reported,
                             [&](const FamilyPair& pair) { return pair.first == keep && pair.second == gone; });
}

}  // namespace

void set_note_text(store::Project& project, std::string_view owner, std::size_t index, std::string_view text) {
  if (gedcom::find_record(project.doc.records, owner) == nullptr) return;
  ChangeStep step(project);
  gedcom::edit_note(project.doc, owner, index, text);
  step.commit_if_changed();
}

std::expected<void, std::string> change_media_phase(store::Project& project, std::string_view obje,
                                                    std::string_view phase) {
  const gedcom::Record* media = gedcom::find_record(project.doc.records, obje);
  if (media == nullptr || (*media)->tag != "OBJE") return std::unexpected(std::string(kMediaNotFound));
  ChangeStep step(project);
  if (!gedcom::assign_media_phase(project.doc, obje, phase)) {
    return std::unexpected(std::string(kUnknownPhase) + std::string(phase));
  }
  step.commit_if_changed();
  return {};
}

void choose_primary_media(store::Project& project, std::string_view owner, std::string_view obje) {
  ChangeStep step(project);
  gedcom::mark_primary_media(project.doc, owner, obje);
  step.commit_if_changed();
}

std::expected<void, std::string> merge_family_pair(store::Project& project, std::string_view keep,
                                                   std::string_view gone) {
  if (!is_reported(gedcom::find_duplicate_families(project.doc), keep, gone)) {
    return std::unexpected(std::string(kNoLongerDuplicate));
  }
  ChangeStep step(project);
  if (!gedcom::merge_family_into(project.doc, keep, gone)) return std::unexpected(std::string(kCannotMergeFamilies));
  step.commit_if_changed();
  return {};
}

std::size_t merge_family_pairs(store::Project& project, std::span<const FamilyPair> pairs) {
  ChangeStep step(project);
  std::size_t merged = 0;
  // The duplicates are searched again only after a merge: a skipped or failed
  // pair leaves the tree, and so the search's answer, as it was.
  std::optional<std::vector<FamilyPair>> reported;
  for (const auto& [keep, gone] : pairs) {
    if (!reported) reported = gedcom::find_duplicate_families(project.doc);
    if (!is_reported(*reported, keep, gone)) continue;
    if (gedcom::merge_family_into(project.doc, keep, gone)) {
      ++merged;
      reported.reset();
    }
  }
  if (merged > 0) step.commit_if_changed();
  return merged;
}

}  // namespace virelda::app
