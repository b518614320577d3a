#pragma once
// Carrying out a prepared merge: the changes the user ticked are written into
// the open tree as one undo step. The tree is first copied beside its file;
// then the persons the other file adds are created with their notes, the new
// families made and the families' links, values and citations applied, the
// matched persons' changes applied, the photos copied, the merge report
// written, and pointers of the created persons that name nothing removed.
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

// What applying a change does is read from its action piece: the change id
// after "{owner}|" (after its last "|" when it does not begin with the
// owner's id), without the "#{n}" that keeps a repeated id unique. So
// "P|_UID#2" is the field path _UID, and "F|CHIL:U:a|b" a child link.
[[nodiscard]] std::string_view action_piece(std::string_view owner, std::string_view change_id);

// The selected ids that are carried out: those of a change of the merge whose
// required changes are carried out too, without the new families that would
// have no member (and, again, what required those).
[[nodiscard]] ChangeIds retained_changes(const MergeSession& session, const ChangeIds& selected);

// What one apply builds up beside the tree.
struct MergeWork {
  ChangeIds chosen;  // the retained ids
  // Incoming person xref -> my xref, for matched persons and the persons this
  // apply created; for the latter also "NEW:{person id}" -> my xref.
  TextMap person_xrefs;
  TextMap copied_sources;  // incoming SOUR xref -> the xref of its copy in my tree
  ChangeIds taken;         // the ids of the changes carried out
  MergeApplyResult result;
};

// Carries out the `selected` changes of `session` on `project` as one undo
// step. The session must be the one prepared for this tree as it is now.
[[nodiscard]] MergeApplyResult apply_merge(store::Project& project, const MergeSession& session,
                                           const ChangeIds& selected);

// The closing steps of an apply: the changes of the matched persons, made
// through `edits`, which is then finished; the photos, a line for each
// retained change that was not carried out (a photo has its own line from the
// photo copying), and the merge report.
void finish_merge(store::Project& project, const MergeSession& session, MergeWork& work, gedcom::RecordBatch& edits);

}  // namespace virelda::merge
