// driver/game.h: the game both conversations play: who plays what, how it stands, the
// clocks and the draw bookkeeping, and the steps of a game that xboard and UCI share.
#pragma once
#include <cstdint>
#include <string>

#include "position/board.h"

constexpr int32_t NO_SIDE = 6;  // engine_side when the engine plays neither colour

// How the game stands, for the log.
enum : int32_t {
    RESULT_LOGGED = -1,  // the game has been written to the log
    GAME_RUNNING = 0,
    WHITE_WON = 1,
    BLACK_WON = 2,
    GAME_DRAWN = 3,
    RESULT_UNKNOWN = 4,  // a "result" command without a score the engine knows
};

extern int32_t engine_side;        // colour the engine plays, or NO_SIDE
extern Score engine_score;         // score of the last search, from its side to move's view
extern int32_t record_colour;      // side the engine played on its last turn, for the log
extern int32_t game_result;        // one of the results above
extern std::string opponent_name;  // from "name"
extern std::string start_fen;      // the set-up position the game started from (X-FEN), or ""
extern bool ponder_enabled;        // the engine may think on the opponent's time
extern bool draw_offered;          // the opponent offered a draw not answered yet
extern int32_t draw_offer_count;   // consecutive moves scored inside the draw window
// The time control and the opponent's clock. The engine's own clock is limits.own_time
// (search/search_state.h): the search reads it.
extern int32_t moves_per_control;  // moves per time control, 0 for the whole game
extern bool sudden_death;          // moves_per_control is 0
extern int32_t increment;          // seconds added per move in a sudden-death game
extern int32_t opponent_time;      // opponent's clock, centiseconds

// What allocate_time worked out for the next search.
struct TimeAllocation {
    int32_t budget;        // milliseconds for the search
    int32_t factor;        // share of the budget, in nineteenths, for normal play
    int32_t moves_played;  // full moves of the game so far
    int32_t moves_left;    // moves to the next time control, 0 in sudden death
};
// The time for the next search from the engine's clock, the time control and the score of
// the previous search.
TimeAllocation allocate_time(Score score);

// Whether a move of the current position's generated list may be played (make and unmake).
bool is_legal(Move move);
// The first legal move of the root list, 0 when there is none.
Move first_legal_move();

// Empties the transposition table and the pawn hash table.
void clear_tables();
// Chess960 on or off for what follows, castling written in the conversation's form while
// on (move.h). The book is closed in Chess960: its keys are standard-chess positions.
void set_chess960(bool on, int32_t castling_form);
// Sets how many lines the searches show, best first (MultiPV; each conversation has its
// option for it); false, the setting unchanged, outside 1..max_multi_pv.
bool set_multi_pv(int64_t lines);
// The mask of the largest table of 2^n entries of entry_bytes each, n from min_bits to
// max_bits, that fits in bytes (the smallest when none does).
uint32_t mask_for_bytes(int64_t bytes, int64_t entry_bytes, int32_t min_bits, int32_t max_bits);
// Sizes the transposition and pawn tables to fit in megabytes together, the largest that
// do: the pawn table keeps its configured size unless that is more than a quarter of the
// memory, and the transposition table takes the rest. Both come back empty. False when
// memory was short (the tables then keep their sizes).
bool size_tables(int64_t megabytes);
// The start position with the per-game resets: no draw offer, the book read afresh, the
// root moves generated. A game that keeps the tables keeps the figures of the undo stack
// too.
void start_game(bool keep_tables);
// Sets up the position of a FEN or EPD line as a new game start, with empty tables and the
// root moves generated; false, the position untouched, when the line is refused.
bool set_up_position(const std::string& line);
// The move of the root list that coordinate text names (e2e4, e7e8q: the promotion
// letter in either case), 0 when none does. Characters after those used are ignored.
// While castling is written in a Chess960 form, castling is also found by O-O, O-O-O, the
// king taking its rook or the king's move to its target, where no other move reads so.
Move find_root_move(const std::string& text);
// Plays a move of the root list as the opponent's, with no figures of the engine's; false
// when it is not legal here, leaving the position as it was.
bool play_move(Move move);
// Takes back the game's last move. The side to move may have been changed since it was
// made, so the mover is read from the board: the position before the move comes back
// whole, with its side to move.
void take_back_move();
// Keeps the engine's figures for the move made at the game ply, for the log: the score,
// the depth reached and the time in centiseconds.
void record_figures(int32_t at_ply, Score score, int32_t depth, int32_t centiseconds);
