#include "driver/search_input.h"

#include <cstdint>
#include <string>

#include "driver/book.h"
#include "driver/command_queue.h"
#include "driver/game.h"
#include "driver/xboard_commands.h"
#include "driver/xboard_output.h"
#include "platform/input.h"
#include "platform/text.h"
#include "position/move.h"
#include "search/search.h"
#include "search/timecontrol.h"

LineHook line_hook = nullptr;

namespace {

// A line typed during analysis that names a root move.
bool names_a_root_move(const std::string& line) {
    const std::string wanted = upper_case(line);
    for (int i = list_start[0]; i < list_end[0]; i++)
        if (upper_case(move_to_text(move_stack[i].move)) == wanted) return true;
    return false;
}

}  // namespace

bool poll_commands() {
    // In analysis every line left in the queue is a command for the loop: it is answered
    // before the engine analyses on or waits for more input.
    if ((limits.analyze_mode || line_hook) && pending_count > 0) {
        search_interrupted = true;
        abort_search = true;
        return true;
    }

    // While the queue is full, further lines wait in the input buffer.
    while (input_waiting() && pending_count < pending_capacity) {
        const std::string line = read_line(true);
        queue_line(line);
        if (is_end_of_input(line)) {
            // Nobody is left to talk to. The lines read before the end are still answered,
            // in order, by the command loop, which then ends as for "quit".
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (line_hook) {
            const LineVerdict verdict = line_hook(line);
            if (verdict != LineVerdict::stop_and_queue) drop_last_queued_line();
            if (verdict == LineVerdict::answered) continue;
            abort_search = true;
            return true;
        }
        if (limits.pondering) {
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (during_search_is(DuringSearch::move_now, line)) {
            if (pv_table[0][0] == 0) return false;
            abort_search = true;
            return true;
        }
        if (during_search_is(DuringSearch::ends_search, line)) {
            if (contains(line, "time")) forget_book_learning();
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (during_search_is(DuringSearch::offers_draw, line)) {
            draw_offered = true;
        } else if (during_search_is(DuringSearch::quits, line)) {
            quit_requested = true;
            abort_search = true;
            return true;
        }
        if (!limits.analyze_mode) continue;

        // A ping waits for its pong and "bk" for its listing: the loop answers them, then
        // analysis goes on. A new position from "setboard" is analysed in its turn, and
        // "bench" leaves analysis as it does between searches.
        if (during_search_is(DuringSearch::ends_analysis, line)) {
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (during_search_is(DuringSearch::status, line)) {
            drop_last_queued_line();
            report(SearchEvent::status, SearchReport{});
        } else if (names_a_root_move(line)) {
            // The lines after it belong to the position after the move: they wait for the
            // command loop, which makes the move first.
            search_interrupted = true;
            abort_search = true;
            return true;
        } else {
            drop_last_queued_line();
        }
    }
    return false;
}

void install_search_hooks() {
    poll_hook = poll_commands;
    book_hook = book_probe;
    report_hook = xboard_report;
}
