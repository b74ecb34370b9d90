#include "driver/game_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/files.h"
#include "driver/game.h"
#include "driver/version.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/move.h"

std::string log_file_name = "tarkon.log";

namespace {

const char* result_text(int32_t result) {
    switch (result) {
        case WHITE_WON:
            return " 1-0 {white wins}";
        case BLACK_WON:
            return " 0-1 {black wins}";
        case GAME_DRAWN:
            return " 1/2-1/2 {draw}";
        case RESULT_UNKNOWN:
            return " * {unknown result}";
        default:
            return "";
    }
}

// The record: tags naming the players (and for Chess960 the variant and the start position),
// eight plies a line with the engine's figures after its own moves, and the result.
std::string game_record() {
    const std::string opponent = "\"" + opponent_name + "\"]";
    std::string text = "\n";
    if (record_colour == WHITE)
        text += "[White \"Tarkon " + engine_version + "\"]\n[Black " + opponent + "\n";
    else
        text += "[White " + opponent + "\n[Black \"Tarkon " + engine_version + "\"]\n";
    // A Chess960 game is nothing without its start position.
    if (chess960 && !start_fen.empty())
        text += "[Variant \"Chess960\"]\n[FEN \"" + start_fen + "\"]\n";
    for (int i = 0; i < game_ply; i++) {
        if (i % 8 == 0) text += "\n";
        if (i % 2 == 0) text += " " + std::to_string(i / 2 + 1) + ".";
        const UndoRecord& record = undo_stack[i];
        text += " " + move_to_text(record.move);
        if (record.move_depth != 0)
            text += "{" + std::to_string(record.move_score) + ";" +
                    std::to_string(record.move_depth) + ";" + std::to_string(record.move_time) +
                    "}";
    }
    text += result_text(game_result);
    if (game_result != GAME_RUNNING) text += "\n";
    return text;
}

}  // namespace

void write_game_record() {
    unmake_to_root();
    const std::string text = game_record();
    game_result = RESULT_LOGGED;
    std::string why;
    const std::string path = game_log_path(log_file_name, why);
    if (path.empty()) {
        std::fprintf(stderr, "Tarkon: the game is not logged: %s\n", why.c_str());
        return;
    }
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        std::fprintf(stderr, "Tarkon: cannot open the game log %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return;
    }
    const bool written = std::fputs(text.c_str(), file) >= 0;
    if (std::fclose(file) != 0 || !written)
        std::fprintf(stderr, "Tarkon: cannot write the game log %s\n", path.c_str());
}
