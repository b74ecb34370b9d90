// driver/startup.h: the process entry: settings, start-up lines, tables, then one driver.
#pragma once

// Runs the whole engine; returns the process exit status.
int run_engine(int argc, char** argv);
