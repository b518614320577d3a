#include "hosts/host_main.hpp"

int main(int argc, char** argv) { return virelda::hosts::run_cmd(argc, argv); }
