#include "position/movegen.h"

#include <algorithm>

#include "position/move.h"
#include "position/move_order.h"

namespace {

constexpr int bishop_dirs[2][4] = {{-17, -15, 15, 17}, {17, 15, -15, -17}};
constexpr int rook_dirs[2][4] = {{-16, -1, 1, 16}, {16, 1, -1, -16}};
constexpr int queen_dirs[2][8] = {{-17, -16, -15, -1, 1, 15, 16, 17},
                                  {15, 16, 17, 1, -1, -15, -16, -17}};
constexpr int knight_dirs[8] = {-33, -31, -18, -14, 18, 14, 33, 31};
constexpr int king_dirs[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

// The list being written and what scoring a move reads, held in locals: the list and the
// board are both int32_t memory, so through globals every store into the list would make
// the compiler load side, the killers and the list's end again.
struct ListWriter {
    MoveEntry* end;
    int32_t side, xside;
    Move killer1, killer2, killer3;
};

inline ListWriter open_list() {
    return {move_stack + list_start[ply], side, xside, killer1[side], killer2[side], killer3[side]};
}

inline void close_list(const ListWriter& list) {
    list_end[ply] = int32_t(list.end - move_stack);
    list_start[ply + 1] = list_end[ply];
}

inline void push_entry(ListWriter& list, Move move, int32_t score) {
    list.end->move = move;
    list.end->score = score;
    list.end++;
}

inline void push_promotions(ListWriter& list, Square from, Square to, uint32_t flags) {
    for (uint32_t piece = KNIGHT; piece <= QUEEN; piece++)
        push_entry(list, make_move_word(from, to, piece, flags | FLAG_PROMOTION),
                   capture_base_score + 10 * int32_t(piece));
}

inline void push_move(ListWriter& list, Square from, Square to, uint32_t flags) {
    if ((flags & FLAG_PAWN) && (to <= H8 || to >= A1)) {
        push_promotions(list, from, to, flags);
        return;
    }
    Move move = make_move_word(from, to, 0, flags);
    int32_t victim = board[to];
    if (victim != EMPTY_CELL) {
        push_entry(list, move,
                   capture_base_score + 10 * cell_type(victim) - cell_type(board[from]));
    } else if (move == list.killer1) {
        push_entry(list, move, killer1_score);
    } else if (move == list.killer2) {
        push_entry(list, move, killer2_score);
    } else if (move == list.killer3) {
        push_entry(list, move, killer3_score);
    } else {
        push_entry(list, move, history_table[from][to][list.side]);
    }
}

inline void gen_slider(ListWriter& list, Square from, const int* dirs, int count) {
    for (int i = 0; i < count; i++) {
        Square to = from + dirs[i];
        while (board[to] == EMPTY_CELL) {
            push_move(list, from, to, 0);
            to += dirs[i];
        }
        if (cell_colour(board[to]) == list.xside) push_move(list, from, to, FLAG_CAPTURE);
    }
}

inline void gen_slider_captures(ListWriter& list, Square from, const int* dirs, int count) {
    for (int i = 0; i < count; i++) {
        Square to = from + dirs[i];
        while (board[to] == EMPTY_CELL) to += dirs[i];
        if (cell_colour(board[to]) == list.xside) push_move(list, from, to, FLAG_CAPTURE);
    }
}

inline void gen_leaper(ListWriter& list, Square from, const int* dirs) {
    for (int i = 0; i < 8; i++) {
        Square to = from + dirs[i];
        int32_t cell = board[to];
        if (cell_colour(cell) == list.xside)
            push_move(list, from, to, FLAG_CAPTURE);
        else if (cell == EMPTY_CELL)
            push_move(list, from, to, 0);
    }
}

inline void gen_leaper_captures(ListWriter& list, Square from, const int* dirs) {
    for (int i = 0; i < 8; i++)
        if (cell_colour(board[from + dirs[i]]) == list.xside)
            push_move(list, from, from + dirs[i], FLAG_CAPTURE);
}

// The two diagonal captures of a pawn, left then right as the tables of each side list them.
inline void gen_pawn_captures(ListWriter& list, Square from) {
    if (list.side == WHITE) {
        if (cell_colour(board[from - 17]) == BLACK)
            push_move(list, from, from - 17, FLAG_PAWN | FLAG_CAPTURE);
        if (cell_colour(board[from - 15]) == BLACK)
            push_move(list, from, from - 15, FLAG_PAWN | FLAG_CAPTURE);
    } else {
        if (cell_colour(board[from + 15]) == WHITE)
            push_move(list, from, from + 15, FLAG_PAWN | FLAG_CAPTURE);
        if (cell_colour(board[from + 17]) == WHITE)
            push_move(list, from, from + 17, FLAG_PAWN | FLAG_CAPTURE);
    }
}

inline void gen_pawn_pushes(ListWriter& list, Square from) {
    if (list.side == WHITE) {
        if (board[from - 16] != EMPTY_CELL) return;
        push_move(list, from, from - 16, FLAG_PAWN);
        if (from >= A2 && board[from - 32] == EMPTY_CELL)
            push_move(list, from, from - 32, FLAG_PAWN | FLAG_DOUBLE);
    } else {
        if (board[from + 16] != EMPTY_CELL) return;
        push_move(list, from, from + 16, FLAG_PAWN);
        if (from <= H7 && board[from + 32] == EMPTY_CELL)
            push_move(list, from, from + 32, FLAG_PAWN | FLAG_DOUBLE);
    }
}

inline bool type_empty(Square s) { return cell_type(board[s]) == EMPTY; }

// Castling of a Chess960 layout: every square between the outermost of the king's and the
// rook's start and target squares empty but for those two. Scored as a quiet move (its
// to-square may hold the castling rook).
[[gnu::noinline]] void gen_castling_960(ListWriter& list) {
    const Square king = piece_square[16 * list.side];
    for (int right = 2 * list.side; right < 2 * list.side + 2; right++) {
        if (!(castle_rights & (1 << right))) continue;
        const Square rook = castle_rook[right];
        const Square king_to = castle_king_target[right], rook_to = castle_rook_target[right];
        const Square low = std::min(std::min(king, king_to), std::min(rook, rook_to));
        const Square high = std::max(std::max(king, king_to), std::max(rook, rook_to));
        bool clear = true;
        for (Square s = low; s <= high && clear; s++)
            clear = s == king || s == rook || type_empty(s);
        if (!clear) continue;
        const Move move = make_move_word(king, king_to, 0, FLAG_CASTLE);
        if (move == list.killer1)
            push_entry(list, move, killer1_score);
        else if (move == list.killer2)
            push_entry(list, move, killer2_score);
        else if (move == list.killer3)
            push_entry(list, move, killer3_score);
        else
            push_entry(list, move, history_table[king][king_to][list.side]);
    }
}

inline void gen_castling(ListWriter& list) {
    if (castling_960) {
        gen_castling_960(list);
        return;
    }
    if (list.side == WHITE) {
        if ((castle_rights & WHITE_SHORT) && type_empty(F1) && type_empty(G1))
            push_move(list, E1, G1, FLAG_CASTLE);
        if ((castle_rights & WHITE_LONG) && type_empty(B1) && type_empty(C1) && type_empty(D1))
            push_move(list, E1, C1, FLAG_CASTLE);
    } else {
        if ((castle_rights & BLACK_SHORT) && type_empty(F8) && type_empty(G8))
            push_move(list, E8, G8, FLAG_CASTLE);
        if ((castle_rights & BLACK_LONG) && type_empty(B8) && type_empty(C8) && type_empty(D8))
            push_move(list, E8, C8, FLAG_CASTLE);
    }
}

inline void gen_en_passant(ListWriter& list) {
    const Square ep = ep_square;
    if (ep == -1) return;
    const uint32_t flags = FLAG_PAWN | FLAG_EP | FLAG_CAPTURE;
    if (list.side == WHITE) {
        if (board[ep + 15] == make_cell(WHITE, PAWN)) push_move(list, ep + 15, ep, flags);
        if (board[ep + 17] == make_cell(WHITE, PAWN)) push_move(list, ep + 17, ep, flags);
    } else {
        if (board[ep - 17] == make_cell(BLACK, PAWN)) push_move(list, ep - 17, ep, flags);
        if (board[ep - 15] == make_cell(BLACK, PAWN)) push_move(list, ep - 15, ep, flags);
    }
}

}  // namespace

void gen_moves() {
    ListWriter list = open_list();
    const int first = 16 * list.side;
    for (int slot = first + 15; slot >= first; slot--) {
        Square from = piece_square[slot];
        if (from < 0) continue;
        switch (cell_type(board[from])) {
            case PAWN:
                gen_pawn_captures(list, from);
                gen_pawn_pushes(list, from);
                break;
            case KNIGHT:
                gen_leaper(list, from, knight_dirs);
                break;
            case BISHOP:
                gen_slider(list, from, bishop_dirs[list.side], 4);
                break;
            case ROOK:
                gen_slider(list, from, rook_dirs[list.side], 4);
                break;
            case QUEEN:
                gen_slider(list, from, queen_dirs[list.side], 8);
                break;
            case KING:
                gen_leaper(list, from, king_dirs);
                break;
        }
    }
    gen_castling(list);
    gen_en_passant(list);
    close_list(list);
}

void gen_root_moves() {
    ply = 0;
    gen_moves();
}

void gen_captures() {
    ListWriter list = open_list();
    const int first = 16 * list.side;
    for (int slot = first + 15; slot >= first; slot--) {
        Square from = piece_square[slot];
        if (from < 0) continue;
        switch (cell_type(board[from])) {
            case PAWN: {
                gen_pawn_captures(list, from);
                Square ahead = list.side == WHITE ? from - 16 : from + 16;
                bool seventh = list.side == WHITE ? from <= H7 : from >= A2;
                if (seventh && board[ahead] == EMPTY_CELL)
                    push_promotions(list, from, ahead, FLAG_PAWN | FLAG_PROMOTION);
                break;
            }
            case KNIGHT:
                gen_leaper_captures(list, from, knight_dirs);
                break;
            case BISHOP:
                gen_slider_captures(list, from, bishop_dirs[WHITE], 4);
                break;
            case ROOK:
                gen_slider_captures(list, from, rook_dirs[WHITE], 4);
                break;
            case QUEEN:
                gen_slider_captures(list, from, queen_dirs[WHITE], 8);
                break;
            case KING:
                gen_leaper_captures(list, from, king_dirs);
                break;
        }
    }
    gen_en_passant(list);
    close_list(list);
}
