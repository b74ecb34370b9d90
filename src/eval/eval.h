// eval/eval.h: the static judgement of a position.
#pragma once
#include "position/board.h"

// Score of the position from the side to move's view, in centipawns.
Score evaluate(Score alpha, Score beta);
