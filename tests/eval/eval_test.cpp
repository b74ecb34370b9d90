// Whole evaluations worked out by hand from the tables, the pawn hash and its lazy exit.
#include "eval/eval.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/config.h"
#include "eval/pawn_files.h"
#include "eval/pawn_hash.h"
#include "search/search.h"
#include "support/position_support.h"

namespace {

// A fresh evaluation: empty pawn hash, full window.
Score fresh_eval(const char* fen) {
    ensure_tables();
    setup(fen);
    clear_pawn_hash();
    return evaluate(-10000, 10000);
}

struct eval_case {
    const char* name;
    const char* fen;
    Score expected;
};

// Black lacks the c8 bishop. White: knights b1 g1 -60, bishops c1 f1 -40, pawns d2 e2
// -80 (every other pawn scores 0), blocked d2 e2 -28, king e1 0: W = 800 - 208 + 3365
// + 80 (more than 80 ahead) = 4037. Black the same but one bishop -20: B = 800 - 188 +
// 3030 = 3642. r = 395; total lead 335 > 200 with 3365 of pieces: 335 * 19 / 1200 = 5.
const char* down_a_bishop = "rn1qkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const eval_case eval_cases[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
    {"a bishop up, White to move", down_a_bishop, 400},
    {"a bishop up, Black to move", "rn1qkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
     -400},
    // Pawnless middlegame, Black without its h-rook. White: rooks on open files 17 + 17,
    // king e1 with open d and e files (0 - 20) * 1519 / 4352 = -6: W = 28 + 2051 + 80.
    // Black: rook 17, king -20 * 2051 / 4352 = -9: B = 8 + 1519. r = 2159 - 1527 = 632;
    // the lead of 532 is traded down: 532 * (80 - 2051 / 55) / 1200 = 532 * 43 / 1200 = 19.
    {"a rook up without pawns", "r2qk3/8/8/8/8/8/8/R2QK2R w - - 0 1", 632 + 19},
    {"a rook up without pawns, Black to move", "r2qk3/8/8/8/8/8/8/R2QK2R b - - 0 1", -632 - 19},
    // Two pawns up (c7 and f7 gone, Black's pawn terms unchanged): a lead of exactly 200 is
    // not traded down.
    {"two pawns up", "rnbqkbnr/pp1pp1pp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 200},
    // Three pawns up: the h7 pawn is now isolated (-4): r = 304; 300 * 19 / 1200 = 4.
    {"three pawns up", "rnbqkbnr/pp1pp2p/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 304 + 4},
    // Special endings reached through evaluate.
    {"two knights cannot mate", "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", 0},
    {"bishop against knight", "4k3/8/8/8/8/8/8/1n2KB2 w - - 0 1", 0},
    {"rook and bishop against rook", "r3k3/8/8/8/8/8/8/R3KB2 w - - 0 1", 0},
    {"queen boxing the king in on h8", "7k/5Q2/8/8/8/8/8/4K3 b - - 0 1", 0},
    {"bishops of one colour", "4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", 0},
    {"a table draw of king and pawn", "k7/8/8/8/8/8/P7/2K5 w - - 0 1", 0},
    // King and pawn: the table's win is 987 - 2 * 1 for a pawn on rank 7, plus the pawn.
    {"king and pawn won", "8/4P1k1/3K4/8/8/8/8/8 w - - 0 1", 985 + 100},
    {"king and pawn won, mirrored files", "8/1k1P4/4K3/8/8/8/8/8 w - - 0 1", 985 + 100},
    {"king and pawn lost for Black", "8/4P1k1/3K4/8/8/8/8/8 b - - 0 1", -985 - 100},
};

}  // namespace

TEST(evaluate, worked_figures) {
    for (const eval_case& c : eval_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fresh_eval(c.fen), c.expected);
    }
}

TEST(evaluate, two_bishops_of_both_colours_still_mate) {
    EXPECT_GT(fresh_eval("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1"), 5000);
    EXPECT_LT(fresh_eval("2b1kb2/8/8/8/8/8/8/4K3 w - - 0 1"), -5000);
}

TEST(evaluate, endgame_phase_from_either_side) {
    struct phase_case {
        const char* fen;
        bool endgame;
    };
    const phase_case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R2QK1BR w - - 0 1", true},  // Black's two rooks: 1064
        {"rb2k2r/8/8/8/8/8/8/R2QK2R w - - 0 1", true},  // rooks and bishop: 1399
        {"r2qk3/8/8/8/8/8/8/R2QK3 w - - 0 1", false},   // queen and rook each: 1519
    };
    for (const phase_case& c : cases) {
        SCOPED_TRACE(c.fen);
        fresh_eval(c.fen);
        EXPECT_EQ(endgame_phase, c.endgame);
    }
}

TEST(pawn_hash, a_hit_gives_the_same_score_as_the_miss) {
    const char* fens[] = {
        down_a_bishop, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 1",
        "8/5pk1/6p1/3P4/2P5/8/5PPP/3R2K1 w - - 0 1", "4k3/8/8/2pP4/2P5/8/8/3RK3 b - - 0 1"};
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const Score miss = fresh_eval(fen);
        const uint8_t files_after_miss[2] = {pawn_files[4][WHITE], pawn_files[4][BLACK]};
        ASSERT_NE(pawn_probe(pawn_key), nullptr);
        EXPECT_EQ(evaluate(-10000, 10000), miss);
        EXPECT_EQ(pawn_files[4][WHITE], files_after_miss[0]);
        EXPECT_EQ(pawn_files[4][BLACK], files_after_miss[1]);
    }
}

TEST(pawn_hash, pawn_endings_are_not_stored) {
    fresh_eval("8/5pk1/6p1/3P4/2P5/8/5PPP/6K1 w - - 0 1");
    EXPECT_EQ(pawn_probe(pawn_key), nullptr);
}

TEST(pawn_hash, store_policy_over_three_slots) {
    ensure_tables();
    clear_pawn_hash();
    const uint32_t size = pawn_hash_mask + 1;
    // Four keys for the same first slot: the fourth evicts the first.
    const uint32_t keys[4] = {5, 5 + size, 5 + 2 * size, 5 + 3 * size};
    for (uint32_t i = 0; i < 4; i++) {
        PawnEntry record{};
        record.key = keys[i];
        record.score = int32_t(i + 1);
        pawn_store(record);
    }
    EXPECT_EQ(pawn_probe(keys[0]), nullptr);
    for (uint32_t i = 1; i < 4; i++) {
        const PawnEntry* entry = pawn_probe(keys[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->score, int32_t(i + 1));
    }
    EXPECT_EQ(pawn_table[5].key, keys[3]);
    // A key stored again replaces its own entry.
    PawnEntry again{};
    again.key = keys[2];
    again.score = 99;
    pawn_store(again);
    EXPECT_EQ(pawn_probe(keys[2])->score, 99);
    EXPECT_EQ(pawn_table[7].key, keys[2]);
    clear_pawn_hash();
}

// With the pawns already hashed, a window far from the quick score lets evaluate return
// material and pawns only. Quick score of the position: 800 + 3365 - 800 - 3030 = 335;
// the lazy result: 335 + 80 + 5 (trade-down) = 420, against 400 in full.
TEST(pawn_hash, lazy_exit_only_on_a_hit_in_the_middlegame) {
    const int32_t saved_margin = lazy_margin;
    EXPECT_EQ(fresh_eval(down_a_bishop), 400);  // a miss never exits early
    EXPECT_EQ(evaluate(485, 10000), 400);       // 335 + 150 is not below 485
    EXPECT_EQ(evaluate(486, 10000), 420);
    EXPECT_EQ(evaluate(-10000, 185), 400);  // 335 - 150 is not above 185
    EXPECT_EQ(evaluate(-10000, 184), 420);
    clear_pawn_hash();
    EXPECT_EQ(evaluate(5000, 6000), 400);
    lazy_margin = 0;  // switched off
    EXPECT_EQ(evaluate(5000, 6000), 400);
    lazy_margin = saved_margin;

    // Never in the endgame phase: a rook each, a pawn up.
    const char* endgame = "r3k3/ppp5/8/8/8/8/PPPP4/R3K3 w - - 0 1";
    const Score full = fresh_eval(endgame);
    EXPECT_EQ(evaluate(full + 1000, full + 2000), full);
}
