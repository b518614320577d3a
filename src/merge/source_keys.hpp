#pragma once
// Recognising the same source in two trees. The trees know their sources under
// different xrefs and often cite a source as plain text, so a source is known
// by a key made of its folded contents (title, abbreviation, author,
// publication facts, text and notes), and a citation by that key and its
// folded page. A citation the open tree already holds is then not proposed
// again, whatever the xrefs.

#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"

namespace virelda::merge {

// One SOUR citation found in a record.
struct Citation {
  std::string fact;                    // tag of the fact line carrying it; empty for the record itself
  std::string key;                     // source_key of the cited record, or "TEXT:" and the folded citation text
  std::string page;                    // folded full text of the first PAGE line; empty without one
  const gedcom::Node* node = nullptr;  // the SOUR line; its record must outlive the list

  friend bool operator==(const Citation&, const Citation&) = default;
};

// The key of the SOUR record (of any tag, in fact) whose xref is exactly
// `xref`: the folded full texts of its first TITL, ABBR, AUTH, PUBL and TEXT
// lines and its note keys joined with blanks, joined with "|". Empty when no
// record has the xref or all six parts are empty.
[[nodiscard]] std::string source_key(const std::vector<gedcom::Record>& records, std::string_view xref);

// The note part of a source's key: the folded text of each NOTE line of the
// record in order (a pointer NOTE stands for the record it points to, or
// nothing when there is none), texts that fold to nothing left out.
[[nodiscard]] std::vector<std::string> source_note_keys(const std::vector<gedcom::Record>& records,
                                                        const gedcom::Node& source);

// Appends the citation `line` (a SOUR line of a record of `records`) under the
// fact tag `fact`, unless its source has no key: a pointer to no record or to
// one without contents, or a text that folds to nothing.
void collect_citation(const std::vector<gedcom::Record>& records, std::vector<Citation>& citations,
                      std::string_view fact, const gedcom::Node& line);

}  // namespace virelda::merge
