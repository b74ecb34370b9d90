// The generated king-and-pawn-against-king table, checked against the engine's own move
// rules: a search that plays the ending out with the move generator, classic positions,
// and the share of wins.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "eval/kp_endings.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"

namespace {

// The table's bit for a White pawn on files a..d, addressed by the layout of eval/kp_endings.h.
bool kpk_bit(Square pawn, Square strong_king, Square weak_king, bool weak_to_move) {
    const auto king_index = [](Square s) { return (s / 16 - 2) * 8 + s % 16 - 1; };
    const int pawn_index = file_of(pawn) * 6 + pawn / 16 - 9;
    const int bit = pawn_index * 8192 + king_index(weak_king) * 128 + king_index(strong_king) * 2 +
                    (weak_to_move ? 1 : 0);
    return (kpk_table[bit / 8] >> (bit % 8)) & 1;
}

// Square of White's pawn on the board, -1 once it is gone or promoted.
Square white_pawn() {
    for (int slot = 8; slot < 16; slot++)
        if (piece_square[slot] >= 0 && board[piece_square[slot]] == make_cell(WHITE, PAWN))
            return piece_square[slot];
    return -1;
}

// The table's bit for the position on the board (White's pawn, either side to move).
bool table_says_win() {
    return kpk_bit(white_pawn(), piece_square[0], piece_square[16], side == BLACK);
}

std::string kpk_fen(Square pawn, Square white_king, Square black_king, bool black_to_move) {
    std::string fen;
    for (int rank = 8; rank >= 1; rank--) {
        int empty = 0;
        for (int file = 1; file <= 8; file++) {
            const Square s = square_of(file, rank);
            const char piece = s == pawn ? 'P' : s == white_king ? 'K' : s == black_king ? 'k' : 0;
            if (!piece) {
                empty++;
                continue;
            }
            if (empty) fen += char('0' + empty);
            fen += piece;
            empty = 0;
        }
        if (empty) fen += char('0' + empty);
        if (rank > 1) fen += '/';
    }
    return fen + (black_to_move ? " b - - 0 1" : " w - - 0 1");
}

void setup_kpk(const std::string& fen) {
    static bool tables_ready = false;
    if (!tables_ready) init_distance_tables();
    tables_ready = true;
    ASSERT_TRUE(load_position(fen)) << fen;
}

// The search's verdict on a position: White forces a queen, Black holds, or not known
// within the horizon.
enum Verdict : uint8_t { UNDECIDED = 0, WIN = 1, DRAW = 2 };

// Verdicts already found, by pawn, White king, Black king (sq64 each) and side to move:
// 0 unsearched, WIN or DRAW (true at any depth), or 3 + the depth of a search that left the
// position undecided. The searches of all tests share it.
uint8_t memo[64 * 64 * 64 * 2];

int memo_index() {
    return ((sq64(white_pawn()) * 64 + sq64(piece_square[0])) * 64 + sq64(piece_square[16])) * 2 +
           side;
}

bool side_has_legal_move() {
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        if (!make_move(move_stack[i].move)) continue;
        unmake_move();
        return true;
    }
    return false;
}

// Black to move, White having just queened on the square.
Verdict after_queening(Square queen) {
    if (attacked(BLACK, queen) && !attacked(WHITE, queen)) return DRAW;  // the king takes it
    if (side_has_legal_move()) return WIN;
    // Stalemate. A rook would usually have won here, but the search follows queens only.
    return attacked(WHITE, piece_square[16]) ? WIN : UNDECIDED;
}

// Plays the ending out to the given number of plies with the engine's generator and
// make/unmake. White wins by a safe queen; Black draws by taking the pawn or by stalemate.
// Underpromotions are not tried: a rook is safe exactly where a queen is, and a minor
// piece alone cannot win.
Verdict search(int depth) {
    uint8_t& known = memo[memo_index()];
    if (known == WIN || known == DRAW) return Verdict(known);
    if (depth == 0 || (known >= 3 && known - 3 >= depth)) return UNDECIDED;

    const bool white = side == WHITE;
    const Verdict goal = white ? WIN : DRAW;  // one move reaching it settles the node
    bool has_move = false, open = false, reached = false;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply] && !reached; i++) {
        const Move move = move_stack[i].move;
        const bool promotion = move_flags(move) & FLAG_PROMOTION;
        if (promotion && move_promotion(move) != QUEEN) continue;
        if (!make_move(move)) continue;
        has_move = true;
        Verdict v;
        if (promotion)
            v = after_queening(move_to(move));
        else if (move_flags(move) & FLAG_CAPTURE)
            v = DRAW;  // the lone king took the pawn
        else
            v = search(depth - 1);
        unmake_move();
        reached = v == goal;
        open = open || v == UNDECIDED;
    }

    Verdict result;
    if (!has_move)  // White cannot be in check; Black in check would be mated
        result = !white && attacked(WHITE, piece_square[16]) ? WIN : DRAW;
    else if (reached)
        result = goal;
    else
        result = open ? UNDECIDED : (white ? DRAW : WIN);
    known = result == UNDECIDED ? uint8_t(3 + depth) : uint8_t(result);
    return result;
}

Verdict search_to(int horizon) {
    Verdict v = UNDECIDED;
    for (int depth = 1; depth <= horizon && v == UNDECIDED; depth++) v = search(depth);
    return v;
}

// Squares from sq64 numbering, as the memo stores them.
Square square_of_sq64(int i) { return square_of(i % 8 + 1, i / 8 + 1); }

// A legal position: three distinct squares, kings apart, and with White to move the pawn
// not giving check.
bool kpk_legal(Square pawn, Square white_king, Square black_king, bool black_to_move) {
    if (pawn == white_king || pawn == black_king || kdist[white_king][black_king] <= 1)
        return false;
    return black_to_move || (black_king != pawn - 15 && black_king != pawn - 17);
}

}  // namespace

// Random legal positions with the pawn on files a..d, each searched with the engine's move
// rules; every position the searches decide, the samples and all they passed through,
// must carry the table's verdict.
TEST(kpk_table, agrees_with_a_search_of_sampled_positions) {
#ifdef TARKON_SANITIZED
    constexpr int samples = 150, horizon = 13;
#else
    constexpr int samples = 400, horizon = 17;
#endif
    init_distance_tables();  // kpk_legal reads kdist
    std::mt19937 random(20240611);
    int decided_wins = 0, decided_draws = 0, taken = 0;
    while (taken < samples) {
        const Square pawn = square_of(1 + random() % 4, 2 + random() % 6);
        const Square white_king = square_of(1 + random() % 8, 1 + random() % 8);
        const Square black_king = square_of(1 + random() % 8, 1 + random() % 8);
        const bool black_to_move = random() % 2;
        if (!kpk_legal(pawn, white_king, black_king, black_to_move)) continue;
        const std::string fen = kpk_fen(pawn, white_king, black_king, black_to_move);
        SCOPED_TRACE(fen);
        setup_kpk(fen);
        taken++;
        const Verdict v = search_to(horizon);
        if (v == UNDECIDED) continue;
        (v == WIN ? decided_wins : decided_draws)++;
        EXPECT_EQ(table_says_win(), v == WIN);
    }
    // The horizon is deep enough to settle most samples, draws included.
    EXPECT_GT(decided_wins, samples / 3);
    EXPECT_GT(decided_draws, samples / 20);

    int checked = 0;
    for (int i = 0; i < int(std::size(memo)); i++) {
        if (memo[i] != WIN && memo[i] != DRAW) continue;
        const int rest = i / 2;
        const Square pawn = square_of_sq64(rest / 4096);
        const Square white_king = square_of_sq64(rest / 64 % 64);
        const Square black_king = square_of_sq64(rest % 64);
        SCOPED_TRACE(kpk_fen(pawn, white_king, black_king, i % 2));
        EXPECT_EQ(kpk_bit(pawn, white_king, black_king, i % 2), memo[i] == WIN);
        checked++;
    }
    EXPECT_GT(checked, samples * 10);
}

struct kpk_case {
    const char* fen;
    bool win;
};

constexpr kpk_case classic_cases[] = {
    // King in front of the pawn, kings in opposition: the side to move loses the opposition.
    {"8/3k4/8/3K4/3P4/8/8/8 w - - 0 1", false},  // Black keeps the opposition
    {"8/3k4/8/3K4/3P4/8/8/8 b - - 0 1", true},   // Black must give way
    // The king on the sixth rank in front of its pawn wins whoever moves.
    {"3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", true},
    {"3k4/8/3K4/3P4/8/8/8/8 b - - 0 1", true},
    // The king on a key square two ranks ahead of the pawn wins whoever moves.
    {"3k4/8/4K3/8/3P4/8/8/8 w - - 0 1", true},
    {"3k4/8/4K3/8/3P4/8/8/8 b - - 0 1", true},
    // The pawn on the seventh with the king behind: stalemate, or a free path once it steps
    // aside.
    {"3k4/3P4/3K4/8/8/8/8/8 b - - 0 1", false},  // Black is stalemated
    {"3k4/3P4/3K4/8/8/8/8/8 w - - 0 1", true},   // Kc6 and Kc7
    // Rook pawn, the defending king in the corner: no way to drive it out.
    {"k7/8/1K6/P7/8/8/8/8 w - - 0 1", false},
    {"k7/8/8/8/8/8/P7/4K3 w - - 0 1", false},
    // Rook pawn with the strong king holding b7: the pawn walks in.
    {"8/1K6/5k2/8/P7/8/8/8 b - - 0 1", true},
    // Rule of the square: only the side to move decides whether the king catches the pawn.
    {"8/8/8/8/3P4/7k/8/K7 w - - 0 1", true},   // d5 leaves the king outside
    {"8/8/8/8/3P4/7k/8/K7 b - - 0 1", false},  // Kg4 steps into the square
    // Pawn on its starting square, kings far apart: the double step shrinks the square.
    {"8/6k1/8/8/8/8/P7/K7 w - - 0 1", true},   // a4 and the king is outside
    {"8/5k2/8/8/8/8/P7/K7 w - - 0 1", false},  // still inside after a4
    {"8/6k1/8/8/8/8/P7/K7 b - - 0 1", false},  // Kf6 reaches the square first
    // The lone king takes an unguarded pawn.
    {"8/8/8/8/8/3k4/3P4/7K b - - 0 1", false},
    {"8/8/8/8/8/3k4/3P4/7K w - - 0 1", false},  // it is lost on d2, d3 and d4 alike
    // The lone king stands next to the queening square: only a guarded queen survives.
    {"1K6/2Pk4/8/8/8/8/8/8 w - - 0 1", true},  // the king on b8 guards c8
    {"8/2Pk4/8/8/K7/8/8/8 w - - 0 1", false},  // the queen or the pawn is taken
};

TEST(kpk_table, classic_positions) {
    for (const kpk_case& c : classic_cases) {
        SCOPED_TRACE(c.fen);
        setup_kpk(c.fen);
        EXPECT_EQ(table_says_win(), c.win);
    }
}

// With the pawn side to move roughly three positions in four are won.
TEST(kpk_table, share_of_wins_with_the_pawn_side_to_move) {
    init_distance_tables();
    int legal = 0, wins = 0;
    for (int file = 1; file <= 4; file++)
        for (int rank = 2; rank <= 7; rank++)
            for (int w = 0; w < 64; w++)
                for (int b = 0; b < 64; b++) {
                    const Square pawn = square_of(file, rank);
                    const Square white_king = square_of_sq64(w), black_king = square_of_sq64(b);
                    if (!kpk_legal(pawn, white_king, black_king, false)) continue;
                    legal++;
                    wins += kpk_bit(pawn, white_king, black_king, false);
                }
    EXPECT_GT(wins * 100, legal * 70);
    EXPECT_LT(wins * 100, legal * 85);
}
