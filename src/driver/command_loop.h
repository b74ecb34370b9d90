// driver/command_loop.h: the conversation with the GUI over standard input and output,
// and the game state it keeps.
#pragma once
#include <cstdint>
#include <string>

#include "position/board.h"

constexpr int32_t NO_SIDE = 6;  // engine_side when the engine plays neither colour

extern int32_t engine_side;        // colour the engine plays, or NO_SIDE
extern int32_t game_result;        // 0 running, 1 White won, 2 Black won, 3 draw, 4 unknown,
                                   // -1 written to the log
extern bool ponder_enabled;        // "hard": the engine may think on the opponent's time
extern bool fritz_mode;            // "fritz": "new" keeps the tables, "reset" clears them
extern bool draw_offered;          // the opponent offered a draw not answered yet
extern std::string opponent_name;  // from "name"
extern int32_t moves_per_control;  // moves per time control, 0 for the whole game
extern bool sudden_death;          // moves_per_control is 0
extern int32_t increment;          // seconds added per move in a sudden-death game
extern int32_t own_time;           // engine's clock, centiseconds
extern int32_t opponent_time;      // opponent's clock, centiseconds

// Runs until "quit" or the end of standard input. A first command "uci" hands the whole
// conversation to the UCI loop instead.
void command_loop();
// The move of the root list that coordinate text names (e2e4, e7e8q: the promotion
// letter in either case), 0 when none does. Characters after those used are ignored.
Move find_root_move(const std::string& text);
