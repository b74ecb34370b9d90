#include "driver/engine_turn.h"

Score engine_score = 0;
Score learn_score = 0;
int32_t record_colour = WHITE;
int32_t draw_offer_count = 0;

// Without a search the engine has no move to play; it goes back to reading commands.
TurnResult engine_turn() { return TurnResult::read_commands; }
