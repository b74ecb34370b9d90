// position/position_check.h: the whole-position invariant, for the sanitizer build, which
// checks it after every make and unmake (TARKON_CHECK_POSITION).
#pragma once
#include <string>

// Empty when board, slots, piece lists, material and keys agree; otherwise what disagrees.
std::string position_fault();
// Stops the program with the fault on standard error when the position is not whole.
void check_position(const char* where);
