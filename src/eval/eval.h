// eval/eval.h: the static judgement of a position.
#pragma once
#include <cstdint>

#include "position/board.h"

extern int32_t lazy_margin;  // EARLYEVAL: margin of the early exit, 0 off

// Score of the position from the side to move's view, in centipawns. The window only
// decides whether the quick material-and-pawns score may be returned early.
Score evaluate(Score alpha, Score beta);
