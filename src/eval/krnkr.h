// eval/krnkr.h: the rook-and-knight-against-rook table: its records, where the engine
// finds them, and the key under which a position is kept. The key needs nothing of the
// table, so the table's generator builds from it alone.
#pragma once
#include <cstdint>

#include "position/board.h"

// One record of the rook-and-knight-against-rook table.
struct KrnkrRecord {
    int32_t key;    // defending king, attacking king, knight, attacking rook, defending
                    // rook (6 bits each from bit 25 down to bit 1), bit 0 defender to move
    uint8_t value;  // even distance of the win, 4..70: larger is longer
    uint8_t zero[3];
};
static_assert(sizeof(KrnkrRecord) == 8);

extern const KrnkrRecord* krnkr_table;  // sorted by key (a test may swap in its own)
extern int32_t krnkr_count;             // records in the table

// The table's key of a position: the five squares turned so that the defending king
// stands in the triangle a1-d1-d4 (and, with that king on the diagonal, the first other
// piece off it lies below it), packed as KrnkrRecord describes.
int32_t krnkr_key(Square defending_king, Square attacking_king, Square knight,
                  Square attacking_rook, Square defending_rook, bool defender_to_move);
// The same in two steps, for the probe: the five squares in key order (defending king,
// attacking king, knight, attacking rook, defending rook) turned in place, then packed.
void orient_krnkr(Square (&squares)[5]);
int32_t oriented_krnkr_key(const Square (&squares)[5], bool defender_to_move);
