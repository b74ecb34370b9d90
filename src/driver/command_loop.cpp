#include "driver/command_loop.h"

#include <cstdio>
#include <string>

#include "platform/input.h"
#include "position/board.h"
#include "position/move.h"

void command_loop() {
    std::printf("\n");
    std::fflush(stdout);
    set_start_position(false);

    const std::string end_of_input(1, end_of_input_char);
    for (;;) {
        std::string line = read_line(false);
        if (line == "quit" || line == end_of_input) return;
    }
}
