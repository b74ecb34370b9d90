#include "search/search.h"

int32_t max_depth = 10000;
int32_t time_budget = 300000;
int32_t time_factor = 19;
int32_t iteration_depth = 0;
bool analyze_mode = false;
bool pondering = false;
bool fixed_time = false;
bool search_interrupted = false;
bool quit_requested = false;
bool mate_mode = false;

// The alpha-beta search is not written yet: for now the engine finds no move.
Score think() { return 0; }

Move best_move() { return 0; }
