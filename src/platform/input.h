// platform/input.h: standard input read through the engine's own buffer, so that "is input
// waiting" also sees bytes that were read ahead but not yet handed out as a line.
#pragma once
#include <string>

// Line handed out when standard input has ended (the old end-of-file character).
constexpr char end_of_input_char = 26;

// Ignores SIGINT (xboard sends it to engines that do not opt out) and SIGPIPE (a closed
// output pipe then shows up as a failed write instead of killing the engine).
void ignore_interrupt_signals();
// True when a whole or partial line is buffered, when standard input is readable, or when
// it has ended or failed (so that the reader gets to see the end). Never blocks.
bool input_waiting();
// The next line of standard input, blocking until a line feed; carriage returns dropped.
// At end of input returns the one-character line holding 26, for good. A last line
// without a line feed is returned before that.
std::string read_stdin_line();
// True once standard input has ended and every byte of it has been handed out, so that a
// line holding 26 really means the end and not a stray byte typed by someone.
bool stdin_ended();
// True when the line is the end of input: the line holding 26 once standard input ended.
bool is_end_of_input(const std::string& line);
// Blocks until input_waiting() would be true or the milliseconds have passed.
void wait_for_input(int milliseconds);
