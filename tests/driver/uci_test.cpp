// The UCI conversation through the real binary, as a UCI GUI holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/book_format.h"
#include "driver/strength.h"
#include "position/makemove.h"
#include "support/engine_process.h"
#include "support/position_support.h"

namespace {

using lines = std::vector<std::string>;

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The output after what was handed out last, up to (without) the first line that starts
// with the awaited text, which is handed out too; fails the test when it does not come.
lines take_until(engine_process& engine, const std::string& awaited, int timeout_ms) {
    const std::string needle = "\n" + awaited;
    const size_t from = engine.answered == 0 ? 0 : engine.answered - 1;
    if (!wait_for_output(engine, needle, timeout_ms, from)) {
        ADD_FAILURE() << "no " << awaited;
        return {};
    }
    const size_t at = engine.out.find(needle, from) + 1;
    if (!wait_for_output(engine, "\n", timeout_ms, at)) return {};
    const size_t end = engine.out.find('\n', at);
    lines result;
    size_t start = engine.answered;
    while (start < at) {
        const size_t stop = engine.out.find('\n', start);
        result.push_back(engine.out.substr(start, stop - start));
        start = stop + 1;
    }
    result.push_back(engine.out.substr(at, end - at));
    engine.answered = end + 1;
    return result;
}

// Sends the lines and "isready"; returns what came before "readyok".
lines say(engine_process& engine, const std::string& text) {
    send_input(engine, text + "isready\n");
    lines got = take_until(engine, "readyok", 20000);
    if (!got.empty()) got.pop_back();
    return got;
}

// Sends a "go" command line (and what follows it); returns every line up to and including
// the "bestmove" line.
lines search(engine_process& engine, const std::string& text, int timeout_ms = 30000) {
    send_input(engine, text);
    return take_until(engine, "bestmove", timeout_ms);
}

lines info_strings(const lines& output) {
    lines result;
    for (const std::string& line : output)
        if (starts_with(line, "info string ")) result.push_back(line.substr(12));
    return result;
}

int count_starting(const lines& output, const std::string& prefix) {
    int count = 0;
    for (const std::string& line : output) count += starts_with(line, prefix);
    return count;
}

// Starts the engine and completes the handshake; returns the handshake's lines.
lines start_uci(engine_process& engine, const char* config = nullptr) {
    if (!start_engine(engine, config)) return {};
    send_input(engine, "uci\n");
    return take_until(engine, "uciok", 20000);
}

const char* const mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";  // d1d8 mates

}  // namespace

TEST(uci, handshake_and_options) {
    engine_process engine;
    const lines hello = start_uci(engine, "HASH=16\nEARLYEVAL=90\n");
    // The xboard start-up lines come first; GUIs pass over them.
    lines uci_part;
    for (const std::string& line : hello)
        if (starts_with(line, "id ") || starts_with(line, "option ") || line == "uciok")
            uci_part.push_back(line);
    const lines expected = {
        "id name Tarkon 0.90",
        "id author the Tarkon developers",
        "option name Hash type spin default 1 min 1 max 768",
        "option name Clear Hash type button",
        "option name Ponder type check default false",
        "option name OwnBook type check default true",
        "option name BookFile type string default tarkon.bk5",
        "option name EarlyEval type spin default 90 min 0 max 10000",
        "option name AspirationWindow type spin default 25 min 1 max 10000",
        "option name Move Overhead type spin default 100 min 0 max 10000",
        "option name Threads type spin default 1 min 1 max 1",
        "option name UCI_AnalyseMode type check default false",
        "option name MultiPV type spin default 1 min 1 max 256",
        "option name UCI_Chess960 type check default false",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default " + std::to_string(default_elo) + " min " +
            std::to_string(level_elo[0]) + " max " + std::to_string(full_strength_elo),
        "option name Skill Level type spin default 20 min 0 max 20",
        "option name Strength Seed type spin default 0 min 0 max 2147483647",
        "uciok",
    };
    EXPECT_EQ(uci_part, expected);

    struct option_case {
        std::string command;
        lines answer;  // the info strings it gets
    };
    const option_case cases[] = {
        {"setoption name Hash value 64", {}},
        {"setoption name hash value 1", {}},  // names in any letter case
        {"setoption name Clear Hash", {}},
        {"setoption name Ponder value true", {}},
        {"setoption name OwnBook value false", {}},
        {"setoption name BookFile value other.bk5", {}},
        {"setoption name EarlyEval value 0", {}},
        {"setoption name AspirationWindow value 40", {}},
        {"setoption name MultiPV value 256", {}},
        {"setoption name multipv value 3", {}},
        {"setoption name MultiPV value 0", {"Bad value for MultiPV: 0"}},
        {"setoption name MultiPV value 257", {"Bad value for MultiPV: 257"}},
        {"setoption name MultiPV value two", {"Bad value for MultiPV: two"}},
        {"setoption name Hash value 100000", {"Bad value for Hash: 100000"}},
        {"setoption name Hash value lots", {"Bad value for Hash: lots"}},
        {"setoption name Ponder value maybe", {"Bad value for Ponder: maybe"}},
        {"setoption name Move Overhead value 0", {}},
        {"setoption name move overhead value 250", {}},
        {"setoption name Move Overhead value -1", {"Bad value for Move Overhead: -1"}},
        {"setoption name Threads value 1", {}},
        {"setoption name Threads value 4", {"Bad value for Threads: 4"}},  // one search thread
        {"setoption name UCI_AnalyseMode value true", {}},
        {"setoption name UCI_AnalyseMode value 1", {"Bad value for UCI_AnalyseMode: 1"}},
        {"setoption name UCI_LimitStrength value true", {}},
        {"setoption name UCI_LimitStrength value on", {"Bad value for UCI_LimitStrength: on"}},
        {"setoption name UCI_Elo value " + std::to_string(level_elo[5]), {}},
        {"setoption name uci_elo value " + std::to_string(full_strength_elo), {}},
        {"setoption name UCI_Elo value " + std::to_string(level_elo[0] - 1),
         {"Bad value for UCI_Elo: " + std::to_string(level_elo[0] - 1)}},
        {"setoption name Skill Level value 0", {}},
        {"setoption name skill level value 20", {}},
        {"setoption name Skill Level value 21", {"Bad value for Skill Level: 21"}},
        {"setoption name Skill Level value easy", {"Bad value for Skill Level: easy"}},
        {"setoption name Strength Seed value 2147483647", {}},
        {"setoption name Strength Seed value 2147483648",
         {"Bad value for Strength Seed: 2147483648"}},
        {"setoption name Contempt value 4", {"Unknown option: Contempt"}},
        {"setoption value 4", {"Bad setoption command: setoption value 4"}},
        {"debug on\nregister later", {}},
        {"stop\nponderhit", {}},  // nothing is searching
        {"xyzzy 1", {"Unknown command: xyzzy 1"}},
        {"uci", {}},  // answered again with the handshake
    };
    for (const option_case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(info_strings(say(engine, c.command + "\n")), c.answer);
    }
    const engine_result end = finish_engine(engine);
    EXPECT_FALSE(end.timed_out);
    EXPECT_EQ(end.exit_code, 0);
}

// Every "go" gets exactly one "bestmove", after its info lines; the limits of "go" in any
// mix and order decide when.
TEST(uci, go_limits_each_end_in_one_legal_bestmove) {
    struct go_case {
        const char* position;
        const char* go;
        const char* best;  // the expected move, or nullptr for any
    };
    const std::string mate = std::string("position fen ") + mate_in_one;
    const go_case cases[] = {
        {"position startpos", "go depth 3", nullptr},
        {"position startpos moves e2e4 e7e5", "go movetime 200", nullptr},
        {"position startpos moves d2d4", "go nodes 3000", nullptr},
        {"position startpos", "go wtime 2000 btime 2000 winc 100 binc 100", nullptr},
        {"position startpos moves e2e4", "go btime 3000 wtime 3000 movestogo 2", nullptr},
        {"position startpos", "go winc 0 wtime 60000 depth 2 btime 1 binc 0", nullptr},
        {"position startpos", "go searchmoves a2a3 h2h3 depth 4", nullptr},
        {"position startpos", "go depth 3 searchmoves h2h4", "h2h4"},
        {mate.c_str(), "go mate 1", "d1d8"},
        {mate.c_str(), "go", "d1d8"},
        {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 5", "0000"},   // mated
        {"position fen k7/8/1Q6/8/8/8/8/7K b - - 0 1", "go movetime 100", "0000"},  // stalemate
    };
    engine_process engine;
    start_uci(engine);
    say(engine, "setoption name OwnBook value false\nucinewgame\n");
    for (const go_case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " / " + c.go);
        EXPECT_EQ(info_strings(say(engine, std::string(c.position) + "\n")), lines{});
        const lines got = search(engine, std::string(c.go) + "\n");
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(count_starting(got, "bestmove"), 1);
        const std::string best = got.back().substr(9, got.back().find(' ', 9) - 9);
        if (c.best) {
            EXPECT_EQ(best, c.best);
        }
        if (std::string(c.go).find("searchmoves a2a3 h2h3") != std::string::npos) {
            EXPECT_TRUE(best == "a2a3" || best == "h2h3") << best;
        }
        if (best != "0000") {
            // The move is legal where it was asked for: the position takes it.
            EXPECT_EQ(info_strings(say(
                          engine, std::string(c.position) +
                                      (std::string(c.position).find(" moves ") == std::string::npos
                                           ? " moves "
                                           : " ") +
                                      best + "\n")),
                      lines{});
        }
        for (const std::string& line : got) {
            EXPECT_FALSE(starts_with(line, "info string")) << line;
            if (starts_with(line, "info depth")) {
                EXPECT_NE(line.find(" score "), std::string::npos) << line;
                EXPECT_NE(line.find(" nodes "), std::string::npos) << line;
                if (best != "0000") {
                    EXPECT_NE(line.find(" pv "), std::string::npos) << line;
                }
            }
        }
        if (std::string(c.go) == "go depth 3") {
            EXPECT_TRUE(starts_with(got[got.size() - 2], "info depth 3 ")) << got[got.size() - 2];
        }
        if (std::string(c.go) == "go nodes 3000") {
            for (const std::string& line : got) {
                const size_t at = line.find(" nodes ");
                if (at != std::string::npos) {
                    EXPECT_LE(std::stoll(line.substr(at + 7)), 3000) << line;
                }
            }
        }
    }
    const engine_result end = finish_engine(engine);
    EXPECT_EQ(end.exit_code, 0);
}

// Mate scores are in moves: positive when the engine mates, negative when it is mated.
TEST(uci, mate_scores_count_moves) {
    struct mate_case {
        const char* fen;
        const char* score;
    };
    const mate_case cases[] = {
        {mate_in_one, "score mate 1"},
        {"7k/8/5K2/8/8/8/8/6R1 w - - 0 1", "score mate 2"},  // Kf7, and Rh1 mates
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", "score mate -1"},  // Kg8 is forced, Ra8 mates
    };
    engine_process engine;
    start_uci(engine);
    say(engine, "setoption name OwnBook value false\n");
    for (const mate_case& c : cases) {
        SCOPED_TRACE(c.fen);
        const lines got = search(engine, std::string("position fen ") + c.fen + "\ngo depth 6\n");
        ASSERT_GE(got.size(), 2u);
        const std::string& last = got[got.size() - 2];
        EXPECT_NE(last.find(c.score), std::string::npos) << last;
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// A refused position keeps the previous game whole; a GUI that sends the whole game before
// every move plays on from it, up to the game's length limit.
TEST(uci, positions_refused_whole_and_long_games) {
    engine_process engine;
    start_uci(engine);
    say(engine, "setoption name OwnBook value false\n");
    const std::string mate = std::string("position fen ") + mate_in_one;
    struct refusal_case {
        std::string command;
        lines answer;
    };
    const refusal_case refusals[] = {
        {mate + " moves d1d2 g8f8 d2d1 f8g7", {"Illegal move in position: f8g7"}},
        {mate + " moves d1d2 e1e2", {"Illegal move in position: e1e2"}},
        {"position startpos moves e2e4 e7e5 e1e3", {"Illegal move in position: e1e3"}},
        {"position startpos moves e2e4 e7e5x", {"Illegal move in position: e7e5x"}},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", {"Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1"}},
        {"position fen 4k3/8/8/8/8/8/8/4K2r b - - 0 1",
         {"Illegal position: 4k3/8/8/8/8/8/8/4K2r b - - 0 1"}},
        {"position", {"Bad position command: position"}},
        {"position startpos e2e4", {"Bad position command: position startpos e2e4"}},
    };
    for (const refusal_case& c : refusals) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(info_strings(say(engine, mate + "\n")), lines{});
        EXPECT_EQ(info_strings(say(engine, c.command + "\n")), c.answer);
        // Still the mate in one, untouched by the moves made before the refusal.
        const lines got = search(engine, "go depth 3\n");
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), "bestmove d1d8");
    }

    // Knights out and back, the whole game sent again before every engine move.
    const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string game = "position startpos moves";
    for (int half_move = 0; half_move < 600; half_move++) {
        game += std::string(" ") + shuffle[half_move % 4];
        if (half_move % 100 == 99) {
            EXPECT_EQ(info_strings(say(engine, game + "\n")), lines{});
            const lines got = search(engine, "go depth 2\n");
            ASSERT_FALSE(got.empty());
            EXPECT_TRUE(starts_with(got.back(), "bestmove ")) << got.back();
        }
    }
    // Past the game's length limit: refused with its own line, the game kept.
    std::string too_long = game;
    for (int half_move = 600; half_move < 4001; half_move++)
        too_long += std::string(" ") + shuffle[half_move % 4];
    const lines refused = info_strings(say(engine, too_long + "\n"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(starts_with(refused[0], "Game too long")) << refused[0];
    EXPECT_EQ(info_strings(say(engine, game + " g1f3\n")), lines{});  // the game goes on
    EXPECT_EQ(finish_engine(engine, false, 60000).exit_code, 0);
}

// With UCI_Chess960 castling is the king taking its rook both ways; without it the standard
// game's text and rules stay, and a Chess960 layout's "KQ" rights are dropped.
TEST(uci, chess960_castles_as_the_king_taking_its_rook) {
    engine_process engine;
    start_uci(engine);
    const std::string shuffled = "position fen 4k3/pppppppp/8/8/8/8/8/RK5R w KQ - 0 1";
    const std::string standard = "position fen 4k3/pppppppp/8/8/8/8/8/R3K2R w KQ - 0 1";
    struct castling_case {
        bool chess960;
        std::string position;
        std::string go;        // a search restricted to one move; empty for none
        lines info;            // the position command's info strings
        std::string bestmove;  // the answer to go
    };
    const castling_case cases[] = {
        {true, shuffled + " moves b1h1 e8d8", "", {}, ""},
        {true, shuffled + " moves b1g1 e8d8", "", {}, ""},  // the king's move where it is one
        {true, shuffled, "go depth 2 searchmoves b1h1", {}, "bestmove b1h1"},
        {true, shuffled, "go depth 2 searchmoves b1a1", {}, "bestmove b1a1"},
        {true, standard, "go depth 2 searchmoves e1h1", {}, "bestmove e1h1"},
        {true, standard + " moves e1g1", "", {}, ""},
        {true,
         "position fen 4k3/8/8/8/8/8/8/4K3 w K - 0 1",
         "",
         {"Illegal position: 4k3/8/8/8/8/8/8/4K3 w K - 0 1"},
         ""},
        {false, shuffled + " moves b1h1", "", {"Illegal move in position: b1h1"}, ""},
        {false, standard + " moves e1h1", "", {"Illegal move in position: e1h1"}, ""},
        {false, standard, "go depth 2 searchmoves e1g1", {}, "bestmove e1g1"},
    };
    for (const castling_case& c : cases) {
        SCOPED_TRACE(c.position + " / " + c.go);
        say(engine, std::string("setoption name UCI_Chess960 value ") +
                        (c.chess960 ? "true" : "false") + "\n");
        EXPECT_EQ(info_strings(say(engine, c.position + "\n")), c.info);
        if (c.go.empty()) continue;
        const lines got = search(engine, c.go + "\n");
        ASSERT_FALSE(got.empty());
        EXPECT_TRUE(got.back() == c.bestmove || starts_with(got.back(), c.bestmove + " ponder "))
            << got.back();
    }
    EXPECT_EQ(info_strings(say(engine, "setoption name UCI_Chess960 value yes\n")),
              lines{"Bad value for UCI_Chess960: yes"});
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// "infinite" and "ponder" searches give their move only after "stop" or "ponderhit";
// "isready" is answered at once while the search goes on.
TEST(uci, infinite_and_ponder_wait_for_the_gui) {
    struct wait_case {
        const char* go;
        const char* release;  // what lets the move come
    };
    const wait_case cases[] = {
        {"go infinite", "stop"},
        {"go ponder wtime 1000 btime 1000", "ponderhit"},
        {"go ponder movetime 200", "ponderhit"},
        {"go ponder wtime 60000 btime 60000", "stop"},
        {"go infinite depth 2", "stop"},  // the depth is reached long before the stop
    };
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.go);
        engine_process engine;
        start_uci(engine);
        say(engine, "setoption name OwnBook value false\nposition startpos moves e2e4\n");
        const size_t from = engine.out.size();
        send_input(engine, std::string(c.go) + "\n");
        ASSERT_TRUE(wait_for_output(engine, "info depth", 20000, from));
        // Searching: answered at once, and no move yet.
        EXPECT_EQ(count_starting(say(engine, ""), "bestmove"), 0);
        EXPECT_FALSE(wait_for_output(engine, "bestmove", 300, from));
        EXPECT_EQ(count_starting(say(engine, ""), "bestmove"), 0);
        const lines got = search(engine, std::string(c.release) + "\n");
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(count_starting(got, "bestmove"), 1);
        // One "go", one move: nothing more comes.
        EXPECT_EQ(count_starting(say(engine, "stop\n"), "bestmove"), 0);
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
}

// "quit" and the end of input end the process, during a search too; a game in progress
// goes into the log with an unknown result.
TEST(uci, quit_and_end_of_input_end_the_process) {
    for (const char* ending : {"quit\n", ""}) {
        SCOPED_TRACE(ending);
        engine_process engine;
        engine.keep_dir = true;
        start_uci(engine, "LOG=1\n");
        say(engine, "ucinewgame\nposition startpos moves e2e4 e7e5\n");
        send_input(engine, "go infinite\n");
        ASSERT_TRUE(wait_for_output(engine, "info depth", 20000));
        send_input(engine, ending);
        const engine_result end = finish_engine(engine, *ending != '\0', 20000);
        EXPECT_FALSE(end.timed_out);
        EXPECT_EQ(end.exit_code, 0);
        FILE* log = std::fopen((engine.dir + "/tarkon.log").c_str(), "r");
        ASSERT_NE(log, nullptr);
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), log));
        std::fclose(log);
        EXPECT_NE(text.find(" 1. e2e4 e7e5 * {unknown result}"), std::string::npos) << text;
        std::error_code error;
        std::filesystem::remove_all(engine.dir, error);
    }
}

namespace {

// The words of an info line, and the word a given number of places after a keyword.
struct words_view {
    lines list;
    explicit words_view(const std::string& line) {
        size_t at = 0;
        while (at < line.size()) {
            const size_t end = std::min(line.find(' ', at), line.size());
            if (end > at) list.push_back(line.substr(at, end - at));
            at = end + 1;
        }
    }
    size_t index(const std::string& keyword) const {
        for (size_t i = 0; i < list.size(); i++)
            if (list[i] == keyword) return i;
        return list.size();
    }
    std::string after(const std::string& keyword, size_t places = 1) const {
        const size_t at = index(keyword) + places;
        return at < list.size() ? list[at] : "";
    }
};

// One line of a multi-line search's info output.
struct shown_line {
    int depth = 0, number = 0;
    std::string score;  // "cp 12" or "mate 3"
    lines pv;
};

// The exact (not bound) lines of the info output that carry "multipv", in their order.
std::vector<shown_line> multipv_lines(const lines& output) {
    std::vector<shown_line> result;
    for (const std::string& line : output) {
        if (!starts_with(line, "info depth ") || line.find(" multipv ") == std::string::npos ||
            line.find("bound ") != std::string::npos)
            continue;
        const words_view w(line);
        shown_line shown;
        shown.depth = std::stoi(w.after("depth"));
        shown.number = std::stoi(w.after("multipv"));
        shown.score = w.after("score") + " " + w.after("score", 2);
        for (size_t i = w.index("pv") + 1; i < w.list.size(); i++) shown.pv.push_back(w.list[i]);
        result.push_back(shown);
    }
    return result;
}

// The score in centipawns, mates far beyond any of them, for ordering.
int score_order(const std::string& score) {
    const int value = std::stoi(score.substr(score.find(' ') + 1));
    if (starts_with(score, "mate ")) return value > 0 ? 100000 - value : -100000 - value;
    return value;
}

// The score of the last exact info line of a single-line search to the depth.
std::string single_score(const lines& output, int depth) {
    std::string score;
    for (const std::string& line : output)
        if (starts_with(line, "info depth " + std::to_string(depth) + " ") &&
            line.find("bound ") == std::string::npos) {
            const words_view w(line);
            score = w.after("score") + " " + w.after("score", 2);
        }
    return score;
}

const char* const italian = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

}  // namespace

// With MultiPV N every depth shows N lines, best first, each legal, each starting with a
// different move, and each scored as a search of its first move alone scores it (from the
// same empty tables); fewer legal moves give fewer lines; bestmove is line 1's move.
TEST(uci, multipv_lines_are_the_best_moves_each_searched_alone) {
    struct multipv_case {
        const char* fen;
        const char* go;
        int multipv, depth, lines;
    };
    const multipv_case cases[] = {
        {italian, "go depth 6", 3, 6, 3},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "go depth 7", 4, 7, 4},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go depth 4", 2, 4,
         2},
        // A mate in line 1 leaves the other lines their own scores.
        {mate_in_one, "go depth 2", 3, 2, 3},
        // Fewer moves than lines: every move, once.
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", "go depth 3", 5, 3, 3},
        {italian, "go depth 4 searchmoves d2d3 b1c3", 3, 4, 2},
    };
    engine_process engine;
    start_uci(engine);
    say(engine, "setoption name OwnBook value false\n");
    for (const multipv_case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " / " + c.go);
        const std::string position = std::string("position fen ") + c.fen;
        say(engine, "ucinewgame\nsetoption name MultiPV value " + std::to_string(c.multipv) + "\n" +
                        position + "\n");
        const lines got = search(engine, std::string(c.go) + "\n");
        ASSERT_FALSE(got.empty());
        const std::vector<shown_line> shown = multipv_lines(got);

        // Every depth has its lines, numbered in order and best first.
        ASSERT_EQ(int(shown.size()), c.depth * c.lines);
        for (size_t i = 0; i < shown.size(); i++) {
            EXPECT_EQ(shown[i].depth, int(i) / c.lines + 1);
            EXPECT_EQ(shown[i].number, int(i) % c.lines + 1);
            ASSERT_FALSE(shown[i].pv.empty());
            if (shown[i].number > 1) {
                EXPECT_LE(score_order(shown[i].score), score_order(shown[i - 1].score));
            }
        }
        // Bound lines belong to line 1.
        for (const std::string& line : got)
            if (line.find("bound ") != std::string::npos) {
                EXPECT_NE(line.find(" multipv 1 "), std::string::npos) << line;
            }
        const std::vector<shown_line> last(shown.end() - c.lines, shown.end());
        EXPECT_EQ(got.back().substr(0, 9 + last[0].pv[0].size()), "bestmove " + last[0].pv[0]);

        for (const shown_line& line : last) {
            SCOPED_TRACE(line.pv[0]);
            for (const shown_line& other : last)
                if (&other != &line) {
                    EXPECT_NE(other.pv[0], line.pv[0]);
                }
            // The whole line is legal: the position takes it.
            std::string moves;
            for (const std::string& move : line.pv) moves += " " + move;
            EXPECT_EQ(info_strings(say(engine, position + " moves" + moves + "\n")), lines{});
            // Its first move searched alone, one line, from empty tables.
            say(engine, "ucinewgame\nsetoption name MultiPV value 1\n" + position + "\n");
            const lines alone = search(engine, "go depth " + std::to_string(c.depth) +
                                                   " searchmoves " + line.pv[0] + "\n");
            EXPECT_EQ(single_score(alone, c.depth), line.score);
        }
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// MultiPV 1, set back after several lines, is the single-line search: the same lines, no
// "multipv" field, the same nodes.
TEST(uci, multipv_one_is_the_single_line_search) {
    engine_process engine;
    start_uci(engine);
    const std::string position = std::string("position fen ") + italian + "\n";
    say(engine, "setoption name OwnBook value false\nsetoption name MultiPV value 3\n" + position);
    ASSERT_FALSE(search(engine, "go depth 5\n").empty());
    say(engine, "ucinewgame\nsetoption name MultiPV value 1\n" + position);
    const lines got = search(engine, "go depth 6\n");
    ASSERT_GE(got.size(), 2u);
    for (const std::string& line : got) EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
    const std::string& last = got[got.size() - 2];
    EXPECT_TRUE(starts_with(last, "info depth 6 score cp -5 time ")) << last;
    EXPECT_NE(last.find(" nodes 242184 "), std::string::npos) << last;
    EXPECT_EQ(got.back(), "bestmove b1c3 ponder f8b4");
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// With the opening book in place: a search bounded only by depth, nodes or a mate, or any
// search in analysis mode, reports its own result; a search on the clock may answer from
// the book, with no info line.
TEST(uci, searches_for_a_result_skip_the_book) {
    struct book_case {
        const char* setup;
        const char* go;
        bool searches;
    };
    const book_case cases[] = {
        {"", "go depth 4", true},
        {"", "go nodes 20000", true},
        {"", "go mate 2", true},
        {"", "go wtime 60000 btime 60000", false},
        {"", "go movetime 300", false},
        {"setoption name UCI_AnalyseMode value true\n", "go movetime 300", true},
        {"setoption name UCI_AnalyseMode value false\n", "go movetime 300", false},
    };
    // A book of one position: e2e4 and d2d4 from the start.
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const BookRecord records[] = {{hash_key, move_to_book_move(find_move("e2e4")), 30},
                                  {hash_key, move_to_book_move(find_move("d2d4")), 20}};
    engine_process engine;
    engine.files = {
        {"tarkon.bk5", std::string(reinterpret_cast<const char*>(records), sizeof records)}};
    start_uci(engine);
    for (const book_case& c : cases) {
        SCOPED_TRACE(c.go);
        say(engine, std::string(c.setup) + "ucinewgame\nposition startpos\n");
        const lines got = search(engine, std::string(c.go) + "\n");
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(count_starting(got, "info depth"), c.searches ? count_starting(got, "info") : 0);
        if (std::string(c.go) == "go depth 4") {
            ASSERT_GE(got.size(), 2u);
            EXPECT_TRUE(starts_with(got[got.size() - 2], "info depth 4 ")) << got[got.size() - 2];
        }
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// Every depth line says how full the table is; a search that runs past a second shows the
// root move it is searching, one line per root move, never more than the root has.
TEST(uci, hashfull_and_currmove) {
    engine_process engine;
    start_uci(engine);
    say(engine,
        "setoption name OwnBook value false\nposition fen "
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8\n");
    for (const int movetime : {500, 2500}) {
        SCOPED_TRACE(movetime);
        const lines got = search(engine, "go movetime " + std::to_string(movetime) + "\n");
        int currmoves = 0, depth_lines = 0;
        for (const std::string& line : got) {
            if (starts_with(line, "info depth")) {
                depth_lines++;
                const size_t at = line.find(" hashfull ");
                ASSERT_NE(at, std::string::npos) << line;
                const int permille = std::stoi(line.substr(at + 10));
                EXPECT_GE(permille, 0);
                EXPECT_LE(permille, 1000);
            }
            if (starts_with(line, "info currmove ")) {
                currmoves++;
                const size_t at = line.find(" currmovenumber ");
                ASSERT_NE(at, std::string::npos) << line;
                EXPECT_EQ(at, 18u) << line;  // "info currmove " and a move of four letters
                const int number = std::stoi(line.substr(at + 16));
                EXPECT_GE(number, 1);
                EXPECT_LE(number, 40);  // the position has 40 legal moves or fewer
            }
        }
        EXPECT_GT(depth_lines, 0);
        if (movetime < 1000) {
            EXPECT_EQ(currmoves, 0);
        } else {
            EXPECT_GT(currmoves, 0);
            EXPECT_LT(currmoves, 40 * 30);  // at most each root move in each pass
        }
    }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

namespace {

// The lines of a search with what a clock makes of them taken out (time and speed), so
// that two searches can be compared node for node.
lines without_clock(const lines& output) {
    lines result;
    for (std::string line : output) {
        if (!starts_with(line, "info depth") && !starts_with(line, "bestmove")) continue;
        for (const char* field : {" time ", " nps "}) {
            const size_t at = line.find(field);
            if (at == std::string::npos) continue;
            const size_t end = line.find(' ', at + std::string(field).size());
            line.erase(at, end - at);
        }
        result.push_back(line);
    }
    return result;
}

}  // namespace

// The strength options at their maximum, by either way, leave the engine's search as it is,
// node for node: a full-strength Elo even overrules the lowest Skill Level.
TEST(uci, full_strength_is_the_engine_node_for_node) {
    const std::string full = std::to_string(full_strength_elo);
    const char* const position =
        "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8\n";
    const std::string settings[] = {
        "",
        "setoption name Skill Level value 20\n",
        "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + full + "\n",
        "setoption name Skill Level value 0\nsetoption name UCI_LimitStrength value true\n"
        "setoption name UCI_Elo value " +
            full + "\n",
    };
    lines reference;
    for (const std::string& setting : settings) {
        SCOPED_TRACE(setting);
        engine_process engine;
        start_uci(engine);
        say(engine, setting + position);
        const lines got = without_clock(search(engine, "go depth 6\n"));
        ASSERT_FALSE(got.empty());
        if (reference.empty())
            reference = got;
        else
            EXPECT_EQ(got, reference);
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
}

// A limited level plays a game of its own: every move legal, after a moment and within the
// time given; the seed decides its choices, so one seed plays the same game every time and
// other seeds other games. A level chosen by its Elo plays as that level.
TEST(uci, a_limited_level_plays_by_its_seed) {
    const std::string level_4 = "setoption name Skill Level value 4\n";
    const std::string elo_of_4 =
        "setoption name UCI_LimitStrength value true\n"
        "setoption name UCI_Elo value " +
        std::to_string(level_elo[4]) + "\n";
    struct run {
        std::string settings;
        int seed;
    };
    const run runs[] = {{level_4, 1}, {level_4, 1}, {elo_of_4, 1}, {level_4, 2}, {level_4, 3}};
    constexpr int plies = 10, movetime = 400;
    std::vector<std::string> games;
    for (const run& r : runs) {
        SCOPED_TRACE(r.settings + "seed " + std::to_string(r.seed));
        engine_process engine;
        start_uci(engine);
        say(engine, r.settings + "setoption name Strength Seed value " + std::to_string(r.seed) +
                        "\nucinewgame\n");
        setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        std::string moves;
        for (int turn = 0; turn < plies; turn++) {
            const auto start = std::chrono::steady_clock::now();
            const lines got = search(engine, "position startpos moves" + moves + "\ngo movetime " +
                                                 std::to_string(movetime) + "\n");
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            ASSERT_FALSE(got.empty());
            const std::string move = got.back().substr(9, got.back().find(' ', 9) - 9);
            const std::vector<std::string> legal = legal_moves();
            ASSERT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << move;
            EXPECT_GE(ms, movetime / 4);  // not at once: half the time is its moment
            EXPECT_LE(ms, movetime + 1000);
            make_move(find_move(move));
            moves += " " + move;
        }
        games.push_back(moves);
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
    EXPECT_EQ(games[1], games[0]);
    EXPECT_EQ(games[2], games[0]);
    EXPECT_TRUE(games[3] != games[0] || games[4] != games[0]);
}

// No level leaves its queen to be taken, and from the middle levels up none leaves a knight
// to a pawn, whatever the seed.
TEST(uci, limited_levels_keep_their_pieces) {
    struct piece_case {
        const char* fen;
        int lowest_level;
        const char* from;  // the square the attacked piece must leave
    };
    const piece_case cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p3/3Q4/8/PPP1PPPP/RNB1KBNR w KQkq - 0 3", 0, "d4"},
        {"rnbqkbnr/pppppp1p/8/8/6p1/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 3", 6, "f3"},
    };
    engine_process engine;
    start_uci(engine);
    for (const piece_case& c : cases)
        for (int level = c.lowest_level; level < full_skill; level++)
            for (const int seed : {1, 2}) {
                SCOPED_TRACE(std::string(c.fen) + " level " + std::to_string(level) + " seed " +
                             std::to_string(seed));
                say(engine, "setoption name Skill Level value " + std::to_string(level) +
                                "\nsetoption name Strength Seed value " + std::to_string(seed) +
                                "\nucinewgame\nposition fen " + c.fen + "\n");
                const lines got = search(engine, "go movetime 200\n");
                ASSERT_FALSE(got.empty());
                EXPECT_EQ(got.back().substr(9, 2), c.from) << got.back();
            }
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

// A limited level does not grow stronger on the opponent's time: "go ponder" makes the search
// its move would make, ahead of time, and keeps the move until the ponderhit; the move is the
// one the same seed plays without pondering.
TEST(uci, a_limited_level_ponders_only_its_own_search) {
    std::string moves[2];
    for (const bool ponder : {false, true}) {
        SCOPED_TRACE(ponder);
        engine_process engine;
        start_uci(engine);
        say(engine,
            "setoption name Skill Level value 6\nsetoption name Strength Seed value 9\n"
            "ucinewgame\nposition fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w "
            "KQ - 0 8\n");
        const size_t from = engine.out.size();
        lines got;
        if (ponder) {
            send_input(engine, "go ponder wtime 20000 btime 20000\n");
            EXPECT_FALSE(wait_for_output(engine, "bestmove", 1500, from));
            got = search(engine, "ponderhit\n");
        } else {
            got = search(engine, "go wtime 20000 btime 20000\n");
        }
        ASSERT_FALSE(got.empty());
        moves[ponder] = got.back().substr(9, 4);
        EXPECT_EQ(count_starting(say(engine, "stop\n"), "bestmove"), 0);
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
    }
    EXPECT_EQ(moves[1], moves[0]);
}
