#include "search/timecontrol.h"

#include <cstdint>

#include "platform/clock.h"
#include "search/search_state.h"

int32_t search_start = 0;
int32_t time_limit = 0;
int32_t fail_low_limit = 0;
int32_t soft_deadline = 0;
int32_t extended_deadline = 0;
int32_t panic_deadline = 0;
bool search_interrupted = false;
bool quit_requested = false;
int32_t operator_time = 0;
PollHook poll_hook = nullptr;

namespace {

// Deadlines are reckoned in 64 bits and kept within a few weeks of the start, so that no
// clock setting can overflow them.
int32_t after_start(int64_t milliseconds) {
    return int32_t(search_start + clamp_to_clock_limit(milliseconds));
}

void report_easy_move(int32_t level) {
    SearchReport r;
    r.level = level;
    report(SearchEvent::easy_move, r);
}

}  // namespace

void set_deadlines(Score best, Score second) {
    const int64_t budget = limits.time_budget;
    const int64_t d = budget * limits.time_factor / 19;
    if (last_result > short_mate || best - second > 250) {
        report_easy_move(2);
        soft_deadline = after_start(d / 2);
    } else if (best - second > 100) {
        report_easy_move(1);
        soft_deadline = after_start(2 * d / 3);
    } else {
        soft_deadline = after_start(d);
    }
    // Milliseconds left on the clock after the reserve.
    const int64_t available = (int64_t(limits.own_time) - operator_time) * 10;
    extended_deadline = available >= 2 * budget ? after_start(2 * d) : soft_deadline;
    panic_deadline = available >= 4 * budget ? after_start(4 * d) : extended_deadline;
}

void set_mode_deadlines() {
    soft_deadline = extended_deadline = panic_deadline = after_start(limits.time_budget);
    if (limits.analyze_mode)
        soft_deadline = extended_deadline = panic_deadline = after_start(10000000);
    if (limits.pondering) {
        soft_deadline = after_start(limits.time_budget);
        extended_deadline = panic_deadline = after_start(int64_t(limits.time_budget) * 3);
    }
}

void restart_search_clock() {
    limits.analyze_mode = false;
    limits.pondering = false;
    search_start = tick_count();
    if (limits.exact_time)
        set_mode_deadlines();
    else
        set_deadlines(0, 0);
    time_limit = soft_deadline;
    fail_low_limit = extended_deadline;
}

bool poll_clock() {
    // Standard input is looked at once per millisecond tick: a line is still noticed within
    // about a millisecond, without a system call at every node.
    static int32_t input_look_tick = -1;
    const int32_t now = tick_count();
    const bool out_of_nodes = limits.node_limit != 0 && node_count >= limits.node_limit;
    if (now < time_limit && !out_of_nodes && (limits.fixed_time || now == input_look_tick))
        return false;
    input_look_tick = now;
    return poll_input();
}

bool poll_input() {
    if (tick_count() >= time_limit || (limits.node_limit != 0 && node_count >= limits.node_limit)) {
        abort_search = true;
        return true;
    }
    if (limits.fixed_time) return false;
    return poll_hook && poll_hook();
}
