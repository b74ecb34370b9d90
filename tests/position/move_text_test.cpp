// Move text: the coordinate text of every kind of move, and where it is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "position/move.h"
#include "support/position_support.h"

// Castling prints as the king's move, promotions with an upper-case piece letter.
TEST(move_text, coordinate_text) {
    struct text_case {
        const char* fen;
        const char* move;
    };
    const text_case cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8N"},
        {"4k3/8/8/8/8/8/6p1/4K3 b - - 0 1", "g2g1Q"},
    };
    for (const text_case& c : cases) {
        setup(c.fen);
        EXPECT_NE(find_move(c.move), 0u) << c.move;  // some generated move prints so
    }
    EXPECT_EQ(move_to_text(make_move_word(square_of(2, 7), square_of(1, 8), KNIGHT,
                                          FLAG_PAWN | FLAG_CAPTURE | FLAG_PROMOTION)),
              "b7a8N");
    EXPECT_EQ(move_to_text(make_move_word(square_of(8, 8), square_of(1, 1), 0, 0)), "h8a1");
}
