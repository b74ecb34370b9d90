// The transposition table's slots, replacement, bounds and mate scores.
#include "search/tt.h"

#include <gtest/gtest.h>

#include "driver/config.h"
#include "search/search.h"
#include "support/position_support.h"

namespace {

const TTEntry& slot(uint32_t key, int i) { return tt_table[(key + uint32_t(i)) & hash_mask]; }

void fresh_table() {
    ensure_tables();
    clear_tt();
    mate_mode = false;
    ply = 0;
    game_ply = 10;
}

}  // namespace

TEST(tt, bounds_follow_the_window) {
    fresh_table();
    tt_store(100, 3, 50, 50, 80, 0);  // at alpha: an upper bound
    EXPECT_EQ(entry_bound(*tt_probe(100)), BOUND_UPPER);
    tt_store(101, 3, 80, 50, 80, 0);  // at beta: a lower bound
    EXPECT_EQ(entry_bound(*tt_probe(101)), BOUND_LOWER);
    tt_store(102, 3, 60, 50, 80, 0);
    EXPECT_EQ(tt_probe(102)->depth_bound, BOUND_EXACT | 3);
    tt_store(103, 70, 60, 50, 80, 0);  // too deep for six bits
    EXPECT_EQ(entry_depth(*tt_probe(103)), 63);
    EXPECT_EQ(tt_probe(104), nullptr);
}

TEST(tt, mate_scores_count_from_the_node) {
    fresh_table();
    ply = 4;
    tt_store(200, 5, 9990, -10000, 10000, 0);
    EXPECT_EQ(tt_probe(200)->score, 9994);
    tt_store(201, 5, -9990, -10000, 10000, 0);
    EXPECT_EQ(tt_probe(201)->score, -9994);
    tt_store(202, 5, 9900, -10000, 10000, 0);  // not beyond the mate range
    EXPECT_EQ(tt_probe(202)->score, 9900);
}

TEST(tt, mate_mode_keeps_only_mate_scores) {
    fresh_table();
    mate_mode = true;
    tt_store(300, 5, 250, -10000, 10000, 0);
    EXPECT_EQ(tt_probe(300), nullptr);
    tt_store(301, 5, -9950, -10000, 10000, 0);
    EXPECT_NE(tt_probe(301), nullptr);
    mate_mode = false;
}

TEST(tt, deeper_results_stay_unless_they_are_lower_bounds) {
    fresh_table();
    tt_store(400, 5, 10, 0, 100, 7);  // exact, depth 5
    tt_store(400, 3, 20, 0, 100, 8);
    EXPECT_EQ(tt_probe(400)->score, 10);
    EXPECT_EQ(tt_probe(400)->move, 7u);
    tt_store(401, 5, 100, 0, 100, 7);  // lower bound, depth 5
    tt_store(401, 3, 20, 0, 100, 8);
    EXPECT_EQ(tt_probe(401)->score, 20);
    EXPECT_EQ(entry_depth(*tt_probe(401)), 3);
}

TEST(tt, replacement_among_three_slots) {
    fresh_table();
    const uint32_t step = hash_mask + 1;
    const uint32_t k = 40;
    // Three other keys fill the slots of k, all written at this move (age 10).
    tt_store(k + step, 4, 0, -10, 10, 0);       // slot 0: exact, depth 4
    tt_store(k + 1 + step, 4, 10, -10, 10, 0);  // its own first slot is k + 1: lower bound
    tt_store(k + 2 + step, 4, 0, -10, 10, 0);   // slot 2: exact, depth 4
    ASSERT_EQ(slot(k, 0).key, k + step);
    ASSERT_EQ(slot(k, 1).key, k + 1 + step);
    ASSERT_EQ(slot(k, 2).key, k + 2 + step);
    // Equal depths and recent ages: the lower bound goes first.
    tt_store(k, 4, 0, -10, 10, 0);
    EXPECT_EQ(slot(k, 1).key, k);
    // With no lower bound among equals, slot 0.
    tt_store(k + 3 * step, 4, 0, -10, 10, 0);
    EXPECT_EQ(slot(k, 0).key, k + 3 * step);
    // The shallowest goes before any of them.
    fresh_table();
    tt_store(k + step, 6, 0, -10, 10, 0);
    tt_store(k + 1 + step, 2, 0, -10, 10, 0);
    tt_store(k + 2 + step, 6, 10, -10, 10, 0);
    tt_store(k, 6, 0, -10, 10, 0);
    EXPECT_EQ(slot(k, 1).key, k);
    // An entry from an earlier move of the game goes first of all: the oldest one.
    fresh_table();
    game_ply = 3;
    tt_store(k + step, 9, 0, -10, 10, 0);
    game_ply = 2;
    tt_store(k + 1 + step, 9, 0, -10, 10, 0);
    game_ply = 10;
    tt_store(k + 2 + step, 1, 0, -10, 10, 0);
    tt_store(k, 9, 0, -10, 10, 0);
    EXPECT_EQ(slot(k, 1).key, k);
    game_ply = 0;
}
