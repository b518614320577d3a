#include "base/free_heap.hpp"

#include <malloc.h>

namespace virelda::base {

void give_back_free_heap() noexcept { (void)::malloc_trim(0); }

}  // namespace virelda::base
