#include "position/move_order.h"

#include <cstring>

Move killer1[2], killer2[2], killer3[2];
int32_t history_table[192][192][2];

void clear_move_order() {
    for (int s = 0; s < 2; s++) killer1[s] = killer2[s] = killer3[s] = 0;
    std::memset(history_table, 0, sizeof(history_table));
}
