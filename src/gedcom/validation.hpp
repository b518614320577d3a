#pragma once
// The checks of a whole tree: dangling pointers, doubtful person data, empty
// and duplicate families, records nobody uses and absolute media paths.
//
// Every finding keeps its Dutch template and the placeholder values beside
// the filled message, so that the application can render it again in the
// user's language without parsing the message.

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::gedcom {

// Placeholder values by key, in the order they are filled.
using IssueArgs = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view kSeverityError = "fout";
inline constexpr std::string_view kSeverityWarning = "waarschuwing";
inline constexpr std::string_view kSeverityInfo = "info";

// Codes of the findings the interface can repair or act on.
inline constexpr std::string_view kCodeAbsolutePath = "abs_path";
inline constexpr std::string_view kCodeUnused = "unused";
inline constexpr std::string_view kCodeDuplicateFamily = "dup_family";

struct Issue {
  // The record concerned, at-signs included; a record without xref is named
  // by its tag in pointer findings and by the empty text elsewhere.
  std::string xref;
  std::string message;  // template_text with every placeholder filled
  IssueArgs args;
  std::string code;      // one of the kCode... words, or empty
  std::string severity;  // one of the kSeverity... words
  // The Dutch template with its {key} placeholders ("template" is a keyword).
  std::string template_text;

  friend bool operator==(const Issue&, const Issue&) = default;
};

// Xrefs of the tree's records, viewing the texts stored in the tree.
using KnownXrefs = std::unordered_set<std::string_view>;

// Both builders fill the message: every "{key}" is replaced by its value,
// argument by argument in list order.
[[nodiscard]] Issue make_issue(std::string code, std::string xref, std::string_view severity,
                               std::string_view template_text, IssueArgs args);
[[nodiscard]] Issue make_plain_issue(std::string_view xref, std::string_view severity, std::string_view template_text,
                                     IssueArgs args);

// All findings for the tree, pointer findings first, then persons, empty
// families, duplicate families, unused records and absolute media paths. The
// tree is only read; a line a rule cannot use is passed over.
[[nodiscard]] std::vector<Issue> check_document(const Document& document);
// The same, with an index over `document` that a caller keeps anyway.
[[nodiscard]] std::vector<Issue> check_document(const Document& document, const RecordIndex& index);

// The pointer check for `line` and every line below it, appended to `issues`
// with `record_id` as their xref.
void check_node(const Node& line, std::string_view record_id, const KnownXrefs& known_xrefs,
                std::vector<Issue>& issues);

}  // namespace virelda::gedcom
