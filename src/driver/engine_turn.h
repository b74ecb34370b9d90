// driver/engine_turn.h: the engine's own turn: time, search, move, and the end of the game.
#pragma once
#include <cstdint>

#include "position/board.h"

extern Score engine_score;        // score of the last search, from its side to move's view
extern Score learn_score;         // first score after leaving the book, for book learning
extern int32_t record_colour;     // side the engine played on its last turn
extern int32_t draw_offer_count;  // consecutive moves scored inside the draw window

// Where the command loop goes on after the engine's turn.
enum class TurnResult {
    read_commands,  // a move was played, or a command interrupted the search
    game_ended,     // a result was claimed: back to the top of the loop
    quit,           // "quit" arrived during the search: leave the loop
};

TurnResult engine_turn();
