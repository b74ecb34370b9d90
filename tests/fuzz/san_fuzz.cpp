// libFuzzer target: the algebraic-notation matcher. The input picks a sample position and a
// few moves into it; then every legal move written in standard algebraic notation (by the
// writer below, with the usual disambiguation) must match that move and no other, and the
// rest of the input, as text, is matched against every move without harm.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/position_check.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"

namespace {

std::string square_text(Square s) {
    return std::string(1, char('a' - 1 + file_of(s))) + char('0' + rank_of(s));
}

// The move in standard algebraic notation; "" when only a full from-square would tell it
// from another move (the matcher reads a file or a rank there, not both).
std::string san_of(Move move, const Move* moves, int count, uint8_t style) {
    const Square from = move_from(move), to = move_to(move);
    const int32_t type = cell_type(board[from]);
    const uint32_t flags = move_flags(move);
    const char* zero_or_o = style & 1 ? "0" : "O";
    std::string text;
    if (flags & FLAG_CASTLE) {
        text = std::string(zero_or_o) + "-" + zero_or_o;
        if (file_of(to) == 3) text += std::string("-") + zero_or_o;
    } else if (type == PAWN) {
        if (flags & FLAG_CAPTURE) text = std::string(1, char('a' - 1 + file_of(from))) + "x";
        text += square_text(to);
        if (flags & FLAG_PROMOTION) {
            if (style & 2) text += '=';
            text += piece_letters[move_promotion(move)];
        }
    } else {
        bool rival = false, same_file = false, same_rank = false;
        for (int i = 0; i < count; i++) {
            const Square other = move_from(moves[i]);
            if (moves[i] == move || move_to(moves[i]) != to || other == from) continue;
            if (cell_type(board[other]) != type) continue;
            rival = true;
            same_file |= file_of(other) == file_of(from);
            same_rank |= rank_of(other) == rank_of(from);
        }
        text = piece_letters[type];
        if (rival && !same_file)
            text += char('a' - 1 + file_of(from));
        else if (rival && !same_rank)
            text += char('0' + rank_of(from));
        else if (rival)
            return "";
        if (flags & FLAG_CAPTURE) text += 'x';
        text += square_text(to);
    }
    if (style & 4) text += '+';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare_position_code();
    if (size < 2) return 0;
    if (!load_position(sample_fens[data[0] % sample_fen_count])) std::abort();
    size_t at = 2;
    Move moves[max_moves_per_ply];
    for (int step = 0; step < data[1] % 12 && at < size; step++, at++) {
        const int count = legal_moves(moves, max_moves_per_ply);
        if (count == 0) break;
        make_move(moves[data[at] % count]);
        gen_root_moves();
    }
    const uint8_t style = at < size ? data[at++] : 0;

    const int count = legal_moves(moves, max_moves_per_ply);
    for (int i = 0; i < count; i++) {
        const std::string san = san_of(moves[i], moves, count, style);
        if (san.empty()) continue;
        for (int j = 0; j < count; j++) {
            if (san_matches(moves[j], san) == (i == j)) continue;
            std::fprintf(stderr, "\"%s\" %s %s in %s\n", san.c_str(),
                         i == j ? "does not match" : "also matches", move_to_text(moves[j]).c_str(),
                         fen_of_position().c_str());
            std::abort();
        }
    }
    const std::string text(reinterpret_cast<const char*>(data + at), size - at);
    for (int i = 0; i < count; i++) san_matches(moves[i], text);
    return 0;
}
