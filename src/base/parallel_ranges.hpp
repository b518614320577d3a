#pragma once
// Splits [0, count) into one consecutive piece per processor and runs
// work(piece, begin, end) on each at once, the last piece on the calling
// thread; returns when every piece is done. Small counts run in one piece, as
// starting threads costs more than they save. An exception thrown by a piece
// is thrown again here, once all pieces ended.
//
//   std::vector<Key> keys(n);
//   base::parallel_ranges(n, 4096, [&](std::size_t, std::size_t begin, std::size_t end) {
//     for (std::size_t i = begin; i < end; ++i) keys[i] = key_of(i);
//   });

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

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
  std::vector<std::exception_ptr> failures(pieces);
  auto run = [&](std::size_t piece) {
    try {
      work(piece, count * piece / pieces, count * (piece + 1) / pieces);
    } catch (...) {
      failures[piece] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(pieces - 1);
    for (std::size_t piece = 0; piece + 1 < pieces; ++piece) threads.emplace_back(run, piece);
    run(pieces - 1);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace virelda::base
