#include "base/parallel_ranges.hpp"

#include <algorithm>
#include <atomic>

namespace virelda::base {
namespace {

// One split makes at most this many pieces, however many processors there
// are.
constexpr std::size_t kMaxPieces = 8;

std::atomic<std::size_t> piece_limit{0};

}  // namespace

void set_piece_limit(std::size_t limit) { piece_limit = limit; }

std::size_t piece_count(std::size_t count, std::size_t min_piece) {
  const std::size_t limit = piece_limit;
  const std::size_t pieces = limit != 0 ? limit : std::min(processor_count(), kMaxPieces);
  return std::clamp<std::size_t>(count / std::max<std::size_t>(min_piece, 1), 1, pieces);
}

}  // namespace virelda::base
