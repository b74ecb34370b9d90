#include "driver/command_queue.h"

#include "platform/input.h"

std::string pending_lines[pending_capacity];
int pending_first = 0;
int pending_count = 0;

bool queue_line(const std::string& line) {
    if (pending_count == pending_capacity) return false;
    pending_lines[(pending_first + pending_count) % pending_capacity] = line;
    pending_count++;
    return true;
}

void drop_last_queued_line() {
    if (pending_count > 0) pending_count--;
}

std::string read_line(bool force) {
    if (force || pending_count == 0) return read_stdin_line();
    std::string line = std::move(pending_lines[pending_first]);
    pending_first = (pending_first + 1) % pending_capacity;
    pending_count--;
    return line;
}
