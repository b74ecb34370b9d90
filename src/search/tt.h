// search/tt.h: the transposition table, allocated once at start-up and never resized.
#pragma once
#include <cstdint>

#include "position/board.h"

// 12 bytes: three consecutive entries from key & hash_mask serve one key.
struct TTEntry {
    uint32_t key;         // hash_key of the position; 0 marks an empty entry
    int16_t score;        // mate scores stored relative to the node
    uint8_t depth_bound;  // bits 0-5 remaining depth, bits 6-7 bound
    uint8_t age;          // low byte of game_ply when written
    Move move;            // best move found, 0 when none
};
static_assert(sizeof(TTEntry) == 12);

extern TTEntry* tt_table;  // hash_mask + 1 entries

// Allocates the table zeroed for the current hash_mask; false when memory is short.
bool allocate_tt();
// Fills the whole table with zero bytes (nothing happens before allocation).
void clear_tt();
