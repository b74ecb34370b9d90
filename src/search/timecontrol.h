// search/timecontrol.h: the clock and the input as the search sees them: deadlines set
// from the time budget, and the poll every second node that reads commands arriving
// during a search.
#pragma once
#include <cstdint>

#include "position/board.h"
#include "search/search_state.h"

extern int32_t search_start;       // tick when the search began
extern int32_t time_limit;         // the active deadline
extern int32_t fail_low_limit;     // where time_limit goes when the first root move fails low
extern int32_t soft_deadline;      // normal end of the search
extern int32_t extended_deadline;  // after a fail low at the root
extern int32_t panic_deadline;     // after repeated fail lows
extern bool search_interrupted;    // a command, not the clock, ended the last search
extern bool quit_requested;        // "quit" arrived during a search
extern int32_t operator_time;      // OPERATORTIME: reserve on the clock, centiseconds

// Reads the commands that arrived during the search, as the driver installs it: true
// means stop searching now. It sets abort_search (and search_interrupted or
// quit_requested) for the commands that end the search.
using PollHook = bool (*)();
extern PollHook poll_hook;

// The three deadlines of a search in normal play from the pre-scan's best and second-best
// root scores; prints "Easy=2" or "Easy=1" when the best move stands out.
void set_deadlines(Score best, Score second);
// The three deadlines of a fixed-time, analysis or ponder search.
void set_mode_deadlines();
// A search that pondered, or analysed without end, becomes a search of the normal kind (or
// of exactly time_budget with exact_time) whose time starts now.
void restart_search_clock();
// Looks at the clock, the node limit and (through poll_hook) the commands that arrived:
// true means stop searching now.
bool poll_input();
// The clock and, once per millisecond tick, poll_input; for poll_at_node.
bool poll_clock();
// The search's poll at every second node: poll_input, with the clock and standard input
// looked at only as often as a search needs. A clock read costs as much as a small node:
// after the first few polls of a search, the clock is read every 64 nodes (some hundredths
// of a millisecond). Inline, so that the nodes between pay no call.
inline bool poll_at_node() {
    if (node_count > 64 && (node_count & 63) != 0) return false;
    return poll_clock();
}
