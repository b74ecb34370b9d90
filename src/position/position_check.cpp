#include "position/position_check.h"

#include <cstdio>
#include <cstdlib>

#include "position/board.h"

static std::string describe(const char* what, int where) {
    return std::string(what) + " (" + std::to_string(where) + ")";
}

std::string position_fault() {
    if (side != WHITE && side != BLACK) return describe("side", side);
    if (xside != 1 - side) return describe("xside", xside);
    if (castle_rights < 0 || castle_rights > 15) return describe("castle_rights", castle_rights);
    if (ep_square != -1) {
        const int ep_rank = side == WHITE ? 6 : 3;
        if (!on_board(ep_square) || rank_of(ep_square) != ep_rank || board[ep_square] != EMPTY_CELL)
            return describe("ep_square", ep_square);
    }
    if (fifty < 0) return describe("fifty", fifty);
    if (game_ply < 0 || game_ply > undo_capacity) return describe("game_ply", game_ply);

    int32_t pieces[2] = {0, 0}, pawns[2] = {0, 0};
    for (Square s = 0; s < 192; s++) {
        const int32_t cell = board[s];
        if (!on_board(s)) {
            if (cell != OFFBOARD_CELL) return describe("cell off the board", s);
            continue;
        }
        if (cell == EMPTY_CELL) {
            if (slot_of[s] != -1) return describe("slot on an empty square", s);
            continue;
        }
        const int32_t colour = cell_colour(cell), type = cell_type(cell);
        if ((colour != WHITE && colour != BLACK) || type < PAWN || type > KING)
            return describe("cell", s);
        const int32_t slot = slot_of[s];
        if (slot < 0 || slot >= 32 || piece_square[slot] != s) return describe("slot_of", s);
        if (slot / 16 != colour) return describe("slot of the other colour", s);
        if (type == KING && slot % 16 != 0) return describe("king outside its slot", s);
        if (type != KING && slot % 16 == 0) return describe("king slot holds no king", s);
        if (type == PAWN && slot % 16 < 8) return describe("pawn outside the pawn slots", s);
        if (type == PAWN && (rank_of(s) == 1 || rank_of(s) == 8))
            return describe("pawn on a back rank", s);
        if (type != PAWN && slot % 16 >= 8 && promoted[colour] == 0)
            return describe("promoted piece not flagged", s);
        if (type == PAWN)
            pawns[colour] += piece_value[PAWN];
        else
            pieces[colour] += piece_value[type];
    }
    for (int slot = 0; slot < 32; slot++) {
        const Square s = piece_square[slot];
        if (s == -1) continue;
        if (!on_board(s) || slot_of[s] != slot) return describe("piece_square", slot);
    }
    for (int colour = 0; colour < 2; colour++) {
        if (piece_square[16 * colour] < 0) return describe("king missing", colour);
        if (material[colour] != pieces[colour]) return describe("material", colour);
        if (pawn_material[colour] != pawns[colour]) return describe("pawn_material", colour);
    }
    if (hash_key != compute_hash_key()) return "hash_key differs from the recomputed key";
    if (pawn_key != compute_pawn_key()) return "pawn_key differs from the recomputed key";
    if (key_history[game_ply] != hash_key) return "key_history disagrees with hash_key";
    if (pawn_key_history[game_ply] != pawn_key) return "pawn_key_history disagrees with pawn_key";
    return "";
}

void check_position(const char* where) {
    const std::string fault = position_fault();
    if (fault.empty()) return;
    std::fprintf(stderr, "position invariant broken %s: %s\n", where, fault.c_str());
    for (int rank = 8; rank >= 1; rank--) {
        for (int file = 1; file <= 8; file++) {
            const int32_t cell = board[square_of(file, rank)];
            char c = '.';
            if (cell != EMPTY_CELL && cell_type(cell) <= KING) {
                c = piece_letters[cell_type(cell)];
                if (cell_colour(cell) == BLACK) c = char(c - 'A' + 'a');
            }
            std::fputc(c, stderr);
        }
        std::fputc('\n', stderr);
    }
    std::fprintf(stderr, "side %d castle %d ep %d fifty %d game_ply %d\n", side, castle_rights,
                 ep_square, fifty, game_ply);
    std::abort();
}
