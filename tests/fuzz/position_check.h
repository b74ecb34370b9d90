// fuzz/position_check.h: what every position reachable through the position code must
// satisfy, and a few positions that reach the rare moves quickly.
#pragma once
#include <string>

#include "position/board.h"

// The whole-position invariant: board cells, piece lists and slot map agree, each side has
// its king in its king slot, material and pawn material match the pieces, and the
// incremental keys (and their history entries) equal keys recomputed from the pieces.
// Returns "" when all holds, else what failed.
std::string position_fault();
// Aborts with the fault and the position's placement when the invariant fails.
void check_position(const char* where);
// Distance tables and small hash tables, once per process.
void prepare_position_code();

// Positions rich in castling, en passant, promotions and checks.
extern const char* const sample_fens[];
extern const int sample_fen_count;
// The position as a FEN line (placement, side, castling, en passant, half-move clock).
std::string fen_of_position();
// The legal moves of the side to move, generated at the current ply.
int legal_moves(Move* moves, int capacity);
