// driver/command_queue.h: the command lines that arrive while the engine thinks, kept in
// order until the command loop is back to read them.
#pragma once
#include <string>

// Capacity of the queue of command lines read ahead during a search.
constexpr int pending_capacity = 1000;

extern std::string pending_lines[pending_capacity];  // ring of queued command lines
extern int pending_first;                            // index of the oldest queued line
extern int pending_count;                            // lines queued

// Appends a line to the pending queue; false (and nothing queued) when it is full.
bool queue_line(const std::string& line);
// Takes the line queued last off the queue again.
void drop_last_queued_line();
// The next command: the oldest queued line, or, when force is set or nothing is queued,
// the next line of standard input (the line holding character 26 once input has ended).
std::string read_line(bool force);
