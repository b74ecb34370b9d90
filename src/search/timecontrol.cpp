#include "search/timecontrol.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/book.h"
#include "driver/command_loop.h"
#include "driver/config.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "position/move.h"
#include "search/search.h"

int32_t time_budget = 300000;
int32_t time_factor = 19;
int32_t search_start = 0;
int32_t time_limit = 0;
int32_t fail_low_limit = 0;
int32_t soft_deadline = 0;
int32_t extended_deadline = 0;
int32_t panic_deadline = 0;
bool search_interrupted = false;
bool quit_requested = false;
LineHook line_hook = nullptr;

namespace {

// Deadlines are reckoned in 64 bits and kept within a few weeks of the start, so that no
// clock setting can overflow them.
int32_t after_start(int64_t milliseconds) {
    constexpr int64_t far = 1000000000;
    if (milliseconds > far) milliseconds = far;
    if (milliseconds < -far) milliseconds = -far;
    return int32_t(search_start + milliseconds);
}

bool contains(const std::string& line, const char* word) {
    return line.find(word) != std::string::npos;
}

void print_status_line() {
    const int root_size = list_end[0] - list_start[0];
    std::printf("stat01:%10d%11llu%4d%4d%4d\n", (tick_count() - search_start + 5) / 10,
                (unsigned long long)node_count, iteration_depth, root_size - root_index - 1,
                root_size);
    std::fflush(stdout);
}

// A line typed during analysis that names a root move.
bool names_a_root_move(const std::string& line) {
    const std::string wanted = upper_case(line);
    for (int i = list_start[0]; i < list_end[0]; i++)
        if (upper_case(move_to_text(move_stack[i].move)) == wanted) return true;
    return false;
}

}  // namespace

void set_deadlines(Score best, Score second) {
    const int64_t budget = time_budget;
    const int64_t d = budget * time_factor / 19;
    if (last_result > 9990 || best - second > 250) {
        if (!report_hook) std::printf("Easy=2\n");
        soft_deadline = after_start(d / 2);
    } else if (best - second > 100) {
        if (!report_hook) std::printf("Easy=1\n");
        soft_deadline = after_start(2 * d / 3);
    } else {
        soft_deadline = after_start(d);
    }
    std::fflush(stdout);
    // Milliseconds left on the clock after the reserve.
    const int64_t available = (int64_t(own_time) - operator_time) * 10;
    extended_deadline = available >= 2 * budget ? after_start(2 * d) : soft_deadline;
    panic_deadline = available >= 4 * budget ? after_start(4 * d) : extended_deadline;
}

void set_mode_deadlines() {
    soft_deadline = extended_deadline = panic_deadline = after_start(time_budget);
    if (analyze_mode) soft_deadline = extended_deadline = panic_deadline = after_start(10000000);
    if (pondering) {
        soft_deadline = after_start(time_budget);
        extended_deadline = panic_deadline = after_start(int64_t(time_budget) * 3);
    }
}

void restart_search_clock() {
    analyze_mode = false;
    pondering = false;
    search_start = tick_count();
    if (exact_time)
        set_mode_deadlines();
    else
        set_deadlines(0, 0);
    time_limit = soft_deadline;
    fail_low_limit = extended_deadline;
}

bool poll_input() {
    if (tick_count() >= time_limit || (node_limit != 0 && node_count >= node_limit)) {
        abort_search = true;
        return true;
    }
    if (fixed_time) return false;
    // In analysis every line left in the queue is a command for the loop: it is answered
    // before the engine analyses on or waits for more input.
    if ((analyze_mode || line_hook) && pending_count > 0) {
        search_interrupted = true;
        abort_search = true;
        return true;
    }

    bool stop = false;
    // While the queue is full, further lines wait in the input buffer.
    while (input_waiting() && pending_count < pending_capacity) {
        const std::string line = read_line(true);
        queue_line(line);
        if (line.size() == 1 && line[0] == end_of_input_char && stdin_ended()) {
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
        if (pondering) {
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (line == "?") {
            if (pv_table[0][0] == 0) return false;
            abort_search = true;
            return true;
        }
        if (contains(line, "result") || contains(line, "new")) {
            if (contains(line, "time")) forget_book_learning();
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (contains(line, "draw")) {
            draw_offered = true;
        } else if (contains(line, "quit")) {
            quit_requested = true;
            abort_search = true;
            return true;
        }
        if (!analyze_mode) continue;

        // A ping waits for its pong and "bk" for its listing: the loop answers them, then
        // analysis goes on. A new position from "setboard" is analysed in its turn.
        if (contains(line, "exit") || contains(line, "undo") || contains(line, "new") ||
            contains(line, "edit") || contains(line, "ping") || contains(line, "setboard ") ||
            line == "bk") {
            search_interrupted = true;
            abort_search = true;
            return true;
        }
        if (line == ".") {
            drop_last_queued_line();
            print_status_line();
        } else if (names_a_root_move(line)) {
            search_interrupted = true;
            abort_search = true;
            stop = true;
        } else {
            drop_last_queued_line();
        }
    }
    return stop;
}
