// eval/terms.h: the positional terms of single pieces: square tables, the pawn-structure
// term, rooks, the king's shelter, and the fixed patterns.
//
// Every table is written from White's point of view, rank 8 on top; a Black piece reads
// it through mirror_square.
#pragma once
#include <cstdint>

#include "position/board.h"
#include "position/tables.h"

// clang-format off
inline constexpr int32_t pawn_pst_64[64] = {
     0,  0,  0,   0,   0,  0,  0,  0,  // 8
     5, 10, 15,  20,  20, 15, 10,  5,  // 7
     4,  8, 12,  16,  16, 12,  8,  4,  // 6
     3,  6,  9,  12,  12,  9,  6,  3,  // 5
     2,  4,  6,   8,   8,  6,  4,  2,  // 4
     1,  2,  3, -10, -10,  3,  2,  1,  // 3
     0,  0,  0, -40, -40,  0,  0,  0,  // 2
     0,  0,  0,   0,   0,  0,  0,  0,  // 1
};

inline constexpr int32_t knight_pst_64[64] = {
    -200, -10, -10, -10, -10, -10, -10, -200,  // 8
     -10,   0,   0,   0,   0,   0,   0,  -10,  // 7
     -10,   0,   5,   5,   5,   5,   0,  -10,  // 6
     -10,   0,   5,  10,  10,   5,   0,  -10,  // 5
     -10,   0,   5,  10,  10,   5,   0,  -10,  // 4
     -10,   0,   5,   5,   5,   5,   0,  -10,  // 3
     -10,   0,   0,   0,   0,   0,   0,  -10,  // 2
     -20, -30, -10, -10, -10, -10, -30,  -20,  // 1
};

inline constexpr int32_t bishop_pst_64[64] = {
    -10, -10, -10, -10, -10, -10, -10, -10,  // 8
    -10,   0,   0,   0,   0,   0,   0, -10,  // 7
    -10,   0,   5,   5,   5,   5,   0, -10,  // 6
    -10,   0,   5,  10,  10,   5,   0, -10,  // 5
    -10,   0,   5,  10,  10,   5,   0, -10,  // 4
    -10,   0,   5,   5,   5,   5,   0, -10,  // 3
    -10,   0,   0,   0,   0,   0,   0, -10,  // 2
    -10, -10, -20, -10, -10, -20, -10, -10,  // 1
};

inline constexpr int32_t king_middlegame_pst_64[64] = {
    -40, -40, -40, -40, -40, -40, -40, -40,  // 8
    -40, -40, -40, -40, -40, -40, -40, -40,  // 7
    -40, -40, -40, -40, -40, -40, -40, -40,  // 6
    -40, -40, -40, -40, -40, -40, -40, -40,  // 5
    -40, -40, -40, -40, -40, -40, -40, -40,  // 4
    -40, -40, -40, -40, -40, -40, -40, -40,  // 3
    -20, -20, -20, -20, -20, -20, -20, -20,  // 2
      0,  20,  40, -20,   0, -20,  40,  20,  // 1
};

// Centralisation, read unmirrored for both kings.
inline constexpr int32_t king_endgame_pst_64[64] = {
     0, 10, 20, 30, 30, 20, 10,  0,  // 8
    10, 20, 30, 40, 40, 30, 20, 10,  // 7
    20, 30, 40, 50, 50, 40, 30, 20,  // 6
    30, 40, 50, 60, 60, 50, 40, 30,  // 5
    30, 40, 50, 60, 60, 50, 40, 30,  // 4
    20, 30, 40, 50, 50, 40, 30, 20,  // 3
    10, 20, 30, 40, 40, 30, 20, 10,  // 2
     0, 10, 20, 30, 30, 20, 10,  0,  // 1
};
// clang-format on

inline constexpr CellTable pawn_pst_cells = expand_64(pawn_pst_64);
inline constexpr CellTable knight_pst_cells = expand_64(knight_pst_64);
inline constexpr CellTable bishop_pst_cells = expand_64(bishop_pst_64);
inline constexpr CellTable king_middlegame_pst_cells = expand_64(king_middlegame_pst_64);
inline constexpr CellTable king_endgame_pst_cells = expand_64(king_endgame_pst_64);
inline constexpr const int32_t (&pawn_pst)[192] = pawn_pst_cells.v;
inline constexpr const int32_t (&knight_pst)[192] = knight_pst_cells.v;
inline constexpr const int32_t (&bishop_pst)[192] = bishop_pst_cells.v;
inline constexpr const int32_t (&king_middlegame_pst)[192] = king_middlegame_pst_cells.v;
inline constexpr const int32_t (&king_endgame_pst)[192] = king_endgame_pst_cells.v;

// By file a..h (index 1..8; 0 and 9 unused).
inline constexpr int32_t isolated_penalty[10] = {0, 4, 6, 8, 10, 10, 8, 6, 4, 0};
inline constexpr int32_t isolated_open_penalty[10] = {0, 5, 7, 10, 12, 12, 10, 7, 5, 0};
// By a White pawn's row 3..8 (rank 7 down to rank 2); Black reads row 11 - r.
inline constexpr int32_t passed_bonus[10] = {0, 0, 0, 95, 60, 40, 25, 15, 10, 0};

// The term of the pawn on the square: table, doubled, isolated, backward and passed.
int32_t pawn_term_white(Square s);
int32_t pawn_term_black(Square s);
// The king's middlegame term from its shelter and the pawn storm against it, scaled by the
// other side's material.
int32_t king_shelter_white(Square s);
int32_t king_shelter_black(Square s);
// Open and half-open files and the seventh rank.
int32_t rook_bonus_white(Square s);
int32_t rook_bonus_black(Square s);
// Blocked centre pawns (middlegame only) and trapped bishops: penalties into w and b.
void blocked_centre_pawns(int32_t& w, int32_t& b);
void trapped_bishops(int32_t& w, int32_t& b);
