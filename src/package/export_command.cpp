#include "package/export_command.hpp"

#include <optional>
#include <string>
#include <utility>

#include "package/package_plan.hpp"
#include "package/package_writer.hpp"

namespace virelda::package {

namespace {

// The plan of the open tree, made under its lock and let go with it.
std::expected<PlannedPackage, std::string> plan_open_tree(app::AppState& state, const PackageOptions& options) {
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(std::move(project.error()));
  return plan_package(**project, options);
}

std::optional<std::filesystem::path> resource_folder(const app::AppState& state) {
  if (state.resource_dir.empty()) return std::nullopt;
  return state.resource_dir;
}

app::Result export_package(app::AppState& state, PackageOptions options) {
  auto plan = plan_open_tree(state, options);
  if (!plan) return std::unexpected(std::move(plan.error()));
  auto written = write_package(*plan, options, resource_folder(state));
  if (!written) return std::unexpected(std::move(written.error()));
  return app::json(*written);
}

}  // namespace

std::vector<app::Command> export_commands() {
  return {
      app::task_command("export_package", {"options"}, &export_package),
  };
}

}  // namespace virelda::package
