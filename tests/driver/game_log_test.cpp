// The game record appended to the log.
#include "driver/game_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/game.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "support/position_support.h"

namespace {

struct log_file {
    std::string path;
    log_file() {
        char name[] = "/tmp/tarkon-log-XXXXXX";
        close(mkstemp(name));
        std::remove(name);
        path = name;
        log_file_name = path;
    }
    ~log_file() {
        std::remove(path.c_str());
        log_file_name = "tarkon.log";
    }
    std::string text() const {
        std::ifstream file(path);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
};

// Plays the moves; the engine's moves get figures (score, depth, time) as its turn does.
void play_game(const std::vector<const char*>& moves, int32_t engine_colour) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (size_t i = 0; i < moves.size(); i++) {
        UndoRecord& record = undo_stack[game_ply];
        record.move_score = record.move_depth = record.move_time = 0;
        if (side == engine_colour) {
            record.move_score = int32_t(10 * i);
            record.move_depth = 9;
            record.move_time = 153;
        }
        ASSERT_TRUE(make_move(find_move(moves[i]))) << moves[i];
        ply = 0;
    }
    record_colour = engine_colour;
}

}  // namespace

TEST(game_log, records_of_two_games) {
    log_file log;
    opponent_name = "Fritz";
    play_game({"e2e4", "e7e5", "g1f3", "b8c6"}, BLACK);
    game_result = 1;
    write_game_record();
    EXPECT_EQ(game_result, -1);
    // Nine plies: the ninth begins a second line; no name given; a game without result.
    opponent_name = "";
    play_game({"d2d4", "d7d5", "c2c4", "e7e6", "b1c3", "g8f6", "c1g5", "f8e7", "e2e3"}, WHITE);
    game_result = 0;
    write_game_record();
    EXPECT_EQ(log.text(),
              "\n"
              "[White \"Fritz\"]\n"
              "[Black \"Tarkon 0.90\"]\n"
              "\n"
              " 1. e2e4 e7e5{10;9;153} 2. g1f3 b8c6{30;9;153} 1-0 {white wins}\n"
              "\n"
              "[White \"Tarkon 0.90\"]\n"
              "[Black \"\"]\n"
              "\n"
              " 1. d2d4{0;9;153} d7d5 2. c2c4{20;9;153} e7e6 3. b1c3{40;9;153} g8f6 4. "
              "c1g5{60;9;153} f8e7\n"
              " 5. e2e3{80;9;153}");
    opponent_name.clear();
}

// A Chess960 game names its variant and start position, and writes castling as the
// conversation does.
TEST(game_log, a_chess960_game_keeps_its_start_position) {
    log_file log;
    chess960 = true;
    castling_text = CASTLING_AS_O_O;
    ASSERT_TRUE(set_up_position("1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1"));
    for (const char* move : {"O-O", "O-O-O"}) {
        gen_moves();
        Move castling = 0;
        for (int i = list_start[ply]; i < list_end[ply]; i++)
            if (move_to_text(move_stack[i].move) == move) castling = move_stack[i].move;
        UndoRecord& record = undo_stack[game_ply];
        record.move_score = record.move_depth = record.move_time = 0;
        ASSERT_TRUE(castling != 0 && make_move(castling)) << move;
        ply = 0;
    }
    record_colour = WHITE;
    game_result = 4;
    write_game_record();
    chess960 = false;
    castling_text = CASTLING_AS_KING_MOVE;
    EXPECT_EQ(log.text(),
              "\n"
              "[White \"Tarkon 0.90\"]\n"
              "[Black \"\"]\n"
              "[Variant \"Chess960\"]\n"
              "[FEN \"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1\"]\n"
              "\n"
              " 1. O-O O-O-O * {unknown result}\n");
}

TEST(game_log, result_texts) {
    const std::pair<int32_t, const char*> results[] = {
        {2, " 0-1 {black wins}\n"}, {3, " 1/2-1/2 {draw}\n"}, {4, " * {unknown result}\n"}};
    for (const auto& [code, text] : results) {
        log_file log;
        play_game({"e2e4"}, BLACK);
        game_result = code;
        write_game_record();
        EXPECT_TRUE(log.text().ends_with(std::string(" 1. e2e4") + text)) << log.text();
    }
}

TEST(game_log, a_log_that_cannot_be_written_costs_one_line_on_standard_error) {
    log_file_name = "/nonexistent-directory/tarkon.log";
    play_game({"e2e4"}, BLACK);
    game_result = 1;
    testing::internal::CaptureStderr();
    write_game_record();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot open the game log"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(game_result, -1);  // once per game, not at every turn of the loop
    log_file_name = "tarkon.log";
}
