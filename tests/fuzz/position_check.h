// fuzz/position_check.h: the fuzzers' helpers around the whole-position invariant
// (position/position_check.h): a few positions that reach the rare moves quickly, a FEN
// writer and the legal moves.
#pragma once
#include <string>

#include "position/board.h"
#include "position/position_check.h"

// Distance tables and small hash tables, once per process.
void prepare_position_code();

// Positions rich in castling, en passant, promotions and checks.
extern const char* const sample_fens[];
extern const int sample_fen_count;
// Chess960 positions with castling of every layout (Shredder-FEN, read as Chess960's).
extern const char* const chess960_fens[];
extern const int chess960_fen_count;
// The position as a FEN line (placement, side, castling, en passant, half-move clock).
std::string fen_of_position();
// The legal moves of the side to move, generated at the current ply.
int legal_moves(Move* moves, int capacity);
