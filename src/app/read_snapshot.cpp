#include "app/read_snapshot.hpp"

#include <utility>

#include "app/tree_copy.hpp"

namespace virelda::app {

ReadSnapshot::ReadSnapshot(const store::Project& project, std::shared_ptr<const ReadSnapshot> earlier)
    : tree(copy_of_tree(project)), earlier_(std::move(earlier)) {
  records.complete();
}

const PersonList& ReadSnapshot::person_list() const {
  std::call_once(person_list_made_, [this] {
    std::shared_ptr<const ReadSnapshot> earlier;
    {
      const std::lock_guard lock(source_mutex_);
      earlier = earlier_;
    }
    // The earlier list is made and never changes again.
    person_list_ = earlier ? std::make_unique<PersonList>(*earlier->person_list_, tree, records)
                           : std::make_unique<PersonList>(tree, records);
    const std::lock_guard lock(source_mutex_);
    list_made_ = true;
    earlier_.reset();
  });
  return *person_list_;
}

std::shared_ptr<const ReadSnapshot> ReadSnapshot::list_source(std::shared_ptr<const ReadSnapshot> reading) {
  if (!reading) return nullptr;
  const std::lock_guard lock(reading->source_mutex_);
  if (reading->list_made_) return reading;
  return reading->earlier_;
}

std::expected<std::shared_ptr<const ReadSnapshot>, std::string> read_snapshot(AppState& state) {
  // Declared before the lock, so the reading of an older tree is freed after
  // the lock is released.
  std::shared_ptr<const ReadSnapshot> stale;
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (state.read_cache && state.read_cache->tree.revision == (*project)->revision) return state.read_cache;
  // Only a reading of this same tree lends its person list.
  std::shared_ptr<const ReadSnapshot> earlier;
  if (state.read_cache && state.read_cache->tree.identity == (*project)->identity)
    earlier = ReadSnapshot::list_source(state.read_cache);
  stale = std::exchange(state.read_cache, std::make_shared<const ReadSnapshot>(**project, std::move(earlier)));
  return state.read_cache;
}

}  // namespace virelda::app
