// Make and unmake must be exact inverses, keep the incremental keys equal to a fresh
// computation, and refuse exactly the illegal moves.
#include "position/makemove.h"

#include <gtest/gtest.h>

#include <random>

#include "position/fen.h"
#include "position/move.h"
#include "position/movegen.h"
#include "support/perft_positions.h"
#include "support/position_support.h"

namespace {

constexpr const char* varied_positions[] = {
    perft_positions::start,
    perft_positions::kiwipete,
    perft_positions::kiwipete_black,
    perft_positions::position_4,
    perft_positions::position_4_mirrored,
    perft_positions::position_5,
    "8/8/8/2k5/2pP4/8/B7/4K3 b - d3 0 3",
    "4k3/1P6/8/8/8/8/6p1/4K2R b K - 0 1",  // Black promotes, White may castle
    "QQQ5/8/8/8/7k/8/8/K7 w - - 0 1",      // queens in pawn slots
};

}  // namespace

TEST(make_unmake, every_move_restores_the_whole_position) {
    for (const char* fen : varied_positions) {
        SCOPED_TRACE(fen);
        setup(fen);
        const PositionImage before = take_image();
        gen_moves();
        for (const MoveEntry& entry : current_list()) {
            SCOPED_TRACE(move_to_text(entry.move));
            if (make_move(entry.move)) {
                EXPECT_EQ(hash_key, compute_hash_key());
                EXPECT_EQ(pawn_key, compute_pawn_key());
                EXPECT_EQ(key_history[game_ply], hash_key);
                unmake_move();
            }
            // A refused move leaves everything as it was, too.
            EXPECT_TRUE(take_image() == before);
        }
    }
}

TEST(make_unmake, keys_stay_exact_along_random_games) {
    std::mt19937 random(12345);
    for (int game = 0; game < 40; game++) {
        setup(varied_positions[game % std::size(varied_positions)]);
        for (int moves = 0; moves < 60; moves++) {
            std::vector<MoveEntry> list;
            gen_moves();
            for (const MoveEntry& entry : current_list())
                if (make_move(entry.move)) {
                    list.push_back(entry);
                    unmake_move();
                }
            if (list.empty()) break;
            ASSERT_TRUE(make_move(list[random() % list.size()].move));
            ply = 0;  // a game, not a search: each move starts a new root list
            ASSERT_EQ(hash_key, compute_hash_key());
            ASSERT_EQ(pawn_key, compute_pawn_key());
            int32_t pieces[2] = {0, 0}, pawns[2] = {0, 0};
            for (int slot = 0; slot < 32; slot++) {
                const Square s = piece_square[slot];
                if (s < 0) continue;
                ASSERT_EQ(slot_of[s], slot);
                ASSERT_EQ(cell_colour(board[s]), slot / 16);
                if (cell_type(board[s]) == PAWN)
                    pawns[slot / 16] += 100;
                else
                    pieces[slot / 16] += piece_value[cell_type(board[s])];
            }
            ASSERT_EQ(material[0], pieces[0]);
            ASSERT_EQ(material[1], pieces[1]);
            ASSERT_EQ(pawn_material[0], pawns[0]);
            ASSERT_EQ(pawn_material[1], pawns[1]);
        }
    }
}

// The check state worked out from the last move must agree with the full attack test, after
// every legal move along random games (discovered checks, en passant, promotions, castling),
// and after a pass and every reply to it, as the search's null move plays them.
TEST(make_unmake, check_state_agrees_with_the_attack_test) {
    auto expect_true_check_state = [](const char* after, Move move) {
        EXPECT_EQ(side_in_check(), attacked(xside, piece_square[16 * side]))
            << after << " " << move_to_text(move);
    };
    std::mt19937 random(777);
    for (int game = 0; game < 40; game++) {
        setup(varied_positions[game % std::size(varied_positions)]);
        for (int moves = 0; moves < 80; moves++) {
            std::vector<Move> legal;
            gen_moves();
            for (const MoveEntry& entry : current_list()) {
                if (!make_move(entry.move)) continue;
                legal.push_back(entry.move);
                expect_true_check_state("after", entry.move);
                unmake_move();
            }
            if (legal.empty()) break;
            if (!side_in_check() && make_null_move()) {
                expect_true_check_state("after a pass", 0);
                gen_moves();
                for (const MoveEntry& entry : current_list()) {
                    if (!make_move(entry.move)) continue;
                    expect_true_check_state("after a pass and", entry.move);
                    unmake_move();
                }
                unmake_move();
            }
            ASSERT_TRUE(make_move(legal[random() % legal.size()]));
            ply = 0;
        }
    }
}

struct legality_case {
    const char* fen;
    const char* move;
    bool legal;
};

constexpr legality_case legality_cases[] = {
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
    {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1", false},  // in check
    {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1", false},  // f1 attacked
    {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", "e1g1", false},  // g1 attacked
    {"4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", "e1c1", true},   // only b1 attacked
    {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", "e1c1", false},  // d1 attacked
    {"r3k3/8/8/8/8/8/8/4K2R b q - 0 1", "e8c8", true},
    {"r3k3/8/8/8/8/8/8/2R1K3 b q - 0 1", "e8c8", false},   // c8 attacked
    {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", "e4d3", false},  // en passant uncovers the rank
    {"8/8/8/8/k2Pp3/8/8/3K3Q b - d3 0 1", "e4d3", true},
    {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "e1e2", true},     // the king takes the queen
    {"4k3/8/8/8/8/3p4/4q3/4K3 w - - 0 1", "e1e2", false},  // the queen is guarded
    {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},  // the knight is pinned
    {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true},   // the rook moves along its pin
    {"4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2d3", false},   // the pawn is pinned diagonally
    {"4k3/4r3/8/8/8/8/3N4/4K3 w - - 0 1", "d2e4", true},   // the knight blocks the check
    {"4k3/4r3/8/8/8/8/3N4/4K3 w - - 0 1", "d2b3", false},  // and leaves the check standing
};

TEST(make_unmake, refuses_exactly_the_illegal_moves) {
    for (const legality_case& c : legality_cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        setup(c.fen);
        const PositionImage before = take_image();
        const Move move = find_move(c.move);
        ASSERT_NE(move, 0u);
        EXPECT_EQ(make_move(move), c.legal);
        if (c.legal) unmake_move();
        EXPECT_TRUE(take_image() == before);
    }
}

struct rights_case {
    const char* fen;
    const char* move;
    int32_t rights_after;
};

// Every king and rook home square, as the square moved from and as the square taken on,
// and a move away from them all.
constexpr rights_case rights_cases[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", BLACK_SHORT | BLACK_LONG},  // king move
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", WHITE_LONG | BLACK_LONG},   // takes on h8
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", WHITE_SHORT | BLACK_SHORT | BLACK_LONG},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", WHITE_SHORT | WHITE_LONG},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", WHITE_SHORT | BLACK_SHORT},  // takes on a1
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", WHITE_LONG | BLACK_LONG},    // takes on h1
    {"r3k2r/8/8/8/8/8/6P1/R3K2R w KQkq - 0 1", "g2g3", ALL_CASTLING},
};

TEST(make_unmake, castling_rights_follow_king_and_rook_squares) {
    for (const rights_case& c : rights_cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        setup(c.fen);
        ASSERT_TRUE(make_move(find_move(c.move)));
        EXPECT_EQ(castle_rights, c.rights_after);
        unmake_move();
        EXPECT_EQ(castle_rights, ALL_CASTLING);
    }
}

TEST(make_unmake, castling_moves_the_rook_and_unmake_brings_it_home) {
    setup("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    const PositionImage before = take_image();
    ASSERT_TRUE(make_move(find_move("e8c8")));
    EXPECT_EQ(board[square_of(4, 8)], make_cell(BLACK, ROOK));
    EXPECT_EQ(board[square_of(1, 8)], EMPTY_CELL);
    EXPECT_EQ(piece_square[slot_of[square_of(4, 8)]], square_of(4, 8));
    EXPECT_EQ(hash_key, compute_hash_key());
    unmake_move();
    EXPECT_TRUE(take_image() == before);
}

TEST(make_unmake, promotion_and_unmake_keep_the_pawn_slot) {
    setup("4k3/1P6/8/8/8/8/8/4K3 w - - 5 1");
    const int32_t slot = slot_of[square_of(2, 7)];
    ASSERT_TRUE(make_move(find_move("b7b8Q")));
    EXPECT_EQ(board[square_of(2, 8)], make_cell(WHITE, QUEEN));
    EXPECT_EQ(slot_of[square_of(2, 8)], slot);
    EXPECT_EQ(promoted[WHITE], 1);
    EXPECT_EQ(material[WHITE], piece_value[QUEEN]);
    EXPECT_EQ(pawn_material[WHITE], 0);
    EXPECT_EQ(pawn_key, compute_pawn_key());
    EXPECT_EQ(fifty, 0);
    unmake_move();
    EXPECT_EQ(board[square_of(2, 7)], make_cell(WHITE, PAWN));
    EXPECT_EQ(slot_of[square_of(2, 7)], slot);
    EXPECT_EQ(promoted[WHITE], 0);
    EXPECT_EQ(fifty, 5);
}

TEST(make_unmake, double_step_sets_and_next_move_clears_en_passant) {
    setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    ASSERT_TRUE(make_move(find_move("e2e4")));
    EXPECT_EQ(ep_square, square_of(5, 3));
    ASSERT_TRUE(make_move(find_move("e8d8")));
    EXPECT_EQ(ep_square, -1);
}

TEST(make_unmake, null_move_passes_the_turn_and_comes_back) {
    setup("4k3/8/8/8/4Pp2/8/8/4K3 b - e3 7 1");
    const PositionImage before = take_image();
    ASSERT_TRUE(make_null_move());
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(ep_square, -1);
    EXPECT_EQ(fifty, 0);
    EXPECT_EQ(hash_key, before.hash_key ^ side_key);
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(list_start[1], list_start[0]);
    unmake_move();
    EXPECT_TRUE(take_image() == before);
}

TEST(make_unmake, a_full_undo_stack_refuses_the_next_move) {
    setup("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    // Shuffle rook and king until the stack is full.
    constexpr const char* cycle[4] = {"h1h2", "e8d8", "h2h1", "d8e8"};
    while (make_move(find_move(cycle[game_ply % 4]))) ply = 0;
    EXPECT_EQ(game_ply, undo_capacity);
    EXPECT_FALSE(make_null_move());
    EXPECT_EQ(hash_key, compute_hash_key());
    unmake_move();
    EXPECT_EQ(game_ply, undo_capacity - 1);
}

struct attack_case {
    const char* fen;
    int32_t by;
    Square square;
    bool attacked;
};

constexpr attack_case attack_cases[] = {
    {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", BLACK, square_of(5, 1), true},    // rook along rank 1
    {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", BLACK, square_of(5, 1), true},   // knight on f3
    {"4k3/8/8/8/8/8/8/4KB1r w - - 0 1", BLACK, square_of(5, 1), false},  // the bishop blocks
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", BLACK, square_of(5, 1), true},   // black pawn d2
    {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", BLACK, square_of(5, 1), false},  // pawn ahead
    {"4k3/8/8/8/8/3P4/8/4K3 w - - 0 1", WHITE, square_of(5, 4), true},   // white pawn d3
    {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", WHITE, square_of(5, 3), false},  // pawns take forward
    {"4k3/8/8/8/8/8/8/q3K3 w - - 0 1", BLACK, square_of(8, 8), true},    // queen's long diagonal
    {"4k3/8/8/8/8/8/8/b3K3 w - - 0 1", BLACK, square_of(1, 8), false},   // bishops stay off files
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, square_of(4, 2), true},     // king contact
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, square_of(3, 3), false},
    {"7k/8/8/8/8/8/8/N3K3 w - - 0 1", WHITE, square_of(8, 2), false},  // no wrap across files
};

TEST(attack, attacked_squares) {
    for (const attack_case& c : attack_cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(attacked(c.by, c.square), c.attacked);
    }
}
