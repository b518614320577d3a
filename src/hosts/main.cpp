/*
 * Calls use_large_heap_pages before anything else, then returns run_cmd's result as exit status.
 */
#include "bridge/process_memory.hpp"
#include "hosts/host_main.hpp"

int main(int argc, char** argv) {
  virelda::bridge::use_large_heap_pages(argv);
  return virelda::hosts::run_cmd(argc, argv);
}
