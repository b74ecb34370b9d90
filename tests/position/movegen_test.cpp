// Generation order, flags and ordering scores: the search's move ordering depends on them.
#include "position/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "position/move.h"
#include "position/move_order.h"
#include "support/perft_positions.h"
#include "support/position_support.h"

namespace {

struct listed {
    std::string text;
    uint32_t flags;
    int32_t score;
    bool operator==(const listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const listed& m) {
    return out << m.text << " flags " << m.flags << " score " << m.score;
}

std::vector<listed> listing() {
    std::vector<listed> result;
    for (const MoveEntry& entry : current_list())
        result.push_back({move_to_text(entry.move), move_flags(entry.move), entry.score});
    return result;
}

std::vector<std::string> texts() {
    std::vector<std::string> result;
    for (const MoveEntry& entry : current_list()) result.push_back(move_to_text(entry.move));
    return result;
}

}  // namespace

TEST(movegen, start_position_order) {
    clear_move_order();
    setup(perft_positions::start);
    gen_moves();
    const std::vector<std::string> expected = {
        "h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3", "e2e4", "d2d3", "d2d4",
        "c2c3", "c2c4", "b2b3", "b2b4", "a2a3", "a2a4", "g1f3", "g1h3", "b1a3", "b1c3"};
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(listing()[1], (listed{"h2h4", 0x18, 0}));
    EXPECT_EQ(listing()[0], (listed{"h2h3", 0x10, 0}));
    EXPECT_EQ(listing()[16], (listed{"g1f3", 0x00, 0}));
    EXPECT_EQ(list_start[1], list_end[0]);
}

TEST(movegen, capture_scores_are_victim_then_attacker) {
    clear_move_order();
    // The d-pawn and the queen can both take; the pawn takes the queen, the queen a pawn.
    setup("4k3/8/8/2q5/3P4/8/1p6/Q3K3 w - - 0 1");
    gen_moves();
    std::vector<listed> captures;
    for (const listed& m : listing())
        if (m.flags & FLAG_CAPTURE) captures.push_back(m);
    const std::vector<listed> expected = {
        {"d4c5", 0x11, 1000040},  // pawn takes queen
        {"a1b2", 0x01, 999996},   // queen takes pawn
    };
    EXPECT_EQ(captures, expected);
}

TEST(movegen, promotions_come_knight_first_captures_before_pushes) {
    clear_move_order();
    setup("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    gen_moves();
    const std::vector<listed> all = listing();
    const std::vector<listed> first_eight(all.begin(), all.begin() + 8);
    const std::vector<listed> expected = {
        {"b7a8N", 0x31, 1000010}, {"b7a8B", 0x31, 1000020}, {"b7a8R", 0x31, 1000030},
        {"b7a8Q", 0x31, 1000040}, {"b7b8N", 0x30, 1000010}, {"b7b8B", 0x30, 1000020},
        {"b7b8R", 0x30, 1000030}, {"b7b8Q", 0x30, 1000040},
    };
    EXPECT_EQ(first_eight, expected);
}

TEST(movegen, castling_after_pieces_and_en_passant_last) {
    clear_move_order();
    // White may castle both ways and take en passant on d6; the king stands in no check
    // here, but castling is generated regardless and refused only by make.
    setup("4k3/8/8/2pP4/8/8/8/R3K2R w KQ c6 0 1");
    gen_moves();
    const std::vector<listed> all = listing();
    ASSERT_GE(all.size(), 3u);
    const std::vector<listed> tail(all.end() - 3, all.end());
    const std::vector<listed> expected = {{"e1g1", 0x02, 0}, {"e1c1", 0x02, 0}, {"d5c6", 0x15, 0}};
    EXPECT_EQ(tail, expected);
}

TEST(movegen, killers_and_history_order_quiet_moves) {
    clear_move_order();
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const Move a1a5 = find_move("a1a5"), a1b1 = find_move("a1b1"), a1a2 = find_move("a1a2");
    killer1[WHITE] = a1a5;
    killer2[WHITE] = a1b1;
    killer3[WHITE] = a1a2;
    history_table[149][148][WHITE] = 77;   // e1d1
    history_table[149][148][BLACK] = 999;  // the other side's credit does not count
    // A killer for the other side is no killer here.
    killer1[BLACK] = find_move("a1a3");
    gen_moves();
    auto score_of = [](const std::string& text) {
        for (const MoveEntry& entry : current_list())
            if (move_to_text(entry.move) == text) return entry.score;
        return -1;
    };
    EXPECT_EQ(score_of("a1a5"), 600000);
    EXPECT_EQ(score_of("a1b1"), 400000);
    EXPECT_EQ(score_of("a1a2"), 200000);
    EXPECT_EQ(score_of("e1d1"), 77);
    EXPECT_EQ(score_of("a1a3"), 0);
    clear_move_order();
}

TEST(movegen, black_sliders_walk_their_own_direction_order) {
    clear_move_order();
    setup("4k3/8/8/8/3r4/8/8/K7 b - - 0 1");
    gen_moves();
    std::vector<std::string> rook;
    for (const std::string& t : texts())
        if (t.starts_with("d4")) rook.push_back(t.substr(2));
    // Down the board first (+16), then towards h (+1), towards a (-1), up (-16).
    const std::vector<std::string> expected = {"d3", "d2", "d1", "e4", "f4", "g4", "h4",
                                               "c4", "b4", "a4", "d5", "d6", "d7", "d8"};
    EXPECT_EQ(rook, expected);

    gen_captures();
    EXPECT_TRUE(current_list().empty());
    EXPECT_EQ(list_start[1], list_start[0]);
}

TEST(movegen, capture_list_holds_the_captures_promotions_and_en_passant_of_the_full_list) {
    const char* fens[] = {
        perft_positions::kiwipete,   perft_positions::kiwipete_black,
        perft_positions::position_4, perft_positions::position_4_mirrored,
        perft_positions::position_5, "8/8/8/2k5/2pP4/8/B7/4K3 b - d3 0 3",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        clear_move_order();
        setup(fen);
        gen_moves();
        std::vector<std::pair<Move, int32_t>> wanted;
        for (const MoveEntry& entry : current_list())
            if (move_flags(entry.move) & (FLAG_CAPTURE | FLAG_PROMOTION))
                wanted.push_back({entry.move, entry.score});
        gen_captures();
        std::vector<std::pair<Move, int32_t>> got;
        for (const MoveEntry& entry : current_list()) got.push_back({entry.move, entry.score});
        std::sort(wanted.begin(), wanted.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, wanted);
    }
}
