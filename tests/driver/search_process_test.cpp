// Searching through the real binary: "hint", "bench", quitting mid-search, and the
// command-line test-suite mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using lines = std::vector<std::string>;

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(search_process, hint_names_the_mating_move) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    converse(engine, "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\n");
    const lines reply = converse(engine, "hint\n");
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.back(), "Hint: a1a8");
    // The position is as it was: the hinted move is still to be played.
    EXPECT_EQ(converse(engine, "force\na1a8\n"), lines{});
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(search_process, quit_ends_a_long_hint_search) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    send_input(engine, "hint\n");
    ASSERT_TRUE(wait_for_output(engine, "Static eval="));
    send_input(engine, "quit\n");
    const engine_result end = finish_engine(engine, /*keep_input_open=*/true, 10000);
    EXPECT_FALSE(end.timed_out);
    EXPECT_EQ(end.exit_code, 0);
}

TEST(search_process, bench_prints_three_times_and_the_speed) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    const lines reply = converse(engine, "bench 4\n", 60000);
    std::vector<std::string> summary;
    for (const std::string& line : reply)
        if (starts_with(line, "Time: ") || starts_with(line, "Nodes") ||
            starts_with(line, "Best time: ") || line == "(invalid)" || line.empty())
            summary.push_back(line);
    ASSERT_EQ(summary.size(), 7u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(summary[i].size(), std::string("Time:       0 ms").size()) << summary[i];
        EXPECT_TRUE(summary[i].ends_with(" ms"));
    }
    EXPECT_EQ(summary[3], "");
    EXPECT_TRUE(starts_with(summary[4], "Nodes: "));
    EXPECT_TRUE(starts_with(summary[5], "Best time: "));
    EXPECT_TRUE(starts_with(summary[6], "Nodes per second: ") || summary[6] == "(invalid)");
    // "quit" while bench runs is read once it is done.
    send_input(engine, "bench 3\nquit\n");
    const engine_result end = finish_engine(engine, /*keep_input_open=*/true, 60000);
    EXPECT_FALSE(end.timed_out);
    EXPECT_EQ(end.exit_code, 0);
}

// The node count of a fixed search is a fingerprint of move generation, ordering,
// evaluation and search; it changes only when one of them is meant to.
TEST(search_process, bench_signature) {
    const std::string expected = read_file(TARKON_SOURCE_DIR "/tests/bench.signature");
    ASSERT_FALSE(expected.empty());
    const std::string depth = expected.substr(0, expected.find(' '));
    const std::string nodes =
        expected.substr(expected.find(' ') + 1, expected.find('\n') - expected.find(' ') - 1);
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    const lines reply = converse(engine, "bench " + depth + "\n", 120000);
    std::string found;
    for (const std::string& line : reply)
        if (starts_with(line, "Nodes: ")) found = line.substr(7);
    EXPECT_EQ(found, nodes) << "bench " << depth;
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(search_process, test_suite_mode) {
    char dir_template[] = "/tmp/tarkon-suite-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string suite = dir + "/suite.epd";
    {
        std::ofstream file(suite);
        file << "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate\";\n"
             << "# a comment\n"
             << "short\n"
             << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - am Nh3; id \"avoid\";\n"
             << "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Kf1; id \"missed\";\r\n";
    }
    engine_process engine;
    engine.keep_dir = true;
    ASSERT_TRUE(start_engine(engine, nullptr, {suite, "1", "report.txt"}));
    const engine_result run = finish_engine(engine, false, 60000);
    EXPECT_EQ(run.exit_code, 0);

    lines verdicts, elapsed;
    for (const std::string& line : run.lines) {
        if (starts_with(line, "Suite ")) verdicts.push_back(line);
        if (starts_with(line, "elapsed_time:")) elapsed.push_back(line);
    }
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_EQ(verdicts[0], "Suite 1 my move is a1a8.Solution is Ra8# correct 1/1");
    EXPECT_TRUE(starts_with(verdicts[1], "Suite 2 my move is "));
    EXPECT_TRUE(verdicts[1].ends_with(".Solution is avoid Nh3 correct 2/2")) << verdicts[1];
    EXPECT_EQ(verdicts[2], "Suite 3 my move is a1a8.Solution is Kf1 incorrect 2/3");
    ASSERT_EQ(elapsed.size(), 3u);
    EXPECT_EQ(elapsed[0].size(), std::string("elapsed_time:   0.00").size());

    // The totals close the run, after the list of missed positions.
    ASSERT_GE(run.lines.size(), 4u);
    const size_t last = run.lines.size() - 1;
    EXPECT_EQ(run.lines[last - 3], "3 ");
    EXPECT_TRUE(starts_with(run.lines[last - 2], "Total nodes:"));
    EXPECT_TRUE(starts_with(run.lines[last - 1], "Total time:"));
    EXPECT_TRUE(starts_with(run.lines[last], "knps:"));

    EXPECT_EQ(read_file(engine.dir + "/notf.epd"),
              "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Kf1; id \"missed\";\n");
    const std::string report = read_file(engine.dir + "/report.txt");
    EXPECT_NE(report.find("Suite 1 my move is a1a8.Solution is Ra8# correct 1/1\n"),
              std::string::npos);
    EXPECT_NE(report.find("Total nodes:"), std::string::npos);
    std::error_code error;
    std::filesystem::remove_all(engine.dir, error);
    std::filesystem::remove_all(dir, error);
}

TEST(search_process, test_suite_file_missing) {
    engine_process engine;
    ASSERT_TRUE(start_engine(engine, nullptr, {"no-such-file.epd"}));
    const engine_result run = finish_engine(engine);
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[4], "File no-such-file.epd not found");
}
