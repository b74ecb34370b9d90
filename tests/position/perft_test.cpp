// Leaf counts of the community's standard perft positions: any fault in generation,
// legality or make/unmake shows up as a wrong count.
#include "position/perft.h"

#include <gtest/gtest.h>

#include "support/perft_positions.h"
#include "support/position_support.h"

namespace {

struct perft_case {
    const char* name;
    const char* fen;
    int depth;
    uint64_t nodes;
};

#ifdef TARKON_SANITIZED
// The sanitizer build runs several times slower; shallower counts still reach every rule.
constexpr perft_case perft_cases[] = {
    {"start", perft_positions::start, 4, 197281},
    {"kiwipete", perft_positions::kiwipete, 3, 97862},
    {"position 3", perft_positions::position_3, 5, 674624},
    {"position 4", perft_positions::position_4, 3, 9467},
    {"position 4 mirrored", perft_positions::position_4_mirrored, 3, 9467},
    {"position 5", perft_positions::position_5, 3, 62379},
    {"position 6", perft_positions::position_6, 3, 89890},
};
#else
constexpr perft_case perft_cases[] = {
    {"start", perft_positions::start, 5, 4865609},
    {"kiwipete", perft_positions::kiwipete, 4, 4085603},
    {"position 3", perft_positions::position_3, 6, 11030083},
    {"position 4", perft_positions::position_4, 4, 422333},
    {"position 4 mirrored", perft_positions::position_4_mirrored, 4, 422333},
    {"position 5", perft_positions::position_5, 4, 2103487},
    {"position 6", perft_positions::position_6, 4, 3894594},
};
#endif

// Small positions that each stress one rule: en passant into and out of pins, castling
// rights lost by captures, promotions and checks.
constexpr perft_case rule_cases[] = {
    {"en passant would uncover a rook", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"en passant pinned by a bishop", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    {"en passant gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"castling rights by capture", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"castling through check", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"promotion gives check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"under-promotion gives check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate and checkmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

void check(const perft_case& c) {
    SCOPED_TRACE(c.name);
    setup(c.fen);
    EXPECT_EQ(perft(c.depth), c.nodes);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(game_ply, 0);
}

}  // namespace

TEST(perft, standard_positions) {
    for (const perft_case& c : perft_cases) check(c);
}

TEST(perft, special_rules) {
    for (const perft_case& c : rule_cases) check(c);
}
