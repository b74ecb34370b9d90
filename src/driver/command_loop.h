// driver/command_loop.h: the conversation with the GUI over standard input and output.
#pragma once

// Runs until "quit" or the end of standard input.
void command_loop();
