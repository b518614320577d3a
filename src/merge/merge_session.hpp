#pragma once
// A prepared merge: the other file, what comparing it with the open tree
// found, and what the apply needs to carry out the changes the user ticks.
// The preview and the comparison report are made from `findings` alone.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/prepared_merge.hpp"
#include "gedcom/document.hpp"
#include "merge/family_comparison.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_side_tables.hpp"
#include "merge/merge_stats.hpp"
#include "merge/person_matching.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// The answer of the commands that would carry out or report a merge prepared
// against another tree, or against this one before it was changed.
inline constexpr std::string_view kMergeOutdated =
    "de stamboom is veranderd sinds de samenvoeging werd voorbereid; vergelijk opnieuw";

struct MergePerson {
  std::string id;        // the person id, the same on every run over the same files
  std::string incoming;  // the incoming xref, with its @ signs; empty without one
  std::string label;
  std::optional<std::string> mine;  // my xref the person is matched to
  std::string mine_label;           // empty without a match, or when `mine` names no person of mine
  MatchKind kind = MatchKind::new_person;
  float score = 0;
  std::vector<std::string> reasons;
  std::vector<MatchCandidate> candidates;
  std::vector<MergeChange> changes;

  friend bool operator==(const MergePerson&, const MergePerson&) = default;
};

// The program of another file whose header names none.
inline constexpr std::string_view kUnknownProgram = "onbekend";

// The label of a kind of record the merge does not take over and has no
// word for; {tag} is the record's tag.
inline constexpr std::string_view kOtherRecords = "records met tag {tag}";
inline constexpr std::string_view kOtherRecord = "record met tag {tag}";

// Top-level records of one tag that the merge does not take over.
struct DroppedTag {
  std::string tag;
  std::uint64_t count = 0;
  std::string label;  // a Dutch template, worded with the tag when shown

  friend bool operator==(const DroppedTag&, const DroppedTag&) = default;
};

// The label in the user's language of the moment.
[[nodiscard]] std::string shown_label(const DroppedTag& dropped);

struct MergeFindings {
  std::string source;  // the other file's path as text
  std::string program;
  std::string encoding;
  std::string ged_version;
  MergeStats stats;
  std::vector<MergePerson> persons;  // sorted by label
  std::vector<MergeFamily> families;
  std::vector<DroppedTag> dropped;
  std::vector<std::string> new_places;       // sorted
  std::vector<store::LoadFinding> warnings;  // of reading the other file, Dutch templates

  friend bool operator==(const MergeFindings&, const MergeFindings&) = default;
};

// The warnings the user reads: those of reading the other file, then, when
// persons could not be matched with certainty, how many; in the user's
// language of the moment.
[[nodiscard]] std::vector<std::string> shown_warnings(const MergeFindings& findings);

// The other file's program, or the word for an unknown one.
[[nodiscard]] std::string shown_program(const MergeFindings& findings);

struct MergeSession : app::PreparedMerge {
  explicit MergeSession(const store::Project& tree) : app::PreparedMerge(tree) {}

  std::filesystem::path path;  // as the command received it
  gedcom::Document incoming;   // in the in-memory 5.5.1 form
  MergeFindings findings;
  MatchChoices choices;
  TextMap person_ids;     // person id -> incoming xref
  PersonTargets targets;  // incoming person xref -> where the person goes
  MergeSideTables side;
};

// The merge in the slot of the application state, or null when it holds none.
[[nodiscard]] inline std::shared_ptr<const MergeSession> as_merge_session(
    const std::shared_ptr<const app::PreparedMerge>& prepared) {
  return std::dynamic_pointer_cast<const MergeSession>(prepared);
}

}  // namespace virelda::merge
