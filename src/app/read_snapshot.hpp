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
  // `earlier`, a reading of the same tree before it changed, if any: the
  // person list is then made from its list, reading only the persons that
  // changed. It is kept until then.
  explicit ReadSnapshot(const store::Project& project, std::shared_ptr<const ReadSnapshot> earlier = nullptr);
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // The person list's order and search texts, made by the first command that
  // asks; later ones, on any thread, share them.
  [[nodiscard]] const PersonList& person_list() const;

  // The reading whose list the next reading's list is made from: this one
  // once its list is made, else the one this one's would be made from.
  [[nodiscard]] static std::shared_ptr<const ReadSnapshot> list_source(std::shared_ptr<const ReadSnapshot> reading);

  store::Project tree;  // without undo and redo
  gedcom::RecordIndex records{tree.doc};

 private:
  mutable std::once_flag person_list_made_;
  mutable std::unique_ptr<PersonList> person_list_;
  // Both only under `source_mutex_`: asked from under the tree's lock, which
  // never waits for a list being made.
  mutable std::mutex source_mutex_;
  mutable bool list_made_ = false;
  mutable std::shared_ptr<const ReadSnapshot> earlier_;
};

// The reading of the open tree as it is now; "geen bestand geopend" when there
// is none.
[[nodiscard]] std::expected<std::shared_ptr<const ReadSnapshot>, std::string> read_snapshot(AppState& state);

}  // namespace virelda::app
