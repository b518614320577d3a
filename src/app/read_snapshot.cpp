#include "app/read_snapshot.hpp"

#include <utility>

namespace virelda::app {

store::Project copy_without_history(const store::Project& project) {
  store::Project tree;
  tree.doc = project.doc;
  tree.path = project.path;
  tree.migrated = project.migrated;
  tree.ages = project.ages;
  tree.dirty = project.dirty;
  tree.v551 = project.v551;
  tree.revision = project.revision;
  tree.identity = project.identity;
  tree.edits = project.edits;
  return tree;
}

ReadSnapshot::ReadSnapshot(const store::Project& project) : tree(copy_without_history(project)) { records.complete(); }

const PersonList& ReadSnapshot::person_list() const {
  std::call_once(person_list_made_, [this] { person_list_ = std::make_unique<PersonList>(tree, records); });
  return *person_list_;
}

std::expected<std::shared_ptr<const ReadSnapshot>, std::string> read_snapshot(AppState& state) {
  // Declared before the lock, so the reading of an older tree is freed after
  // the lock is released.
  std::shared_ptr<const ReadSnapshot> stale;
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (state.read_cache && state.read_cache->tree.revision == (*project)->revision) return state.read_cache;
  stale = std::exchange(state.read_cache, std::make_shared<const ReadSnapshot>(**project));
  return state.read_cache;
}

}  // namespace virelda::app
