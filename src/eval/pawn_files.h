// eval/pawn_files.h: the scratch state of the evaluation running now, which the terms,
// the endgame routines and the king-and-pawn endings read, and its readers.
#pragma once
#include <cstdint>

#include "position/board.h"

extern bool endgame_phase;         // one side has no more than endgame_material of pieces
extern uint8_t pawn_files[10][2];  // per file column 0..9: rearmost pawn row of White
                                   // (2 when none) and of Black (9 when none)

constexpr int32_t WHITE_PAWN = make_cell(WHITE, PAWN);
constexpr int32_t BLACK_PAWN = make_cell(BLACK, PAWN);

// The rearmost White pawn's row on the file, 2 when there is none.
inline int32_t white_pawn_row(int file) { return pawn_files[file][WHITE]; }
// The rearmost Black pawn's row on the file, 9 when there is none.
inline int32_t black_pawn_row(int file) { return pawn_files[file][BLACK]; }

// Marks every file empty of pawns.
void clear_pawn_files();
// Fills pawn_files from the piece lists of the current position.
void scan_pawn_files();
