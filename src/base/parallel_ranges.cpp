#include "base/parallel_ranges.hpp"

#include <atomic>

namespace virelda::base {
namespace {

std::atomic<std::size_t> piece_limit{0};

}  // namespace

void set_piece_limit(std::size_t limit) { piece_limit = limit; }

std::size_t piece_count(std::size_t count, std::size_t min_piece) {
  const std::size_t limit = piece_limit;
  const std::size_t processors =
      limit != 0 ? limit : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  return std::clamp<std::size_t>(count / std::max<std::size_t>(min_piece, 1), 1, processors);
}

}  // namespace virelda::base
