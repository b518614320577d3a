#pragma once
// The findings of the checks view. Two sources feed it: the tree's own checks
// (gedcom::check_document), which keep a Dutch template beside each message,
// and the media check here, which asks the disk for every photo the tree
// names. Both become IssueRow values whose message is rendered in the user's
// language at the moment the rows are built.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/json_args.hpp"
#include "gedcom/document.hpp"
#include "gedcom/record_index.hpp"
#include "gedcom/validation.hpp"
#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kCodeMissingMedia = "missing_media";
inline constexpr std::string_view kCodeOutsidePath = "outside_path";

struct IssueRow {
  std::string code;               // "abs_path", "unused", "dup_family", "missing_media", "outside_path" or empty
  std::string xref;               // the record the finding is about
  std::string name;               // display name when that record is a person, else empty
  std::string severity;           // "fout", "waarschuwing" or "info", never translated
  std::string message;            // in the chosen language
  std::vector<std::string> refs;  // records a repair acts on

  friend bool operator==(const IssueRow&, const IssueRow&) = default;
};

void to_json(json& j, const IssueRow& row);

// "SURNAME Given" of the person's first NAME: the surname upper-cased, one
// blank (always, so a lone given name starts with a blank), the given names.
[[nodiscard]] std::string display_name(const gedcom::Node& person);
// The display name when the first record with `xref` is a person, else empty.
[[nodiscard]] std::string display_name(const gedcom::RecordIndex& records, std::string_view xref);

// One media finding: the message is `template_text` with wat = tr(wat) and
// pad = the value as stored, and refs holds the media record.
[[nodiscard]] IssueRow media_issue(std::string_view code, std::string_view severity, std::string_view template_text,
                                   std::string_view wat, std::string_view value, std::string owner,
                                   std::string_view obje, const gedcom::RecordIndex& records);

// For every OBJE record in file order, each FILE and then each _ORIG value
// that names nothing on disk ("missing_media"), and each FILE that exists but
// climbs out of the tree folder ("outside_path"). A row is filed under the
// first person who shows the medium, else under the medium itself. Only reads
// the tree; asks the file system once per non-empty value.
[[nodiscard]] std::vector<IssueRow> check_media(const store::Project& project, const gedcom::RecordIndex& records);

// The tree's findings as rows, in their order, re-rendered in the chosen
// language, followed by `media_rows`. An "abs_path" finding of a medium in
// `missing_media` is left out: that photo is already reported as missing.
[[nodiscard]] std::vector<IssueRow> describe_issues(const std::vector<gedcom::Issue>& issues,
                                                    const gedcom::RecordIndex& records,
                                                    const std::unordered_set<std::string>& missing_media,
                                                    std::vector<IssueRow> media_rows);

// Every finding of the open tree: the tree's own, then the media rows.
[[nodiscard]] std::vector<IssueRow> validation_rows(const store::Project& project);
[[nodiscard]] std::vector<IssueRow> validation_rows(const store::Project& project, const gedcom::RecordIndex& records);

}  // namespace virelda::app
