// Whole engine turns through the real binary: moves, claims, draws, resignation,
// analysis, pondering and short clocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using lines = std::vector<std::string>;

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The lines that a GUI acts on: moves, results, draw offers, errors.
lines acted_on(const lines& output) {
    lines result;
    for (const std::string& line : output)
        if (starts_with(line, "move ") || starts_with(line, "1-0") || starts_with(line, "0-1") ||
            starts_with(line, "1/2-1/2") || line == "offer draw" || starts_with(line, "Error") ||
            starts_with(line, "Illegal") || starts_with(line, "telluser"))
            result.push_back(line);
    return result;
}

// Sends input that gives the engine its turn, waits until it has moved or ended the game,
// and returns what it said. The engine thinks only while no input waits, so the next
// ping must wait for its answer.
lines engine_turn(engine_process& engine, const std::string& input) {
    const size_t from = engine.out.size();
    send_input(engine, input);
    for (int waited = 0; waited < 300; waited++) {
        const std::string said = engine.out.substr(from);
        if (said.find("move ") != std::string::npos || said.find("1-0 {") != std::string::npos ||
            said.find("0-1 {") != std::string::npos || said.find("1/2-1/2 {") != std::string::npos)
            break;
        wait_for_output(engine, "\n", 100, engine.out.size());
    }
    return acted_on(converse(engine, ""));
}

// Sets up a position with a short clock and lets the engine move with "go".
lines play_from(engine_process& engine, const std::string& fen, const std::string& extra = "") {
    converse(engine,
             "new\nforce\nlevel 0 1 0\ntime 1000\notim 1000\nsetboard " + fen + "\n" + extra);
    return engine_turn(engine, "go\n");
}

struct claim_case {
    const char* name;
    const char* fen;
    const char* before_go;  // further commands before "go"
    lines expected;
};

const claim_case claim_cases[] = {
    {"the engine mates",
     "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
     "",
     {"move a1a8", "1-0 {Tarkon mates}"}},
    {"mated already", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "", {"1-0 {Tarkon resigns}"}},
    {"stalemated already", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", "", {"1/2-1/2 {Stalemate}"}},
    {"the fiftieth move",
     "4k3/8/8/8/8/8/8/R3K3 w - - 99 80",
     "",
     {"", "1/2-1/2 {Draw by 50 moves rule}"}},
    {"the last piece taken",
     "4k3/8/8/8/8/8/3r4/3BK3 w - - 0 1",
     "",
     {"move e1d2", "1/2-1/2 {Insufficient material}"}},
    // The third occurrence is claimed before any search.
    {"repetition",
     "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
     "a1a2\ne8d8\na2a1\nd8e8\na1a2\ne8d8\na2a1\nd8e8\n",
     {"1/2-1/2 {Repetition}"}},
    // A draw offer is taken when the engine stands worse, out of book ...
    {"draw accepted",
     "4k3/ppp5/8/8/8/8/PP6/4K3 w - - 0 1",
     "draw\n",
     {"1/2-1/2 {Draw by agreement}"}},
    // ... and lapses when it stands better.
    {"draw declined", "4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1", "draw\n", {""}},
    // Every move is mated at once: with the opponent's clock above five seconds, resign.
    {"resignation", "7k/pR6/6K1/8/8/8/8/8 b - - 0 1", "otim 1000\n", {"1-0 {Tarkon resigns}"}},
};

}  // namespace

TEST(game_process, claims_and_results) {
    for (const claim_case& c : claim_cases) {
        SCOPED_TRACE(c.name);
        engine_process engine;
        ASSERT_TRUE(start_conversation(engine));
        const lines got = play_from(engine, c.fen, c.before_go);
        ASSERT_EQ(got.size(), c.expected.size()) << (got.empty() ? "" : got[0]);
        for (size_t i = 0; i < got.size(); i++) {
            if (c.expected[i].empty())
                EXPECT_TRUE(starts_with(got[i], "move ")) << got[i];  // some move
            else
                EXPECT_EQ(got[i], c.expected[i]);
        }
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
}

TEST(game_process, a_short_game_to_mate_against_scripted_replies) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    // The ladder: whichever rook cuts off the seventh rank, Black's only reply is Kg8.
    const lines first = play_from(engine, "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0] == "move a2a7" || first[0] == "move b1b7") << first[0];
    const lines second = engine_turn(engine, "h8g8\n");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(starts_with(second[0], "move "));
    EXPECT_EQ(second[1], "1-0 {Tarkon mates}");
    // The game is over: the engine plays no more, but still answers.
    EXPECT_EQ(converse(engine, "protover 2\n"), feature_lines());
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(game_process, a_draw_offer_after_level_moves) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine, "DRAWMOVES=0\n"));
    // Bishops of opposite colours: every score is 0, and one such move is enough here.
    const lines got = play_from(engine, "3bk3/8/8/8/8/8/8/4KB2 w - - 0 1");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(starts_with(got[0], "move "));
    EXPECT_EQ(got[1], "offer draw");
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(game_process, a_nearly_empty_clock_still_gives_a_legal_move) {
    for (const char* clock : {"time 5\notim 5\n", "time 0\n", "time -300\n"}) {
        SCOPED_TRACE(clock);
        engine_process engine;
        ASSERT_TRUE(start_conversation(engine));
        converse(engine, std::string("new\nlevel 0 1 0\nforce\ne2e4\n") + clock);
        const lines got = engine_turn(engine, "go\n");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(starts_with(got[0], "move ")) << got[0];
        // The move was legal: the engine accepted it onto its own board, and ours is next.
        EXPECT_EQ(converse(engine, "force\nundo\nundo\ne2e4\n"), lines{});
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
}

TEST(game_process, question_mark_moves_at_once) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    converse(engine, "new\nlevel 0 60 0\ntime 360000\notim 360000\nforce\ne2e4\n");
    send_input(engine, "go\n");
    ASSERT_TRUE(wait_for_output(engine, "Static eval="));
    send_input(engine, "?\n");
    ASSERT_TRUE(wait_for_output(engine, "move ", 10000));
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(game_process, quit_during_a_search) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    converse(engine, "new\nlevel 0 60 0\ntime 360000\n");
    send_input(engine, "force\ne2e4\ngo\n");
    ASSERT_TRUE(wait_for_output(engine, "Static eval="));
    send_input(engine, "quit\n");
    const engine_result end = finish_engine(engine, /*keep_input_open=*/true, 10000);
    EXPECT_FALSE(end.timed_out);
    EXPECT_EQ(end.exit_code, 0);
    for (const std::string& line : end.lines) EXPECT_FALSE(starts_with(line, "move ")) << line;
}

// While analysing, the engine reads lines itself: "." gets the status line, a move or
// "undo" restarts the analysis on the new position, and "exit" ends it.
TEST(game_process, analysis_follows_the_board_until_exit) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    converse(engine, "new\nforce\n");
    size_t from = engine.out.size();
    send_input(engine, "analyze\n");
    ASSERT_TRUE(wait_for_output(engine, "ponder=FALSE", 20000, from));
    from = engine.out.size();
    send_input(engine, ".\n");
    ASSERT_TRUE(wait_for_output(engine, "stat01:", 20000, from));
    ASSERT_TRUE(wait_for_output(engine, "\n", 20000, engine.out.find("stat01:", from)));
    const size_t at = engine.out.find("stat01:", from);
    const std::string status = engine.out.substr(at, engine.out.find('\n', at) - at);
    // Elapsed time 10 wide, nodes 11, depth 4, moves left 4, moves 4.
    EXPECT_EQ(status.size(), std::string("stat01:").size() + 10 + 11 + 4 + 4 + 4) << status;
    EXPECT_TRUE(status.ends_with("  20")) << status;

    // A ping is answered during analysis too.
    EXPECT_EQ(acted_on(converse(engine, "")), lines{});
    for (const char* line : {"e2e4\n", "undo\n"}) {
        from = engine.out.size();
        send_input(engine, line);
        ASSERT_TRUE(wait_for_output(engine, "ponder=FALSE", 20000, from)) << line;
    }
    const lines after_exit = converse(engine, "exit\n");
    for (const std::string& line : acted_on(after_exit))
        EXPECT_FALSE(starts_with(line, "move ")) << line;
    // Analysis is over: the board is the start position again and the engine is idle.
    EXPECT_EQ(converse(engine, "e2e4\ne7e5\n"), lines{});
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(game_process, pondering_ends_when_the_opponent_moves) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    // Ten plies in, so that the engine may ponder after its move.
    converse(engine,
             "new\nhard\nlevel 0 1 0\ntime 3000\notim 3000\nforce\n"
             "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\nd2d3\nf8c5\nc2c3\nd7d6\n");
    const size_t from = engine.out.size();
    send_input(engine, "go\n");
    ASSERT_TRUE(wait_for_output(engine, "ponder=TRUE", 30000, from));
    ASSERT_NE(engine.out.find("\nmove ", from), std::string::npos);  // it moved first
    // Any reply ends the pondering; a legal one gets an answer. Which replies are legal
    // depends on the engine's move, so try a few.
    bool answered = false;
    for (const char* reply : {"a7a6\n", "h7h6\n", "e8g8\n", "e8f8\n", "e8d7\n"}) {
        const lines got = engine_turn(engine, reply);
        ASSERT_FALSE(got.empty());
        if (starts_with(got[0], "Illegal move")) continue;
        EXPECT_TRUE(starts_with(got[0], "move ")) << got[0];
        answered = true;
        break;
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}
