#include "package/package_commands.hpp"

#include "app/read_snapshot.hpp"
#include "package/package_options.hpp"
#include "package/package_plan.hpp"
#include "package/plan_summary.hpp"

namespace virelda::package {

namespace {

// The plan and its summary, file sizes included, on a reading of the open
// tree, without its lock.
app::Result package_plan_command(app::AppState& state, PackageOptions options) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const store::Project& tree = (*reading)->tree;
  auto plan = plan_package(tree, options);
  if (!plan) return std::unexpected(std::move(plan.error()));
  return app::json(summarize_plan(tree, *plan, options));
}

}  // namespace

std::vector<app::Command> package_commands() {
  return {
      app::task_command("package_plan", {"options"}, &package_plan_command),
  };
}

}  // namespace virelda::package
