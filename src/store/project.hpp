#pragma once
// The one open tree and its history: opening a file, a new empty tree, the
// undo and redo stacks and the status the page redraws from.
//
// Snapshots are whole Documents, but records are shared copy-on-write, so a
// snapshot costs one pointer per record; only the records an edit touches are
// ever copied.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "gedcom/document.hpp"
#include "gedcom/reader.hpp"
#include "store/file_fingerprint.hpp"

namespace virelda::store {

struct Snapshot {
  gedcom::Document doc;
  // Lines in `doc`, counted when first needed by the undo limits.
  mutable std::optional<std::size_t> lines;

  [[nodiscard]] std::size_t line_count() const;
};

// A number no tree has had yet.
[[nodiscard]] std::uint64_t next_revision();

// Something found in the file while it was opened that the user is told: a
// Dutch template of the message table and the values of its placeholders.
struct LoadFinding {
  std::string_view text;
  std::vector<std::pair<std::string_view, std::string>> values;
  friend bool operator==(const LoadFinding&, const LoadFinding&) = default;
};

// What the reader did that the file itself did not say: lines it read
// although indented, UTF-8 that the header does not declare, and each run of
// lines it joined to the line before them.
[[nodiscard]] std::vector<LoadFinding> reading_findings(const gedcom::ReadReport& report);
// The finding in the language of the moment.
[[nodiscard]] std::string shown_finding(const LoadFinding& finding);

struct Project {
  gedcom::Document doc;        // GEDCOM 5.5.1 form
  std::vector<Snapshot> undo;  // oldest first
  std::vector<Snapshot> redo;  // oldest first
  std::optional<std::filesystem::path> path;
  // What the file at `path` held when this tree was read from it or last
  // saved to it; a save over it refuses when it holds anything else.
  std::optional<FileFingerprint> on_disk;
  std::size_t migrated = 0;  // old values rewritten at load
  std::size_t ages = 0;      // another program's leftovers found at load
  std::vector<LoadFinding> findings;
  bool dirty = false;
  bool v551 = false;  // read from a 5.5.1 file and not yet saved as GEDCOM 7
  // Changes whenever `doc` may have changed (edits, undo, redo, the header a
  // save stamps) and is never shared by two trees, so that a reading of the
  // tree kept for later commands is never taken for a newer or another one.
  std::uint64_t revision = next_revision();
  // Who this tree is and how often it was changed: a new number at every
  // open and new, and one more for every committed edit, undo and redo. A
  // reading that must not outlive the tree it was made from (a prepared
  // merge) keeps both; saving changes neither.
  std::uint64_t identity = next_revision();
  std::uint64_t edits = 0;
};

// Marks the tree as changed for those who keep readings of it.
inline void touch(Project& project) { project.revision = next_revision(); }

struct Status {
  std::optional<std::string> path;
  std::optional<std::string> file_name;
  bool dirty = false;
  bool can_undo = false;
  bool can_redo = false;
  std::size_t individuals = 0;
  std::size_t families = 0;
  std::size_t media = 0;
  std::string encoding;
  std::size_t migrated = 0;
  std::size_t ages = 0;
  bool v551 = false;
  std::uint64_t revision = 0;         // the tree's: the page keeps what it read of one revision
  std::vector<std::string> findings;  // in the user's language

  friend bool operator==(const Status&, const Status&) = default;
};

inline constexpr std::size_t kMaxUndoSnapshots = 30;
inline constexpr std::size_t kMaxUndoLines = 2'000'000;

// Reads, parses and (for GEDCOM 7) converts one file; touches no shared state.
[[nodiscard]] std::expected<Project, std::string> open_document(const std::filesystem::path& path);
// The document of already-read bytes, as `open_document` builds it.
[[nodiscard]] std::expected<Project, std::string> project_from_bytes(std::string_view bytes);
[[nodiscard]] Project new_project();

void push_undo_snapshot(Project& project);
// Pushes `before`, the tree as it was before an edit that has already been
// made, with the same limits; the edit step of the commands uses it so that a
// refused edit leaves no undo step behind.
void push_undo_snapshot(Project& project, gedcom::Document before);
void undo_step(Project& project);
void redo_step(Project& project);

// How many persons, families and media records a tree holds.
struct RecordCounts {
  std::size_t individuals = 0;
  std::size_t families = 0;
  std::size_t media = 0;
};
[[nodiscard]] RecordCounts count_records(const gedcom::Document& doc);

// The status of the tree, its records counted; the second form takes counts
// kept from before, for a caller that asks often and knows the tree did not
// change since.
[[nodiscard]] Status build_status(const Project& project);
[[nodiscard]] Status build_status(const Project& project, const RecordCounts& counts);
[[nodiscard]] nlohmann::ordered_json serialize_status(const Status& status);

// True when the HEAD.GEDC.VERS value, trimmed, starts with "7".
[[nodiscard]] bool declares_gedcom7(const gedcom::Document& doc);

}  // namespace virelda::store
