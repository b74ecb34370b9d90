// The book and the game log through the real binary, and the book maker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/book.h"
#include "support/engine_process.h"
#include "support/position_support.h"

namespace {

using lines = std::vector<std::string>;

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string bytes_of(const std::vector<BookRecord>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()),
                       records.size() * sizeof(BookRecord));
}

// e2e4 30, d2d4 20 and c2c4 0 in the initial position.
std::string start_book() {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const uint32_t key = hash_key;
    auto move = [](const char* text) { return move_to_book_move(find_move(text)); };
    return bytes_of({{key, move("e2e4"), 30}, {key, move("d2d4"), 20}, {key, move("c2c4"), 0}});
}

const lines start_listing = {" e2e4   60%        30", " d2d4   40%        20",
                             " c2c4    0%         0", ""};

void remove_dir(const std::string& dir) {
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

}  // namespace

TEST(book_process, bk_lists_the_book_moves) {
    engine_process engine;
    engine.files = {{"tarkon.bk5", start_book()}};
    ASSERT_TRUE(start_conversation(engine));
    EXPECT_EQ(converse(engine, "new\nbk\n"), start_listing);
    EXPECT_EQ(converse(engine, "force\ne2e4\nbk\n"), (lines{" Out of book", ""}));
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(book_process, the_book_name_from_the_configuration_finds_its_file) {
    engine_process engine;
    engine.files = {{"mybook.bk5", start_book()}};
    ASSERT_TRUE(start_conversation(engine, "BOOK=mybook.bk5\n"));
    EXPECT_EQ(converse(engine, "new\nbk\n"), start_listing);
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(book_process, the_engine_plays_from_the_book_and_learns_from_the_result) {
    struct learning_case {
        const char* result;
        int change;  // to the weight of the move played; learn_score is 0 in the book
    };
    const learning_case cases[] = {
        {"result 1-0 {White mates}\n", +1},  // the engine played White and won
        {"result 0-1 {Black mates}\n", -1},  // and lost
        {"result 1-0 {Black forfeits on time}\n", 0},
        {"result 1/2-1/2 {Draw}\n", 0},
    };
    for (const learning_case& c : cases) {
        SCOPED_TRACE(c.result);
        engine_process engine;
        engine.keep_dir = true;
        engine.files = {{"tarkon.bk5", start_book()}};
        ASSERT_TRUE(start_conversation(engine, "LEARNRESULT=1\n"));
        const size_t from = engine.out.size();
        send_input(engine, "new\nwhite\ngo\n");
        ASSERT_TRUE(wait_for_output(engine, "move ", 20000, from));
        converse(engine, "");
        const std::string said = engine.out.substr(from);
        EXPECT_NE(said.find("inbook\n"), std::string::npos);
        const bool e4 = said.find("move e2e4") != std::string::npos;
        EXPECT_TRUE(e4 || said.find("move d2d4") != std::string::npos) << said;
        EXPECT_NE(said.find(std::string("  0     0         0          0(book move) ") +
                            (e4 ? "e2e4" : "d2d4")),
                  std::string::npos)
            << said;
        converse(engine, c.result);
        EXPECT_EQ(finish_engine(engine).exit_code, 0);
        const std::string bytes = read_file(engine.dir + "/tarkon.bk5");
        remove_dir(engine.dir);
        ASSERT_EQ(bytes.size(), 24u);
        BookRecord records[3];
        std::memcpy(records, bytes.data(), 24);
        EXPECT_EQ(records[0].weight, 30 + (e4 ? c.change : 0));
        EXPECT_EQ(records[1].weight, 20 + (e4 ? 0 : c.change));
    }
}

TEST(book_process, the_log_keeps_finished_and_unfinished_games) {
    engine_process engine;
    engine.keep_dir = true;
    ASSERT_TRUE(start_conversation(engine, "LOG=1\n"));
    converse(engine, "name Fritz\nnew\nforce\ne2e4\ne7e5\nresult 1-0 {White resigns}\n");
    converse(engine, "new\nforce\nd2d4\n");
    send_input(engine, "quit\n");
    EXPECT_EQ(finish_engine(engine, true).exit_code, 0);
    const std::string log = read_file(engine.dir + "/tarkon.log");
    remove_dir(engine.dir);
    EXPECT_EQ(log,
              "\n[White \"Tarkon 0.90\"]\n[Black \"Fritz\"]\n\n 1. e2e4 e7e5 1-0 {white wins}\n"
              "\n[White \"Tarkon 0.90\"]\n[Black \"Fritz\"]\n\n 1. d2d4");
}

TEST(book_maker, games_make_a_book_that_bk_lists) {
    char dir_template[] = "/tmp/tarkon-bookmaker-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    {
        std::ofstream pgn(dir + "/games.pgn");
        pgn << "[Event \"one\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 {a comment} Nc6 (2... d6) "
               "1-0\n\n"
            << "[Event \"two\"]\n[Result \"0-1\"]\n\n1. e4 c5 2. Nf3 d6 0-1\n\n"
            << "[Event \"three\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n";
    }
    const std::string command = std::string(TARKON_BOOK_MAKER_PATH) + " -o " + dir + "/games.bk5 " +
                                dir + "/games.pgn > " + dir + "/out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(dir + "/out.txt");

    engine_process engine;
    engine.files = {{"tarkon.bk5", read_file(dir + "/games.bk5")}};
    remove_dir(dir);
    ASSERT_TRUE(start_conversation(engine));
    // 1.e4 twice, scoring one point of two: weight 2 * (1/2 + 1/2); 1.d4 once, drawn: 1.
    EXPECT_EQ(converse(engine, "new\nbk\n"),
              (lines{" e2e4   67%         2", " d2d4   33%         1", ""}));
    // After 1.e4: c5 won for Black (1.5, rounded to 2), e5 lost (0.5, raised to 1).
    EXPECT_EQ(converse(engine, "force\ne2e4\nbk\n"),
              (lines{" c7c5   67%         2", " e7e5   33%         1", ""}));
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
}

TEST(book_maker, refuses_what_it_cannot_read) {
    char dir_template[] = "/tmp/tarkon-bookmaker-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    {
        std::ofstream lines_file(dir + "/lines.txt");
        lines_file << "# an illegal move, an ambiguous one and a good line\n"
                   << "e4 e5 Ke3\n"
                   << "Nf3 d5 Nc3 Nf6 Nd4 c5 N\n"
                   << "d4 Nf6 c4 e6\n";
    }
    const std::string command = std::string(TARKON_BOOK_MAKER_PATH) + " -o " + dir + "/lines.bk5 " +
                                dir + "/lines.txt > " + dir + "/out.txt 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string said = read_file(dir + "/out.txt");
    EXPECT_NE(said.find("lines.txt:2: \"Ke3\" at ply 3 is no legal move"), std::string::npos)
        << said;
    EXPECT_NE(said.find("lines.txt:3:"), std::string::npos) << said;
    remove_dir(dir);
}

// Only a readable regular file is a book: anything else under the book's name means no
// book, with one line on standard error, and the engine starts and plays as usual.
TEST(book_process, a_book_name_that_is_no_regular_file_means_no_book) {
    struct odd_book_case {
        const char* name;
        const char* config;
        std::vector<std::string> dirs, fifos;
    };
    const odd_book_case cases[] = {
        {"a directory", nullptr, {"tarkon.bk5"}, {}},
        {"a directory in other letter case", nullptr, {"TARKON.BK5"}, {}},
        {"a named pipe", nullptr, {}, {"tarkon.bk5"}},
        {"an empty name", "BOOK=\n", {}, {}},
        {"the executable's directory", "BOOK=.\n", {}, {}},
    };
    for (const odd_book_case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_process engine;
        engine.dirs = c.dirs;
        engine.fifos = c.fifos;
        ASSERT_TRUE(start_conversation(engine, c.config));
        EXPECT_EQ(converse(engine, "bk\n"), (lines{" Out of book", ""}));
        EXPECT_EQ(converse(engine, "force\ne2e4\n"), lines{});
        const engine_result end = finish_engine(engine);
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
        EXPECT_NE(end.err.find("not a readable file"), std::string::npos) << end.err;
    }
}

// Without a tarkon.cfg beside it the engine reads the user's, finds the user's book and
// writes its log and lessons into the user's directories; a tarkon.cfg beside it comes
// first and keeps everything beside it, as in a build folder.
TEST(file_places, configuration_beside_the_executable_then_the_users) {
    struct config_case {
        const char* beside;  // tarkon.cfg beside the executable, nullptr for none
        const char* users;   // home/.config/tarkon/tarkon.cfg, nullptr for none
        const char* hash_line;
    };
    const config_case cases[] = {
        {nullptr, nullptr, "hash size=6291444"},
        {nullptr, "HASH=12\n", "hash size=49140"},
        {"HASH=13\n", "HASH=12\n", "hash size=98292"},
        {"; nothing\n", "HASH=12\n", "hash size=6291444"},  // the first file found is the one
    };
    for (const config_case& c : cases) {
        SCOPED_TRACE(c.hash_line);
        engine_process engine;
        if (c.users) engine.files = {{"home/.config/tarkon/tarkon.cfg", c.users}};
        ASSERT_TRUE(start_engine(engine, c.beside));
        const engine_result run = finish_engine(engine);
        ASSERT_GE(run.lines.size(), 2u);
        EXPECT_EQ(run.lines[1], c.hash_line);
        EXPECT_EQ(run.exit_code, 0);
    }
}

TEST(file_places, the_users_book_learns_in_place_and_the_log_goes_to_the_state_directory) {
    engine_process engine;
    engine.keep_dir = true;
    engine.files = {{"home/.config/tarkon/tarkon.cfg", "LOG=1\nLEARNRESULT=1\n"},
                    {"home/.local/share/tarkon/tarkon.bk5", start_book()}};
    ASSERT_TRUE(start_conversation(engine));
    const size_t from = engine.out.size();
    send_input(engine, "new\nwhite\ngo\n");
    ASSERT_TRUE(wait_for_output(engine, "move ", 20000, from));
    converse(engine, "");
    const bool e4 = engine.out.find("move e2e4", from) != std::string::npos;
    converse(engine, "result 1-0 {White mates}\n");
    send_input(engine, "quit\n");
    const engine_result end = finish_engine(engine, true);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.err, "");
    const std::string bytes = read_file(engine.dir + "/home/.local/share/tarkon/tarkon.bk5");
    const std::string log = read_file(engine.dir + "/home/.local/state/tarkon/tarkon.log");
    const bool log_beside = std::filesystem::exists(engine.dir + "/tarkon.log");
    remove_dir(engine.dir);
    ASSERT_EQ(bytes.size(), 24u);
    BookRecord records[3];
    std::memcpy(records, bytes.data(), 24);
    EXPECT_EQ(records[0].weight, e4 ? 31 : 30);
    EXPECT_EQ(records[1].weight, e4 ? 20 : 21);
    EXPECT_NE(log.find(std::string(e4 ? " 1. e2e4" : " 1. d2d4") + " 1-0 {white wins}\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(log_beside);
}

// The configuration reads its values in upper case; an absolute book path is still found
// when only the letter case differs, directory by directory.
TEST(file_places, an_absolute_book_path_from_the_configuration) {
    char dir_template[] = "/tmp/tarkon-Books-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    {
        std::ofstream file(dir + "/My.bk5", std::ios::binary);
        file << start_book();
    }
    engine_process engine;
    const std::string config = "BOOK=" + dir + "/My.bk5\n";
    ASSERT_TRUE(start_conversation(engine, config.c_str()));
    EXPECT_EQ(converse(engine, "new\nbk\n"), start_listing);
    EXPECT_EQ(finish_engine(engine).exit_code, 0);
    remove_dir(dir);
}
