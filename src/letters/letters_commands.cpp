/*
 * Connects three named commands to the kinship search, the typesetting and the letter folder. Each
 * handler passes the first error on as its result and otherwise answers JSON. They differ in their
 * hold on the tree: one works on a snapshot, one takes no tree at all, and one keeps the project
 * locked until it returns.
 */
#include "letters/letters_commands.hpp"

#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/note_edits.hpp"
#include "app/read_snapshot.hpp"
#include "letters/ask_request.hpp"
#include "letters/kin.hpp"
#include "letters/letter_document.hpp"
#include "letters/letter_folder.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/typst_engine.hpp"

namespace virelda::letters {

namespace {

// The preview shows the first pages at one pixel per point.
constexpr std::size_t kPreviewPages = 6;
constexpr float kPreviewScale = 1.0F;

app::Result relationship_command(app::AppState& state, std::string a, std::string b) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  auto found = find_relationship((*reading)->tree, (*reading)->records, a, b);
  if (!found) return std::unexpected(std::move(found.error()));
  // Two layers: a failed search has already returned its error, while an empty result is a valid
  // answer and becomes JSON null.
  if (!*found) return nullptr;
  return app::json(**found);
}

app::Result ask_preview_command(app::AppState& state, AskRequest request) {
  auto engine = pdf::find_typst_engine(state.resource_dir);
  if (!engine) return std::unexpected(std::move(engine.error()));
  auto document = letter_document(*engine, request, false);
  if (!document) return std::unexpected(std::move(document.error()));
  auto pages = pdf::render_page_previews(*document, kPreviewPages, kPreviewScale);
  if (!pages) return std::unexpected(std::move(pages.error()));
  return app::json(*pages);
}

// The notes of what was asked go into the tree only with a letter made, under
// the same lock and as one undo step.
app::Result ask_make_command(app::AppState& state, AskRequest request, std::optional<std::vector<app::NewNote>> notes) {
  // The engine is looked up before the lock, so a failure here never makes other users of the
  // project wait.
  auto engine = pdf::find_typst_engine(state.resource_dir);
  if (!engine) return std::unexpected(std::move(engine.error()));
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(std::move(project.error()));
  auto made = make_letter_folder(**project, *engine, request);
  if (!made) return std::unexpected(std::move(made.error()));
  if (notes) app::add_notes(**project, *notes);
  return app::json(*made);
}

}  // namespace

// The argument names stand in the order of the handler's parameters after the state; keep both in
// step when changing either.
std::vector<app::Command> letters_commands() {
  return {
      app::task_command("relationship", {"a", "b"}, &relationship_command),
      app::task_command("ask_preview", {"request"}, &ask_preview_command),
      app::task_command("ask_make", {"request", "notes"}, &ask_make_command),
  };
}

}  // namespace virelda::letters
