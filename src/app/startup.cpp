/*
 * Puts the process state together: the resource folder and, when the environment variable names
 * one, an opened project. The shorter overloads fill in one argument, stderr or the variable's
 * text, and call the fuller ones. A failed open is written to the stream and leaves `open_project`
 * empty.
 */
#include "app/startup.hpp"

#include <iostream>

#include "app/hints.hpp"

namespace virelda::app {

std::optional<store::Project> open_at_start(std::optional<std::string_view> value, std::ostream& errors) {
  if (!value) return std::nullopt;
  // An empty value is still an attempt to open something, and its failure is
  // reported like any other.
  auto project = store::open_document(std::filesystem::path(*value));
  if (!project) {
    errors << kOpenVariable << ": " << project.error() << '\n';
    errors.flush();
    return std::nullopt;
  }
  // Moves the project out of the local result, so its records are not copied.
  return std::move(*project);
}

std::optional<store::Project> open_at_start(std::ostream& errors) {
  const std::optional<std::string> value = environment_text(kOpenVariable);
  if (!value) return std::nullopt;
  // The view points into `value`, which outlives the call.
  return open_at_start(std::string_view(*value), errors);
}

std::unique_ptr<AppState> start_app_state(std::filesystem::path resource_dir, std::ostream& errors) {
  auto state = std::make_unique<AppState>();
  state->open_project = open_at_start(errors);
  state->resource_dir = std::move(resource_dir);
  return state;
}

std::unique_ptr<AppState> start_app_state(std::filesystem::path resource_dir) {
  return start_app_state(std::move(resource_dir), std::cerr);
}

}  // namespace virelda::app
