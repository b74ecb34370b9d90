// search/search_state.h: what a search shares with its clock and the conversation that
// started it: the scores' bounds, what the search may do (its limits), how far it has
// come (nodes, the abort flag, the last result) and the events it reports.
#pragma once
#include <cstdint>

#include "position/board.h"

constexpr int32_t search_ply_limit = 59;   // nodes this deep are not expanded
constexpr Score mate_score = 10000;        // a side mated at ply p scores p - mate_score
constexpr Score short_mate = 9990;         // beyond it a mate is at most a few moves away
constexpr int32_t no_depth_limit = 10000;  // max_depth when only the clock ends a search

extern Score last_result;    // the previous search's result (easy-move test)
extern uint64_t node_count;  // nodes visited by the current search
extern bool abort_search;    // unwind the whole search now

// What a search may do, as the conversation that starts it fills it in.
constexpr int max_root_choices = 256;
struct SearchLimits {
    int32_t max_depth = no_depth_limit;  // iteration limit; 60 and more count as 59
    uint64_t node_limit = 0;             // stop after about this many nodes; 0 for no limit
    int32_t time_budget = 300000;        // milliseconds for this search
    int32_t time_factor = 19;            // share of time_budget, in nineteenths, for normal play
    int32_t own_time = 100000;           // the engine's clock, centiseconds: how far a search that
                                         // fails low may run over its budget
    bool analyze_mode = false;           // the GUI's analysis mode: search until told otherwise
    bool pondering = false;              // thinking on the opponent's time
    bool fixed_time = false;  // test suite and benchmark: exactly time_budget, no input read
    bool exact_time = false;  // exactly time_budget, reading input as in play
    // Milliseconds a search in play that its depth or node limit ended early still takes
    // before it answers, reading input meanwhile: a weaker level's moment of thought.
    int32_t min_time = 0;
    // The root moves the search may choose from; none listed means all of them.
    int root_choice_count = 0;
    Move root_choices[max_root_choices] = {};
};
extern SearchLimits limits;

// How sure the score of a report is: the aspiration window may only bound it.
enum class ScoreBound { exact, lower, upper };
// What the search reports while it runs. The depth, nodes, time and principal variation
// are read from the search's state (iteration_depth, node_count, search_start, pv_table).
enum class SearchEvent {
    book_probe,      // the book is about to be asked for a move
    book_move,       // the book's move, best_move(), is played (unless a command cut in)
    pre_scan,        // normal play: score and second_score of the root moves' captures
    easy_move,       // the best move of the pre-scan stands out: level 2 or 1
    deepening,       // iterative deepening begins, pondering or not (limits.pondering)
    static_eval,     // the root position's static score
    iteration_done,  // an iteration or an aspiration re-search ended, before input is read:
                     // score, with its bound; once per line, best first, with multi_pv
    line_stands,     // after an iteration of depth 2 or more the input was read and the
                     // search may go on: score; once per line, as iteration_done
    new_best,        // the root's line changed in an iteration deeper than 4: score
    fail_low,        // the aspiration window failed low: level 1..3, the rung of the ladder
    fail_high,       // the aspiration window failed high: level 1..2
    status,          // asked for by the driver: how far the search has come (root_index)
    root_move,       // a root move is about to be searched: move, and number, its place
                     // among the legal moves of this pass (1 for the first)
};
struct SearchReport {
    Score score = 0;
    ScoreBound bound = ScoreBound::exact;
    Score second_score = 0;  // pre_scan
    int32_t level = 0;       // easy_move, fail_low, fail_high
    Move move = 0;           // root_move
    int32_t number = 0;      // root_move
    // iteration_done and line_stands when multi_pv is above 1: the number of the line,
    // 1 for the best, and its moves. 0 when one line is shown: its moves are pv_table's
    // row 0.
    int32_t line = 0;
    const Move* pv = nullptr;
    int32_t pv_length = 0;
};
// The conversation that starts a search installs this hook and reads the events its own
// way; the search itself prints nothing.
using ReportHook = void (*)(SearchEvent event, const SearchReport& report);
extern ReportHook report_hook;
// Calls report_hook, when installed.
void report(SearchEvent event, const SearchReport& report);
