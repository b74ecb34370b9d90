// driver/command_loop.h: the xboard conversation with the GUI over standard input and
// output; the game it plays is kept in driver/game.h.
#pragma once

extern bool fritz_mode;  // "fritz": "new" keeps the tables, "reset" clears them

// Runs until "quit" or the end of standard input. A first command "uci" hands the whole
// conversation to the UCI loop instead.
void command_loop();
