// driver/game_log.h: the record of finished games appended to "tarkon.log".
#pragma once
#include <string>

extern std::string log_file_name;  // "tarkon.log"; placed as driver/files.h says unless absolute

// Appends the game on the undo stack to the log and marks it written (RESULT_LOGGED). A
// log that cannot be written costs one line on standard error, never the game.
void write_game_record();
