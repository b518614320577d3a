// The heap settings of the programs under a cap on their address space.

#include "bridge/process_memory.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>

namespace virelda::bridge {
namespace {

// glibc reserves 64 MiB of address space for each heap: under a cap the heaps
// may take a quarter of it, at least one; without a cap glibc decides.
TEST(HeapArenas, TakeAQuarterOfACapOnTheAddressSpace) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  const std::pair<std::uint64_t, int> cases[] = {
      {RLIM_INFINITY, 0}, {4'000'000'000, 14}, {std::uint64_t{1} << 30, 4},
      {256 * kMiB, 1},    {100 * kMiB, 1},     {std::uint64_t{64} << 30, 256},
  };
  for (const auto& [limit, arenas] : cases) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(heap_arenas_for(limit), arenas);
  }
}

}  // namespace
}  // namespace virelda::bridge
