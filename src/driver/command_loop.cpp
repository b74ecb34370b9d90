#include "driver/command_loop.h"

#include <cstdio>
#include <string>

#include "driver/book.h"
#include "driver/command_queue.h"
#include "driver/config.h"
#include "driver/engine_turn.h"
#include "driver/game.h"
#include "driver/game_log.h"
#include "driver/search_input.h"
#include "driver/search_setup.h"
#include "driver/uci.h"
#include "driver/xboard_commands.h"
#include "driver/xboard_options.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/text.h"
#include "search/search.h"
#include "search/timecontrol.h"

namespace {

bool first_command = true;  // no command has been read yet: "uci" may still choose UCI

// A command by the first row of the command table that it matches, or a move.
Next carry_out(const std::string& line) {
    for (int i = 0; i < xboard_command_count; i++) {
        const XboardCommand& command = xboard_commands[i];
        if (!command.handler || !matches(command, line)) continue;
        if (command.applies && !command.applies()) continue;
        return command.handler(line);
    }
    return read_move(line);
}

// One command line.
Next interpret(const std::string& line) {
    if (is_end_of_input(line)) return Next::quit;
    if (first_command && !line.empty()) {
        first_command = false;
        if (line == "uci") return Next::uci;
    }
    // The GUI's exclusions hold while the board stays where they were made: a move, an
    // undo or a new position between two commands (the engine's move too) ends them.
    forget_stale_exclusions();
    const Next next = carry_out(line);
    forget_stale_exclusions();
    return next;
}

// Reads and carries out commands until the engine may think, or the conversation ends.
Next read_commands() {
    do {
        think_now = side == engine_side;
        // A line already waiting is looked at before the queue is served: "result" and
        // "force" must stop the engine from thinking at once. While the queue is full the
        // line stays in the input buffer, so nothing is lost or reordered.
        if (input_waiting() && pending_count < pending_capacity) {
            const std::string line = read_line(true);
            // The end of input waits its turn behind the lines already queued, which are
            // answered first; "quit" ends the conversation at once.
            if (line == "quit") return Next::quit;
            if (contains(line, "result") || line == "force") think_now = false;
            queue_line(line);
        }
        const Next next = interpret(read_line(false));
        if (next != Next::go_on) return next;
    } while (!think_now || pending_count > 0);
    return Next::go_on;
}

}  // namespace

void command_loop() {
    install_search_hooks();
    input_waiting();
    print_line("");
    limits = SearchLimits{};
    opponent_name.clear();
    start_game(false);
    apply_book_choice();
    search_interrupted = false;
    engine_side = BLACK;
    engine_score = 0;
    learn_score = 0;
    ponder_enabled = false;
    game_result = GAME_RUNNING;

    for (;;) {
        if (log_enabled && game_result > GAME_RUNNING) write_game_record();
        // A GUI that went away cannot see the engine's moves: stop playing, keep reading.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) engine_side = NO_SIDE;
        if (!input_waiting() && pending_count == 0 && side == engine_side) {
            const TurnResult turn = engine_turn();
            if (turn == TurnResult::game_ended) continue;
            if (turn == TurnResult::quit) return;
        }
        const Next next = read_commands();
        if (next == Next::uci) {
            uci_loop();
            return;
        }
        if (next == Next::quit) break;
    }
    if (log_enabled && game_result >= GAME_RUNNING) write_game_record();
}
