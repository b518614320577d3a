#include "app/note_edits.hpp"

#include "app/app_state.hpp"
#include "gedcom/notes.hpp"

namespace virelda::app {

void set_note_text(store::Project& project, std::string_view owner, std::size_t index, std::string_view text) {
  if (gedcom::find_record(project.doc.records, owner) == nullptr) return;
  EditStep step(project);
  gedcom::edit_note(project.doc, owner, index, text);
  step.commit_if_changed();
}

}  // namespace virelda::app
