// driver/suite.h: the command-line mode that runs an EPD test suite.
#pragma once

// Runs the suite named by the command-line parameters (argv[1] onward); false, after its
// message, when the suite file cannot be read.
bool run_test_suite(int argc, char** argv);
