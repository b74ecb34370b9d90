#include "position/movegen.h"

#include "position/move.h"
#include "position/move_order.h"

namespace {

constexpr int bishop_dirs[2][4] = {{-17, -15, 15, 17}, {17, 15, -15, -17}};
constexpr int rook_dirs[2][4] = {{-16, -1, 1, 16}, {16, 1, -1, -16}};
constexpr int queen_dirs[2][8] = {{-17, -16, -15, -1, 1, 15, 16, 17},
                                  {15, 16, 17, 1, -1, -15, -16, -17}};
constexpr int knight_dirs[8] = {-33, -31, -18, -14, 18, 14, 33, 31};
constexpr int king_dirs[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

inline void push_entry(Move move, int32_t score) {
    MoveEntry& entry = move_stack[list_end[ply]++];
    entry.move = move;
    entry.score = score;
}

inline void push_promotions(Square from, Square to, uint32_t flags) {
    for (uint32_t piece = KNIGHT; piece <= QUEEN; piece++)
        push_entry(make_move_word(from, to, piece, flags | FLAG_PROMOTION),
                   capture_base_score + 10 * int32_t(piece));
}

inline void push_move(Square from, Square to, uint32_t flags) {
    if ((flags & FLAG_PAWN) && (to <= H8 || to >= A1)) {
        push_promotions(from, to, flags);
        return;
    }
    Move move = make_move_word(from, to, 0, flags);
    int32_t victim = board[to];
    if (victim != EMPTY_CELL) {
        push_entry(move, capture_base_score + 10 * cell_type(victim) - cell_type(board[from]));
    } else if (move == killer1[side]) {
        push_entry(move, killer1_score);
    } else if (move == killer2[side]) {
        push_entry(move, killer2_score);
    } else if (move == killer3[side]) {
        push_entry(move, killer3_score);
    } else {
        push_entry(move, history_table[from][to][side]);
    }
}

inline bool is_enemy(int32_t cell) { return cell_colour(cell) == xside; }

inline void gen_slider(Square from, const int* dirs, int count) {
    for (int i = 0; i < count; i++) {
        Square to = from + dirs[i];
        while (board[to] == EMPTY_CELL) {
            push_move(from, to, 0);
            to += dirs[i];
        }
        if (is_enemy(board[to])) push_move(from, to, FLAG_CAPTURE);
    }
}

inline void gen_slider_captures(Square from, const int* dirs, int count) {
    for (int i = 0; i < count; i++) {
        Square to = from + dirs[i];
        while (board[to] == EMPTY_CELL) to += dirs[i];
        if (is_enemy(board[to])) push_move(from, to, FLAG_CAPTURE);
    }
}

inline void gen_leaper(Square from, const int* dirs) {
    for (int i = 0; i < 8; i++) {
        Square to = from + dirs[i];
        int32_t cell = board[to];
        if (is_enemy(cell))
            push_move(from, to, FLAG_CAPTURE);
        else if (cell == EMPTY_CELL)
            push_move(from, to, 0);
    }
}

inline void gen_leaper_captures(Square from, const int* dirs) {
    for (int i = 0; i < 8; i++)
        if (is_enemy(board[from + dirs[i]])) push_move(from, from + dirs[i], FLAG_CAPTURE);
}

// The two diagonal captures of a pawn, left then right as the tables of each side list them.
inline void gen_pawn_captures(Square from) {
    if (side == WHITE) {
        if (cell_colour(board[from - 17]) == BLACK)
            push_move(from, from - 17, FLAG_PAWN | FLAG_CAPTURE);
        if (cell_colour(board[from - 15]) == BLACK)
            push_move(from, from - 15, FLAG_PAWN | FLAG_CAPTURE);
    } else {
        if (cell_colour(board[from + 15]) == WHITE)
            push_move(from, from + 15, FLAG_PAWN | FLAG_CAPTURE);
        if (cell_colour(board[from + 17]) == WHITE)
            push_move(from, from + 17, FLAG_PAWN | FLAG_CAPTURE);
    }
}

inline void gen_pawn_pushes(Square from) {
    if (side == WHITE) {
        if (board[from - 16] != EMPTY_CELL) return;
        push_move(from, from - 16, FLAG_PAWN);
        if (from >= A2 && board[from - 32] == EMPTY_CELL)
            push_move(from, from - 32, FLAG_PAWN | FLAG_DOUBLE);
    } else {
        if (board[from + 16] != EMPTY_CELL) return;
        push_move(from, from + 16, FLAG_PAWN);
        if (from <= H7 && board[from + 32] == EMPTY_CELL)
            push_move(from, from + 32, FLAG_PAWN | FLAG_DOUBLE);
    }
}

inline bool type_empty(Square s) { return cell_type(board[s]) == EMPTY; }

void gen_castling() {
    if (side == WHITE) {
        if ((castle_rights & WHITE_SHORT) && type_empty(F1) && type_empty(G1))
            push_move(E1, G1, FLAG_CASTLE);
        if ((castle_rights & WHITE_LONG) && type_empty(B1) && type_empty(C1) && type_empty(D1))
            push_move(E1, C1, FLAG_CASTLE);
    } else {
        if ((castle_rights & BLACK_SHORT) && type_empty(F8) && type_empty(G8))
            push_move(E8, G8, FLAG_CASTLE);
        if ((castle_rights & BLACK_LONG) && type_empty(B8) && type_empty(C8) && type_empty(D8))
            push_move(E8, C8, FLAG_CASTLE);
    }
}

void gen_en_passant() {
    if (ep_square == -1) return;
    const uint32_t flags = FLAG_PAWN | FLAG_EP | FLAG_CAPTURE;
    if (side == WHITE) {
        if (board[ep_square + 15] == make_cell(WHITE, PAWN))
            push_move(ep_square + 15, ep_square, flags);
        if (board[ep_square + 17] == make_cell(WHITE, PAWN))
            push_move(ep_square + 17, ep_square, flags);
    } else {
        if (board[ep_square - 17] == make_cell(BLACK, PAWN))
            push_move(ep_square - 17, ep_square, flags);
        if (board[ep_square - 15] == make_cell(BLACK, PAWN))
            push_move(ep_square - 15, ep_square, flags);
    }
}

}  // namespace

void gen_moves() {
    list_end[ply] = list_start[ply];
    const int first = 16 * side;
    for (int slot = first + 15; slot >= first; slot--) {
        Square from = piece_square[slot];
        if (from < 0) continue;
        switch (cell_type(board[from])) {
            case PAWN:
                gen_pawn_captures(from);
                gen_pawn_pushes(from);
                break;
            case KNIGHT:
                gen_leaper(from, knight_dirs);
                break;
            case BISHOP:
                gen_slider(from, bishop_dirs[side], 4);
                break;
            case ROOK:
                gen_slider(from, rook_dirs[side], 4);
                break;
            case QUEEN:
                gen_slider(from, queen_dirs[side], 8);
                break;
            case KING:
                gen_leaper(from, king_dirs);
                break;
        }
    }
    gen_castling();
    gen_en_passant();
    list_start[ply + 1] = list_end[ply];
}

void gen_root_moves() {
    ply = 0;
    gen_moves();
}

void gen_captures() {
    list_end[ply] = list_start[ply];
    const int first = 16 * side;
    for (int slot = first + 15; slot >= first; slot--) {
        Square from = piece_square[slot];
        if (from < 0) continue;
        switch (cell_type(board[from])) {
            case PAWN: {
                gen_pawn_captures(from);
                Square ahead = side == WHITE ? from - 16 : from + 16;
                bool seventh = side == WHITE ? from <= H7 : from >= A2;
                if (seventh && board[ahead] == EMPTY_CELL)
                    push_promotions(from, ahead, FLAG_PAWN | FLAG_PROMOTION);
                break;
            }
            case KNIGHT:
                gen_leaper_captures(from, knight_dirs);
                break;
            case BISHOP:
                gen_slider_captures(from, bishop_dirs[WHITE], 4);
                break;
            case ROOK:
                gen_slider_captures(from, rook_dirs[WHITE], 4);
                break;
            case QUEEN:
                gen_slider_captures(from, queen_dirs[WHITE], 8);
                break;
            case KING:
                gen_leaper_captures(from, king_dirs);
                break;
        }
    }
    gen_en_passant();
    list_start[ply + 1] = list_end[ply];
}
