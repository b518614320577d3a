#pragma once
// A large tree is millions of small allocations. On a machine where every
// fresh 4 KiB page costs a trap into the hypervisor, touching them for the
// first time costs more than parsing the file. glibc can back its heap with
// transparent huge pages and grow it in large steps, but only when told so at
// process start, through GLIBC_TUNABLES.

#include <cstdint>
#include <string>

namespace virelda::bridge {

// Called first thing in main(): when the tunables are not set yet, sets them
// and starts the program again in place (same process id, arguments and
// environment otherwise). Returns only when nothing needs to change or the
// restart failed, in which case the program simply goes on as it is.
void use_large_heap_pages(char** argv);

// Under a cap on the process's address space (`ulimit -v`, `prlimit --as`)
// the heap runs out of addresses long before it runs out of memory: glibc
// reserves 64 MiB of address space for the heap of each thread that
// allocates, up to eight heaps a processor, however little they hold. With
// the pool's and libvips's threads that came to 3.7 GB at 390 MB in use
// under a cap of 4 GB, and the next thread or allocation failed, in the
// image and PDF libraries too, which end the program then. So under a cap the
// heaps may take a quarter of it, shared by the threads; without one, glibc's
// own limit stays. `fit_heap_to_address_limit` is called first thing in
// main(), after `use_large_heap_pages` and before any thread starts.
void fit_heap_to_address_limit();
// The number of heaps for a cap of `address_limit` bytes; 0 leaves glibc's own.
[[nodiscard]] int heap_arenas_for(std::uint64_t address_limit);

// Frees the text of an answer once it has been sent and, when it was large,
// hands the heap's free pages back to the system. The whole person list of a
// large tree is some 80 MB of text, and more while it was being made; the heap
// would otherwise keep that memory for the rest of the session.
void release_answer(std::string& text) noexcept;

}  // namespace virelda::bridge
