// eval/kp_endings.h: king-and-pawn endings: the evaluator for positions with kings and pawns
// only, and the king-and-pawn-against-king table.
#pragma once
#include <cstdint>

#include "position/board.h"

// One bit per (pawn, weak king, strong king, side to move); a set bit: the pawn side wins.
// Index = pawn index * 8192 + weak king index * 128 + strong king index * 2 + (1 when the
// side without the pawn is to move); bit i is bit i % 8 of byte i / 8.
// Pawn index = file * 6 + row - 9 for a pawn on files a..d (1..4) and rows 3..8 (ranks
// 7..2); king index = (row - 2) * 8 + file - 1, so a8 = 0, h8 = 7, a1 = 56, h1 = 63.
constexpr int kpk_table_size = 24576;
extern const uint8_t kpk_table[kpk_table_size];

// Score of king and pawn against king for the pawn side, the pawn's material not counted:
// -100 for a draw, about a queen for a win. Squares as for a White pawn; Black positions
// are mirrored by the caller.
Score kpk_probe(bool white_has_pawn, Square strong_king, Square weak_king, Square pawn);
// Positions with kings and pawns only: White's view, pawn material not counted.
Score eval_pawns();
