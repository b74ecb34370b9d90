#include "position/move.h"

#include "platform/console.h"

std::string move_to_text(Move move) {
    std::string text;
    for (Square s : {move_from(move), move_to(move)}) {
        text += char('a' - 1 + s % 16);
        text += char('0' + 10 - s / 16);
    }
    if (move_flags(move) & FLAG_PROMOTION) text += piece_letters[move_promotion(move)];
    return text;
}

void print_move(Move move) { print_and_report(move_to_text(move)); }
