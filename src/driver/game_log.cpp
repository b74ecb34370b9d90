#include "driver/game_log.h"

#include "driver/command_loop.h"

// The log file is not written yet; the game only counts as recorded.
void write_game_record() { game_result = -1; }
