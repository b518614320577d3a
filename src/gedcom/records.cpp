/*
 * Creates persons, families and media records and writes both halves of the links between them.
 * The linking logic is written once as templates over a finder, so the same steps serve a plain
 * document and a batch. A new record is given its xref first, then inserted, and only then linked,
 * because the link helpers look both ends up again by xref. Arguments are copied to strings where
 * an edit could pull the text from under a view.
 */
#include "gedcom/records.hpp"

#include <algorithm>
#include <iterator>

#include "gedcom/family_walks.hpp"
#include "gedcom/person.hpp"
#include "gedcom/pointers.hpp"
#include "gedcom/record_batch.hpp"
#include "gedcom/record_index.hpp"
#include "gedcom/xref.hpp"

namespace virelda::gedcom {
namespace {

bool has_line(const Node& record, std::string_view tag, std::string_view value) {
  return std::ranges::any_of(record.children,
                             [&](const Node& child) { return child.tag == tag && child.value.view() == value; });
}

// Inserts a level-1 line before the first child whose tag is one of `before`,
// or after the last child when there is none.
void insert_before_first(Node& record, Node line, std::initializer_list<std::string_view> before) {
  // With no matching child this is the end iterator, so the insert below appends.
  auto at = std::ranges::find_if(record.children, [&](const Node& child) {
    return std::ranges::any_of(before, [&](std::string_view tag) { return child.tag == tag; });
  });
  // The level comes from the parent, whatever level the caller gave the line; fix_levels then
  // carries it down the subtree.
  line.level = static_cast<std::uint8_t>(record.level + 1);
  line.fix_levels();
  record.children.insert(at, std::move(line));
}

// How the helpers below find a record: by a scan of the document, or through
// a batch's index.
struct Scan {
  Document& document;
  Record* operator()(std::string_view xref) const { return find_record(document.records, xref); }
};

struct Batch {
  RecordBatch& batch;
  Record* operator()(std::string_view xref) const { return batch.find(xref); }
};

// Appends `tag` `value` to the record carrying `xref` unless it already has it.
template <class Find>
void add_link(const Find& find, std::string_view xref, std::string_view tag, std::string_view value) {
  // A missing record and a link already present both end quietly, so repeating a call adds no
  // second line.
  Record* record = find(xref);
  if (record == nullptr || has_line(**record, tag, value)) return;
  record->edit().add_child(Node(1, tag, value));
}

template <class Find>
void link_child(const Find& find, std::string_view family_view, std::string_view child_view) {
  // The views may point into a line of the tree that is edited below, so both texts are copied
  // first.
  const std::string family(family_view), child(child_view);
  if (Record* record = find(family); record != nullptr && !has_line(**record, "CHIL", child)) {
    Node& node = record->edit();
    auto last_child = std::ranges::find_if(node.children.rbegin(), node.children.rend(),
                                           [](const Node& line) { return line.tag == "CHIL"; });
    if (last_child != node.children.rend()) {
      // base() of a reverse iterator is the place just after the line found: in HUSB, CHIL, CHIL,
      // MARR the last CHIL is at 2 and the new one goes in at 3, before MARR.
      node.children.insert(last_child.base(), Node(static_cast<std::uint8_t>(node.level + 1), "CHIL", child));
    } else {
      insert_before_first(node, Node(1, "CHIL", child), {"MARR"});
    }
  }
  // Runs whether or not the family was found or already had its CHIL, so a half-made link gets
  // completed.
  add_link(find, child, "FAMC", family);
}

template <class Find>
void put_spouse(const Find& find, std::string_view family_view, std::string_view role,
                std::optional<std::string_view> person_view) {
  const std::string family(family_view);
  const std::optional<std::string> person = person_view ? std::optional<std::string>(*person_view) : std::nullopt;
  // Only the exact text "HUSB" selects the husband; everything else ends up as WIFE.
  const std::string_view tag = role == "HUSB" ? "HUSB" : "WIFE";

  Record* record = find(family);
  if (record != nullptr) {
    // The former holder must be read before the role lines are removed, as they are what names
    // them. In a record that is no FAM no FAMS is taken away, though its role lines are still
    // replaced.
    const Node* former = (*record)->tag == "FAM" ? (*record)->child(tag) : nullptr;
    if (former != nullptr) {
      const std::string former_xref(former->value.view());
      // When the new person is also the former holder, their FAMS goes here and add_link below
      // puts it back as the last line.
      if (Record* holder = find(former_xref)) remove_pointers(*holder, "FAMS", family);
    }
    Node& node = record->edit();
    node.remove_children(tag);
    // In a family with WIFE and CHIL, a new HUSB lands between the two: the first CHIL is at 1, so
    // the line is inserted there.
    if (person) insert_before_first(node, Node(1, tag, *person), {"CHIL", "MARR"});
  }
  if (person) add_link(find, *person, "FAMS", family);
}

Node new_family(std::string_view xref) {
  Node family(0, "FAM");
  family.xref = xref;
  return family;
}

}  // namespace

Record& insert_record(Document& document, Node record) {
  record.level = 0;
  record.fix_levels();
  auto& records = document.records;
  const auto same_tag = [&](const Record& r) { return r->tag == record.tag.view(); };
  auto at = records.end();
  if (auto last = std::ranges::find_if(records.rbegin(), records.rend(), same_tag); last != records.rend()) {
    // One past the last record of the tag: in HEAD, INDI, INDI, TRLR a new INDI goes in at 3. A
    // first FAM finds no fellow and also lands at 3, before TRLR.
    at = last.base();
  } else {
    at = std::ranges::find_if(records, [](const Record& r) { return r->tag == "TRLR"; });
  }
  // same_tag reads the tag through a reference to the record, so both searches must be over before
  // this move.
  return *records.insert(at, Record(std::move(record)));
}

bool erase_record(Document& document, std::string_view xref) {
  // Only the record itself goes; lines in other records that point to the xref stay as they are.
  auto at = std::ranges::find_if(document.records, [&](const Record& r) { return r->xref == xref; });
  if (at == document.records.end()) return false;
  document.records.erase(at);
  return true;
}

std::string add_person(Document& document, std::string_view given, std::string_view surname, std::string_view sex) {
  Node person(0, "INDI");
  person.xref = new_xref(document, "I");
  person.add_child(Node(1, "NAME", format_name(given, surname)));
  person.set_child_value("SEX", sex);
  // Copied out now, since the record is moved into the document on the next line.
  std::string xref = person.xref.str();
  insert_record(document, std::move(person));
  return xref;
}

std::string add_family(Document& document) {
  std::string xref = new_xref(document, "F");
  insert_record(document, new_family(xref));
  return xref;
}

std::string add_family(RecordBatch& batch) {
  std::string xref = batch.new_xref("F");
  // The family is not in the document until the batch is finished, but the batch finds it by this
  // xref at once, so spouses and children can be linked before that.
  batch.add(new_family(xref));
  return xref;
}

std::string add_media_record(Document& document, const NewMedia& wanted) {
  const std::string owner(wanted.owner);  // the view may point into the tree we change
  Node media(0, "OBJE");
  media.xref = new_xref(document, "O");
  media.add_child(Node(1, "FILE", wanted.file));
  media.add_child(Node(1, "FORM", wanted.form));
  if (!wanted.title.empty()) media.add_child(Node(1, "TITL", wanted.title));
  if (!wanted.kind.empty()) media.add_child(Node(1, "_KIND", wanted.kind));
  if (wanted.orig) media.add_child(Node(1, "_ORIG", *wanted.orig));
  std::string xref = media.xref.str();
  insert_record(document, std::move(media));

  // Looked up only after the insertion, which may move the records and would leave an earlier
  // pointer dangling.
  if (Record* record = find_record(document.records, owner)) {
    Node link(1, "OBJE", xref);
    if (wanted.primary) link.add_child(Node(2, "_PRIM", "Y"));
    record->edit().add_child(std::move(link));
  }
  return xref;
}

void add_child_to_family(Document& document, std::string_view family, std::string_view child) {
  link_child(Scan{document}, family, child);
}

void add_child_to_family(RecordBatch& batch, std::string_view family, std::string_view child) {
  link_child(Batch{batch}, family, child);
}

void set_spouse(Document& document, std::string_view family, std::string_view role,
                std::optional<std::string_view> person) {
  put_spouse(Scan{document}, family, role, person);
}

void set_spouse(RecordBatch& batch, std::string_view family, std::string_view role,
                std::optional<std::string_view> person) {
  put_spouse(Batch{batch}, family, role, person);
}

std::string parent_family_for(Document& document, std::string_view person_view) {
  const std::string person(person_view);
  {
    // The index borrows the document, which must not change meanwhile, so its scope closes before
    // a family is added. The xref is returned as a copy.
    const RecordIndex records(document);
    const Node* record = records.find_person(person);
    const Node* family = record != nullptr ? birth_family(records, *record) : nullptr;
    if (family != nullptr) return family->xref.str();
  }
  std::string family = add_family(document);
  add_child_to_family(document, family, person);
  return family;
}

std::optional<std::string> find_couple_family(const Document& document, std::string_view a, std::string_view b) {
  return find_couple_family(document.records, a, b);
}

std::optional<std::string> find_couple_family(const std::vector<Record>& records, std::string_view a,
                                              std::string_view b) {
  for (const Record& record : records) {
    if (record->tag != "FAM") continue;
    const Couple couple = couple_of(*record);
    // A family with one spouse missing matches no couple, even when the other is a or b.
    if (!couple.husband || !couple.wife) continue;
    const std::string_view h = *couple.husband, w = *couple.wife;
    if ((h == a && w == b) || (h == b && w == a)) return record->xref.str();
  }
  return std::nullopt;
}

std::string couple_family_for(Document& document, std::string_view person_view,
                              std::optional<std::string_view> partner_view) {
  const std::string person(person_view);
  const std::optional<std::string> partner = partner_view ? std::optional<std::string>(*partner_view) : std::nullopt;
  const Record* record = find_person(document, person);
  // Settled before add_family, because the insertion may move the records and `record` must not be
  // used afterwards. A person not found counts as not a wife and so gets HUSB.
  const bool is_wife = record != nullptr && sex_of(**record) == "F";
  // Without a partner no existing family is searched, so each such call makes a new one.
  if (partner) {
    if (std::optional<std::string> found = find_couple_family(document, person, *partner)) return *found;
  }
  std::string family = add_family(document);
  set_spouse(document, family, is_wife ? "WIFE" : "HUSB", person);
  // For a person @I1@ with SEX F and partner @I2@ the family reads WIFE @I1@, then HUSB @I2@: with
  // no CHIL or MARR yet, the second line is appended.
  if (partner) set_spouse(document, family, is_wife ? "HUSB" : "WIFE", *partner);
  return family;
}

}  // namespace virelda::gedcom
