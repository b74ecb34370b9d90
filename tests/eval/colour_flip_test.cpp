// The evaluation sees both colours alike: a position and its colour-mirrored twin (board
// turned over rank by rank, colours swapped, the other side to move) score the same from
// the side to move's view. The places where the design counts from White's side on
// purpose are listed below with their reason, so that any other difference is a slip.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "eval/eval.h"
#include "eval/pawn_hash.h"
#include "support/position_support.h"

namespace {

// The twin of a FEN line: ranks in reverse order, letter case swapped, the other side to
// move, castling rights and the en-passant square mirrored, clocks kept.
std::string colour_twin(const std::string& fen) {
    const size_t blank = fen.find(' ');
    const std::string placement = fen.substr(0, blank);
    std::string ranks[8];
    int rank = 0;
    for (char c : placement) {
        if (c == '/') {
            rank++;
            continue;
        }
        ranks[rank] += std::isalpha(static_cast<unsigned char>(c))
                           ? char(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                              : std::tolower(c))
                           : c;
    }
    std::string twin;
    for (int r = rank; r >= 0; r--) twin += ranks[r] + (r ? "/" : "");

    char to_move;
    char castling[8], ep[8];
    int fifty = 0, move = 1;
    std::sscanf(fen.c_str() + blank, " %c %7s %7s %d %d", &to_move, castling, ep, &fifty, &move);
    std::string rights;
    for (const char* c = castling; *c; c++)
        rights += *c == '-' ? '-' : char(std::isupper(*c) ? std::tolower(*c) : std::toupper(*c));
    std::string upper_first;  // FEN lists White's rights first
    for (char c : rights)
        if (std::isupper(static_cast<unsigned char>(c))) upper_first += c;
    for (char c : rights)
        if (!std::isupper(static_cast<unsigned char>(c))) upper_first += c;
    std::string passant = ep;
    if (passant != "-") passant[1] = char('1' + '8' - passant[1]);
    return twin + (to_move == 'w' ? " b " : " w ") + upper_first + " " + passant + " " +
           std::to_string(fifty) + " " + std::to_string(move);
}

Score fresh_eval(const std::string& fen) {
    ensure_tables();
    setup(fen);
    clear_pawn_hash();
    return evaluate(-10000, 10000);
}

struct flip_case {
    const char* name;
    const char* fen;
    const char* asymmetric = nullptr;  // why the twins score differently by design
};

// The bare-king evaluator takes 8 per step between the kings from White's score, whichever
// side is the strong one: White's king is drawn toward Black's even when it is the bare one.
constexpr const char* bare_king_distance = "the kings' distance counts from White's side";

constexpr flip_case flip_cases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"open Sicilian", "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 2 6"},
    {"castled middlegame",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"blocked centre", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2BPP3/5N2/PPP2PPP/RNBQK2R b KQkq - 0 5"},
    {"trapped bishop", "r1bqk1nr/pppp1ppp/2n5/8/1b1pP3/5N2/PPP2PPP/RNBQKB1R w KQkq - 0 5"},
    {"rooks on open files", "2r2rk1/pp3ppp/2n1b3/8/8/2N1B3/PP3PPP/2R2RK1 w - - 0 20"},
    {"queen against pieces", "2r3k1/5ppp/8/8/8/8/5PPP/3Q2K1 b - - 0 30"},
    {"endgame, rooks and pawns", "8/5pk1/6p1/R7/5P2/6P1/r5K1/8 w - - 0 40"},
    {"king and pawns", "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50"},
    {"pawn race", "8/p7/8/8/8/8/6P1/k6K w - - 0 1"},
    {"pawn race, both passed", "8/1p6/8/8/8/8/6P1/2k3K1 b - - 0 1"},
    {"king and pawn against king", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"},
    {"rook and pawn against rook", "8/8/4k3/8/4PK2/8/r7/7R w - - 0 1"},
    {"knight and pawn against king", "8/8/8/8/3k4/8/2NP4/4K3 b - - 0 1"},
    {"bishop and wrong rook pawn", "7k/8/8/8/8/8/P7/KB6 w - - 0 1"},
    {"queen against pawn", "8/8/8/8/8/2k5/1p6/3K3Q w - - 0 1"},
    {"rook against pawn", "8/8/8/8/4K3/k7/1p6/6R1 b - - 0 1"},
    {"knight and pawn against pawn", "8/8/3p4/3k4/8/3N4/4P3/4K3 w - - 0 1"},
    {"opposite bishops", "8/8/3bk3/8/3P4/3BK3/8/8 w - - 0 1"},
    {"rook against bishop", "8/8/8/3k4/8/5b2/8/R3K3 w - - 0 1"},
    {"rook against knight", "8/8/8/3k1n2/8/8/8/R3K3 b - - 0 1"},
    {"bishop and knight mate", "8/8/8/3k4/8/8/8/KBN5 w - - 0 1"},
    {"two bishops", "8/8/8/3k4/8/8/8/KBB5 w - - 0 1", bare_king_distance},
    {"rook and knight against rook", "6k1/8/4K3/3N4/8/8/7r/R7 w - - 0 1"},
    {"bare king", "8/8/8/3k4/8/8/8/Q3K3 w - - 0 1", bare_king_distance},
    {"bare king, the kings in opposition", "8/8/8/3k4/8/3K4/8/Q7 w - - 0 1", bare_king_distance},
    {"rook and bishop against bishop and pawn", "8/8/3bk3/3p4/8/8/2B5/R3K3 w - - 0 1"},
};

}  // namespace

TEST(colour_flip, a_position_and_its_twin_score_alike) {
    for (const flip_case& c : flip_cases) {
        SCOPED_TRACE(c.name);
        const std::string twin = colour_twin(c.fen);
        SCOPED_TRACE(std::string(c.fen) + "  <->  " + twin);
        EXPECT_EQ(colour_twin(twin), c.fen);
        if (c.asymmetric)
            EXPECT_NE(fresh_eval(c.fen), fresh_eval(twin)) << c.asymmetric;
        else
            EXPECT_EQ(fresh_eval(c.fen), fresh_eval(twin));
    }
}
