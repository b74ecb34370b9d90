// driver/search_input.h: the commands the GUI sends while the engine thinks. The search
// polls them through its poll hook; they wait in the command queue until the loop is back.
#pragma once
#include <string>

// What becomes of a line that arrives while the engine thinks.
enum class LineVerdict {
    answered,        // dealt with at once; the search goes on
    stop,            // the search ends and its best move stands; the line is spent
    stop_and_queue,  // the search ends and its best move stands; the line waits its turn
};
// A protocol with rules of its own for such lines installs this hook; without it they are
// read by the xboard conversation's rules.
using LineHook = LineVerdict (*)(const std::string& line);
extern LineHook line_hook;

// Queues every waiting line and decides whether it ends the search: "?", "result",
// "new", "quit", the end of input, any line while pondering and some lines in analysis.
// Records a draw offer. True means stop searching now.
bool poll_commands();
// Hands the search its hooks into the driver for the xboard conversation: command
// polling, the opening book and the reports.
void install_search_hooks();
