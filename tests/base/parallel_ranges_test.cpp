/*
 * Checks that a range split into pieces covers every item once, in order, and that an exception
 * from one piece still lets the others finish.
 */
#include "base/parallel_ranges.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace virelda::base {
namespace {

TEST(ParallelRanges, EveryItemOnceInConsecutivePieces) {
  for (const std::size_t count : {0UL, 1UL, 7UL, 100000UL}) {
    std::vector<int> seen(count, 0);
    std::vector<std::size_t> piece_of(count, 99);
    parallel_ranges(count, 1000, [&](std::size_t piece, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        ++seen[i];
        // Pieces cover separate items, so these plain vectors need no lock; an item handed out
        // twice would count 2.
        piece_of[i] = piece;
      }
    });
    EXPECT_EQ(std::accumulate(seen.begin(), seen.end(), 0UL), count);
    EXPECT_TRUE(std::is_sorted(piece_of.begin(), piece_of.end())) << count;
    if (count > 0) {
      EXPECT_LT(piece_of.back(), piece_count(count, 1000));
    }
  }
}

TEST(ParallelRanges, AFailingPieceIsThrownAfterAllEnded) {
  std::atomic<std::size_t> done{0};
  EXPECT_THROW(parallel_ranges(1 << 20, 1,
                               [&](std::size_t piece, std::size_t begin, std::size_t end) {
                                 // Counted before the throw, so piece 0's own items are part of
                                 // the expected total.
                                 done += end - begin;
                                 if (piece == 0) throw std::runtime_error("piece 0");
                               }),
               std::runtime_error);
  EXPECT_EQ(done, 1U << 20);
}

}  // namespace
}  // namespace virelda::base
