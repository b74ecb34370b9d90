// The fixed tables and the set-up operations of the board.
#include "position/board.h"

#include <gtest/gtest.h>

#include <set>

#include "position/position_check.h"
#include "position/zobrist.h"
#include "support/position_support.h"

// Another position is loaded first, so the test shows that set_start_position overwrites every
// field instead of relying on leftovers, and that its keys equal a fresh recomputation.
TEST(board, start_position) {
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // distance tables ready, something else set up
    set_start_position();
    EXPECT_EQ(key_history[0], compute_hash_key());
    EXPECT_EQ(hash_key, key_history[0]);
    EXPECT_EQ(pawn_key_history[0], compute_pawn_key());
    for (int colour = 0; colour < 2; colour++) {
        EXPECT_EQ(material[colour], 3365);
        EXPECT_EQ(pawn_material[colour], 800);
        EXPECT_EQ(promoted[colour], 0);
    }
    // Slots follow square_of(file, rank) = 16*(10-rank)+file. For example, slot 0 holds 149 =
    // 16*9+5, which is e1, where the white king stands. Slots 8 to 15 hold rank 2, 129 to 136.
    const int32_t white_slots[16] = {149, 148, 145, 152, 146, 151, 147, 150,
                                     129, 130, 131, 132, 133, 134, 135, 136};
    const int32_t black_slots[16] = {37, 36, 33, 40, 34, 39, 35, 38,
                                     49, 50, 51, 52, 53, 54, 55, 56};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(piece_square[i], white_slots[i]);
        EXPECT_EQ(piece_square[16 + i], black_slots[i]);
        EXPECT_EQ(slot_of[white_slots[i]], i);
        EXPECT_EQ(slot_of[black_slots[i]], 16 + i);
    }
    EXPECT_EQ(board[square_of(5, 1)], make_cell(WHITE, KING));
    // Raw cell values pin down the encoding. The same value stands at index 0 and just past h1,
    // both outside the eight-by-eight board.
    EXPECT_EQ(board[square_of(4, 8)], 0x00010004);
    EXPECT_EQ(board[square_of(1, 2)], 0);
    EXPECT_EQ(board[square_of(5, 4)], 0x00060006);
    EXPECT_EQ(board[0], 0x00070007);
    EXPECT_EQ(board[square_of(8, 1) + 1], 0x00070007);
    EXPECT_EQ(castle_rights, 15);
    EXPECT_EQ(ep_square, -1);
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(game_ply, 0);
}

// Changing the castling rights or the en-passant square leaves hash_key unchanged. Only a change
// of the side to move alters it, by XOR with side_key.
TEST(board, keys_cover_side_but_not_castling_or_en_passant) {
    setup("4k3/8/8/3pP3/8/8/8/R3K3 w Q d6 0 1");
    const uint32_t with_rights = hash_key;
    setup("4k3/8/8/3pP3/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(hash_key, with_rights);
    setup("4k3/8/8/3pP3/8/8/8/R3K3 b - - 0 1");
    EXPECT_EQ(hash_key, with_rights ^ side_key);
    EXPECT_EQ(side_key, 0xFDB97531u);
}

TEST(board, hash_numbers) {
    // The White pawn table as the book files know it.
    EXPECT_EQ(zobrist[WHITE][PAWN][square_of(1, 8)], 0x8C78407Cu);
    EXPECT_EQ(zobrist[WHITE][PAWN][square_of(8, 8)], 0xB55EB368u);
    EXPECT_EQ(zobrist[WHITE][PAWN][square_of(5, 4)], 0x930D52BEu);
    EXPECT_EQ(zobrist[WHITE][PAWN][square_of(8, 1)], 0x6FDD5C05u);
    // Every on-board entry must be nonzero and differ from all the others, while off-board entries
    // stay zero. 768 = 2 colours × 6 types × 64 squares.
    std::set<uint32_t> seen;
    for (int colour = 0; colour < 2; colour++)
        for (int type = 0; type < 6; type++)
            for (int s = 0; s < 192; s++) {
                const uint32_t z = zobrist[colour][type][s];
                if (!on_board(s)) {
                    EXPECT_EQ(z, 0u);
                    continue;
                }
                EXPECT_NE(z, 0u);
                EXPECT_TRUE(seen.insert(z).second) << "repeated number " << z;
            }
    EXPECT_EQ(seen.size(), 768u);
}

TEST(board, square_numbering_and_distances) {
    // Rank 8 starts at 33 and rank 1 at 145, sixteen apart per rank. sq64 maps a1 to 0 and h8 to
    // 63.
    EXPECT_EQ(square_of(1, 8), 33);
    EXPECT_EQ(square_of(8, 8), 40);
    EXPECT_EQ(square_of(1, 1), 145);
    EXPECT_EQ(square_of(8, 1), 152);
    EXPECT_EQ(sq64(square_of(1, 1)), 0);
    EXPECT_EQ(sq64(square_of(8, 1)), 7);
    EXPECT_EQ(sq64(square_of(1, 8)), 56);
    EXPECT_EQ(sq64(square_of(8, 8)), 63);
    // The distance tables are read only after a setup, which fills them.
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(kdist[square_of(1, 1)][square_of(8, 8)], 7);
    // From a1 to h8, kdist takes the larger of the file and rank gaps (7), while mdist adds them
    // (14).
    EXPECT_EQ(mdist[square_of(1, 1)][square_of(8, 8)], 14);
    EXPECT_EQ(kdist[square_of(3, 2)][square_of(4, 3)], 1);
    EXPECT_EQ(mdist[square_of(3, 2)][square_of(4, 3)], 2);
    // Index 0 is file 0 at 16*10, and index 191 is file 15 at 16*11, so the file gap of 15 wins.
    EXPECT_EQ(kdist[0][191], 15);  // the tables span the whole array, border included
}

TEST(board, clear_board_leaves_an_empty_board_with_its_keys) {
    set_start_position();
    // A full position is cleared, so every square, slot and material count has something to reset.
    clear_board();
    for (int s = 0; s < 192; s++) EXPECT_EQ(board[s], on_board(s) ? EMPTY_CELL : OFFBOARD_CELL);
    for (int slot = 0; slot < 32; slot++) EXPECT_EQ(piece_square[slot], -1);
    EXPECT_EQ(material[WHITE] + material[BLACK] + pawn_material[WHITE] + pawn_material[BLACK], 0);
    EXPECT_EQ(pawn_key, 0u);
    EXPECT_EQ(key_history[0], hash_key);
    EXPECT_EQ(game_ply, 0);
}

// The sanitizer build's check after every make and unmake: each kind of damage is named.
TEST(position_check, names_each_kind_of_damage) {
    struct damage_case {
        const char* what;
        void (*damage)();
    };
    const damage_case cases[] = {
        {"material", [] { material[WHITE] += 1; }},
        {"pawn material", [] { pawn_material[BLACK] -= 100; }},
        {"slot of a square", [] { slot_of[E1] = 5; }},
        {"piece list", [] { piece_square[16] = -1; }},
        {"a piece without a slot", [] { board[square_named("e4")] = make_cell(WHITE, KNIGHT); }},
        {"hash key", [] { hash_key ^= 1; }},
        {"pawn key", [] { pawn_key ^= 1; }},
        {"side", [] { xside = side; }},
    };
    // The undamaged position must report no fault, so each later fault comes from its damage
    // alone.
    setup("r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R w KQkq - 0 1");
    EXPECT_EQ(position_fault(), "");
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh setup, so one damage cannot carry into the next.
        setup("r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R w KQkq - 0 1");
        c.damage();
        EXPECT_NE(position_fault(), "");
    }
}
