// search/search.h: the engine's find-a-move operation: iterative deepening over a root
// search, the alpha-beta search below it and the quiescence search at its leaves, with the
// state they share with the command loop, the engine turn and the test tools.
#pragma once
#include <cstdint>

#include "position/board.h"
#include "search/search_state.h"

extern int32_t iteration_depth;  // the iteration running or last finished
extern int32_t root_side;        // side to move at the root
extern int32_t root_index;       // root move being searched, for the status line
extern Score last_score;         // latest score that raised alpha, from the root side's view
extern bool follow_pv;           // the current path is still the previous principal variation
extern int32_t book_misses;      // consecutive searches without a book move
extern bool in_book;             // the book is open and still consulted in this game
extern Move pv_table[max_ply][max_ply];  // row r: the best line from ply r
extern int32_t pv_length[max_ply];       // end of each row

// Settings.
extern int32_t aspiration_window;  // ASPIRATIONWINDOWSIZE: half-width of the root window
extern int32_t resign_value;       // RESIGNVALUE: scores beyond it are not kept after an abort
extern int32_t capture_margin;     // quiescence: a capture that gives more needs a free square
// Lines shown at each depth, best first (the GUI's MultiPV). Line 1 is the usual search;
// each further line searches the root without the moves of the lines above it, until its
// score is exact. 1 shows the single line as ever.
constexpr int32_t max_multi_pv = 256;
extern int32_t multi_pv;

// One line of a multi-line search: its score and its moves.
struct PvLine {
    Score score;
    int32_t length;
    Move moves[max_ply];
};
// With multi_pv above 1: the lines of the last depth the search finished, best first, and
// how many there are (0 when it finished none, or played from the book).
extern PvLine pv_lines[max_multi_pv];
extern int32_t pv_line_count;

// The opening book, as the driver installs it: the index in the root list of the book's
// move for the position, or a value not below list_end[0] when it has none.
using BookHook = int (*)();
extern BookHook book_hook;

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
