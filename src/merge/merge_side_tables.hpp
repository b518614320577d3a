#pragma once
// What a change needs at apply time beyond its own fields, kept beside the
// changes and looked up by change id (or, for sources, by incoming xref).

#include <map>
#include <optional>
#include <string>

#include "gedcom/node.hpp"

namespace virelda::merge {

// A source citation to take over: the tag of the fact it hangs under (empty
// for the person itself) and a copy of the incoming SOUR line with its
// sub-lines, so the apply does not depend on the other file staying loaded.
struct TakenCitation {
  std::string fact;
  gedcom::Node line;

  friend bool operator==(const TakenCitation&, const TakenCitation&) = default;
};

struct MergeSideTables {
  // Note change id ("{person id}|NOTE:{n}") -> the full text of that note.
  std::map<std::string, std::string, std::less<>> notes;
  // Family link change id -> the text the relinking works from.
  std::map<std::string, std::string, std::less<>> family_links;
  // Citation change id -> the citation to take over.
  std::map<std::string, TakenCitation, std::less<>> citations;
  // Incoming SOUR xref -> my SOUR xref with the same source key, or none.
  std::map<std::string, std::optional<std::string>, std::less<>> sources;

  friend bool operator==(const MergeSideTables&, const MergeSideTables&) = default;
};

}  // namespace virelda::merge
