// The positional terms of single pieces, each figure worked out from the tables by hand.
#include "eval/terms.h"

#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/pawn_files.h"
#include "support/position_support.h"

namespace {

struct term_case {
    const char* fen;
    const char* square;  // the piece whose term is wanted, as "e4"
    bool endgame;        // the phase the term is computed in
    int32_t expected;
};

int32_t pawn_term(const term_case& c) {
    setup(c.fen);
    scan_pawn_files();
    endgame_phase = c.endgame;
    const Square s = square_named(c.square);
    return cell_colour(board[s]) == WHITE ? pawn_term_white(s) : pawn_term_black(s);
}

const term_case pawn_cases[] = {
    // Three pawns on the e-file: the front two are doubled (-15), the rearmost is not.
    // d2 and f2 stand beside, so none is isolated or backward; d7 e7 f7 stop any passer.
    {"4k3/3ppp2/8/8/4P3/4P3/3PPP2/4K3 w - - 0 1", "e4", false, 8 - 15},
    {"4k3/3ppp2/8/8/4P3/4P3/3PPP2/4K3 w - - 0 1", "e3", false, -10 - 15},
    {"4k3/3ppp2/8/8/4P3/4P3/3PPP2/4K3 w - - 0 1", "e2", false, -40},
    // An a-pawn without a b-pawn is isolated: -4 with a Black pawn on the file ...
    {"4k3/p7/8/8/P7/8/8/4K3 w - - 0 1", "a4", false, 2 - 4},
    // ... -5 on a file without one (b5 keeps it from being passed).
    {"4k3/8/8/1p6/P7/8/8/4K3 w - - 0 1", "a4", false, 2 - 5},
    // Backward: c3 is behind the pawns of both neighbouring files; a Black c-pawn makes
    // it -8, none -10 (d6 keeps it from being passed).
    {"4k3/2p5/3p4/8/1P1P4/2P5/8/4K3 w - - 0 1", "c3", false, 3 - 8},
    {"4k3/8/3p4/8/1P1P4/2P5/8/4K3 w - - 0 1", "c3", false, 3 - 10},
    // Passed on e7, blockaded by the rook on e8: 95 - 47 = 48, halved in the middlegame
    // to 24; the pawn is also isolated on a file without Black pawns (-12): 20 - 12 + 24.
    {"4r1k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", false, 20 - 12 + 24},
    {"4r1k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", true, 20 - 12 + 48},
    // Passed d5; the c4 pawn behind it does not support it, since c5 stands level with
    // d5: base 40, halved to 20 in the middlegame.
    {"4k3/8/8/2pP4/2P5/8/8/4K3 w - - 0 1", "d5", false, 12 + 20},
    {"4k3/8/8/2pP4/2P5/8/8/4K3 w - - 0 1", "d5", true, 12 + 40},
    // Supported from beside: base 40 + 2 * 40, both pawns passed and not isolated.
    {"4k3/8/8/2PP4/8/8/8/4K3 w - - 0 1", "d5", true, 12 + 120},
    // A blockade two squares ahead costs a quarter: 25 - 6 = 19, isolated on an open file.
    {"4k3/8/4n3/8/4P3/8/8/4K3 w - - 0 1", "e4", true, 8 - 12 + 19},
    // Black mirrors White: passed d4 (rank 4 for Black reads row 11 - 6 = 5: 40),
    // isolated with no White d-pawn: -12; table mirror of d4 is d5: 12.
    {"4k3/8/8/8/3p4/8/8/4K3 b - - 0 1", "d4", true, 12 - 12 + 40},
    {"4k3/8/8/8/3p4/8/8/4K3 b - - 0 1", "d4", false, 12 - 12 + 20},
    // Black passed pawn on d2 blockaded by the king on d1: 95 - 47, isolated -12,
    // table of d7 for a White pawn: 20.
    {"4k3/8/8/8/8/8/3p4/3K4 b - - 0 1", "d2", true, 20 - 12 + 48},
};

TEST(terms, pawn_structure) {
    for (const term_case& c : pawn_cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        EXPECT_EQ(pawn_term(c), c.expected);
    }
}

struct king_case {
    const char* fen;
    bool white;
    int32_t expected;
};

const king_case king_cases[] = {
    // g1 behind f2 g2 h2: only the table's 40, scaled by the other side's pieces
    // (two rooks, knight, bishop, queen: 2708).
    {"rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", true, 40 * 2708 / 4352},
    // Black's g8 king is judged by the same files in the same way.
    {"rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", false, 40 * 2708 / 4352},
    // No g-pawn of either colour: -40 on the g-file.
    {"rnbq1rk1/pppppp1p/8/8/8/8/PPPPPP1P/RNBQ1RK1 w - - 0 1", true, 0},
    // No White g-pawn but a Black one storming on g4: 40 - 0 - 10.
    {"rnbq1rk1/pppppp1p/8/8/6p1/8/PPPPPP1P/RNBQ1RK1 w - - 0 1", true, 30 * 2708 / 4352},
    // Pawns moved up: f3 -5 (bishop file, third rank), g4 -20, h2 0: 40 - 25.
    {"rnbq1rk1/pppppppp/8/8/6P1/5P2/PPPPP2P/RNBQ1RK1 w - - 0 1", true, 15 * 2708 / 4352},
    // Full set of pieces against it: 40 * 3365 / 4352 = 30.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", true, 30},
    // A king in the centre with open d- and e-files: 0 - 10 - 10, scaled: -20 * 3365 / 4352.
    {"rnbqkbnr/ppp2ppp/8/8/8/8/PPP2PPP/RNBQKBNR w - - 0 1", true, -20 * 3365 / 4352},
    {"rnbqkbnr/ppp2ppp/8/8/8/8/PPP2PPP/RNBQKBNR w - - 0 1", false, -20 * 3365 / 4352},
};

TEST(terms, king_shelter) {
    for (const king_case& c : king_cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        scan_pawn_files();
        const int32_t term =
            c.white ? king_shelter_white(piece_square[0]) : king_shelter_black(piece_square[16]);
        EXPECT_EQ(term, c.expected);
    }
}

TEST(terms, rooks) {
    const term_case cases[] = {
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", "a7", false, 17 + 15},  // open file, 7th
        {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", "a1", false, 6},       // Black pawn only
        {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", "a1", false, 8},       // White pawn only
        {"4k3/p7/8/8/8/8/P7/R3K3 w - - 0 1", "a1", false, 0},      // both
        {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", "a2", false, 17 + 15},  // Black on rank 2
    };
    for (const term_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        scan_pawn_files();
        const Square s = square_named(c.square);
        EXPECT_EQ(cell_colour(board[s]) == WHITE ? rook_bonus_white(s) : rook_bonus_black(s),
                  c.expected);
    }
}

TEST(terms, fixed_patterns) {
    struct pattern_case {
        const char* fen;
        int32_t white, black;  // blocked centre plus trapped bishop penalties
    };
    const pattern_case cases[] = {
        {"4k3/3pp3/3n4/8/8/4N3/3PP3/4K3 w - - 0 1", -14 - 14 - 18, -14 - 14 - 18},
        {"4k3/2p5/1p6/B7/8/8/8/4K3 w - - 0 1", 0, 0},        // the bishop is on a5
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -235, 0},     // trapped on a7
        {"4k3/5p1B/6p1/8/8/8/5P1b/4K3 w - - 0 1", -235, 0},  // h7; h2 lacks g3
        {"4k3/8/8/8/8/6P1/5P1b/4K3 w - - 0 1", 0, -235},
    };
    for (const pattern_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        int32_t w = 0, b = 0;
        blocked_centre_pawns(w, b);
        trapped_bishops(w, b);
        EXPECT_EQ(w, c.white);
        EXPECT_EQ(b, c.black);
    }
}

}  // namespace
