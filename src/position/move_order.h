// position/move_order.h: move-ordering memory that the search fills and the generator reads
// when it scores quiet moves.
#pragma once
#include <cstdint>

#include "position/board.h"

extern Move killer1[2], killer2[2], killer3[2];  // per side, newest first
extern int32_t history_table[192][192][2];       // [from][to][side]: credit of good quiet moves

// Forgets all killers and history.
void clear_move_order();
