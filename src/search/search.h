// search/search.h: the engine's find-a-move operation and the state it shares with the
// command loop, the engine turn and the test tools.
#pragma once
#include <cstdint>

#include "position/board.h"

extern int32_t max_depth;        // iteration limit; 10000 means none
extern int32_t time_budget;      // milliseconds the next search may use
extern int32_t time_factor;      // share of time_budget, in nineteenths, for the easy-move rule
extern int32_t iteration_depth;  // the iteration running or last finished
extern bool analyze_mode;        // the GUI's analysis mode: search until told otherwise
extern bool pondering;           // thinking on the opponent's time
extern bool fixed_time;          // test suite and benchmark: exactly time_budget, no input read
extern bool search_interrupted;  // a command, not the clock, ended the last search
extern bool quit_requested;      // "quit" arrived during a search
extern bool mate_mode;           // the search has seen a mate score

// Searches the position at ply 0 and returns its score from the side to move's view. The
// move found is best_move(); an interrupted search may leave moves on the board, so every
// caller unmakes until ply is 0 afterwards.
Score think();
// The move the last search chose, 0 when it found none.
Move best_move();
