// driver/suite.h: the command-line mode that runs an EPD test suite.
#pragma once
#include <cstdio>
#include <string>

extern FILE* suite_file;  // the open test-suite file of the runner

// Runs the suite named by the command-line parameters (argv[1] onward); false, after its
// message, when the suite file cannot be read.
bool run_test_suite(int argc, char** argv);
// Reads the next line of suite_file into line, line ends dropped; false at end of file
// when nothing was left to read.
bool read_suite_line(std::string& line);
