#pragma once
// Carrying out a prepared merge: the changes the user ticked are written into
// the open tree as one undo step. The tree is first copied beside its file;
// then the persons the other file adds are created with their notes, the new
// families made and the families' links, values and citations applied, the
// matched persons' changes applied, pointers of the created persons that name
// nothing removed, the photos copied and the merge report written. What each
// change does is its action (change_action.hpp).
//
// Nothing here fails: a change that cannot be carried out is counted or named
// in the result's lines, and the apply goes on.

#include <string_view>

#include "gedcom/record_batch.hpp"
#include "merge/merge_apply_result.hpp"
#include "merge/merge_session.hpp"
#include "merge/merge_side_tables.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// The selected ids that are carried out: those of a change of the merge whose
// required changes are carried out too, without the new families that would
// have no member (and, again, what required those).
[[nodiscard]] ChangeIds retained_changes(const MergeSession& session, const ChangeIds& selected);

// What one apply builds up beside the tree.
struct MergeWork {
  ChangeIds chosen;  // the retained ids
  // Incoming person xref -> my xref, for matched persons and the persons this
  // apply created.
  TextMap person_xrefs;
  TextMap created;         // person id of a person this apply created -> its xref
  TextMap copied_sources;  // incoming SOUR xref -> the xref of its copy in my tree
  ChangeIds taken;         // the ids of the changes carried out
  MergeApplyResult result;
  // The tree's records with the persons, notes, families and changes of the
  // merge; the photos come in when the merge is committed.
  gedcom::Document merged;
};

// An apply runs in steps, so that the long ones need not hold the tree's
// lock: `start_merge` and `write_copy_before_merge` read only the session and
// a copy of the tree; `draft_merge` writes the merge into a copy of the tree's
// records; `commit_merge`, under the lock, puts them in place as one undo step
// and copies the photos; `name_changes_left` and the report complete the
// result afterwards.

// The retained changes of `selected`, and how many of the ids were dropped.
[[nodiscard]] MergeWork start_merge(const MergeSession& session, const ChangeIds& selected);

// The tree as it is before the merge, copied beside its file; the copy's path
// goes into the result.
void write_copy_before_merge(const store::Project& tree, MergeWork& work);

// The persons the other file adds, created with their notes; the new families
// made and the families' links, values and citations applied; the matched
// persons' changes applied; pointers of the created persons that name nothing
// removed. All in `work.merged`, which starts as `tree`'s document; `tree`
// itself is not changed.
void draft_merge(const store::Project& tree, const MergeSession& session, MergeWork& work);

// `work.merged` becomes the document of `project`, which must be the tree the
// draft was made from, then the photos are copied: one undo step, or none
// when something throws.
void commit_merge(store::Project& project, const MergeSession& session, MergeWork& work);

// A line for each retained change that was not carried out and has no line
// of its own (a photo has one from the photo copying).
void name_changes_left(const MergeSession& session, MergeWork& work);

// Carries out the `selected` changes of `session` on `project` as one undo
// step, every step in turn, and writes the merge report. The session must be
// the one prepared for this tree as it is now.
[[nodiscard]] MergeApplyResult apply_merge(store::Project& project, const MergeSession& session,
                                           const ChangeIds& selected);

}  // namespace virelda::merge
