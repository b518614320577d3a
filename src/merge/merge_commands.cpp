#include "merge/merge_commands.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.hpp"
#include "gedcom/cleanup.hpp"
#include "gedcom/document.hpp"
#include "merge/comparison_report.hpp"
#include "merge/incoming_file.hpp"
#include "merge/merge_apply_command.hpp"
#include "merge/merge_preparation.hpp"
#include "merge/merge_preview.hpp"
#include "merge/merge_session.hpp"
#include "places/canonical_names.hpp"
#include "places/gazetteer.hpp"

namespace virelda::merge {

namespace {

namespace fs = std::filesystem;
using app::AppState;
using app::Result;

constexpr std::string_view kSameFile = "dat is het bestand dat al open staat";
constexpr std::string_view kUnknownPerson = "onbekende persoon";
constexpr std::string_view kPersonNotFound = "persoon niet gevonden";

// The components of a path as written: empty ones (repeated or trailing
// separators) and "." ones are not counted, except a "." that starts a
// relative path; ".." is an ordinary name. Nothing is looked up on disk.
std::vector<std::string_view> path_components(std::string_view text) {
  std::vector<std::string_view> parts;
  if (text.starts_with('/')) parts.emplace_back("/");
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    if (!part.empty() && (part != "." || (start == 0 && parts.empty()))) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// Whether `other` names the open tree's file, compared as written: letter
// case counts and links are not followed.
bool names_open_file(std::string_view other, const std::optional<fs::path>& open) {
  return open && path_components(other) == path_components(open->native());
}

// The place names of the merge are compared against the gazetteer the
// program was started with, when there is one.
void offer_gazetteer(const AppState& state) {
  places::set_canonical_gazetteer(places::geo_data_dir(state.resource_dir));
}

Result preview_answer(const MergeSession& session) { return app::json(build_merge_preview(session)); }

Result merge_preview(AppState& state, std::string path) {
  offer_gazetteer(state);
  auto read = read_incoming_gedcom(path);
  if (!read) return std::unexpected(std::move(read.error()));
  for (gedcom::Record& record : read->document.records) gedcom::migrate_legacy_values(record);
  std::shared_ptr<MergeSession> session;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    if (names_open_file(path, (*project)->path)) return std::unexpected(std::string(kSameFile));
    session = std::make_shared<MergeSession>(
        prepare_merge(**project, fs::path(std::move(path)), std::move(read->document), std::move(read->warnings), {}));
  }
  Result answer = preview_answer(*session);
  std::shared_ptr<const app::PreparedMerge> replaced;
  {
    std::lock_guard lock(state.pending_merge_mutex);
    replaced = std::exchange(state.pending_merge, std::move(session));
  }
  return answer;  // an earlier merge is freed here, after the lock is released
}

std::shared_ptr<const MergeSession> prepared_merge(AppState& state) {
  std::lock_guard lock(state.pending_merge_mutex);
  return as_merge_session(state.pending_merge);
}

Result merge_resolve(AppState& state, std::string person, std::optional<std::string> choice) {
  offer_gazetteer(state);
  const std::shared_ptr<const MergeSession> started = prepared_merge(state);
  if (!started) return std::unexpected(std::string(app::kNoMergePrepared));
  const auto xref = started->person_ids.find(person);
  if (xref == started->person_ids.end()) return std::unexpected(std::string(kUnknownPerson));
  MatchChoices choices = started->choices;
  choices.insert_or_assign(xref->second, choice.value_or(""));

  std::shared_ptr<MergeSession> session;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    // An answer names a person of this tree or nobody (a new person).
    if (choice && !choice->empty()) {
      const gedcom::Record* chosen = gedcom::find_record((*project)->doc.records, *choice);
      if (!chosen || (*chosen)->tag != "INDI") return std::unexpected(std::string(kPersonNotFound));
    }
    session = std::make_shared<MergeSession>(prepare_merge(**project, started->path, started->incoming, {}, choices));
  }
  Result answer = preview_answer(*session);
  std::shared_ptr<const app::PreparedMerge> replaced;
  {
    std::lock_guard lock(state.pending_merge_mutex);
    // A merge cancelled, applied or replaced meanwhile stays gone: the
    // answer belongs to the merge it was given for.
    if (state.pending_merge != started) return std::unexpected(std::string(app::kNoMergePrepared));
    replaced = std::exchange(state.pending_merge, std::move(session));
  }
  return answer;
}

Result merge_report(AppState& state) {
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  const std::shared_ptr<const MergeSession> session = prepared_merge(state);
  if (!session) return std::unexpected(std::string(app::kNoMergePrepared));
  if (!session->prepared_for(**project)) return std::unexpected(std::string(kMergeOutdated));
  auto written = write_comparison_report(**project, *session);
  if (!written) return std::unexpected(std::move(written.error()));
  return app::json(*written);
}

}  // namespace

std::vector<app::Command> merge_commands() {
  using app::task_command;
  // clang-format off
  return {
      task_command("merge_preview", {"path"}, merge_preview),
      task_command("merge_resolve", {"person", "choice"}, merge_resolve),
      task_command("merge_report", {}, merge_report),
      merge_apply_command(),
  };
  // clang-format on
}

}  // namespace virelda::merge
