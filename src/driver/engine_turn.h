// driver/engine_turn.h: the engine's own turn: time, search, move, and the end of the game.
#pragma once
#include <cstdint>

#include "position/board.h"

// Where the command loop goes on after the engine's turn.
enum class TurnResult {
    read_commands,  // a move was played, or a command interrupted the search
    game_ended,     // a result was claimed: back to the top of the loop
    quit,           // "quit" arrived during the search: leave the loop
};

// Thinks and plays the engine's move, or ends the game with a claim, a resignation or a
// draw by agreement.
TurnResult engine_turn();
// How often the position stood on the board before with the same side to move, the same
// castling rights and the same en-passant capture, counting at most to 2.
int repetition_count();
