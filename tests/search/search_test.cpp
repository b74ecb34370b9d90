// Node-level rules of the searches on small positions, and the deadlines.
#include "search/search.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/config.h"
#include "eval/eval.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/move_order.h"
#include "position/movegen.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "support/position_support.h"

namespace {

// A fixed-depth search of a position, as the test tools run it.
Score search_fixed(const char* fen, int depth) {
    ensure_tables();
    setup(fen);
    clear_tt();
    limits.fixed_time = true;
    limits.analyze_mode = limits.pondering = false;
    limits.time_budget = 100000;
    limits.max_depth = depth;
    testing::internal::CaptureStdout();
    const Score score = think();
    testing::internal::GetCapturedStdout();
    while (ply > 0) unmake_move();
    limits.fixed_time = false;
    limits.max_depth = 10000;
    return score;
}

// One node searched directly, with a fresh table and clean search state.
Score node(const char* fen, Score alpha, Score beta, int depth) {
    ensure_tables();
    setup(fen);
    clear_tt();
    clear_move_order();
    mate_mode = false;
    abort_search = false;
    follow_pv = false;
    limits.fixed_time = true;
    time_limit = 2000000000;
    iteration_depth = depth;
    root_side = side;
    const Score score = alpha_beta(alpha, beta, depth);
    limits.fixed_time = false;
    return score;
}

struct mate_case {
    const char* fen;
    int depth;
    Score score;
    const char* move;
};

const mate_case mate_cases[] = {
    // Back rank: mated at ply 1.
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, 10000 - 1, "a1a8"},
    // The ladder: a rook cuts off the seventh rank, the other mates; mated at ply 3.
    {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 5, 10000 - 3, ""},
    // Checkmated already, and stalemated.
    {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3, -10000, nullptr},
    {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 3, 0, nullptr},
};

}  // namespace

TEST(search, mates_and_stalemate) {
    for (const mate_case& c : mate_cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(search_fixed(c.fen, c.depth), c.score);
        if (!c.move) {
            EXPECT_EQ(best_move(), 0u);
        } else if (*c.move) {
            EXPECT_EQ(move_to_text(best_move()), c.move);
        }
    }
}

TEST(search, a_single_reply_is_searched_one_ply_deeper) {
    // Black's only move is Kg8, after which Ra8 mates: at depth 1 only the extension lets
    // the search see the mate (mated at ply 2).
    EXPECT_EQ(node("7k/8/6K1/8/8/8/8/R7 b - - 0 1", -10000, 10000, 1), 2 - 10000);
    // With two replies there is no extension, and no mate within depth 1.
    EXPECT_GT(node("7k/8/5K2/8/8/8/8/R7 b - - 0 1", -10000, 10000, 1), -9000);
}

TEST(search, repetition_and_fifty_moves_in_the_tree) {
    ensure_tables();
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const char* moves[] = {"a1a2", "e8d8", "a2a1", "d8e8"};
    for (const char* text : moves) {
        ASSERT_TRUE(make_move(find_move(text)));
        ply = 0;
    }
    EXPECT_TRUE(is_repetition());  // the start position again, four plies on
    ASSERT_TRUE(make_move(find_move("a1b1")));
    EXPECT_FALSE(is_repetition());
    // A clock from the set-up line that reaches back before it finds nothing to compare.
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 60 80");
    EXPECT_FALSE(is_repetition());
    ASSERT_TRUE(make_move(find_move("a1a2")));
    ASSERT_TRUE(make_move(find_move("e8d8")));
    EXPECT_FALSE(is_repetition());

    // A rook up, but the fifty-move count is full: the node scores 0.
    EXPECT_EQ(node("4k3/8/8/8/8/8/8/R3K3 w - - 100 80", -10000, 10000, 2), 0);
    EXPECT_GT(node("4k3/8/8/8/8/8/8/R3K3 w - - 0 80", -10000, 10000, 2), 500);
}

TEST(search, pawnless_material_that_cannot_win) {
    // A bishop against a bare king: 0 without search.
    EXPECT_EQ(node("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", -10000, 10000, 3), 0);
    EXPECT_EQ(material_draw(), 2);
    setup("4k3/8/8/8/8/8/8/1n2K1N1 w - - 0 1");
    EXPECT_EQ(material_draw(), 1);
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(material_draw(), 0);
}

TEST(quiesce, stand_pat_and_the_capture_filter) {
    ensure_tables();
    auto quiet = [](const char* fen) {
        setup(fen);
        mate_mode = false;
        abort_search = false;
        follow_pv = false;
        limits.fixed_time = true;
        time_limit = 2000000000;
        const Score stand = evaluate(-10000, 10000);
        const Score score = quiesce(-10000, 10000);
        limits.fixed_time = false;
        return score - stand;
    };
    const int32_t saved = capture_margin;
    capture_margin = 300;
    // The queen takes an undefended pawn, but not a defended one (gain 887).
    EXPECT_GT(quiet("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1"), 50);
    EXPECT_EQ(quiet("4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1"), 0);
    // The d5 pawn is attacked by its king, which cannot take back (the knight guards d5):
    // bishop and knight take with gains of 235 and 222, tried under a margin of 300 ...
    const char* guarded = "8/8/3k4/3p4/5N2/1B6/8/4K3 w - - 0 1";
    EXPECT_GT(quiet(guarded), 50);
    // ... and not under 100.
    capture_margin = 100;
    EXPECT_EQ(quiet(guarded), 0);
    capture_margin = saved;

    // A stand-pat score at or above beta comes back unchanged, not clipped.
    setup("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    limits.fixed_time = true;
    time_limit = 2000000000;
    const Score stand = evaluate(-10000, 10000);
    EXPECT_EQ(quiesce(-10000, 100), stand);
    limits.fixed_time = false;
}

// Once a mate is in view the search scores every position 0: only mates still count.
TEST(quiesce, a_mate_in_view_scores_every_position_zero) {
    ensure_tables();
    setup("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1");
    abort_search = false;
    follow_pv = false;
    limits.fixed_time = true;
    time_limit = 2000000000;
    mate_mode = false;
    EXPECT_GT(quiesce(-10000, 10000), 5000);
    mate_mode = true;
    EXPECT_EQ(quiesce(-10000, 10000), 0);
    mate_mode = false;
    limits.fixed_time = false;
}

struct deadline_case {
    int32_t budget, factor, own_time, last, best, second;
    int32_t easy;                   // the easy-move level reported, 0 for none
    int32_t soft, extended, panic;  // milliseconds after the start
};

const deadline_case deadline_cases[] = {
    {10000, 19, 100000, 0, 300, 0, 2, 5000, 20000, 40000},
    {10000, 19, 100000, 0, 100, 0, 0, 10000, 20000, 40000},  // a gap of exactly 100
    {10000, 19, 100000, 0, 101, 0, 1, 6666, 20000, 40000},
    {10000, 19, 100000, 9991, 0, 0, 2, 5000, 20000, 40000},  // a mate was seen
    {10000, 19, 1999, 0, 0, 0, 0, 10000, 10000, 10000},      // less than twice the budget
    {10000, 19, 3999, 0, 0, 0, 0, 10000, 20000, 20000},      // less than four times
    {10000, 12, 100000, 0, 0, 0, 0, 6315, 12630, 25260},
};

int32_t reported_easy = 0;

void record_easy_move(SearchEvent event, const SearchReport& report) {
    if (event == SearchEvent::easy_move) reported_easy = report.level;
}

TEST(time_control, deadlines_and_the_easy_move) {
    const int32_t saved_own = limits.own_time, saved_operator = operator_time;
    const ReportHook saved_hook = report_hook;
    report_hook = record_easy_move;
    operator_time = 0;
    for (const deadline_case& c : deadline_cases) {
        SCOPED_TRACE(c.best - c.second);
        search_start = 1000;
        limits.time_budget = c.budget;
        limits.time_factor = c.factor;
        limits.own_time = c.own_time;
        last_result = c.last;
        reported_easy = 0;
        set_deadlines(c.best, c.second);
        EXPECT_EQ(reported_easy, c.easy);
        EXPECT_EQ(soft_deadline - 1000, c.soft);
        EXPECT_EQ(extended_deadline - 1000, c.extended);
        EXPECT_EQ(panic_deadline - 1000, c.panic);
    }
    last_result = 0;
    limits.own_time = saved_own;
    operator_time = saved_operator;
    report_hook = saved_hook;
}

TEST(time_control, deadlines_of_the_other_modes) {
    search_start = 1000;
    limits.time_budget = 5000;
    limits.fixed_time = true;
    set_mode_deadlines();
    EXPECT_EQ(soft_deadline, 6000);
    EXPECT_EQ(panic_deadline, 6000);
    limits.fixed_time = false;
    limits.analyze_mode = true;
    set_mode_deadlines();
    EXPECT_EQ(extended_deadline, 1000 + 10000000);
    limits.analyze_mode = false;
    limits.pondering = true;
    set_mode_deadlines();
    EXPECT_EQ(soft_deadline, 6000);
    EXPECT_EQ(extended_deadline, 16000);
    EXPECT_EQ(panic_deadline, 16000);
    limits.pondering = false;
}
