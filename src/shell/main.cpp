/*
 * Makes the two process memory calls before the window runs, whose result becomes the exit status.
 */
#include "bridge/process_memory.hpp"
#include "shell/shell_main.hpp"

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);
  virelda::bridge::fit_heap_to_address_limit();
  return virelda::shell::run_window(argc, argv);
}
