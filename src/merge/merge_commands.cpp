#include "merge/merge_commands.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.hpp"
#include "app/not_found.hpp"
#include "app/tree_copy.hpp"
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

Result preview_answer(const MergeSession& session) {
  return app::Answer::json_text(merge_preview_json(session.findings));
}

// How often a merge is prepared again because the tree changed while it was
// prepared, before the command gives up.
constexpr int kPreparations = 3;

// A copy of the open tree, made under its lock.
std::expected<store::Project, std::string> copy_open_tree(AppState& state) {
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  return app::copy_of_tree(**project);
}

// Prepares a merge on a copy of the open tree, without holding the tree's
// lock, and hands it to `keep` under both locks (the tree's first) when the
// tree is still the one it was prepared for; else prepares it again on the
// tree as it is then. `prepare` answers the merge or an error; `keep` puts it
// in the slot, or refuses. Answers the preview of the merge kept.
template <class Prepare, class Keep>
Result prepare_outside_lock(AppState& state, const Prepare& prepare, const Keep& keep) {
  for (int attempt = 0; attempt < kPreparations; ++attempt) {
    auto copy = copy_open_tree(state);
    if (!copy) return std::unexpected(std::move(copy.error()));
    std::expected<std::shared_ptr<MergeSession>, std::string> session = prepare(*copy);
    if (!session) return std::unexpected(std::move(session.error()));
    Result answer = preview_answer(**session);
    std::shared_ptr<const app::PreparedMerge> replaced;  // freed after the locks are let go
    {
      auto project = app::lock_project(state);
      if (!project) return std::unexpected(project.error());
      if (!(*session)->prepared_for(**project)) continue;
      std::lock_guard lock(state.pending_merge_mutex);
      auto kept = keep(std::move(*session));
      if (!kept) return std::unexpected(std::move(kept.error()));
      replaced = std::move(*kept);
    }
    return answer;
  }
  return std::unexpected(std::string(kMergeOutdated));
}

Result merge_preview(AppState& state, std::string path) {
  offer_gazetteer(state);
  auto read = read_incoming_gedcom(path);
  if (!read) return std::unexpected(std::move(read.error()));
  for (gedcom::Record& record : read->document.records) gedcom::migrate_legacy_values(record);
  const auto prepare = [&](const store::Project& tree) -> std::expected<std::shared_ptr<MergeSession>, std::string> {
    if (names_open_file(path, tree.path)) return std::unexpected(std::string(kSameFile));
    // The other file's records are shared, not copied, with each attempt.
    return std::make_shared<MergeSession>(prepare_merge(tree, fs::path(path), read->document, read->warnings, {}));
  };
  return prepare_outside_lock(state, prepare, [&](std::shared_ptr<MergeSession> session) {
    return std::expected<std::shared_ptr<const app::PreparedMerge>, std::string>(
        std::exchange(state.pending_merge, std::move(session)));
  });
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

  const auto prepare = [&](const store::Project& tree) -> std::expected<std::shared_ptr<MergeSession>, std::string> {
    // An answer names a person of this tree or nobody (a new person).
    if (choice && !choice->empty()) {
      const gedcom::Record* chosen = gedcom::find_record(tree.doc.records, *choice);
      if (!chosen || (*chosen)->tag != "INDI") return std::unexpected(std::string(app::kPersonNotFound));
    }
    return std::make_shared<MergeSession>(prepare_merge(tree, started->path, started->incoming, {}, choices));
  };
  return prepare_outside_lock(state, prepare,
                              [&](std::shared_ptr<MergeSession> session)
                                  -> std::expected<std::shared_ptr<const app::PreparedMerge>, std::string> {
                                // A merge cancelled, applied or replaced meanwhile stays gone: the
                                // answer belongs to the merge it was given for.
                                if (state.pending_merge != started)
                                  return std::unexpected(std::string(app::kNoMergePrepared));
                                return std::exchange(state.pending_merge, std::move(session));
                              });
}

// The prepared merge as it stands, its texts worded in the language of the
// moment: after a change of language the view shows it again without
// comparing again, so the persons chosen by hand stay chosen.
Result merge_current(AppState& state) {
  const std::shared_ptr<const MergeSession> session = prepared_merge(state);
  if (!session) return std::unexpected(std::string(app::kNoMergePrepared));
  return preview_answer(*session);
}

// The report is written from a copy of the tree, without its lock.
Result merge_report(AppState& state) {
  std::shared_ptr<const MergeSession> session;
  store::Project copy;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    session = prepared_merge(state);
    if (!session) return std::unexpected(std::string(app::kNoMergePrepared));
    if (!session->prepared_for(**project)) return std::unexpected(std::string(kMergeOutdated));
    copy = app::copy_of_tree(**project);
  }
  auto written = write_comparison_report(copy, *session);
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
      task_command("merge_current", {}, merge_current),
      task_command("merge_report", {}, merge_report),
      merge_apply_command(),
  };
  // clang-format on
}

}  // namespace virelda::merge
