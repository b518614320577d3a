#include "gedcom/notes.hpp"

#include <string>

#include "gedcom/pointers.hpp"
#include "gedcom/record_batch.hpp"
#include "gedcom/records.hpp"
#include "gedcom/xref.hpp"

namespace virelda::gedcom {
namespace {

// The text without trailing white space; leading white space stays, since it
// may indent the first line on purpose.
std::string_view trim_end(std::string_view text) {
  const std::string_view trimmed = trim_unicode(text);
  if (trimmed.empty()) return {};
  return text.substr(0, static_cast<std::size_t>(trimmed.data() + trimmed.size() - text.data()));
}

// The owner's direct NOTE child number `index`, or nullptr.
template <class Owner>
auto* nth_note(Owner& owner, std::size_t index) {
  decltype(&owner.children[0]) found = nullptr;
  for (auto& child : owner.children) {
    if (child.tag != "NOTE") continue;
    if (index-- == 0) return &child;
  }
  return found;
}

void edit_shared_note(Document& document, std::string_view owner, const std::string& target, std::string_view text) {
  if (!text.empty()) {
    if (Record* shared = find_record(document.records, target)) shared->edit().set_text(text);
    return;
  }
  if (Record* record = find_record(document.records, owner)) remove_pointers(*record, "NOTE", target);
  // Any pointer left keeps the shared record: another owner, a second link of
  // this owner, a NOTE under a citation or an event. Only a NOTE record is
  // deleted here, so a note pointing at a person never deletes that person.
  const Record* shared = find_record(document.records, target);
  if (shared == nullptr || (*shared)->tag != "NOTE" || has_pointer_to(document, target, &shared->get())) return;
  erase_record(document, target);
}

Node shared_note(std::string_view xref, std::string_view text) {
  Node note(0, "NOTE");
  note.xref = xref;
  note.set_text(text);
  return note;
}

void add_shared_note(Document& document, std::string_view owner, std::string_view text) {
  const std::string xref = new_xref(document, "N");
  insert_record(document, shared_note(xref, text));
  if (Record* record = find_record(document.records, owner)) record->edit().add_child(Node(1, "NOTE", xref));
}

}  // namespace

void edit_note(Document& document, std::string_view owner_view, std::size_t index, std::string_view raw_text) {
  const std::string owner(owner_view);
  const std::string text(trim_end(raw_text));  // copied: the caller may pass a view into the tree
  Record* record = find_record(document.records, owner);
  // Without an owner a new shared note would be a record that nothing points to.
  if (record == nullptr) return;
  const Node* note = nth_note(**record, index);

  if (note == nullptr) {
    if (!text.empty()) add_shared_note(document, owner, text);
  } else if (note->value.view().starts_with('@')) {
    edit_shared_note(document, owner, note->value.str(), text);
  } else if (!text.empty()) {
    nth_note(record->edit(), index)->set_text(text);
  } else {
    Node& node = record->edit();
    node.children.erase(node.children.begin() + (nth_note(node, index) - node.children.data()));
  }
}

void add_note(RecordBatch& batch, std::string_view owner, std::string_view raw_text) {
  const std::string text(trim_end(raw_text));
  Record* record = batch.find(owner);
  if (record == nullptr || text.empty()) return;
  std::string xref = batch.new_xref("N");
  batch.add(shared_note(xref, text));
  record->edit().add_child(Node(1, "NOTE", std::move(xref)));
}

}  // namespace virelda::gedcom
