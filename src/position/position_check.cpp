#include "position/position_check.h"

#include <cstdio>
#include <cstdlib>

#include "position/board.h"

std::string position_fault() {
    if (xside != 1 - side) return "xside is not the side not to move";
    int32_t pieces[2] = {0, 0}, pawns[2] = {0, 0};
    // Make and unmake never write the border, so the 64 squares are enough.
    for (int i = 0; i < 64; i++) {
        const Square s = cell_of_listing(i);
        const int32_t cell = board[s];
        const int32_t slot = slot_of[s];
        if (cell == EMPTY_CELL) {
            if (slot != -1) return "an empty square has a slot";
            continue;
        }
        const int32_t colour = cell_colour(cell), type = cell_type(cell);
        if (colour > BLACK || type > KING) return "a square holds no piece and is not empty";
        if (slot < 0 || piece_square[slot] != s) return "a piece is not in the piece lists";
        if (slot / 16 != colour) return "a piece sits in a slot of the other colour";
        if ((type == KING) != (slot % 16 == 0)) return "a king is not in its king slot";
        if (type == PAWN && slot % 16 < 8) return "a pawn is not in a pawn slot";
        if (type == PAWN)
            pawns[colour] += piece_value[PAWN];
        else
            pieces[colour] += piece_value[type];
    }
    for (int slot = 0; slot < 32; slot++) {
        const Square s = piece_square[slot];
        if (s >= 0 && (s >= 192 || slot_of[s] != slot)) return "a slot points to another piece";
    }
    for (int colour = 0; colour < 2; colour++)
        if (material[colour] != pieces[colour] || pawn_material[colour] != pawns[colour])
            return "the material does not add up";
    if (hash_key != compute_hash_key()) return "hash_key is not the key of the position";
    if (pawn_key != compute_pawn_key()) return "pawn_key is not the key of the pawns";
    if (key_history[game_ply] != hash_key || pawn_key_history[game_ply] != pawn_key)
        return "the key history does not end in the keys";
    return "";
}

void check_position(const char* where) {
    const std::string fault = position_fault();
    if (fault.empty()) return;
    std::fprintf(stderr, "Tarkon: the position is broken after %s: %s\n", where, fault.c_str());
    std::abort();
}
