// position/position_check.h: the whole-position invariant, for the sanitizer build, which
// checks it after every make and unmake (TARKON_CHECK_POSITION).
#pragma once
#include <string>

// The whole-position invariant: side, castling, en passant and the clocks in range; board
// cells, piece lists and slot map agree; each side has its king in its king slot, pawns in
// pawn slots and off the back ranks, promoted pieces flagged; material and pawn material
// match the pieces; the incremental keys (and their history entries) equal keys recomputed
// from the pieces. Returns "" when all holds, else what failed.
std::string position_fault();
// Aborts with the fault and the position's placement when the invariant fails.
void check_position(const char* where);
