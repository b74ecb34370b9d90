// King-and-pawn endings: the table probe and the pawn-ending evaluator.
#include "eval/kp_endings.h"

#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/pawn_files.h"
#include "eval/terms.h"
#include "support/position_support.h"

namespace {

Score pawn_ending(const char* fen) {
    setup(fen);
    scan_pawn_files();
    return eval_pawns();
}

}  // namespace

TEST(kpk_probe, scores_wins_by_the_pawn_and_draws_as_minus_a_pawn) {
    struct probe_case {
        const char* fen;  // White king, White pawn, Black king
        Score expected;
    };
    const probe_case cases[] = {
        // Rank 7, the king beside the pawn: 987 - 2 * (0 + 1 - 0).
        {"8/4P1k1/3K4/8/8/8/8/8 w - - 0 1", 985},
        // The king in front of its pawn costs one more step: 987 - 2 * (1 + 5 - 0).
        {"8/6k1/8/2K5/8/2P5/8/8 w - - 0 1", 987 - 2 * 6},
        // Ranks 2 and 3 score the same: 987 - 2 * (0 + 6 - 1) and 987 - 2 * (0 + 5 - 0).
        {"7k/8/2K5/8/8/8/1P6/8 w - - 0 1", 977},
        {"7k/8/2K5/8/8/1P6/8/8 w - - 0 1", 977},
        // The rook pawn with the defender in the corner is a draw.
        {"k7/8/8/8/8/8/P7/2K5 w - - 0 1", -100},
        {"k7/8/8/8/8/8/P7/2K5 b - - 0 1", -100},
    };
    for (const probe_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        const Square pawn = piece_square[8];
        EXPECT_EQ(kpk_probe(true, piece_square[0], piece_square[16], pawn), c.expected);
    }
}

// The Black pawn side is read through the mirror: the same ending with colours exchanged
// scores the same for the pawn's side.
TEST(eval_pawns, one_pawn_either_colour) {
    EXPECT_EQ(pawn_ending("8/4P1k1/3K4/8/8/8/8/8 w - - 0 1"), 985);
    EXPECT_EQ(pawn_ending("8/8/8/8/8/3k4/4p1K1/8 b - - 0 1"), -985);
    EXPECT_EQ(pawn_ending("k7/8/8/8/8/8/P7/2K5 w - - 0 1"), -100);
    EXPECT_EQ(pawn_ending("2k5/p7/8/8/8/8/8/K7 b - - 0 1"), 100);
}

// White to move: Kg1, Pa5 against Kh8, Ph7, worked step by step.
//   kings: table(g8 for White) - table(h8) = 1 - 0                         s = 1
//   a5: not protected, Black king 7 away: -(16 - 14)                       s = -1
//       passed, 3 steps: race 50; square rule: White's king is nearer the
//       queening square than Black's (7 - 1 < 7), x = 2 + 1 > 1: + 2 * 50;
//       Black king 7 from a6: + 7 * (12 - 3) = 63; rank: (9 - 5) * 2 = 8   s = 220
//   h7: not protected, White king 6 away: + (16 - 12)                      s = 224
//       passed, 6 - 1 = 5 steps (on its 7th rank): race 10, - 10; White's
//       king is near h1, x = 1 - 5 + 0 < 2: no bonus; White king 5 from h6:
//       - 5 * (12 - 5) = 35; rank: -(3 - 2) * 2                            s = 177
//   race: only White has a runner 3 steps away: + (30 - 3) * 20 = 540      s = 717
//   no outside-pawn terms, equal pawns, doubled                            s = 1434
TEST(eval_pawns, worked_example) {
    EXPECT_EQ(pawn_ending("7k/7p/8/P7/8/8/8/6K1 w - - 0 1"), 1434);
    // Through evaluate, the pawns' material adds nothing here.
    ensure_tables();
    EXPECT_EQ(evaluate(-10000, 10000), 1434);
}

TEST(eval_pawns, rook_pawns_alone_do_not_win) {
    // White is better (224 before this rule) but has only h-pawns and the Black king in
    // front of them: the score becomes the pawn difference, which the material cancels.
    EXPECT_EQ(pawn_ending("7k/8/6K1/8/8/7P/7P/8 w - - 0 1"), 0 - 200);
}

TEST(eval_pawns, blocked_rook_pawns_go_to_the_table) {
    // a4 against a5: White's king takes a5 first (2 steps against Black's 7 to a4), and
    // the Black king walks two steps toward a8 meanwhile, h1-g2-f3; the table then judges
    // Ka5 and Pa4 against Kf3.
    EXPECT_EQ(pawn_ending("8/8/8/p7/P7/1K6/8/7k w - - 0 1"),
              kpk_probe(true, square_of(1, 5), square_of(6, 3), square_of(1, 4)) + 100);
}

TEST(eval_pawns, fortresses_of_two_pawns_against_one) {
    // White's king on c1 holds b3 and c2 with its b2 pawn.
    EXPECT_EQ(pawn_ending("8/8/8/8/8/1p4k1/1Pp5/2K5 w - - 0 1"), 100);
    // Not when the Black king already stands on a1.
    EXPECT_NE(pawn_ending("8/8/8/8/8/1p6/1Pp5/k1K5 w - - 0 1"), 100);
    // The mirrored fortress for Black.
    EXPECT_EQ(pawn_ending("2k5/1pP5/1P6/8/8/8/8/6K1 w - - 0 1"), -100);
}
