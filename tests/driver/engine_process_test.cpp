// The engine binary run as a GUI runs it: start-up lines, the ways the process ends.
#include "support/engine_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

// The four start-up lines with every setting at its default, then the command loop's
// empty line.
static void expect_default_start(const engine_result& run) {
    ASSERT_GE(run.lines.size(), 5u);
    EXPECT_NE(run.lines[0].find("Tarkon"), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[0].find("v0.90"), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[1], "hash size=6291444");
    EXPECT_EQ(run.lines[2], "pawn hash size=1572840");
    EXPECT_EQ(run.lines[3], "log=FALSE");
    EXPECT_EQ(run.lines[4], "");
}

TEST(engine_process, starts_with_defaults_and_ends_at_end_of_input) {
    engine_result run = run_engine_process("");
    expect_default_start(run);
    EXPECT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.err, "");  // a missing tarkon.cfg is not worth a message
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
}

TEST(engine_process, quit_ends_the_process_while_input_stays_open) {
    engine_process engine;
    ASSERT_TRUE(start_engine(engine));
    send_input(engine, "xboard\nquit\n");
    engine_result run = finish_engine(engine, /*keep_input_open=*/true);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
    expect_default_start(run);
}

TEST(engine_process, ignores_sigint) {
    engine_process engine;
    ASSERT_TRUE(start_engine(engine));
    // The empty line comes after the signals are set up. The engine is finished either
    // way, so that no process is left behind.
    bool started = wait_for_output(engine, "log=FALSE\n\n");
    EXPECT_TRUE(started) << engine.out;
    if (started) {
        EXPECT_EQ(kill(engine.pid, SIGINT), 0);
    }
    send_input(engine, "quit\n");
    engine_result run = finish_engine(engine, /*keep_input_open=*/true);
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
}

TEST(engine_process, a_parameter_selects_the_suite_instead_of_the_command_loop) {
    engine_process engine;
    ASSERT_TRUE(start_engine(engine, nullptr, {"missing.epd"}));
    // With input left open, the command loop would wait for ever.
    engine_result run = finish_engine(engine, /*keep_input_open=*/true);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    ASSERT_GE(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[1], "hash size=6291444");
    if (run.lines.size() > 4) {
        EXPECT_NE(run.lines[4], "");
    }
}

TEST(engine_process, reports_tables_too_large_for_memory) {
#ifdef TARKON_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    // The largest table, 2^26 entries, needs 768 MiB; the engine gets a quarter of that.
    engine_result run = run_engine_process("quit\n", "HASH=26\n", 192L << 20);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("not enough memory"), std::string::npos) << run.err;
    ASSERT_EQ(run.lines.size(), 4u);  // the start-up lines come first; no command loop
    EXPECT_EQ(run.lines[1], "hash size=805306356");
}

TEST(engine_process, keeps_reading_commands_when_its_output_is_gone) {
    engine_process engine;
    ASSERT_TRUE(start_engine(engine));
    ASSERT_TRUE(wait_for_output(engine, "log=FALSE\n\n"));
    // The GUI stops listening; replies now fail, and the engine must neither die of it
    // nor stop reading.
    close(engine.out_fd);
    engine.out_fd = -1;
    send_input(engine, "protover 2\nping 1\nnew\ne2e4\ngo\nping 2\nquit\n");
    engine_result run = finish_engine(engine);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0);
}

// What a user tries first on the command line: help and version answer and succeed, a
// suite that cannot be read fails with its message.
TEST(engine_process, command_line_help_version_and_unreadable_suites) {
    struct command_line_case {
        std::vector<std::string> args;
        std::string first_line;  // the first line printed (after the start-up lines for suites)
        int exit_code;
    };
    const command_line_case cases[] = {
        {{"--help"}, "Usage:", 0},
        {{"--version"}, "Tarkon 0.90", 0},
        {{"no-such-suite.epd"}, "File no-such-suite.epd not found", 1},
        {{"."}, "File . cannot be read", 1},
    };
    for (const command_line_case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        engine_process engine;
        ASSERT_TRUE(start_engine(engine, nullptr, c.args));
        const engine_result run = finish_engine(engine, /*keep_input_open=*/true);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, c.exit_code);
        const bool suite = c.args[0][0] != '-';
        const size_t first = suite ? 4 : 0;  // past the start-up lines
        ASSERT_GT(run.lines.size(), first);
        EXPECT_EQ(run.lines[first], c.first_line);
    }
}
