#pragma once
// The photos and documents of the other file's persons against the photos of
// the open tree: what the tree already has (the same bytes, or nearly the
// same image), what is better than what it has, what is new and what cannot
// be found on disk. Nothing is copied here; the apply copies what is ticked.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_ids.hpp"
#include "merge/merge_side_tables.hpp"
#include "merge/merge_stats.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// What the photo comparison reads of the person comparison that ran before.
struct MediaInputs {
  const TextMap& person_ids;     // incoming INDI xref -> person id
  const PersonTargets& targets;  // incoming INDI xref -> where the person goes
};

// Person id -> the photo changes for that person, in the order the media
// records were examined. Counts media_new, media_duplicates and
// media_missing, and puts a PendingMedia for every proposed photo into
// `side.media` under its change id. Brings the tree's fingerprint index up to
// date on the way. Change ids are claimed in `ids`. A photo whose file lies
// outside the other file's folder is proposed unticked, its full path in the
// note. Reports its steps ("Foto's vergelijken…") within the caller's job.
[[nodiscard]] std::map<std::string, std::vector<MergeChange>, std::less<>> compare_media(
    const store::Project& mine, const std::filesystem::path& other_file,
    const std::vector<gedcom::Record>& incoming_records, const MediaInputs& inputs, MergeStats& stats,
    MergeSideTables& side, UniqueIds& ids);

// The name the preview shows for a photo before it is copied:
// "images/family/FAMILY_…_NN.{ext}" for a family photo, else
// "images/{stem}{suffix}NN.{ext}" with the stem of my person `target` is, or
// "images/…{suffix}NN.{ext}" for a person still to be added or without a
// stem. "…" and "NN" stand as they are; the copy picks the real name.
[[nodiscard]] std::string proposed_media_name(const gedcom::Document& mine, const std::optional<PersonTarget>& target,
                                              std::string_view kind, const std::filesystem::path& source);

}  // namespace virelda::merge
