// driver/command_loop.h: the xboard conversation with the GUI over standard input and
// output; the commands are the table of driver/xboard_commands.h, the game they play is
// kept in driver/game.h.
#pragma once

// Runs until "quit" or the end of standard input. A first command "uci" hands the whole
// conversation to the UCI loop instead.
void command_loop();
