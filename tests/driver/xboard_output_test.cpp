// The xboard conversation's output: the search's reports as lines, moves and the figures
// of a set-up position, and which of them the test-suite report gets too.
#include "driver/xboard_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "support/position_support.h"

namespace {

// What a call writes to standard output and to an open report file.
struct written {
    std::string out, report;
};

template <typename Call>
written capture(Call call) {
    FILE* report = std::tmpfile();
    report_file = report;
    testing::internal::CaptureStdout();
    call();
    written result{testing::internal::GetCapturedStdout(), ""};
    report_file = nullptr;
    std::rewind(report);
    char text[256] = {};
    result.report.assign(text, std::fread(text, 1, sizeof(text) - 1, report));
    std::fclose(report);
    return result;
}

SearchReport with(Score score, int32_t level = 0, Score second = 0) {
    SearchReport r;
    r.score = score;
    r.level = level;
    r.second_score = second;
    return r;
}

}  // namespace

TEST(xboard_output, print_move_writes_the_report_first_then_standard_output) {
    const written w =
        capture([] { print_move(make_move_word(square_of(7, 1), square_of(6, 3), 0, 0)); });
    EXPECT_EQ(w.out, "g1f3");
    EXPECT_EQ(w.report, "g1f3");
}

TEST(xboard_output, set_up_figures_show_the_clock_and_the_solution_moves) {
    struct print_case {
        const char* line;
        const char* printed;
    };
    const print_case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "fifty=0\n"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 37 80", "fifty=37\n"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 120 80", "fifty=120\n"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3 Nh3; id \"x\";", "fifty=0\nNf3 TRUE\nNh3 TRUE\n"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - am Ne2;", "fifty=0\nNe2 FALSE\n"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3", "fifty=0\nNf3 TRUE\n"},   // no closing ";"
        {"4k3/8/8/8/8/8/8/4K1N1 w - - id \"a\"; bm Nf3;", "fifty=0\n"},  // only the first op
    };
    for (const print_case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(load_position(c.line));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        testing::internal::CaptureStdout();
        print_set_up_figures();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

// The lines of the reports that read no clock; only the static score reaches the report.
TEST(xboard_output, report_lines) {
    struct line_case {
        SearchEvent event;
        SearchReport report;
        const char* out;
        const char* report_file;
    };
    const line_case cases[] = {
        {SearchEvent::book_probe, with(0), "inbook\n", ""},
        {SearchEvent::pre_scan, with(35, 0, -20), "best=35 secondbest=-20\n", ""},
        {SearchEvent::easy_move, with(0, 2), "Easy=2\n", ""},
        {SearchEvent::easy_move, with(0, 1), "Easy=1\n", ""},
        {SearchEvent::deepening, with(0), "ponder=FALSE\n", ""},
        {SearchEvent::static_eval, with(-12), "Static eval=-12\n", "Static eval=-12\n"},
        {SearchEvent::iteration_done, with(40), "", ""},
        {SearchEvent::fail_low, with(0, 1), "-Failing low\n", ""},
        {SearchEvent::fail_low, with(0, 2), "--Failing low\n", ""},
        {SearchEvent::fail_low, with(0, 3), "---Failing low\n", ""},
        {SearchEvent::fail_high, with(0, 1), "+Failing high\n", ""},
        {SearchEvent::fail_high, with(0, 2), "++Failing high\n", ""},
        {SearchEvent::root_move, with(0), "", ""},  // "." asks for the progress instead
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.out);
        const written w = capture([&] { xboard_report(c.event, c.report); });
        EXPECT_EQ(w.out, c.out);
        EXPECT_EQ(w.report, c.report_file);
    }
    limits.pondering = true;
    EXPECT_EQ(capture([] { xboard_report(SearchEvent::deepening, with(0)); }).out, "ponder=TRUE\n");
    limits.pondering = false;
}

// Depth, score, centiseconds, nodes and the line, to standard output and the report; the
// book's move as a line of zeros, its move text alone in the report.
TEST(xboard_output, thinking_lines) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    iteration_depth = 7;
    node_count = 12345;
    pv_table[0][0] = find_move("e2e4");
    pv_table[0][1] = make_move_word(square_of(5, 7), square_of(5, 5), 0, 0);
    pv_length[0] = 2;
    search_start = tick_count() - 1000;  // about a second ago
    for (SearchEvent event : {SearchEvent::line_stands, SearchEvent::new_best}) {
        const written w = capture([&] { xboard_report(event, with(-35)); });
        ASSERT_EQ(w.out.size(), std::string("  7   -35       100      12345 e2e4 e7e5\n").size());
        EXPECT_EQ(w.out.substr(0, 9), "  7   -35");
        const int centiseconds = std::stoi(w.out.substr(9, 10));
        EXPECT_GE(centiseconds, 100);
        EXPECT_LT(centiseconds, 200);
        EXPECT_EQ(w.out.substr(19), "      12345 e2e4 e7e5\n");
        EXPECT_EQ(w.report, w.out);
    }
    const written book = capture([] { xboard_report(SearchEvent::book_move, with(0)); });
    EXPECT_EQ(book.out, "  0     0         0          0(book move) e2e4\n");
    EXPECT_EQ(book.report, "e2e4");
    pv_table[0][0] = pv_table[0][1] = 0;
    pv_length[0] = 0;
    iteration_depth = 0;
    node_count = 0;
}

// With several lines the search ends each depth with one thinking line per line, best
// first, each with its own moves.
TEST(xboard_output, several_lines_each_get_a_thinking_line) {
    ensure_tables();
    setup("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    const ReportHook saved_hook = report_hook;
    report_hook = xboard_report;
    multi_pv = 3;
    limits.fixed_time = true;
    limits.time_budget = 100000;
    limits.max_depth = 5;
    const written w = capture([] { think(); });
    while (ply > 0) unmake_move();
    limits = SearchLimits{};
    multi_pv = 1;
    report_hook = saved_hook;

    // The thinking lines of each depth, in order: depth, score, first move.
    struct post {
        int depth, score;
        std::string move;
    };
    std::vector<std::vector<post>> by_depth(6);
    size_t at = 0;
    while (at < w.out.size()) {
        const size_t end = w.out.find('\n', at);
        const std::string line = w.out.substr(at, end - at);
        at = end + 1;
        int depth = 0, score = 0, centiseconds = 0, used = 0;
        unsigned long long nodes = 0;
        char move[8] = {};
        if (std::sscanf(line.c_str(), "%3d%6d%10d%11llu %7s%n", &depth, &score, &centiseconds,
                        &nodes, move, &used) == 5 &&
            depth >= 2 && depth <= 5)
            by_depth[size_t(depth)].push_back({depth, score, move});
    }
    for (int depth = 2; depth <= 5; depth++) {
        SCOPED_TRACE(depth);
        const std::vector<post>& posts = by_depth[size_t(depth)];
        ASSERT_GE(posts.size(), 3u);
        // The depth's last three lines: three moves, best first.
        const post* last = posts.data() + posts.size() - 3;
        EXPECT_NE(last[0].move, last[1].move);
        EXPECT_NE(last[0].move, last[2].move);
        EXPECT_NE(last[1].move, last[2].move);
        EXPECT_GE(last[0].score, last[1].score);
        EXPECT_GE(last[1].score, last[2].score);
    }
    EXPECT_EQ(w.report.substr(0, 12), "Static eval=");
}
