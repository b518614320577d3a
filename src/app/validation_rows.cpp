#include "app/validation_rows.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "store/media_paths.hpp"

namespace virelda::app {

namespace {

constexpr std::string_view kMissingTemplate = "{wat} ontbreekt op schijf: {pad}";
constexpr std::string_view kOutsideTemplate = "{wat} staat buiten de map van de stamboom: {pad}";

// The lines of a media record that name a file, in the order they are checked.
struct MediaReference {
  std::string_view tag;
  std::string_view wat;
  std::string_view missing_severity;
};
constexpr std::array<MediaReference, 2> kReferences = {{
    {"FILE", "foto", gedcom::kSeverityWarning},
    // The untouched source of a cropped photo: worth knowing, but the photo
    // itself still shows.
    {"_ORIG", "origineel van een uitsnede", gedcom::kSeverityInfo},
}};

// "../x", "..\x" or "a/../b": a path that climbs out of the tree folder. A
// backslash in the middle ("a\..\b") is left alone, as the Windows program
// that wrote such values did.
bool climbs_out(std::string_view value) {
  return (value.size() >= 3 && (value.starts_with("../") || value.starts_with("..\\"))) ||
         value.find("/../") != std::string_view::npos;
}

// Each medium's first person in file order, by the values of the OBJE lines
// directly under the persons.
std::unordered_map<std::string_view, std::string_view> media_owners(const gedcom::Document& document) {
  std::unordered_map<std::string_view, std::string_view> owners;
  for (const gedcom::Record& record : document.records) {
    if (record->tag != "INDI") continue;
    for (const gedcom::Node& link : record->children) {
      if (link.tag == "OBJE" && link.value.has_value()) owners.try_emplace(link.value.view(), record->xref.view());
    }
  }
  return owners;
}

}  // namespace

void to_json(json& j, const IssueRow& row) {
  j = json{{"code", row.code},         {"xref", row.xref},       {"name", row.name},
           {"severity", row.severity}, {"message", row.message}, {"refs", row.refs}};
}

std::string display_name(const gedcom::Node& person) {
  const gedcom::NameParts parts = gedcom::name_parts_of(person);
  return base::to_upper(parts.surname) + " " + parts.given;
}

std::string display_name(const gedcom::RecordIndex& records, std::string_view xref) {
  const gedcom::Node* record = records.find(xref);
  if (record == nullptr || record->tag != "INDI") return {};
  return display_name(*record);
}

IssueRow media_issue(std::string_view code, std::string_view severity, std::string_view template_text,
                     std::string_view wat, std::string_view value, std::string owner, std::string_view obje,
                     const gedcom::RecordIndex& records) {
  IssueRow row;
  row.code = code;
  row.name = display_name(records, owner);
  row.xref = std::move(owner);
  row.severity = severity;
  const std::string label = base::tr(wat);
  row.message = base::tr_args(template_text, {{"wat", label}, {"pad", value}});
  row.refs.emplace_back(obje);
  return row;
}

std::vector<IssueRow> check_media(const store::Project& project, const gedcom::RecordIndex& records) {
  std::vector<IssueRow> rows;
  const auto owners = media_owners(project.doc);
  const std::filesystem::path base = store::media_base_folder(project);
  for (const gedcom::Record& record : project.doc.records) {
    if (record->tag != "OBJE") continue;
    const std::string_view obje = record->xref.view();
    std::string_view owner = obje;
    // A record without xref cannot be linked, so it has no owner to look up.
    if (record->xref.has_value()) {
      if (const auto it = owners.find(obje); it != owners.end()) owner = it->second;
    }
    for (const MediaReference& reference : kReferences) {
      for (const gedcom::Node& line : record->children) {
        if (line.tag != reference.tag) continue;
        const std::string_view value = gedcom::trim_unicode(line.value.view());
        // A web address names no file on this disk to miss.
        if (value.empty() || store::is_web_address(value)) continue;
        if (!store::media_exists(store::resolve_media_path(base, value))) {
          rows.push_back(media_issue(kCodeMissingMedia, reference.missing_severity, kMissingTemplate, reference.wat,
                                     value, std::string(owner), obje, records));
        } else if (reference.tag == "FILE" && climbs_out(value)) {
          rows.push_back(media_issue(kCodeOutsidePath, gedcom::kSeverityInfo, kOutsideTemplate, reference.wat, value,
                                     std::string(owner), obje, records));
        }
      }
    }
  }
  return rows;
}

std::vector<IssueRow> describe_issues(const std::vector<gedcom::Issue>& issues, const gedcom::RecordIndex& records,
                                      const std::unordered_set<std::string>& missing_media,
                                      std::vector<IssueRow> media_rows) {
  std::vector<IssueRow> rows;
  rows.reserve(issues.size() + media_rows.size());
  for (const gedcom::Issue& issue : issues) {
    if (issue.code == gedcom::kCodeAbsolutePath && missing_media.contains(issue.xref)) continue;
    // Values such as "bron" or "vader" are words of the message, so they are
    // translated with it; tr leaves every other value as it is.
    std::vector<std::string> values;
    values.reserve(issue.args.size());
    for (const auto& [key, value] : issue.args) values.push_back(base::tr(value));
    std::vector<base::TextArg> args;
    args.reserve(issue.args.size());
    for (std::size_t i = 0; i < issue.args.size(); ++i) args.push_back({issue.args[i].first, values[i]});

    IssueRow row;
    row.code = issue.code;
    row.xref = issue.xref;
    row.name = display_name(records, issue.xref);
    row.severity = issue.severity;
    row.message = base::tr_args(issue.template_text, args);
    if (issue.code == gedcom::kCodeDuplicateFamily) {
      for (std::string_view wanted : {"a", "b"}) {
        for (const auto& [key, value] : issue.args) {
          if (key == wanted) {
            row.refs.push_back(value);
            break;
          }
        }
      }
    }
    rows.push_back(std::move(row));
  }
  std::move(media_rows.begin(), media_rows.end(), std::back_inserter(rows));
  return rows;
}

std::vector<IssueRow> validation_rows(const store::Project& project) {
  const gedcom::RecordIndex records(project.doc);
  return validation_rows(project, records);
}

std::vector<IssueRow> validation_rows(const store::Project& project, const gedcom::RecordIndex& records) {
  // The media check runs first so that its missing files can silence the
  // "absolute path" findings of the same media records; its rows still go last.
  std::vector<IssueRow> media = check_media(project, records);
  std::unordered_set<std::string> missing;
  for (const IssueRow& row : media) {
    if (row.code == kCodeMissingMedia) missing.insert(row.refs.begin(), row.refs.end());
  }
  return describe_issues(gedcom::check_document(project.doc, records), records, missing, std::move(media));
}

}  // namespace virelda::app
