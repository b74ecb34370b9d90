#include "position/move.h"

std::string move_to_text(Move move) {
    std::string text;
    for (Square s : {move_from(move), move_to(move)}) {
        text += char('a' - 1 + s % 16);
        text += char('0' + 10 - s / 16);
    }
    if (move_flags(move) & FLAG_PROMOTION) text += piece_letters[move_promotion(move)];
    return text;
}

bool looks_like_a_move(const std::string& text) {
    return (text.size() == 4 || text.size() == 5) && text[0] >= 'a' && text[0] <= 'h' &&
           text[1] >= '1' && text[1] <= '8' && text[2] >= 'a' && text[2] <= 'h' && text[3] >= '1' &&
           text[3] <= '8';
}
