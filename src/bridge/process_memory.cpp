#include "bridge/process_memory.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/free_heap.hpp"

namespace virelda::bridge {

namespace {

constexpr const char* kTunables = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

// Trimming walks every arena: worth it only after an answer of this size.
constexpr std::size_t kLargeAnswer = std::size_t{16} << 20;

}  // namespace

void use_large_heap_pages(char** argv) {
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::string existing = current != nullptr ? current : "";
  // Set once: the restarted program finds the setting and goes on; a user's own
  // choice of the same tunable is left alone.
  if (existing.find("glibc.malloc.hugetlb") != std::string::npos) return;
  const std::string value = existing.empty() ? kTunables : existing + ":" + kTunables;
  if (::setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  ::execv("/proc/self/exe", argv);
  // The restart failed: carry on with the ordinary heap.
}

int heap_arenas_for(std::uint64_t address_limit) {
  constexpr std::uint64_t kArenaReserve = std::uint64_t{64} << 20;
  if (address_limit == RLIM_INFINITY) return 0;
  return static_cast<int>(std::clamp<std::uint64_t>(address_limit / 4 / kArenaReserve, 1, 1024));
}

void fit_heap_to_address_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
  if (const int arenas = heap_arenas_for(limit.rlim_cur); arenas > 0) (void)::mallopt(M_ARENA_MAX, arenas);
}

void release_answer(std::string& text) noexcept {
  const bool large = text.capacity() >= kLargeAnswer;
  std::string().swap(text);
  if (large) base::give_back_free_heap();
}

}  // namespace virelda::bridge
