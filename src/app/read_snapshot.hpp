#pragma once
// What a reading command works on once the tree's lock is released: a copy of
// the open tree without its history (records are shared copy-on-write, so the
// copy costs one pointer per record, and an edit made meanwhile copies the
// records it changes instead of changing these), with a complete record index
// over it.
//
// The reading is kept until the tree changes, so the look-ups of a person or
// a chart need no pass over the tree, and a long reader (the whole list, the
// checks) never keeps an edit or the status waiting.
//
//   auto reading = read_snapshot(state);      // takes and releases the lock
//   if (!reading) return std::unexpected(reading.error());
//   const ReadSnapshot& tree = **reading;     // read freely, on any thread

#include <expected>
#include <memory>
#include <mutex>
#include <string>

#include "app/app_state.hpp"
#include "app/person_list.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {

struct ReadSnapshot {
  explicit ReadSnapshot(const store::Project& project);
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // The person list's order and search texts, made by the first command that
  // asks; later ones, on any thread, share them.
  [[nodiscard]] const PersonList& person_list() const;

  store::Project tree;  // without undo and redo
  gedcom::RecordIndex records{tree.doc};

 private:
  mutable std::once_flag person_list_made_;
  mutable std::unique_ptr<PersonList> person_list_;
};

// The reading of the open tree as it is now; "geen bestand geopend" when there
// is none.
[[nodiscard]] std::expected<std::shared_ptr<const ReadSnapshot>, std::string> read_snapshot(AppState& state);

}  // namespace virelda::app
