// search/search.h: the engine's find-a-move operation: iterative deepening over a root
// search, the alpha-beta search below it and the quiescence search at its leaves, with the
// state they share with the command loop, the engine turn and the test tools.
#pragma once
#include <cstdint>

#include "position/board.h"

constexpr int32_t search_ply_limit = 59;   // nodes this deep are not expanded
constexpr Score mate_score = 10000;        // a side mated at ply p scores p - mate_score
constexpr Score short_mate = 9990;         // beyond it a mate is at most a few moves away
constexpr int32_t no_depth_limit = 10000;  // max_depth when only the clock ends a search

extern int32_t iteration_depth;  // the iteration running or last finished
extern int32_t root_side;        // side to move at the root
extern int32_t root_index;       // root move being searched, for the status line
extern Score last_result;        // the previous search's result (easy-move test)
extern Score last_score;         // latest score that raised alpha, from the root side's view
extern uint64_t node_count;      // nodes visited by the current search
extern bool abort_search;        // unwind the whole search now
extern bool follow_pv;           // the current path is still the previous principal variation
extern int32_t book_misses;      // consecutive searches without a book move
extern bool in_book;             // the book is open and still consulted in this game
extern Move pv_table[max_ply][max_ply];  // row r: the best line from ply r
extern int32_t pv_length[max_ply];       // end of each row

// Settings.
extern int32_t aspiration_window;  // ASPIRATIONWINDOWSIZE: half-width of the root window
extern int32_t resign_value;       // RESIGNVALUE: scores beyond it are not kept after an abort
extern int32_t capture_margin;     // quiescence: a capture that gives more needs a free square

// The opening book, as the driver installs it: the index in the root list of the book's
// move for the position, or a value not below list_end[0] when it has none.
using BookHook = int (*)();
extern BookHook book_hook;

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
                     // score, with its bound
    line_stands,     // after an iteration of depth 2 or more the input was read and the
                     // search may go on: score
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
};
// The conversation that starts a search installs this hook and reads the events its own
// way; the search itself prints nothing.
using ReportHook = void (*)(SearchEvent event, const SearchReport& report);
extern ReportHook report_hook;
// Calls report_hook, when installed.
void report(SearchEvent event, const SearchReport& report);

// Searches the position at ply 0 and returns its score from the side to move's view; the
// move found is best_move(). An interrupted search may leave moves on the board, so every
// caller unmakes until ply is 0 afterwards.
Score think();
// The move the last search chose, 0 when it found none.
inline Move best_move() { return pv_table[0][0]; }

// One pass over the root moves with the window alpha..beta.
Score search_root(Score alpha, Score beta, int32_t depth);
// Fail-hard negamax search of the position below the root.
Score alpha_beta(Score alpha, Score beta, int32_t depth);
// Captures only, with stand-pat, until the position is quiet.
Score quiesce(Score alpha, Score beta);

// Moves the best-scored entry of index..end - 1 to index.
void pick_move(int index, int end);
// Lifts the previous principal variation's move at this ply to the front.
void boost_pv_move();
// Lifts the transposition table's move to just behind the principal variation's.
void boost_hash_move(Move move);
// True when the position occurred an even number of plies ago within the fifty-move window.
bool is_repetition();
// Pawnless material too small to win: 2 for at most one minor in all, 1 for at most one
// minor each, else 0.
int material_draw();
