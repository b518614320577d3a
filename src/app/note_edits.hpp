#pragma once
// A note of a person or family as the editor changes it: one undo step when
// the tree changed.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/json_args.hpp"
#include "store/project.hpp"

namespace virelda::app {

// A note to add to the record `owner`, after the notes it has.
struct NewNote {
  std::string owner;
  std::string text;
};

// {"owner":…,"text":…}, or [owner, text].
[[nodiscard]] bool from_json(const json& j, NewNote& note, std::string& error);

// Sets, clears or adds note `index` of the record `owner`. Nothing happens
// when no record carries `owner`: a new shared note would have nobody to
// belong to.
void set_note_text(store::Project& project, std::string_view owner, std::size_t index, std::string_view text);

// Adds every note, each as its owner's last, all together as one undo step
// that marks the tree changed: what one act of the user wrote is taken back
// at once. Owners that no record carries and empty texts are passed over.
void add_notes(store::Project& project, std::span<const NewNote> notes);

}  // namespace virelda::app
