// The FEN/EPD reader and the algebraic-move matcher: outside text, so malformed and
// impossible lines matter as much as good ones.
#include "position/fen.h"

#include <gtest/gtest.h>

#include <string>

#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "position/zobrist.h"
#include "support/position_support.h"

namespace {

const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST(set_board, start_line_matches_the_start_position_but_for_minor_piece_slots) {
    setup(start_fen);
    const PositionImage read = take_image();
    const uint32_t read_key = key_history[0];
    set_start_position();
    const PositionImage start = take_image();
    for (int s = 0; s < 192; s++) EXPECT_EQ(read.board[s], start.board[s]) << s;
    EXPECT_EQ(read.hash_key, start.hash_key);
    EXPECT_EQ(read_key, start.hash_key);
    EXPECT_EQ(read.pawn_key, start.pawn_key);
    EXPECT_EQ(read.castle_rights, 15);
    EXPECT_EQ(read.ep_square, -1);
    EXPECT_EQ(read.material[BLACK], 3365);
    EXPECT_EQ(read.pawn_material[WHITE], 800);
    // Knights and bishops take slots in the order the line names them.
    EXPECT_EQ(read.slot_of[square_of(2, 8)], 20);
    EXPECT_EQ(read.slot_of[square_of(3, 8)], 21);
    EXPECT_EQ(read.slot_of[square_of(6, 8)], 22);
    EXPECT_EQ(read.slot_of[square_of(7, 8)], 23);
    EXPECT_EQ(read.slot_of[square_of(1, 8)], 18);
    EXPECT_EQ(read.slot_of[square_of(8, 8)], 19);
}

TEST(set_board, eleven_solution_moves_keep_ten) {
    setup("4k3/8/8/8/8/8/8/4K1N1 w - - bm a b c d e f g h i j k;");
    EXPECT_EQ(solutions[9].text, "j");
    setup("4k3/8/8/8/8/8/8/4K1N1 w - - am Ne2;");
    EXPECT_EQ(solutions[0].text, "Ne2");
    EXPECT_FALSE(solutions[0].best);
    EXPECT_TRUE(solutions[1].text.empty());
}

TEST(set_board, fields) {
    struct field_case {
        const char* line;
        int32_t side, castle_rights, ep_square, fifty;
    };
    const field_case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15, 117, 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", BLACK, 15, -1, 0},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w Kq d6 0 3", WHITE, 1 | 8, 68, 0},
        // An en-passant square with no pawn that just stepped over it is dropped.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", WHITE, 15, -1, 0},
        // Rights without king and rook at home are dropped.
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", WHITE, 1 | 8, -1, 0},
        {"4k3/8/8/8/8/8/8/4K3 B - - 9 1", BLACK, 0, -1, 9},
        {"4k3/8/8/8/8/8/8/4K3", WHITE, 0, -1, 0},  // nothing after the placement
    };
    for (const field_case& c : cases) {
        SCOPED_TRACE(c.line);
        setup(c.line);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(xside, 1 - c.side);
        EXPECT_EQ(castle_rights, c.castle_rights);
        EXPECT_EQ(ep_square, c.ep_square);
        EXPECT_EQ(fifty, c.fifty);
        EXPECT_EQ(hash_key, compute_hash_key());
        EXPECT_EQ(key_history[0], hash_key);
        EXPECT_EQ(pawn_key_history[0], compute_pawn_key());
    }
}

TEST(set_board, extra_pieces_go_to_pawn_slots_and_mark_promotion) {
    setup("4k3/8/8/8/8/8/PPPPPPP1/Q2QK3 w - - 0 1");
    EXPECT_EQ(slot_of[square_of(1, 1)], 1);
    EXPECT_EQ(slot_of[square_of(4, 1)], 15);  // the one pawn slot the seven pawns left
    EXPECT_EQ(promoted[WHITE], 1);
    EXPECT_EQ(promoted[BLACK], 0);
    EXPECT_EQ(material[WHITE], 2 * piece_value[QUEEN]);
    // The queen in a pawn slot is no pawn for the pawn key.
    EXPECT_EQ(pawn_key, compute_pawn_key());
    uint32_t pawns_only = 0;
    for (int file = 1; file <= 7; file++) pawns_only ^= zobrist[WHITE][PAWN][square_of(file, 2)];
    EXPECT_EQ(pawn_key, pawns_only);
}

TEST(set_board, refuses_unplayable_lines_and_keeps_the_position) {
    const char* refused[] = {
        "",
        "garbage",
        "8/8/8/8/8/8/8/8 w - - 0 1",                         // no kings
        "4k3/8/8/8/8/8/8/8 w - - 0 1",                       // no White king
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                    // two White kings
        "4k3/8/8/8/8/8/8/4K2r b - - 0 1",                    // White, not to move, in check
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                    // pawn on rank 8
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                    // pawn on rank 1
        "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",             // nine pawns
        "4k39N/8/8/8/8/8/8/4K3 w - - 0 1",                   // digits past the h-file
        "4k2rn/8/8/8/8/8/8/4K3 w - - 0 1",                   // a ninth piece on a rank
        "4k3NNNNNNNNNNNNNNNNNNN/8/8/8/8/8/8/4K3 w - - 0 1",  // letters past the h-file
        "4k3/QQQQQQQQ/QQQQQQQQ/8/8/8/8/4K3 w - - 0 1",       // more pieces than slots
    };
    setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    ASSERT_TRUE(make_move(find_move("e2a6")));
    ply = 0;
    const PositionImage before = take_image();
    const uint32_t key0 = key_history[0];
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_position(line));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(take_image() == before);
        EXPECT_EQ(key_history[0], key0);
        for (int s = 0; s < 192; s++)
            EXPECT_TRUE(on_board(s) || board[s] == OFFBOARD_CELL) << "border cell " << s;
    }
    // The game goes on from where it was.
    EXPECT_EQ(game_ply, 1);
    unmake_move();
    EXPECT_EQ(hash_key, key0);
}

TEST(set_board, odd_but_playable_lines_are_read) {
    const char* accepted[] = {
        "  4k3/8/8/8/8/8/8/4K3 w - - 0 1",   // leading blanks
        "4k3/8/8/8/8/8/8/4K3 w - -",         // no clocks
        "4k3/8/8/8/8/8/8/4Kx3 w - - 0 1",    // unknown characters are skipped
        "4k3/8/8/8/8/8/8/4K3N w - - 0 1",    // the reading stops after h1
        "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",  // rights that cannot be used
        "4k3/8/8/8/8/8/8/4K3 w - z9 0 1",    // a meaningless en-passant field
    };
    for (const char* line : accepted) {
        SCOPED_TRACE(line);
        setup(line);
        EXPECT_EQ(piece_square[0], square_of(5, 1));
        EXPECT_EQ(piece_square[16], square_of(5, 8));
        EXPECT_EQ(castle_rights, 0);
        EXPECT_EQ(ep_square, -1);
        EXPECT_EQ(legal_moves().size(), 5u);
    }
}

struct san_case {
    const char* fen;
    const char* move;
    const char* text;
    bool matches;
};

constexpr san_case san_cases[] = {
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", "b1d2", "Nbd2", true},
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", "g1f3", "N1f3", true},
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", "g1f3", "Nf3", true},
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", "b1d2", "Ngd2", false},
    {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", "g1f3", "Bf3", false},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5", true},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "cxd5", false},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5", true},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5+!", true},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8Q", "e8=Q", true},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8Q", "e8Q", true},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8N", "e8=Q", false},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8Q", "e8", false},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "0-0", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O-O", false},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "o-o", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O+", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1d1", "Rad1", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1d1", "", false},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1d1", "Zd1", false},
};

TEST(san_matches, algebraic_texts) {
    for (const san_case& c : san_cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move + " " + c.text);
        setup(c.fen);
        const Move move = find_move(c.move);
        ASSERT_NE(move, 0u);
        EXPECT_EQ(san_matches(move, c.text), c.matches);
    }
}
