/*
 * Reads new notes from JSON and writes notes into the project's tree, each writing call as one
 * edit step that is committed only when the tree changed.
 */
#include "app/note_edits.hpp"

#include "app/app_state.hpp"
#include "gedcom/node.hpp"
#include "gedcom/notes.hpp"
#include "gedcom/person.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::app {

bool from_json(const json& j, NewNote& note, std::string& error) {
  return read_record(j, "NewNote", {field("owner", note.owner), field("text", note.text)}, error);
}

void add_notes(store::Project& project, std::span<const NewNote> notes) {
  EditStep step(project);
  for (const NewNote& note : notes) {
    const gedcom::Record* owner = gedcom::find_record(project.doc.records, note.owner);
    if (owner == nullptr || gedcom::trim_unicode(note.text).empty()) continue;
    // The count is taken afresh for each note, since an earlier round may have added one: for an
    // owner with two notes, two new ones get index 2 and then 3.
    gedcom::edit_note(project.doc, note.owner, gedcom::note_children(**owner).size(), note.text);
  }
  step.commit_if_changed();
}

void set_note_text(store::Project& project, std::string_view owner, std::size_t index, std::string_view text) {
  if (gedcom::find_record(project.doc.records, owner) == nullptr) return;
  EditStep step(project);
  gedcom::edit_note(project.doc, owner, index, text);
  step.commit_if_changed();
}

}  // namespace virelda::app
