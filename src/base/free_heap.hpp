#pragma once
// glibc keeps the memory a program frees for its next allocations, and gives
// back only what lies at the very top of a heap. After a large answer or a
// large command (an export of a million persons) the free pages in the middle
// would otherwise stay with the process for the rest of the session.

namespace virelda::base {

// Hands the free pages of every heap back to the system. It walks every
// arena, so it is worth its time only after much was freed.
void give_back_free_heap() noexcept;

}  // namespace virelda::base
