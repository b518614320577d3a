#pragma once
// A large tree is millions of small allocations. On a machine where every
// fresh 4 KiB page costs a trap into the hypervisor, touching them for the
// first time costs more than parsing the file. glibc can back its heap with
// transparent huge pages and grow it in large steps, but only when told so at
// process start, through GLIBC_TUNABLES.

#include <string>

namespace virelda::bridge {

// Called first thing in main(): when the tunables are not set yet, sets them
// and starts the program again in place (same process id, arguments and
// environment otherwise). Returns only when nothing needs to change or the
// restart failed, in which case the program simply goes on as it is.
void use_large_heap_pages(char** argv);

// Frees the text of an answer once it has been sent and, when it was large,
// hands the heap's free pages back to the system. The whole person list of a
// large tree is some 80 MB of text, and more while it was being made; the heap
// would otherwise keep that memory for the rest of the session.
void release_answer(std::string& text) noexcept;

}  // namespace virelda::bridge
