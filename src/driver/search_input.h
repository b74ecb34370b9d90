// driver/search_input.h: the commands the GUI sends while the engine thinks. The search
// polls them through its poll hook; they wait in the command queue until the loop is back.
#pragma once

// Queues every waiting line and decides whether it ends the search: "?", "result",
// "new", "quit", the end of input, any line while pondering and some lines in analysis.
// Records a draw offer. True means stop searching now.
bool poll_commands();
// Hands the search its hooks into the driver: command polling and the opening book.
void install_search_hooks();
