// position/movegen.h: the pseudo-legal move generators. They fill the current ply's list
// on the move stack with every move's ordering score; make_move weeds out illegal ones.
#pragma once
#include <cstdint>

#include "position/board.h"

// Ordering scores of captures and promotions lie above every killer and history score.
constexpr int32_t capture_base_score = 1000000;
constexpr int32_t killer1_score = 600000, killer2_score = 400000, killer3_score = 200000;

// Every pseudo-legal move of side: pieces from the highest slot down, the king last,
// then castling, then en passant.
void gen_moves();
// The root list: ply back to 0 and every move of the side to move generated there.
void gen_root_moves();
// Captures, promotions and en-passant captures only, for the quiescence search.
void gen_captures();
