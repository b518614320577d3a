#include "base/free_heap.hpp"

#include <malloc.h>

// Under a sanitizer the allocator is the sanitizer's own: glibc's heaps hold
// nothing to give back, and trimming them there crashed the program.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VIRELDA_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VIRELDA_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace virelda::base {

void give_back_free_heap() noexcept {
#ifndef VIRELDA_SANITIZER_ALLOCATOR
  (void)::malloc_trim(0);
#endif
}

}  // namespace virelda::base
#undef VIRELDA_SANITIZER_ALLOCATOR
