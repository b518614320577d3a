#pragma once
// Carrying out the ticked photo changes of a merge: each photo is copied into
// the tree folder ("images", or "images/family" for a family photo), gets an
// OBJE record, and is linked from its person or, for a family photo, from
// every tagged person with that person's rectangle.

#include "merge/merge_apply_result.hpp"
#include "merge/merge_session.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// `chosen`: the change ids retained for applying. `person_xrefs`: incoming
// person xref -> my xref, for matched persons and persons this merge created.
// Adds its lines and counts to `result`; runs within the merge's undo step.
// Every chosen photo gets a line: "+ foto {FILE}" when it was copied, "! foto
// niet overgenomen ({source}): {why}" when not. Answers the change ids of the
// photos copied. Runs as its own progress job, "Foto's kopiëren…".
ChangeIds copy_merge_photos(store::Project& project, const MergeSession& session, const ChangeIds& chosen,
                            const TextMap& person_xrefs, MergeApplyResult& result);

}  // namespace virelda::merge
