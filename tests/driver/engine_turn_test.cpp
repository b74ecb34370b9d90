// Time allocation and the repetition count behind the engine's claims.
#include "driver/engine_turn.h"

#include <gtest/gtest.h>

#include "driver/config.h"
#include "driver/game.h"
#include "position/makemove.h"
#include "search/timecontrol.h"
#include "support/position_support.h"

namespace {

struct allocation_case {
    const char* name;
    int32_t moves_per_control;  // 0: the whole game
    bool sudden_death;
    int32_t increment, own_time, reserve, game_ply, score;
    bool ics;
    int32_t budget_ms, factor, moves_left;
};

const allocation_case allocation_cases[] = {
    // Five minutes for the game, move 1, level score: 30000 / 50 centiseconds.
    {"sudden death, opening", 0, true, 0, 30000, 0, 0, 0, false, 6000, 18, 0},
    {"sudden death on a server", 0, true, 0, 30000, 0, 0, 0, true, 6000, 15, 0},
    // A good score early is capped at ten seconds, before the increment is added.
    {"capped", 0, true, 5, 100000, 0, 4, 200, false, (1000 + 500) * 10, 18, 0},
    {"capped without increment", 0, true, 0, 100000, 0, 4, 200, false, 10000, 18, 0},
    {"worse", 0, true, 0, 30000, 0, 4, -81, false, 30000 / 25 * 10, 18, 0},
    {"middle game", 0, true, 0, 30000, 0, 30, 0, false, 30000 / 40 * 10, 18, 0},
    {"late", 0, true, 0, 30000, 0, 40, 0, false, 30000 / 30 * 10, 18, 0},
    {"the reserve comes off first", 0, true, 0, 30000, 500, 0, 0, false, 29500 / 50 * 10, 18, 0},
    // No time control has arrived: the whole game, without hanging.
    {"no control yet", 0, false, 0, 30000, 0, 0, 0, false, 6000, 18, 0},
    // 40 moves in 5 minutes: the first ten moves take a sixtieth.
    {"conventional, opening", 40, false, 0, 30000, 0, 0, 0, false, 5000, 18, 40},
    // Move 38: two moves to the control, half the clock each, and a smaller share.
    {"conventional, two moves left", 40, false, 0, 30000, 0, 76, 0, false, 150000, 12, 2},
    // 45 moves played of 40: 35 to the next control.
    {"conventional, second control", 40, false, 0, 30000, 0, 90, 0, false, 30000 / 35 * 10, 18, 35},
    // More than 60 moves to go count as 60.
    {"conventional, long control", 100, false, 0, 60000, 0, 30, 0, false, 10000, 18, 85},
    {"very little time", 0, true, 0, 5, 0, 30, 0, false, 0, 18, 0},
    {"less than the reserve", 0, true, 0, 300, 500, 30, 0, false, -50, 18, 0},
};

}  // namespace

TEST(allocate_time, budgets_and_shares) {
    const int32_t saved_reserve = operator_time;
    for (const allocation_case& c : allocation_cases) {
        SCOPED_TRACE(c.name);
        moves_per_control = c.moves_per_control;
        sudden_death = c.sudden_death;
        increment = c.increment;
        limits.own_time = c.own_time;
        operator_time = c.reserve;
        ics_mode = c.ics;
        game_ply = c.game_ply;
        const TimeAllocation allocation = allocate_time(c.score);
        EXPECT_EQ(allocation.budget, c.budget_ms);
        EXPECT_EQ(allocation.factor, c.factor);
        EXPECT_EQ(allocation.moves_left, c.moves_left);
        EXPECT_EQ(allocation.moves_played, c.game_ply / 2);
    }
    game_ply = 0;
    ics_mode = false;
    operator_time = saved_reserve;
    moves_per_control = 0;
    sudden_death = false;
    increment = 0;
}

namespace {

void play(const std::vector<const char*>& moves) {
    for (const char* text : moves) {
        ASSERT_TRUE(make_move(find_move(text))) << text;
        ply = 0;
    }
}

}  // namespace

TEST(repetition_count, counts_earlier_occurrences_of_the_same_position) {
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(repetition_count(), 0);
    play({"a1a2", "e8d8", "a2a1", "d8e8"});
    EXPECT_EQ(repetition_count(), 1);
    play({"a1a2", "e8d8", "a2a1", "d8e8"});
    EXPECT_EQ(repetition_count(), 2);
}

TEST(repetition_count, castling_rights_and_en_passant_make_positions_differ) {
    // The rook's first move loses the right to castle: the start position never comes back.
    setup("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    play({"h1h2", "e8d8", "h2h1", "d8e8", "h1h2", "e8d8", "h2h1", "d8e8"});
    EXPECT_EQ(repetition_count(), 1);
    // An en-passant square that a pawn could use makes the position after the double step
    // differ from the same placement later; one that no pawn can use does not.
    setup("4k3/8/8/8/5p2/8/4P3/R3K3 w - - 0 1");
    play({"e2e4", "e8d8", "a1a2", "d8e8", "a2a1", "e8d8", "a1a2", "d8e8", "a2a1"});
    EXPECT_EQ(repetition_count(), 1);
    setup("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1");
    play({"e2e4", "e8d8", "a1a2", "d8e8", "a2a1", "e8d8", "a1a2", "d8e8", "a2a1"});
    EXPECT_EQ(repetition_count(), 2);
}

TEST(repetition_count, a_clock_from_the_set_up_reaches_no_further_back_than_it) {
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 90 60");
    play({"a1a2", "e8d8"});
    EXPECT_EQ(repetition_count(), 0);
}
