#pragma once
// A parsed GEDCOM file: its level-0 records and how its bytes were laid out.
//
// Records are shared copy-on-write. Copying a Document (as every undo snapshot
// does) copies one pointer per record, not the lines; `Record::edit` gives a
// record a private copy before the first change, so a snapshot never sees an
// edit made after it was taken.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "gedcom/node.hpp"

namespace virelda::gedcom {

class Record {
 public:
  Record() : node_(std::make_shared<Node>()) {}
  Record(Node node) : node_(std::make_shared<Node>(std::move(node))) {}

  const Node& operator*() const noexcept { return *node_; }
  const Node* operator->() const noexcept { return node_.get(); }
  const Node& get() const noexcept { return *node_; }

  // The record for writing: copied first when a snapshot still shares it.
  Node& edit() {
    if (node_.use_count() > 1) node_ = std::make_shared<Node>(*node_);
    lines_ = 0;
    return *node_;
  }
  // Lines in the record, counted once until the next edit(). The undo limits
  // ask for the size of every snapshot; without this each edit would walk the
  // whole tree again.
  [[nodiscard]] std::size_t lines() const {
    if (lines_ == 0) lines_ = node_->count();
    return lines_;
  }
  // True when both handles share one stored record (no copy was made).
  [[nodiscard]] bool shares_with(const Record& other) const noexcept { return node_ == other.node_; }

  friend bool operator==(const Record& a, const Record& b) { return a.node_ == b.node_ || *a.node_ == *b.node_; }

 private:
  std::shared_ptr<Node> node_;
  mutable std::size_t lines_ = 0;  // 0: not counted since the last edit()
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
