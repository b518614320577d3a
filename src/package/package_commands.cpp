#include "package/package_commands.hpp"

#include "package/package_options.hpp"
#include "package/package_plan.hpp"
#include "package/plan_summary.hpp"

namespace virelda::package {

namespace {

// The plan and its summary, file sizes included, under the tree's lock; the
// answer is written after the lock is let go.
app::Result package_plan_command(app::AppState& state, PackageOptions options) {
  PackagePlan summary;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(std::move(project.error()));
    auto plan = plan_package(**project, options);
    if (!plan) return std::unexpected(std::move(plan.error()));
    summary = summarize_plan(**project, *plan, options);
  }
  return app::json(summary);
}

}  // namespace

std::vector<app::Command> package_commands() {
  return {
      app::task_command("package_plan", {"options"}, &package_plan_command),
  };
}

}  // namespace virelda::package
