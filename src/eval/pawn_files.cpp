/*
 * Fills the per-file table of rearmost pawn rows from the piece lists. Clearing first puts the
 * sentinels 2 (no White pawn) and 9 (no Black pawn) on all ten columns, edge columns included.
 */
#include "eval/pawn_files.h"

bool endgame_phase = false;
uint8_t pawn_files[10][2];

void clear_pawn_files() {
    for (auto& file : pawn_files) file[WHITE] = 2, file[BLACK] = 9;
}

void scan_pawn_files() {
    clear_pawn_files();
    for (int slot = 8; slot < 16; slot++) {
        const Square s = piece_square[slot];
        // Skips unused slots and slots whose square no longer holds that side's pawn.
        if (s < 0 || board[s] != make_cell(WHITE, PAWN)) continue;
        uint8_t& row = pawn_files[file_of(s)][WHITE];
        // White pawns advance toward row 2, so a higher row is further back; Black's rearmost pawn
        // has the lowest row.
        if (s / 16 > row) row = uint8_t(s / 16);
    }
    for (int slot = 24; slot < 32; slot++) {
        const Square s = piece_square[slot];
        if (s < 0 || board[s] != make_cell(BLACK, PAWN)) continue;
        uint8_t& row = pawn_files[file_of(s)][BLACK];
        if (s / 16 < row) row = uint8_t(s / 16);
    }
}
