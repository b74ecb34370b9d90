/*
 * Test helpers for the engine's single global position. setup loads a FEN and empties the hash
 * tables; legal_moves and find_move generate moves at the current ply and read them through
 * current_list; take_image copies the position state so a test can compare it before and after
 * make/unmake; fen_of_grid builds FEN text for setup.
 */
#include "support/position_support.h"

#include <gtest/gtest.h>

#include "eval/pawn_hash.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/tt.h"

void setup(const std::string& fen) {
    static bool ready = false;
    // The distance tables are filled once per process, before the first position loads.
    if (!ready) init_distance_tables(), ready = true;
    ASSERT_TRUE(load_position(fen)) << fen;
    // A new position starts with empty tables, as the engine's set-ups do.
    clear_tt();
    clear_pawn_hash();
}

std::vector<MoveEntry> current_list() {
    // Only valid after gen_moves at this ply, since it copies the span between list_start and
    // list_end.
    return std::vector<MoveEntry>(move_stack + list_start[ply], move_stack + list_end[ply]);
}

std::vector<std::string> legal_moves() {
    gen_moves();
    std::vector<std::string> moves;
    for (const MoveEntry& entry : current_list())
        if (make_move(entry.move)) {
            moves.push_back(move_to_text(entry.move));
            unmake_move();
        }
    return moves;
}

Move find_move(const std::string& text) {
    gen_moves();
    for (const MoveEntry& entry : current_list())
        if (move_to_text(entry.move) == text) return entry.move;
    return 0;
}

PositionImage take_image() {
    PositionImage image{};
    for (int s = 0; s < 192; s++) image.board[s] = board[s], image.slot_of[s] = slot_of[s];
    for (int i = 0; i < 32; i++) image.piece_square[i] = piece_square[i];
    image.side = side, image.xside = xside, image.castle_rights = castle_rights;
    image.ep_square = ep_square, image.fifty = fifty, image.ply = ply, image.game_ply = game_ply;
    for (int c = 0; c < 2; c++)
        image.material[c] = material[c], image.pawn_material[c] = pawn_material[c],
        image.promoted[c] = promoted[c];
    image.hash_key = hash_key, image.pawn_key = pawn_key;
    return image;
}

void ensure_tables() {
    // A non-null tt_table means the tables already exist, so the masks (4095 and 1023) are set
    // only on the first call.
    if (tt_table) return;
    hash_mask = (1u << 12) - 1;
    pawn_hash_mask = (1u << 10) - 1;
    ASSERT_TRUE(allocate_tt() && allocate_pawn_hash());
}

std::string fen_of_grid(const char (&grid)[8][8], bool white_to_move) {
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int gap = 0;
        for (int file = 0; file < 8; file++) {
            if (!grid[rank][file]) {
                gap++;
                continue;
            }
            // Empty squares are counted first and written as one digit before the next piece: a
            // rank with rooks on a and h becomes "r6r".
            if (gap) fen += char('0' + gap), gap = 0;
            fen += grid[rank][file];
        }
        if (gap) fen += char('0' + gap);
        if (rank) fen += '/';
    }
    return fen + (white_to_move ? " w - - 0 1" : " b - - 0 1");
}
