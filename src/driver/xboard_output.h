// driver/xboard_output.h: how the xboard conversation (and the test-suite runner, which
// shares its thinking output) writes the search's reports, moves and set-up positions.
#pragma once

#include "position/board.h"
#include "search/search.h"

// The search's reports as the xboard conversation shows them: "inbook", the book move,
// the pre-scan's scores, "Easy=", "ponder=", "Static eval=", the thinking lines (depth,
// score, centiseconds, nodes, principal variation), the fail-low and fail-high steps and
// the status line for ".". The static score and the thinking lines go to the test-suite
// report too.
void xboard_report(SearchEvent event, const SearchReport& report);

// Writes the move's coordinate text, without a line end, to the report file (when open)
// and then to standard output, flushing both.
void print_move(Move move);
// After a position was set up from a line: "fifty=" with the half-move clock, then one
// line per solution move with " TRUE" (bm) or " FALSE" (am).
void print_set_up_figures();
