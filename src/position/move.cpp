#include "position/move.h"

int32_t castling_text = CASTLING_AS_KING_MOVE;

namespace {

std::string square_text(Square s) { return {char('a' - 1 + s % 16), char('0' + 10 - s / 16)}; }

}  // namespace

std::string move_to_text(Move move) {
    if ((move_flags(move) & FLAG_CASTLE) && castling_text != CASTLING_AS_KING_MOVE) {
        const int right = castle_right_of(move_to(move));
        if (castling_text == CASTLING_AS_O_O) return right % 2 == 0 ? "O-O" : "O-O-O";
        return square_text(move_from(move)) + square_text(castle_rook[right]);
    }
    std::string text = square_text(move_from(move)) + square_text(move_to(move));
    if (move_flags(move) & FLAG_PROMOTION) text += piece_letters[move_promotion(move)];
    return text;
}

bool looks_like_a_move(const std::string& text) {
    return (text.size() == 4 || text.size() == 5) && text[0] >= 'a' && text[0] <= 'h' &&
           text[1] >= '1' && text[1] <= '8' && text[2] >= 'a' && text[2] <= 'h' && text[3] >= '1' &&
           text[3] <= '8';
}

namespace {

// The text with zeros and lower-case o read as O; "" when it is no castling text.
std::string castling_letters(const std::string& text) {
    std::string letters;
    for (char c : text) letters += c == '0' || c == 'o' ? 'O' : c;
    return letters == "O-O" || letters == "O-O-O" ? letters : std::string();
}

}  // namespace

bool looks_like_castling(const std::string& text) { return !castling_letters(text).empty(); }

bool names_castling(Move move, const std::string& text) {
    if (!(move_flags(move) & FLAG_CASTLE)) return false;
    const int right = castle_right_of(move_to(move));
    if (castling_letters(text) == (right % 2 == 0 ? "O-O" : "O-O-O")) return true;
    const std::string king = square_text(move_from(move));
    return text == king + square_text(castle_rook[right]) ||
           text == king + square_text(move_to(move));
}
