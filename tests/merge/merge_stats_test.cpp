/*
 * Pins the JSON form of MergeStats, compared as text so that the order of the keys counts too.
 */
#include "merge/merge_stats.hpp"

#include <gtest/gtest.h>

namespace virelda::merge {
namespace {

TEST(MergeStats, StartsAtZeroAndWritesItsCountersInOrder) {
  MergeStats stats;
  EXPECT_EQ(json(stats).dump(),
            R"({"persons":0,"families":0,"media":0,"matched":0,"unchanged":0,"changed":0,"new_persons":0,)"
            R"("ambiguous":0,"additions":0,"conflicts":0,"refinements":0,"families_changed":0,"families_new":0,)"
            R"("media_new":0,"media_duplicates":0,"media_missing":0})");
  // The largest 64-bit value, 2^64 - 1, must come out digit for digit, neither negative nor
  // rounded.
  stats.media_missing = 18446744073709551615U;
  EXPECT_EQ(json(stats)["media_missing"].dump(), "18446744073709551615");
}

}  // namespace
}  // namespace virelda::merge
