// position/perft.h: the move-generator check that counts the leaves of the move tree.
#pragma once
#include <cstdint>

// Leaves of the tree of legal moves depth plies below the position; every leaf is played
// through make_move, so the count also exercises make and unmake.
uint64_t perft(int depth);
