#pragma once
// Splits [0, count) into one consecutive piece per processor and runs
// work(piece, begin, end) on each, on the worker pool and the calling thread
// at once; returns when every piece is done. Small counts run in one piece on
// the calling thread, as sharing them out costs more than it saves. An
// exception thrown by a piece is thrown again here, once all pieces ended.
// It may be called from a task of the pool, or from inside another piece
// (see base/worker_pool.hpp).
//
//   std::vector<Key> keys(n);
//   base::parallel_ranges(n, 4096, [&](std::size_t, std::size_t begin, std::size_t end) {
//     for (std::size_t i = begin; i < end; ++i) keys[i] = key_of(i);
//   });

#include <cstddef>

#include "base/worker_pool.hpp"

namespace virelda::base {

// At most this many pieces from now on, 0 for one per processor (at most 8).
// Tests set 1 to compare the work in one piece with the work in many.
void set_piece_limit(std::size_t limit);

// How many pieces parallel_ranges makes of `count` items of which each piece
// should hold at least `min_piece`.
[[nodiscard]] std::size_t piece_count(std::size_t count, std::size_t min_piece);

template <class Work>
void parallel_ranges(std::size_t count, std::size_t min_piece, Work&& work) {
  const std::size_t pieces = piece_count(count, min_piece);
  run_in_parallel(pieces,
                  [&](std::size_t piece) { work(piece, count * piece / pieces, count * (piece + 1) / pieces); });
}

}  // namespace virelda::base
