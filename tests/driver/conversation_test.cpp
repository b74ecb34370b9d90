// The command loop through the real binary, line by line as a GUI talks to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "driver/strength.h"
#include "position/makemove.h"
#include "support/engine_process.h"
#include "support/position_support.h"

namespace {

using lines = std::vector<std::string>;

struct step {
    std::string input;  // lines sent, each ended by a line feed
    lines replies;      // what comes back before the next pong
};

struct conversation {
    const char* name;
    std::vector<step> steps;
};

// The Elo option's range as its feature and its refusal show it.
const std::string elo_range =
    " " + std::to_string(level_elo[0]) + " " + std::to_string(full_strength_elo);
const std::string elo_range_dots =
    " " + std::to_string(level_elo[0]) + ".." + std::to_string(full_strength_elo);

const conversation conversations[] = {
    {"protocol basics",
     {{"xboard\nprotover 2\n", feature_lines()},
      {"ping 7\n", {"pong 7"}},
      {"ping\n", {"pong"}},
      {"\n.\npost\nnopost\nrandom\naccepted setboard\nrejected usermove\n",
       {"Error (unknown command): rejected usermove"}},
      {"easy\nhard\ncomputer\n", {"Error (unknown command): computer"}}}},

    {"moves and the two error lines",
     {{"force\ne2e4\ne7e5x\n", {}},  // characters after the move are ignored
      {"e2e5\n", {"Illegal move: e2e5"}},
      {"g1f3\nb8c6\n", {}},
      {"e9e4\n", {"Error (unknown command): e9e4"}},
      {"hello\n", {"Error (unknown command): hello"}},
      {"a7\n", {"Error (unknown command): a7"}},
      {"f1b5f\n", {}},
      {"d8d5x9\n", {"Error (unknown command): d8d5x9"}},  // not legal, and too long to be a move
      {"d8d5\n", {"Illegal move: d8d5"}},
      {"E2E4\n", {"Error (unknown command): E2E4"}}}},

    {"promotion letters",
     {{"setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\n", {"fifty=0"}},
      {"a7a8\n", {"Illegal move: a7a8"}},  // a promotion needs its letter
      {"a7a8k\n", {"Illegal move: a7a8k"}},
      {"a7a8q\nundo\na7a8Q\nundo\na7a8n\nundo\na7a8r\n", {}},
      {"a7a8q\n", {"Illegal move: a7a8q"}}}},

    {"keyword order",
     {{"new\nforce\nname blackbird\ne2e4\n", {"Illegal move: e2e4"}},  // "black" is in the name
      {"force\ne7e5\n", {}},
      {"exit\n", {"Error (unknown command): exit"}},
      {"reset\n", {"Error (unknown command): reset"}},
      {"fritz\nreset\n", {}},
      {"otim 4000\ntime 5000\nlevel 40 5 0\ndraw\nresult 1/2-1/2 {agreed}\n", {}}}},

    {"set-up lines",
     {{"setboard 4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3 Ne2;\n", {"fifty=0", "Nf3 TRUE", "Ne2 TRUE"}},
      {"setboard 8/8/8/8/8/8/8/8 w - - 0 1\n", {"tellusererror Illegal position"}},
      {"setboard 4k3/8/8/8/8/8/8/4K2r b - - 0 1\n", {"tellusererror Illegal position"}},
      {"g1f3\n", {}},  // the refused lines left the knight where it was
      {"setboard\n", {"Error (unknown command): setboard"}}}},

    {"the protocol's settings and their refusals",
     {{"memory 32\ncores 2\nst 5\nsd 6\nlevel 40 5 0\n", {}},
      {"memory 0\n", {"Error (not a number of megabytes): memory 0"}},
      {"st 0\nst\n",
       {"Error (not a number of seconds): st 0", "Error (not a number of seconds): st"}},
      {"sd x\n", {"Error (not a number of plies): sd x"}},
      {"nps 10000\n", {"Error (unknown command): nps 10000"}},  // the clock is the time
      {"exclude e2e4\ninclude e2e4\nexclude all\ninclude all\n", {}},
      {"exclude e2e5\n", {"Error (not a legal move): exclude e2e5"}},
      {"include\n", {"Error (not a legal move): include"}},
      // Every option the features announce, set to another value.
      {"option Book=0\noption Book File=other.bk5\noption Book Learning=1\n"
       "option Log Games=1\noption Early Eval=0\noption Aspiration Window=40\n"
       "option MultiPV=3\noption Clear Hash\noption early eval=10\n"
       "option Limit Strength=1\noption Elo=" +
           std::to_string(level_elo[3]) +
           "\noption Skill Level=0\noption Strength Seed=2147483647\noption skill level=7\n",
       {}},
      {"protover 2\n",
       {"feature analyze=1 setboard=1 ping=1 name=1 myname=\"Tarkon 0.90\" memory=1 exclude=1 "
        "sigint=0 nps=0 variants=\"normal,fischerandom\"",
        "feature option=\"Book -check 0\"", "feature option=\"Book File -file other.bk5\"",
        "feature option=\"Book Learning -check 1\"", "feature option=\"Log Games -check 1\"",
        "feature option=\"Early Eval -spin 10 0 10000\"",
        "feature option=\"Aspiration Window -spin 40 1 10000\"",
        "feature option=\"MultiPV -spin 3 1 256\"", "feature option=\"Clear Hash -button\"",
        "feature option=\"Limit Strength -check 1\"",
        "feature option=\"Elo -spin " + std::to_string(level_elo[3]) + elo_range + "\"",
        "feature option=\"Skill Level -spin 7 0 20\"",
        "feature option=\"Strength Seed -spin 2147483647 0 2147483647\"", "feature done=1"}},
      {"option Log Games=0\noption Hash=16\noption Book\noption Book=yes\n"
       "option Aspiration Window=0\noption Early Eval=10001\noption Early Eval=ten\n"
       "option MultiPV=257\noption Skill Level=21\noption Skill Level=-1\n"
       "option Limit Strength=true\noption Elo=" +
           std::to_string(full_strength_elo + 1) + "\noption Strength Seed=-1\n",
       {"Error (unknown option): option Hash=16", "Error (no value): option Book",
        "Error (the value is 0 or 1): option Book=yes",
        "Error (out of range 1..10000): option Aspiration Window=0",
        "Error (out of range 0..10000): option Early Eval=10001",
        "Error (not a whole number): option Early Eval=ten",
        "Error (out of range 1..256): option MultiPV=257",
        "Error (out of range 0..20): option Skill Level=21",
        "Error (out of range 0..20): option Skill Level=-1",
        "Error (the value is 0 or 1): option Limit Strength=true",
        "Error (out of range" + elo_range_dots +
            "): option Elo=" + std::to_string(full_strength_elo + 1),
        "Error (out of range 0..2147483647): option Strength Seed=-1"}},
      // The word must stand alone: these are no commands of the protocol.
      {"stop\nsdx 3\n", {"Error (unknown command): stop", "Error (unknown command): sdx 3"}}}},

    {"Chess960: variant fischerandom, castling as O-O both ways",
     {{"new\nvariant fischerandom\nsetboard 4k3/8/8/8/8/8/8/RK5R w KQ - 0 1\n", {"fifty=0"}},
      // Every form of castling, and the king's step to c1 stays a king's step.
      {"O-O-O\nundo\n0-0\nundo\nb1h1\nundo\nb1a1\nundo\nb1g1\nundo\nb1c1\ne8e7\nc1b1\n", {}},
      {"O-O\n", {"Illegal move: O-O"}},  // the king moved: no rights left
      {"setboard 4k3/4r3/8/8/8/8/8/1K5R w K - 0 1\n", {"fifty=0"}},
      {"O-O\n", {"Illegal move: O-O"}},  // through an attacked square
      {"setboard 4k3/8/8/8/8/8/8/4K3 w K - 0 1\n", {"tellusererror Illegal position"}},
      {"variant crazyhouse\n", {"Error (unknown variant): variant crazyhouse"}},
      // "new" ends the variant: castling is the standard game's again.
      {"new\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\nO-O\n", {"Error (unknown command): O-O"}},
      {"e1g1\n", {}}}},

    {"the board editor",
     {{"force\nedit\n#\nKe1\nRh1\nPe4\nc\nKe8\n.\ne1g1\n",
       {}},  // castling rights from the placement
      {"edit\n#\nKe1\nKe2\nc\nKe8\n.\n", {"tellusererror Illegal position"}},  // two kings
      {"e1g1\n", {"Illegal move: e1g1"}},  // the refused edit left the castled position
      {"edit\n#\nKe1\nPa8\nc\nKe8\n.\n", {"tellusererror Illegal position"}},  // pawn on rank 8
      // White, not to move, in check.
      {"edit\n#\nKe1\nc\nKe8\nQe2\n.\n", {"tellusererror Illegal position"}}}},
};

}  // namespace

TEST(conversation, command_table) {
    for (const conversation& c : conversations) {
        SCOPED_TRACE(c.name);
        engine_process engine;
        ASSERT_TRUE(start_conversation(engine));
        for (const step& s : c.steps) {
            SCOPED_TRACE(s.input);
            EXPECT_EQ(converse(engine, s.input), s.replies);
        }
        const engine_result end = finish_engine(engine);
        EXPECT_EQ(end.exit_code, 0);
    }
}

// The position key, read with "phash".
static std::string key(engine_process& engine) {
    const lines reply = converse(engine, "phash\n");
    return reply.size() == 1 ? reply[0] : "no key";
}

TEST(conversation, undo_remove_and_new_come_back_to_the_same_position) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    const std::string start = key(engine);
    EXPECT_EQ(converse(engine, "undo\nremove\n"), lines{});  // nothing to take back
    EXPECT_EQ(key(engine), start);
    EXPECT_EQ(converse(engine, "force\ne2e4\n"), lines{});
    const std::string after_e4 = key(engine);
    EXPECT_NE(after_e4, start);
    EXPECT_EQ(converse(engine, "e7e5\ng1f3\nremove\n"), lines{});
    EXPECT_EQ(key(engine), after_e4);
    EXPECT_EQ(converse(engine, "remove\n"), lines{});  // one move left: remove does nothing
    EXPECT_EQ(key(engine), after_e4);
    EXPECT_EQ(converse(engine, "undo\n"), lines{});
    EXPECT_EQ(key(engine), start);
    EXPECT_EQ(converse(engine, "d2d4\nd7d5\nnew\n"), lines{});
    EXPECT_EQ(key(engine), start);
    EXPECT_EQ(converse(engine, "force\ne2e4\n"), lines{});
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(conversation, the_editor_builds_what_setboard_reads) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    EXPECT_EQ(converse(engine, "setboard r3k3/8/8/8/8/8/3P4/R3K3 w Qq - 0 1\n"), lines{"fifty=0"});
    const std::string from_fen = key(engine);
    EXPECT_EQ(converse(engine, "new\nedit\n#\nKe1\nRa1\nPd2\nc\nKe8\nRa8\n.\n"), lines{});
    EXPECT_EQ(key(engine), from_fen);
    // Castling was set from the placement: both sides may castle long.
    EXPECT_EQ(converse(engine, "force\ne1c1\ne8c8\n"), lines{});
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(conversation, a_game_longer_than_the_undo_stack_is_refused_cleanly) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    std::string shuffle = "force\n";
    for (int i = 0; i < 1000; i++) shuffle += "g1f3\ng8f6\nf3g1\nf6g8\n";
    EXPECT_EQ(converse(engine, shuffle, 60000), lines{});
    EXPECT_EQ(converse(engine, "g1f3\n"), lines{"Illegal move (game too long): g1f3"});
    EXPECT_EQ(converse(engine, "undo\nf6g8\n"), lines{});  // room again after taking one back
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(conversation, hostile_input_leaves_the_engine_answering) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));

    const std::string huge(1 << 20, 'x');
    const lines reply = converse(engine, huge + "\n");
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0], "Error (unknown command): " + huge);

    // Binary lines: any byte but the line feed, the end-of-file character included.
    std::mt19937 random(7);
    for (int i = 0; i < 50; i++) {
        std::string line;
        for (int j = 0; j < 200; j++) {
            char c = char(random() % 256);
            line += c == '\n' ? '\x1a' : c;
        }
        converse(engine, line + "\n");
    }

    // Every command keyword with garbage after it ("hint" searches as long as a move would
    // take, so it has tests of its own).
    const char* keywords[] = {
        "accepted", "new",    "level",  "force",  "protover 2", "easy",    "fritz",     "reset",
        "hard",     "white",  "result", "draw",   "black",      "bench",   "setboard ", "name",
        "otim",     "time",   "undo",   "remove", "analyze",    "exit",    "ping",      "st",
        "sd",       "memory", "nps",    "option", "exclude",    "include", "cores"};
    for (const char* keyword : keywords)
        converse(engine, std::string(keyword) + " \x01zz\xff 12x :-\n");
    converse(engine, "edit \x02garbage\nQz9\nK\nXe4\n.\n");

    // Five thousand lines at once come back in order, none lost.
    std::string burst;
    for (int i = 0; i < 5000; i++) burst += "ping " + std::to_string(i) + "\n";
    const lines pongs = converse(engine, burst, 60000);
    ASSERT_EQ(pongs.size(), 5000u);
    for (int i = 0; i < 5000; i++) ASSERT_EQ(pongs[size_t(i)], "pong " + std::to_string(i));

    EXPECT_EQ(converse(engine, "protover 2\n"), feature_lines());
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// King and rook against king: 532 + (king table e1 - e8 = 0) - 8 * 7 + 6000 for the side
// with the rook. "try" scores each legal move from the view of the side then to move.
TEST(conversation, score_and_try) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    EXPECT_EQ(converse(engine, "new\nscore\n"), lines{"telluser 0"});
    EXPECT_EQ(converse(engine, "setboard 4k3/8/8/8/8/8/8/4K2R w - - 0 1\n"), lines{"fifty=0"});
    EXPECT_EQ(converse(engine, "score\n"), lines{"telluser 6476"});
    const lines tries = converse(engine, "try\n");
    EXPECT_EQ(tries.size(), 14u);  // nine rook moves, five king moves
    auto has = [&](const std::string& line) {
        for (const std::string& t : tries)
            if (t == line) return true;
        return false;
    };
    EXPECT_TRUE(has("telluser h1h8 -6476"));
    EXPECT_TRUE(has("telluser e1d2 -6494"));                         // king d2: table 40, 6 from e8
    EXPECT_TRUE(has("telluser e1f2 -6484"));                         // king f2: table 30, 6 from e8
    EXPECT_FALSE(has("telluser e1g1 -6476"));                        // no castling right
    EXPECT_EQ(converse(engine, "score\n"), lines{"telluser 6476"});  // the position is unchanged
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// "white" and "black" between a move and its undo: the undo still gives back the position
// before the move, side to move included, and the engine plays on from there.
TEST(conversation, undo_after_a_side_switch_restores_the_position_before_the_move) {
    struct switch_case {
        const char* setup;  // commands that reach the position to come back to
        const char* moves;  // moves and switches that undo and remove must take back
    };
    const switch_case cases[] = {
        {"new\nforce\ne2e4\n", "e7e5\nblack\nundo\n"},
        {"new\nforce\n", "e2e4\ne7e5\nblack\nforce\nremove\n"},
        {"force\nsetboard 4k3/8/8/8/8/8/8/r3K3 w - - 0 1\n", "e1e2\nwhite\nundo\n"},
        {"force\nsetboard 4k3/8/8/8/8/8/8/r3K3 w - - 0 1\n", "e1e2\nblack\nwhite\nundo\n"},
    };
    for (const switch_case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + c.moves);
        engine_process engine;
        ASSERT_TRUE(start_conversation(engine));
        converse(engine, c.setup);
        const std::string before = key(engine);
        EXPECT_EQ(converse(engine, c.moves), lines{});
        EXPECT_EQ(key(engine), before);
        // The engine moves for the side whose turn it really is: its move is legal on our
        // board, so taking it back and making it again is accepted.
        send_input(engine, "level 0 1 0\ntime 300\notim 300\ngo\n");
        ASSERT_TRUE(wait_for_output(engine, "\nmove ", 20000));
        const size_t at = engine.out.find("\nmove ") + 6;
        ASSERT_TRUE(wait_for_output(engine, "\n", 20000, at));
        const std::string move = engine.out.substr(at, engine.out.find('\n', at) - at);
        converse(engine, "");  // past the thinking lines
        EXPECT_EQ(converse(engine, "force\nundo\n" + move + "\n"), lines{}) << move;
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
}

// Command streams that once left the engine silent. Each step is sent once the text the
// step before awaits has appeared; at the end the input is closed, and the engine must have
// said the expected texts in this order (other lines may come between) and ended cleanly.
TEST(conversation, streams_always_get_their_answers) {
    struct stream_step {
        std::string input;
        std::string awaited;  // empty: send the next step at once
    };
    struct stream_case {
        const char* name;
        std::vector<stream_step> steps;
        lines expected;
        lines absent = {};  // texts no line may hold
    };
    const std::string middlegame =
        "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8\n";
    const std::string back_rank = "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\n";
    const stream_case cases[] = {
        {"a game after analysis, without new",
         {{"new\nanalyze\n", "Static eval="}, {"exit\ntime 500\notim 500\ngo\n", "\nmove "}},
         {"move "}},
        {"a new position after a result that stopped the search",
         {{"force\n" + middlegame + "level 0 5 0\ntime 30000\ngo\n", "Static eval="},
          {"result 1-0 {x}\nforce\n" + back_rank + "time 500\ngo\n", "mates"}},
         {"move d1d8", "1-0 {Tarkon mates}"}},
        {"bench during analysis", {{"analyze\nbench 2\nping 4\n", "pong 4"}}, {"Nodes:", "pong 4"}},
        {"commands queued before analysis",
         {{"bench x\nhint\nanalyze\nhint\n.\nnew\nforce\nping 987654\n", "pong 987654"}},
         {"Hint: ", "pong 987654"}},
        {"setboard during analysis",
         {{"new\nforce\nanalyze\n", "Static eval="},
          {back_rank, " d1d8"},
          {"bk\nexit\nping 3\n", "pong 3"}},
         {"fifty=0", " d1d8", " Out of book", "pong 3"}},
        {"undo during analysis",
         {{"new\nforce\ne2e4\nanalyze\n", "Static eval="}, {"undo\nping 5\n", "pong 5"}},
         {"pong 5"}},
        {"lines read during a search, then the end of input",
         {{"hint\nping 1\n", ""}},
         {"Hint: ", "pong 1"}},
        {"two moves in one write during analysis",
         {{"new\nforce\nanalyze\n", "Static eval="},
          {"e2e4\ne7e5\n", ""},
          {"exit\nforce\ng1f3\nping 7\n", "pong 7"}},
         {"pong 7"},
         {"Illegal move", "Error"}},
        {"bench during an analysis search",
         {{"new\nforce\nanalyze\n", "Static eval="}, {"bench 1\nping 8\n", "pong 8"}},
         {"Nodes:", "pong 8"}},
        {"the end of input during analysis",
         {{"analyze\n", "Static eval="}, {".\nping 6\n", ""}},
         {"stat01:", "pong 6"}},
    };
    for (const stream_case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_process engine;
        ASSERT_TRUE(start_conversation(engine));
        for (const stream_step& s : c.steps) {
            const size_t from = engine.out.size();
            send_input(engine, s.input);
            if (!s.awaited.empty() && !wait_for_output(engine, s.awaited, 20000, from)) {
                ADD_FAILURE() << "no " << s.awaited;
                break;
            }
        }
        const engine_result end = finish_engine(engine, false, 20000);
        EXPECT_FALSE(end.timed_out);
        EXPECT_EQ(end.exit_code, 0);
        for (const std::string& text : c.absent)
            for (const std::string& said : end.lines)
                EXPECT_EQ(said.find(text), std::string::npos) << said;
        size_t line = 0;
        for (const std::string& text : c.expected) {
            while (line < end.lines.size() && end.lines[line].find(text) == std::string::npos)
                line++;
            EXPECT_LT(line, end.lines.size()) << "missing: " << text;
            line++;
        }
    }
}

// The thinking lines of a search, up to the move or the pong: their depths and first moves.
struct thinking {
    std::vector<int> depths;
    std::vector<std::string> first_moves;
};

static thinking thinking_in(const lines& output) {
    thinking t;
    for (const std::string& line : output) {
        if (line.size() < 31 || line.find_first_not_of(" -0123456789") < 30) continue;
        t.depths.push_back(std::stoi(line.substr(0, 3)));
        t.first_moves.push_back(line.substr(31, line.find(' ', 31) - 31));
    }
    return t;
}

// Sends the lines and waits for the engine's move; returns the output up to it, with the
// milliseconds it took.
static lines until_move(engine_process& engine, const std::string& input, int64_t& ms) {
    const size_t from = engine.out.size();
    const size_t look_from = from == 0 ? 0 : from - 1;
    const auto start = std::chrono::steady_clock::now();
    send_input(engine, input);
    EXPECT_TRUE(wait_for_output(engine, "\nmove ", 30000, look_from));
    const size_t at = engine.out.find("\nmove ", look_from);
    EXPECT_TRUE(wait_for_output(engine, "\n", 30000, at + 1));
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
             .count();
    lines result;
    size_t begin = from;
    const size_t end = engine.out.find('\n', at + 1);
    while (begin < end && begin < engine.out.size()) {
        const size_t stop = engine.out.find('\n', begin);
        result.push_back(engine.out.substr(begin, stop - begin));
        begin = stop + 1;
    }
    engine.answered = engine.out.size();
    return result;
}

const char* const middlegame =
    "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8\n";

// "st" gives every move the same time, whatever the clock says; "sd" stops the deepening,
// in play and in analysis, where the engine then waits.
// The engine castles in the form of its conversation: O-O in xboard's fischerandom.
TEST(conversation, the_engine_castles_as_o_o_in_chess960) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    converse(engine,
             "new\nvariant fischerandom\nsetboard 4k3/pppppppp/8/8/8/8/8/RK5R w KQ - 0 1\n");
    for (const char* castling : {"O-O", "O-O-O"}) {
        SCOPED_TRACE(castling);
        int64_t ms = 0;
        const lines said = until_move(
            engine, std::string("exclude all\ninclude ") + castling + "\nsd 2\ngo\n", ms);
        EXPECT_EQ(said.back(), std::string("move ") + castling);
        converse(engine, "force\nundo\n");
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(conversation, st_and_sd_bound_each_search) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    converse(engine, std::string("force\n") + middlegame);
    int64_t ms = 0;
    // The clock alone would allow minutes for this move.
    lines said = until_move(engine, "level 40 120 0\ntime 720000\nst 1\ngo\n", ms);
    EXPECT_GE(ms, 500);
    EXPECT_LE(ms, 1300);
    EXPECT_GE(thinking_in(said).depths.size(), 2u);

    converse(engine, std::string("force\n") + middlegame);
    said = until_move(engine, "sd 2\ngo\n", ms);
    EXPECT_EQ(thinking_in(said).depths, (std::vector<int>{2}));
    EXPECT_LE(ms, 3000);  // not the clock's time: a sanitizer build may be slow to depth 2

    // The level ends the fixed time; the depth limit stays until "new".
    converse(engine, std::string("force\n") + middlegame);
    said = until_move(engine, "level 40 0:30 0\ntime 3000\nsd 3\ngo\n", ms);
    EXPECT_EQ(thinking_in(said).depths.back(), 3);

    converse(engine, std::string("force\n") + middlegame);
    send_input(engine, "analyze\n");
    ASSERT_TRUE(wait_for_output(engine, "  3 ", 20000, engine.answered));
    // The pong restarts the analysis, which stops at the same depth again.
    for (const char* next : {"", "exit\n"}) {
        const thinking analysed = thinking_in(converse(engine, next));
        EXPECT_EQ(std::count(analysed.depths.begin(), analysed.depths.end(), 4), 0);
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// A hint takes the time of a move of the engine's on its clock (a fixed time when "st" set
// one), not the start-up budget of minutes.
TEST(conversation, a_hint_thinks_as_long_as_a_move) {
    for (const char* clock : {"st 1\n", "level 40 0:30 0\ntime 3000\n"}) {
        SCOPED_TRACE(clock);
        engine_process engine;
        ASSERT_TRUE(start_conversation(engine));
        converse(engine, std::string("force\n") + middlegame + clock);
        const auto start = std::chrono::steady_clock::now();
        const lines said = converse(engine, "hint\n");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back().substr(0, 6), "Hint: ");
        EXPECT_LE(ms, 5000);  // a move's time, not the minutes of a search without a clock
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
}

// The root moves left out by "exclude" are not searched; "include" brings them back, and
// a new position forgets the exclusions. With every move excluded analysis waits.
TEST(conversation, exclusions_restrict_the_analysed_moves) {
    engine_process engine;
    ASSERT_TRUE(start_conversation(engine));
    const std::string mate_in_one = "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\n";
    // The first moves of an analysis that began after the input was read: the pong after the
    // input restarts the analysis, whose thinking to depth 3 comes before the next pong. (An
    // analysis running when the input came may still print lines of the old settings.)
    auto analysis = [&](const std::string& input) {
        converse(engine, input);
        EXPECT_TRUE(wait_for_output(engine, "  3 ", 20000, engine.answered));
        return thinking_in(converse(engine, "")).first_moves;
    };
    auto has = [](const std::vector<std::string>& moves, const char* move) {
        return std::find(moves.begin(), moves.end(), move) != moves.end();
    };
    converse(engine, "force\n" + mate_in_one + "sd 3\n");
    std::vector<std::string> moves = analysis("exclude d1d8\nexclude g2g3\nanalyze\n");
    EXPECT_FALSE(moves.empty());
    EXPECT_FALSE(has(moves, "d1d8"));
    EXPECT_FALSE(has(moves, "g2g3"));
    moves = analysis("include d1d8\n");
    EXPECT_TRUE(has(moves, "d1d8"));
    moves = analysis("exclude all\ninclude g2g3\n");
    EXPECT_EQ(moves, std::vector<std::string>(moves.size(), "g2g3"));
    // Nothing left: once the pong has restarted the analysis before, it waits silently.
    converse(engine, "exclude all\n");
    EXPECT_EQ(converse(engine, ""), lines{});
    moves = analysis(mate_in_one);  // a new position: every move again
    EXPECT_TRUE(has(moves, "d1d8"));
    // In play the engine still moves when the exclusions leave it nothing.
    converse(engine, "exit\n" + mate_in_one + "exclude all\n");
    int64_t ms = 0;
    const lines said = until_move(engine, "go\n", ms);
    EXPECT_EQ(said.back(), "move d1d8");
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// GNOME Chess talks without "protover": "xboard", its level's options, then for each
// engine move "force", the human's move and "st" or "sd" before "go". Every move comes,
// legal and in time.
TEST(conversation, a_gnome_chess_session_plays_legal_moves_in_time) {
    engine_process engine;
    ASSERT_TRUE(start_engine(engine));
    send_input(engine, "xboard\nrandom\nhard\nsd 3\n");
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::mt19937 random(20);
    for (int turn = 0; turn < 10; turn++) {
        SCOPED_TRACE(turn);
        std::vector<std::string> human = legal_moves();
        ASSERT_FALSE(human.empty());
        const std::string played = human[random() % human.size()];
        make_move(find_move(played));
        const bool timed = turn % 2 == 0;
        int64_t ms = 0;
        const lines said =
            until_move(engine, "force\n" + played + (timed ? "\nst 1\ngo\n" : "\nsd 2\ngo\n"), ms);
        ASSERT_FALSE(said.empty());
        for (const std::string& line : said) {
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
            EXPECT_EQ(line.find("Illegal"), std::string::npos) << line;
        }
        const std::string reply = said.back().substr(5);
        const std::vector<std::string> legal = legal_moves();
        ASSERT_NE(std::find(legal.begin(), legal.end(), reply), legal.end()) << reply;
        make_move(find_move(reply));
        EXPECT_LE(ms, timed ? 1300 : 3000);
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// A level set as the README's engines.conf for GNOME Chess sets it, by xboard's options:
// every move legal, after a moment and within "st", and the same game again from the same
// seed.
TEST(conversation, a_limited_level_plays_legal_moves_by_its_seed) {
    std::vector<std::string> games;
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        engine_process engine;
        ASSERT_TRUE(start_engine(engine));
        send_input(engine, "xboard\neasy\noption Limit Strength=1\noption Elo=" +
                               std::to_string(level_elo[3]) + "\noption Strength Seed=5\n");
        setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        std::string game;
        for (int turn = 0; turn < 6; turn++) {
            SCOPED_TRACE(turn);
            // The person plays the first legal move, the engine answers.
            const std::string played = legal_moves().front();
            make_move(find_move(played));
            int64_t ms = 0;
            const lines said = until_move(engine, "force\n" + played + "\nst 1\ngo\n", ms);
            ASSERT_FALSE(said.empty());
            const std::string reply = said.back().substr(5);
            const std::vector<std::string> legal = legal_moves();
            ASSERT_NE(std::find(legal.begin(), legal.end(), reply), legal.end()) << reply;
            make_move(find_move(reply));
            EXPECT_GE(ms, 250);
            EXPECT_LE(ms, 1300);
            game += " " + reply;
        }
        games.push_back(game);
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
    EXPECT_EQ(games[0], games[1]);
}
