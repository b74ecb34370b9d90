// position/tables.h: constant tables written as a board is drawn (rank 8 first, files a..h,
// eight values per row) and expanded to the 192 cells at compile time.
#pragma once
#include <cstdint>

struct CellTable {
    int32_t v[192];
};

// Cell of the i-th value of a table written rank 8 first: a8 = 33 ... h1 = 152.
constexpr int cell_of_listing(int i) { return 16 * (2 + i / 8) + 1 + i % 8; }

// The 64 values on their squares; every off-board cell gets off_value.
constexpr CellTable expand_64(const int32_t (&table)[64], int32_t off_value = 0) {
    CellTable cells{};
    for (int s = 0; s < 192; s++) cells.v[s] = off_value;
    for (int i = 0; i < 64; i++) cells.v[cell_of_listing(i)] = table[i];
    return cells;
}
