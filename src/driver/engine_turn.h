// driver/engine_turn.h: the engine's own turn: time, search, move, and the end of the game.
#pragma once
#include <cstdint>

#include "position/board.h"

extern Score engine_score;        // score of the last search, from its side to move's view
extern Score learn_score;         // first score after leaving the book, for book learning
extern int32_t record_colour;     // side the engine played on its last turn
extern int32_t draw_offer_count;  // consecutive moves scored inside the draw window
extern int32_t moves_played;      // full moves of the game so far
extern int32_t moves_left;        // moves to the next time control, 0 in sudden death

// Where the command loop goes on after the engine's turn.
enum class TurnResult {
    read_commands,  // a move was played, or a command interrupted the search
    game_ended,     // a result was claimed: back to the top of the loop
    quit,           // "quit" arrived during the search: leave the loop
};

// Thinks and plays the engine's move, or ends the game with a claim, a resignation or a
// draw by agreement.
TurnResult engine_turn();
// Sets time_budget and time_factor for the next search from the clocks, the time control
// and the score of the previous search.
void allocate_time(Score score);
// Whether a move of the current position's generated list may be played (make and unmake).
bool is_legal(Move move);
// The first legal move of the root list, 0 when there is none.
Move first_legal_move();
// How often the position stood on the board before with the same side to move, the same
// castling rights and the same en-passant capture, counting at most to 2.
int repetition_count();
