/*
 * Computes the evaluation terms that depend on pawn structure: pawn scores, king shelter, rook
 * files, blocked centre pawns and trapped bishops. Each term except the bishop trap reads
 * pawn_files, so scan_pawn_files must run for the position first, and the passed-pawn part also
 * reads endgame_phase. Each White routine has a Black twin in which rows run the other way: White
 * advances toward row 2, Black toward row 9, and Black reads the piece-square tables through
 * mirror_square.
 */
#include "eval/terms.h"

#include <initializer_list>

#include "eval/material.h"
#include "eval/pawn_files.h"

int32_t pawn_term_white(Square s) {
    const int f = file_of(s), r = s / 16;
    int32_t t = pawn_pst[s];
    if (r < white_pawn_row(f)) t -= 15;  // doubled: another of our pawns stands behind it
    // Isolated when neither neighbouring file has a White pawn; columns 0 and 9 always hold the
    // sentinel, so an edge pawn needs only one empty neighbour. The heavier penalty applies when
    // no Black pawn stands on the file.
    if (white_pawn_row(f - 1) == 2 && white_pawn_row(f + 1) == 2) {
        t -= black_pawn_row(f) == 9 ? isolated_open_penalty[f] : isolated_penalty[f];
    } else if (r > white_pawn_row(f - 1) && r > white_pawn_row(f + 1)) {
        t -= black_pawn_row(f) == 9 ? 10
                                    : 8;  // backward: behind the pawns of both neighbouring files
    }
    // Passed only when Black's rearmost pawn on this file and both neighbours stands at row r or
    // further back. A Black pawn on the next file at row r - 1 makes r greater than its row, and
    // the pawn is not passed.
    if (r > black_pawn_row(f - 1) || r > black_pawn_row(f) || r > black_pawn_row(f + 1)) return t;

    const int32_t base = passed_bonus[r];
    int32_t v = base;
    // A Black piece directly in front takes half the bonus, one two squares ahead a further
    // quarter.
    if (cell_colour(board[s - 16]) == BLACK) v -= base / 2;
    if (cell_colour(board[s - 32]) == BLACK) v -= base / 4;
    // A White pawn beside it or on a square diagonally ahead triples the bonus; a pawn diagonally
    // behind does so only while Black's rearmost pawn on that pawn's file stands behind row r.
    if (board[s - 1] == WHITE_PAWN || board[s + 1] == WHITE_PAWN || board[s - 15] == WHITE_PAWN ||
        board[s - 17] == WHITE_PAWN) {
        v += 2 * base;
    } else if (board[s + 15] == WHITE_PAWN && r < black_pawn_row(f - 1)) {
        v += 2 * base;
    } else if (board[s + 17] == WHITE_PAWN && r < black_pawn_row(f + 1)) {
        v += 2 * base;
    }
    // Outside the endgame the passed part is halved: an unblocked, supported passer keeps 3 * base
    // / 2.
    if (!endgame_phase) v /= 2;
    return t + v;
}

// Mirror of pawn_term_white: behind means a larger row, and every board offset changes sign.
int32_t pawn_term_black(Square s) {
    const int f = file_of(s), r = s / 16;
    int32_t t = pawn_pst[mirror_square[s]];
    if (r > black_pawn_row(f)) t -= 15;
    if (black_pawn_row(f - 1) == 9 && black_pawn_row(f + 1) == 9) {
        t -= white_pawn_row(f) == 2 ? isolated_open_penalty[f] : isolated_penalty[f];
    } else if (r < black_pawn_row(f - 1) && r < black_pawn_row(f + 1)) {
        t -= white_pawn_row(f) == 2 ? 10 : 8;
    }
    if (r < white_pawn_row(f - 1) || r < white_pawn_row(f) || r < white_pawn_row(f + 1)) return t;

    // Indexing with 11 - r gives a Black pawn on row 7 the White value of row 4, both two rows
    // from promotion.
    const int32_t base = passed_bonus[11 - r];
    int32_t v = base;
    if (cell_colour(board[s + 16]) == WHITE) v -= base / 2;
    if (cell_colour(board[s + 32]) == WHITE) v -= base / 4;
    if (board[s - 1] == BLACK_PAWN || board[s + 1] == BLACK_PAWN || board[s + 15] == BLACK_PAWN ||
        board[s + 17] == BLACK_PAWN) {
        v += 2 * base;
    } else if (board[s - 17] == BLACK_PAWN && r > white_pawn_row(f - 1)) {
        v += 2 * base;
    } else if (board[s - 15] == BLACK_PAWN && r > white_pawn_row(f + 1)) {
        v += 2 * base;
    }
    if (!endgame_phase) v /= 2;
    return t + v;
}

namespace {

// Own pawns in front of the king on one shelter file, by the rank of the rearmost one
// counted from the king's side: 1 = none, 2 = on its second rank, 3 = on its third, 4 =
// further up. Edge and knight files weigh more than the bishop files.
int32_t shelter_penalty(int file, int own_rank, bool enemy_pawn_on_file) {
    const bool bishop_file = file == 3 || file == 6;
    switch (own_rank) {
        case 1:
            return enemy_pawn_on_file ? 0 : (bishop_file ? 25 : 40);
        case 2:
            return 0;
        case 3:
            return bishop_file ? 5 : 10;
        default:
            return bishop_file ? 15 : 20;
    }
}

// The three shelter files of a king on file f: a, b, c or h, g, f; 0 for a centre king.
int shelter_files(int f, int files[3]) {
    if (f <= 3) {
        files[0] = 1, files[1] = 2, files[2] = 3;
        return 3;
    }
    if (f >= 6) {
        files[0] = 8, files[1] = 7, files[2] = 6;
        return 3;
    }
    return 0;
}

}  // namespace

int32_t king_shelter_white(Square s) {
    const int f = file_of(s);
    int32_t k = king_middlegame_pst[s];
    int files[3];
    // Centre king: the king's file and the file to its left cost 10 each when neither side has a
    // pawn on it.
    if (shelter_files(f, files) == 0) {
        for (int x : {f - 1, f})
            if (white_pawn_row(x) == 2 && black_pawn_row(x) == 9) k -= 10;
    } else {
        for (int x : files) {
            // White's rearmost row 8 is its second rank, row 7 its third; the no-pawn sentinel 2
            // gives 1.
            const int own_rank = white_pawn_row(x) == 2   ? 1
                                 : white_pawn_row(x) == 8 ? 2
                                 : white_pawn_row(x) == 7 ? 3
                                                          : 4;
            k -= shelter_penalty(x, own_rank, black_pawn_row(x) != 9);
            // A Black pawn on rank 5 (row 5) costs 5, one on ranks 4 to 2 (rows 6 to 8) costs 10;
            // row 9 means none.
            const int32_t storm = black_pawn_row(x);
            if (storm == 5)
                k -= 5;
            else if (storm >= 6 && storm != 9)
                k -= 10;
        }
    }
    // The whole value, table entry included, is scaled by Black's material: full at full_material,
    // halved with 2176.
    return k * material[BLACK] / full_material;
}

int32_t king_shelter_black(Square s) {
    const int f = file_of(s);
    int32_t k = king_middlegame_pst[mirror_square[s]];
    int files[3];
    if (shelter_files(f, files) == 0) {
        for (int x : {f - 1, f})
            if (white_pawn_row(x) == 2 && black_pawn_row(x) == 9) k -= 10;
    } else {
        for (int x : files) {
            const int own_rank = black_pawn_row(x) == 9   ? 1
                                 : black_pawn_row(x) == 3 ? 2
                                 : black_pawn_row(x) == 4 ? 3
                                                          : 4;
            k -= shelter_penalty(x, own_rank, white_pawn_row(x) != 2);
            const int32_t storm = white_pawn_row(x);
            // White's pawn on rank 4 (row 6) costs 5, on ranks 5 to 7 (rows 5 to 3) 10; row 2
            // means none.
            if (storm == 6)
                k -= 5;
            else if (storm <= 5 && storm != 2)
                k -= 10;
        }
    }
    return k * material[WHITE] / full_material;
}

int32_t rook_bonus_white(Square s) {
    const int f = file_of(s);
    int32_t v = 0;
    // No White pawn on the file: 17 when Black has none either, 6 otherwise; only Black's pawns
    // absent gives 8. Row 3 is the seventh rank.
    if (white_pawn_row(f) == 2)
        v += black_pawn_row(f) == 9 ? 17 : 6;
    else if (black_pawn_row(f) == 9)
        v += 8;
    if (s / 16 == 3) v += 15;
    return v;
}

int32_t rook_bonus_black(Square s) {
    const int f = file_of(s);
    int32_t v = 0;
    if (black_pawn_row(f) == 9)
        v += white_pawn_row(f) == 2 ? 17 : 6;
    else if (white_pawn_row(f) == 2)
        v += 8;
    if (s / 16 == 8) v += 15;
    return v;
}

void blocked_centre_pawns(int32_t& white, int32_t& black) {
    // Files 5 and 4: a pawn still on its home square costs 14, and 18 more when anything stands on
    // the square ahead.
    for (int file : {5, 4}) {
        if (cell_at(file, 2) == WHITE_PAWN) {
            white -= 14;
            if (cell_at(file, 3) != EMPTY_CELL) white -= 18;
        }
        if (cell_at(file, 7) == BLACK_PAWN) {
            black -= 14;
            if (cell_at(file, 6) != EMPTY_CELL) black -= 18;
        }
    }
}

void trapped_bishops(int32_t& white, int32_t& black) {
    constexpr int32_t white_bishop = make_cell(WHITE, BISHOP),
                      black_bishop = make_cell(BLACK, BISHOP);
    constexpr int32_t trapped = 235;
    // A bishop on a7 or h7 (a2 or h2 for Black) shut in by pawns on b6 and c7 (g6 and f7) costs
    // 235.
    if (cell_at(1, 7) == white_bishop && cell_at(2, 6) == BLACK_PAWN && cell_at(3, 7) == BLACK_PAWN)
        white -= trapped;
    if (cell_at(8, 7) == white_bishop && cell_at(7, 6) == BLACK_PAWN && cell_at(6, 7) == BLACK_PAWN)
        white -= trapped;
    if (cell_at(1, 2) == black_bishop && cell_at(2, 3) == WHITE_PAWN && cell_at(3, 2) == WHITE_PAWN)
        black -= trapped;
    if (cell_at(8, 2) == black_bishop && cell_at(7, 3) == WHITE_PAWN && cell_at(6, 2) == WHITE_PAWN)
        black -= trapped;
}
