// platform/console.h: what the engine writes to standard output, and the test-suite report
// that mirrors the thinking output while the suite runner has one open.
#pragma once
#include <cstdio>
#include <string>

extern FILE* report_file;  // the test-suite report, nullptr unless the runner opened one

// Writes text (no line end added) to the report file, when open, and to standard output,
// flushing both.
void print_and_report(const std::string& text);
// Writes one line, the line end added, to standard output and flushes it.
void print_line(const std::string& text);
