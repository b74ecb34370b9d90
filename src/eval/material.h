// eval/material.h: the material signatures by which the evaluation and the search know an
// ending: sums of the piece values, so that they follow any change of the values.
#pragma once
#include <cstdint>

#include "position/board.h"

// Non-pawn material of one side.
constexpr int32_t knight_material = piece_value[KNIGHT];
constexpr int32_t bishop_material = piece_value[BISHOP];
constexpr int32_t rook_material = piece_value[ROOK];
constexpr int32_t queen_material = piece_value[QUEEN];
constexpr int32_t two_knights_material = 2 * knight_material;
constexpr int32_t knight_bishop_material = knight_material + bishop_material;
constexpr int32_t two_bishops_material = 2 * bishop_material;
constexpr int32_t rook_bishop_material = rook_material + bishop_material;
constexpr int32_t queen_knight_material = queen_material + knight_material;
// Both sides: rook and knight against rook, the ending of the embedded table.
constexpr int32_t krnkr_material = rook_material + knight_material + rook_material;
// One side's whole material, pawns counted: a minor piece and one pawn.
constexpr int32_t knight_pawn_total = knight_material + piece_value[PAWN];
constexpr int32_t bishop_pawn_total = bishop_material + piece_value[PAWN];
// Limits: material below the first is at most one minor piece; at or above the others it
// is more than a knight, more than a queen.
constexpr int32_t above_a_minor = bishop_material + 1;
constexpr int32_t above_a_knight = knight_material + 1;
constexpr int32_t above_a_queen = queen_material + 1;

// A side with no more non-pawn material than this is in the endgame.
constexpr int32_t endgame_material = 1400;
// The piece material at which the king's shelter and the trade-down bonus count in full.
constexpr int32_t full_material = 4352;
