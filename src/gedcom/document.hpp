#pragma once
// A parsed GEDCOM file: its level-0 records and how its bytes were laid out.
//
// Records are shared copy-on-write. Copying a Document (as every undo snapshot
// does) copies one pointer per record, not the lines; `Record::edit` gives a
// record a private copy before the first change, so a snapshot never sees an
// edit made after it was taken.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "gedcom/node.hpp"

namespace virelda::gedcom {

class Record {
 public:
  Record() : stored_(std::make_shared<Stored>()) {}
  Record(Node node) : stored_(std::make_shared<Stored>(std::move(node))) {}

  const Node& operator*() const noexcept { return stored_->node; }
  const Node* operator->() const noexcept { return &stored_->node; }
  const Node& get() const noexcept { return stored_->node; }

  // The record for writing: copied first when a snapshot still shares it.
  Node& edit() {
    if (stored_.use_count() > 1) stored_ = std::make_shared<Stored>(stored_->node);
    stored_->lines.store(0, std::memory_order_relaxed);
    return stored_->node;
  }
  // Lines in the record, counted once until the next edit(). The count lives
  // with the shared lines, so the tree and all its snapshots share it too: the
  // undo limits ask for the size of every snapshot, and without it each edit
  // would walk the whole tree again.
  [[nodiscard]] std::size_t lines() const {
    std::size_t n = stored_->lines.load(std::memory_order_relaxed);
    if (n == 0) {
      n = stored_->node.count();
      stored_->lines.store(n, std::memory_order_relaxed);
    }
    return n;
  }
  // True when both handles share one stored record (no copy was made).
  [[nodiscard]] bool shares_with(const Record& other) const noexcept { return stored_ == other.stored_; }

  friend bool operator==(const Record& a, const Record& b) {
    return a.stored_ == b.stored_ || a.stored_->node == b.stored_->node;
  }

 private:
  struct Stored {
    Stored() = default;
    explicit Stored(Node n) : node(std::move(n)) {}
    Node node;
    std::atomic<std::size_t> lines{0};  // 0: not counted since the last edit()
  };
  std::shared_ptr<Stored> stored_;
};

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252 };

// The name the user sees: "UTF-8", "UTF-16LE", "UTF-16BE", "windows-1252".
[[nodiscard]] std::string_view encoding_name(TextEncoding encoding);

struct Document {
  std::vector<Record> records;
  TextEncoding encoding = TextEncoding::Utf8;
  bool bom = false;
  bool lf_only = true;
  bool final_newline = true;

  // Lines in all records.
  [[nodiscard]] std::size_t count() const;

  friend bool operator==(const Document&, const Document&) = default;
};

// The first record whose xref equals `xref` exactly, whatever its tag.
[[nodiscard]] const Record* find_record(const std::vector<Record>& records, std::string_view xref);
[[nodiscard]] Record* find_record(std::vector<Record>& records, std::string_view xref);

}  // namespace virelda::gedcom
