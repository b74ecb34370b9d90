// support/child.h: running a check in a forked child, for code that keeps process state
// (the input buffer, the command loop) and must start fresh.
#pragma once
#include <functional>
#include <string>

// Runs body in a child process and returns what it reported: "" when all was well.
// A body that blocks is killed by an alarm, so a reader that hangs fails the test.
std::string in_child(const std::function<std::string()>& body);
// Makes fd 0 read text from a temporary file; it may be larger than any pipe.
bool stdin_from_text(const std::string& text);
