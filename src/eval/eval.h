// eval/eval.h: the static judgement of a position.
#pragma once
#include <cstdint>

#include "position/board.h"

extern int32_t lazy_margin;  // EARLYEVAL: margin of the early exit, 0 off

// Scratch state of the evaluation running now, read by the terms and endgame routines.
extern bool endgame_phase;         // one side has no more than endgame_material of pieces
extern uint8_t pawn_files[10][2];  // per file column 0..9: rearmost pawn row of White
                                   // (2 when none) and of Black (9 when none)

// Fills pawn_files from the piece lists of the current position.
void scan_pawn_files();
// Score of the position from the side to move's view, in centipawns. The window only
// decides whether the quick material-and-pawns score may be returned early.
Score evaluate(Score alpha, Score beta);
