// driver/search_setup.h: what the xboard conversation asks of its searches beyond the
// clock: a fixed time per move ("st"), a depth limit ("sd") and the root moves the GUI
// excluded ("exclude", "include"). They go into the search's limits before the engine's
// turn, an analysis and a hint, through the same root restriction as UCI's searchmoves.
#pragma once
#include <cstdint>

#include "position/board.h"

extern int32_t seconds_per_move;  // "st": every move within this many seconds; 0: the clock
extern int32_t depth_limit;       // "sd": iterations at most, no_depth_limit for none

// Excludes a root move from the searches of this position, or includes it again; false
// when the move is not a legal move here.
bool exclude_move(Move move, bool excluded);
// Excludes every root move, or none.
void exclude_all(bool excluded);
// A position set up again starts with every move, even when it is the same as before.
void forget_exclusions();
// The exclusions belong to the position they were made in: once the board shows another
// one, they are forgotten (a move made and taken back leaves them forgotten too, as long
// as this is called between the two).
void forget_stale_exclusions();
// True when the exclusions leave no legal root move.
bool every_move_excluded();

// The limits of a search for the engine's own move: the time "st" gives, or else the
// clock's allocation (from the score of the previous search), the depth of "sd", and the
// root moves the exclusions leave (all of them when they leave none: the engine moves).
void set_move_limits(Score score);
// The limits of an analysis: the depth of "sd" and the root moves the exclusions leave.
void set_analysis_limits();
