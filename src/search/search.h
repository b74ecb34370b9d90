// search/search.h: the engine's find-a-move operation: iterative deepening over a root
// search, the alpha-beta search below it and the quiescence search at its leaves, with the
// state they share with the command loop, the engine turn and the test tools.
#pragma once
#include <cstdint>

#include "position/board.h"

constexpr int32_t search_ply_limit = 59;  // nodes this deep are not expanded
constexpr Score mate_score = 10000;       // a side mated at ply p scores p - mate_score

extern int32_t max_depth;        // iteration limit; 10000 means none, 60 and more count as 59
extern int32_t iteration_depth;  // the iteration running or last finished
extern int32_t root_side;        // side to move at the root
extern int32_t root_index;       // root move being searched, for the status line
extern Score last_result;        // the previous search's result (easy-move test)
extern Score last_score;         // latest score that raised alpha, from the root side's view
extern uint64_t node_count;      // nodes visited by the current search
extern bool abort_search;        // unwind the whole search now
extern bool follow_pv;           // the current path is still the previous principal variation
extern bool mate_mode;           // the search has seen a mate score
extern int32_t book_misses;      // consecutive searches without a book move
extern Move pv_table[max_ply][max_ply];  // row r: the best line from ply r
extern int32_t pv_length[max_ply];       // end of each row

// Modes the callers set.
extern bool analyze_mode;  // the GUI's analysis mode: search until told otherwise
extern bool pondering;     // thinking on the opponent's time
extern bool fixed_time;    // test suite and benchmark: exactly time_budget, no input read
extern bool exact_time;    // exactly time_budget, reading input as in play
extern uint64_t node_limit;  // stop after about this many nodes; 0 for no limit

// The root moves a search may choose from; none listed means all of them.
constexpr int max_root_choices = 256;
extern Move root_choices[max_root_choices];
extern int root_choice_count;

// How sure the score of a report is: the aspiration window may only bound it.
enum class ScoreBound { exact, lower, upper };
// A driver that reports the search its own way installs this hook: it is called at the
// end of every iteration and at every aspiration fail high or low, and the search then
// prints none of its own thinking lines.
using ReportHook = void (*)(Score score, ScoreBound bound);
extern ReportHook report_hook;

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
