// driver/game_log.h: the record of finished games appended to "tarkon.log".
#pragma once

// Appends the game to the log and marks it written (game_result -1).
void write_game_record();
