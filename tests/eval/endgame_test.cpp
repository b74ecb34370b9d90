// The endgame evaluators, draw tests and the rook-and-knight table probe, each on
// positions where it fires and on neighbours where it must not. Expected scores are worked
// out by hand from the tables: "ke" is king_endgame_pst, "kn" knight_pst, "ct" corner_table.
#include "eval/endgame.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/pawn_files.h"
#include "eval/terms.h"
#include "position/fen.h"
#include "support/position_support.h"

namespace {

// pawn_files as evaluate() leaves it for the position on the board.
void fill_pawn_files() {
    for (auto& file : pawn_files) file[WHITE] = 2, file[BLACK] = 9;
    for (int slot = 8; slot < 16; slot++) {
        const Square s = piece_square[slot];
        if (s >= 0 && board[s] == make_cell(WHITE, PAWN) && s / 16 > pawn_files[file_of(s)][WHITE])
            pawn_files[file_of(s)][WHITE] = uint8_t(s / 16);
    }
    for (int slot = 24; slot < 32; slot++) {
        const Square s = piece_square[slot];
        if (s >= 0 && board[s] == make_cell(BLACK, PAWN) && s / 16 < pawn_files[file_of(s)][BLACK])
            pawn_files[file_of(s)][BLACK] = uint8_t(s / 16);
    }
}

struct score_case {
    const char* fen;
    bool white;  // the routine's colour argument
    Score score;
};

struct position_score {
    const char* fen;
    Score score;
};

struct draw_case {
    const char* fen;
    bool white;  // the routine's colour argument
    bool draw;
};

// ---------------------------------------------------------------------------------------
// The rook-and-knight-against-rook table.

// Installs a table for one test and takes it away again, whatever the test's outcome.
struct table_installed {
    const KrnkrRecord* saved_table = krnkr_table;
    int32_t saved_count = krnkr_count;
    explicit table_installed(const std::vector<KrnkrRecord>& records) {
        krnkr_table = records.data();
        krnkr_count = int32_t(records.size());
    }
    ~table_installed() { krnkr_table = saved_table, krnkr_count = saved_count; }
};

KrnkrRecord record(int32_t key, uint8_t value) { return {key, value, {0, 0, 0}}; }

// The key from the normalised squares (a1 = 0 ... h8 = 63).
constexpr int32_t krnkr_key(int k, int K, int N, int R, int r, int defender_to_move) {
    return k << 25 | K << 19 | N << 13 | R << 7 | r << 1 | defender_to_move;
}

// Black king g8 is turned half a turn (class 3): g8 -> b1, and with it White's king
// e6 -> d3, knight d5 -> e4, rook a1 -> h8, and Black's rook h2 -> a7. b1 lies off the
// diagonal, so nothing more is reflected.
constexpr const char* krnkr_g8 = "6k1/8/4K3/3N4/8/8/7r/R7 b - - 0 1";
constexpr int32_t krnkr_g8_key = krnkr_key(1, 19, 28, 63, 48, 1);  // b1 d3 e4 h8 a7
// Fallback: kn[e4] + 30 + ke[d3] - ke[b1] = 10 + 30 + 50 - 10 = 80.
constexpr Score krnkr_g8_fallback = 80;

TEST(endgame_krnkr, without_a_record_the_small_formula_scores) {
    setup(krnkr_g8);
    EXPECT_EQ(probe_krnkr(true), -krnkr_g8_fallback);  // the defender is to move
    setup("6k1/8/4K3/3N4/8/8/7r/R7 w - - 0 1");
    EXPECT_EQ(probe_krnkr(true), krnkr_g8_fallback);
    // Black has rook and knight: the colour-swapped twin scores the same for the mover.
    setup("r7/7R/8/8/3n4/4k3/8/6K1 w - - 0 1");
    EXPECT_EQ(probe_krnkr(false), -krnkr_g8_fallback);
}

TEST(endgame_krnkr, record_found_after_turning_the_board_gives_the_distance_score) {
    const std::vector<KrnkrRecord> records = {record(krnkr_g8_key, 40)};
    table_installed table(records);
    setup(krnkr_g8);
    EXPECT_EQ(probe_krnkr(true), 40 - 5998);
    // With the attacker to move bit 0 is clear, so the record is never found.
    setup("6k1/8/4K3/3N4/8/8/7r/R7 w - - 0 1");
    EXPECT_EQ(probe_krnkr(true), krnkr_g8_fallback);
    // The real table holds no such key, but one would count for the side to move.
    const std::vector<KrnkrRecord> attacker_records = {record(krnkr_g8_key - 1, 40)};
    table_installed attacker_table(attacker_records);
    EXPECT_EQ(probe_krnkr(true), 5998 - 40);
}

TEST(endgame_krnkr, binary_search_finds_a_record_anywhere_in_the_table) {
    setup(krnkr_g8);
    for (int size : {1, 2, 3, 8, 63}) {
        for (int place = 0; place < size; place++) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", record " << place);
            // Keys two apart around the position's key, each with its own value; the
            // keys next to it (one off) are not in the table.
            std::vector<KrnkrRecord> records;
            for (int i = 0; i < size; i++)
                records.push_back(record(krnkr_g8_key + 2 * (i - place), uint8_t(4 + 2 * i)));
            table_installed table(records);
            EXPECT_EQ(probe_krnkr(true), 4 + 2 * place - 5998);
        }
    }
    // A table without the key leaves the formula.
    const std::vector<KrnkrRecord> others = {record(krnkr_g8_key - 1, 8),
                                             record(krnkr_g8_key + 1, 10)};
    table_installed table(others);
    EXPECT_EQ(probe_krnkr(true), -krnkr_g8_fallback);
}

// A position given piece by piece, files and ranks counted 0..7 from a1.
struct placed {
    char piece;  // FEN letter
    int file, rank;
};

std::string fen_of(const std::vector<placed>& pieces, bool white_to_move) {
    char grid[8][8] = {};
    for (const placed& p : pieces) grid[p.rank][p.file] = p.piece;
    return fen_of_grid(grid, white_to_move);
}

// The eight symmetries of the square: 0..3 quarter turns, then 4..7 the same followed by
// a file reflection.
placed image(placed p, int symmetry) {
    for (int turn = 0; turn < symmetry % 4; turn++) p = {p.piece, 7 - p.rank, p.file};
    if (symmetry >= 4) p.file = 7 - p.file;
    return p;
}

// Colours exchanged and the board turned over rank by rank.
placed colour_twin(placed p) {
    const char swapped = char(p.piece >= 'a' ? p.piece - 'a' + 'A' : p.piece - 'A' + 'a');
    return {swapped, p.file, 7 - p.rank};
}

// Every image of the position, and of its colour-swapped twin, must build the same key:
// with a record for it, the defender to move finds it and the attacker to move gets the
// formula's m; with an empty table everyone gets m, negated for the defender.
// pieces: Black's king, White's king, knight and rook, Black's rook.
void expect_every_image_alike(const std::vector<placed>& pieces, bool defender_to_move, int32_t key,
                              Score m) {
    for (int symmetry = 0; symmetry < 8; symmetry++) {
        for (bool twin : {false, true}) {
            std::vector<placed> turned;
            for (const placed& piece : pieces) {
                const placed p = image(piece, symmetry);
                turned.push_back(twin ? colour_twin(p) : p);
            }
            const std::string fen = fen_of(turned, defender_to_move == twin);
            SCOPED_TRACE(fen);
            setup(fen);
            EXPECT_EQ(probe_krnkr(!twin), defender_to_move ? -m : m);
            const std::vector<KrnkrRecord> records = {record(key, 70)};
            table_installed table(records);
            EXPECT_EQ(probe_krnkr(!twin), defender_to_move ? 70 - 5998 : m);
        }
    }
}

struct krnkr_position {
    const char* name;
    std::vector<placed> pieces;  // k, K, N, R, r
    int32_t key;                 // the normalised key, Black to move
    Score m;                     // the formula on the normalised squares
};

const krnkr_position krnkr_positions[] = {
    {"defending king off the diagonal (g8, half a turn)",
     {{'k', 6, 7}, {'K', 4, 5}, {'N', 3, 4}, {'R', 0, 0}, {'r', 7, 1}},
     krnkr_g8_key,
     krnkr_g8_fallback},
    // Black king c3 needs no turning but stands on the diagonal, as do White's king e5
    // and knight g7: the rook b6 is the first piece above it, so rook b6 -> f2 and the
    // defending rook a4 -> d1 are reflected. kn[g7] + 30 + ke[e5] - ke[c3] = 0+30+60-40.
    {"kings and knight on the diagonal, the rook decides",
     {{'k', 2, 2}, {'K', 4, 4}, {'N', 6, 6}, {'R', 1, 5}, {'r', 0, 3}},
     krnkr_key(18, 36, 54, 13, 3, 1),  // c3 e5 g7 f2 d1
     50},
    // Everything but the defending rook on the diagonal: only a2 -> b1 is reflected.
    {"only the defending rook off the diagonal",
     {{'k', 2, 2}, {'K', 4, 4}, {'N', 6, 6}, {'R', 7, 7}, {'r', 0, 1}},
     krnkr_key(18, 36, 54, 63, 1, 1),  // c3 e5 g7 h8 b1
     50},
    // White's king f4 lies below the diagonal: that settles it, and the pieces above the
    // diagonal after it stay where they are. kn[b7] + 30 + ke[f4] - ke[c3] = 0+30+50-40.
    {"attacking king below the diagonal stops the reflections",
     {{'k', 2, 2}, {'K', 5, 3}, {'N', 1, 6}, {'R', 0, 5}, {'r', 0, 7}},
     krnkr_key(18, 29, 49, 40, 56, 1),  // c3 f4 b7 a6 a8
     40},
};

TEST(endgame_krnkr, every_image_of_a_position_probes_the_same_record) {
    for (const krnkr_position& p : krnkr_positions) {
        SCOPED_TRACE(p.name);
        expect_every_image_alike(p.pieces, true, p.key, p.m);
    }
}

// The image the table keeps, told apart from the other seven: the defending king in the
// triangle a1-d1-d4 and, when that king is on the diagonal, the first other piece off the
// diagonal (in key order) below it.
std::vector<placed> kept_image(const std::vector<placed>& pieces) {
    for (int symmetry = 0; symmetry < 8; symmetry++) {
        std::vector<placed> turned;
        for (const placed& p : pieces) turned.push_back(image(p, symmetry));
        const placed& king = turned[0];
        if (king.rank > king.file || king.file > 3) continue;
        bool below = true;
        for (size_t i = 1; i < turned.size() && king.file == king.rank; i++)
            if (turned[i].file != turned[i].rank) {
                below = turned[i].file > turned[i].rank;
                break;
            }
        if (below) return turned;
    }
    return pieces;
}

bool on_distinct_squares(const std::vector<placed>& pieces) {
    for (size_t i = 0; i < pieces.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (pieces[i].file == pieces[j].file && pieces[i].rank == pieces[j].rank) return false;
    return true;
}

TEST(endgame_krnkr, the_defending_king_is_brought_into_the_triangle_from_every_square) {
    // Without records every probe shows the fallback score of the kept image.
    const std::vector<KrnkrRecord> no_records;
    table_installed empty(no_records);
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // fills the distance tables
    std::mt19937 random(2024);
    for (int king = 0; king < 64; king++) {
        for (int trial = 0; trial < 3; trial++) {
            // A random legal position with the defending king on this square.
            std::vector<placed> pieces;
            bool defender_to_move;
            do {
                pieces = {{'k', king % 8, king / 8}};
                for (char piece : {'K', 'N', 'R', 'r'})
                    pieces.push_back({piece, int(random() % 8), int(random() % 8)});
                defender_to_move = random() % 2;
            } while (!on_distinct_squares(pieces) ||
                     !load_position(fen_of(pieces, !defender_to_move)));
            const std::vector<placed> kept = kept_image(pieces);
            auto square = [&](int i) { return square_of(kept[i].file + 1, kept[i].rank + 1); };
            auto index = [&](int i) { return 8 * kept[i].rank + kept[i].file; };
            const int32_t key = krnkr_key(index(0), index(1), index(2), index(3), index(4), 1);
            const Score m = knight_pst[square(2)] + 30 + king_endgame_pst[square(1)] -
                            king_endgame_pst[square(0)];
            expect_every_image_alike(pieces, defender_to_move, key, m);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Evaluators.

TEST(endgame_evaluators, bishop_and_knight_drive_the_king_to_the_bishops_corner) {
    struct kbnk_case {
        const char* fen;
        const char *bishop, *knight, *defending_king, *attacking_king;
        Score score;
    };
    const kbnk_case cases[] = {
        // Dark bishop c1, king h8: ct[h8] + 1000 - 8 * kdist(h8, f6) - 2 * mdist(h8, e4)
        // = 60 + 1000 - 16 - 14.
        {"7k/8/5K2/8/4N3/8/8/2B5 w - - 0 1", "c1", "e4", "h8", "f6", 1030},
        {"7k/8/5K2/8/4N3/8/8/2B5 b - - 0 1", "c1", "e4", "h8", "f6", -1030},
        // Light bishop b1: the board is read turned over, ct[h1] = -80: -80 + 1000 - 30.
        {"7k/8/5K2/8/4N3/8/8/1B6 w - - 0 1", "b1", "e4", "h8", "f6", 890},
        // Black's pieces, the bare White king a8 in the light corner with Black's light
        // bishop f1: ct[a1] = 60, 60 + 1000 - 8 * kdist(a8, c6) - 2 * mdist(a8, d5)
        // = 1060 - 16 - 12 = 1032, negated as Black is to move.
        {"K7/8/2k5/3n4/8/8/8/5b2 b - - 0 1", "f1", "d5", "a8", "c6", -1032},
    };
    for (const kbnk_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_kbnk(square_named(c.bishop), square_named(c.knight),
                            square_named(c.defending_king), square_named(c.attacking_king)),
                  c.score);
    }
}

TEST(endgame_evaluators, rook_against_bishop) {
    const score_case cases[] = {
        // Light bishop b7, its king a8: -4 * ct[a8] - 8 * kdist(d6, a8) = 320 - 24.
        {"k7/1b6/3K4/8/8/8/8/7R w - - 0 1", true, 296},
        {"k7/1b6/3K4/8/8/8/8/7R b - - 0 1", true, -296},
        // Dark bishop a7: -4 * ct[a1] - 24 = -264, never below 0.
        {"k7/b7/3K4/8/8/8/8/7R w - - 0 1", true, 0},
        // The colour-swapped twin: dark bishop b2, king a1: -4 * ct[a8] - 8 * kdist(d3, a1).
        {"7r/8/8/8/8/3k4/1B6/K7 b - - 0 1", false, 296},
        {"7r/8/8/8/8/3k4/1B6/K7 w - - 0 1", false, -296},
    };
    for (const score_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_krkb(c.white), c.score);
    }
}

TEST(endgame_evaluators, rook_against_knight_rewards_a_stray_knight) {
    // The rook side's king b6 is 3 from the Black king e8: 30 off every score.
    const score_case cases[] = {
        // Knight e4 on its king's file, 4 away: bonus[4] - 30 + 200.
        {"4k3/8/1K6/8/4n3/8/8/7R w - - 0 1", true, 210},
        // The knight side to move is a step nearer: bonus[3] - 30 + 200, for Black.
        {"4k3/8/1K6/8/4n3/8/8/7R b - - 0 1", true, -200},
        // Knight e5, 3 away: bonus[3] - 30 + 200 with White to move...
        {"4k3/8/1K6/4n3/8/8/8/7R w - - 0 1", true, 200},
        // ...but only 2 with Black to move: no file bonus, bonus[2] - 30 < 0 gives 0.
        {"4k3/8/1K6/4n3/8/8/8/7R b - - 0 1", true, 0},
        // Knight d4, 4 away but on neither its king's file nor its rank: 40 - 30.
        {"4k3/8/1K6/8/3n4/8/8/7R w - - 0 1", true, 10},
        // Knight h8 on its king's rank, 3 away: 30 - 30 + 200.
        {"4k2n/8/1K6/8/8/8/8/7R w - - 0 1", true, 200},
        // Knight e1, as far as it gets: 270 - 30 + 200.
        {"4k3/8/1K6/8/8/8/8/4n2R w - - 0 1", true, 440},
        // Black has the rook: the twin of the first case.
        {"7r/8/8/4N3/8/1k6/8/4K3 b - - 0 1", false, 210},
    };
    for (const score_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_krkn(c.white), c.score);
    }
}

TEST(endgame_evaluators, bare_king) {
    const position_score cases[] = {
        // Queen: 987 + ke[f6] - ke[h8] - 8 * kdist(f6, h8) + 6000 = 987 + 40 - 0 - 16 + 6000.
        {"7k/8/5K2/8/8/8/Q7/8 w - - 0 1", 7011},
        {"7k/8/5K2/8/8/8/Q7/8 b - - 0 1", -7011},
        // Black's rook: -532 + ke[a1] - ke[d3] - 8 * kdist(a1, d3) - 6000
        // = -532 + 0 - 50 - 24 - 6000.
        {"8/8/8/8/8/3k4/7r/K7 w - - 0 1", -6606},
        {"8/8/8/8/8/3k4/7r/K7 b - - 0 1", 6606},
        // The queen takes every move of the cornered king: no win, whoever is to move.
        {"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", 0},
        {"7k/5Q2/8/8/8/8/8/K7 w - - 0 1", 0},
        {"7k/8/6Q1/8/8/8/8/K7 b - - 0 1", 0},
        {"8/8/8/8/8/8/2q5/K6k w - - 0 1", 0},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0},
        // Only a lone queen: with a knight as well, 1309 + 0 - 0 - 56 + 6000.
        {"7k/5Q2/8/8/8/8/8/K5N1 b - - 0 1", -7253},
        // Queen e7 leaves g8 and g7: 987 + 0 - 0 - 8 * kdist(a1, h8) + 6000 = 987 - 56 + 6000.
        {"7k/4Q3/8/8/8/8/8/K7 b - - 0 1", -6931},
    };
    for (const position_score& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_bare_king(), c.score);
    }
}

TEST(endgame_evaluators, rook_and_pawn_against_rook) {
    const position_score cases[] = {
        // The defending king e6 stands in front of the pawn e5.
        {"8/8/4k3/4P3/8/8/r7/4K2R w - - 0 1", 10},
        {"8/8/4k3/4P3/8/8/r7/4K2R b - - 0 1", -10},
        // Pawn c3 (row 7), defending king f6 behind it, pawn's king d4 in front, rook c8
        // behind on its file: 40 * 5 + 25 * (7 - 4) - 25 * (7 - 6) - 20 + 100.
        {"2R5/8/5K2/8/3k4/2p5/8/7r b - - 0 1", 330},
        {"2R5/8/5K2/8/3k4/2p5/8/7r w - - 0 1", -330},
        // The same turned over with colours exchanged, and reflected to the king's side.
        {"7R/8/2P5/3K4/8/5k2/8/2r5 w - - 0 1", 330},
        {"5R2/8/2K5/8/4k3/5p2/8/r7 b - - 0 1", 330},
        // Pawn c5 (row 5), defending king a3 in front two files aside (d = 2), pawn's king
        // e6 in front: 40 * 3, rook h8 five files off -25, -25 * (5 - 4), +100.
        {"7R/8/4k3/2p5/8/K7/8/1r6 b - - 0 1", 170},
        // Rook f8 three files off instead: -3 * 3 for the rook: 120 - 9 - 25 + 100.
        {"5R2/8/4k3/2p5/8/K7/8/1r6 b - - 0 1", 186},
        // Defending king e3, two files the other way (d = -2): 120 - 25 + 100.
        {"7R/8/4k3/2p5/8/4K3/8/1r6 b - - 0 1", 195},
        // Defending king g2 (d = -4): 120 + 160 - 25 + 100.
        {"7R/8/4k3/2p5/8/8/6K1/1r6 b - - 0 1", 355},
        // Rook pawn a4, its king a5, defending rook on the b-file, defending king c2 in
        // front: 10 * mdist(c2, a5) + 20 = 10 * 5 + 20.
        {"1R6/8/8/k7/p7/8/2K5/7r b - - 0 1", 70},
        // Pawn a2 with its king a1 and the defending king c2: 20.
        {"7R/8/8/8/8/8/p1K5/k6r b - - 0 1", 20},
        // The defending king d3 instead: 5 * mdist(d3, a1) = 5 * 5.
        {"7R/8/8/8/8/3K4/p7/k6r b - - 0 1", 25},
        // Defending king f3, five files from the a-file: the general count again,
        // 40 * 6 + 25 * (8 - 7) + 100.
        {"7R/8/8/8/8/5K2/p7/k6r b - - 0 1", 365},
    };
    for (const position_score& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_krpkr(), c.score);
    }
}

TEST(endgame_evaluators, knight_and_pawn_queen_only_with_the_king_in_front) {
    const score_case cases[] = {
        // Pawn e5, its king e6 in front, the other king a5 not ahead: a queen.
        {"8/8/4K3/k3P3/8/7p/8/6N1 w - - 0 1", true, 987},
        {"8/8/4K3/k3P3/8/7p/8/6N1 b - - 0 1", true, -987},
        {"8/8/3K4/k3P3/8/7p/8/6N1 w - - 0 1", true, 987},  // king diagonally in front
        {"8/8/2K5/k3P3/8/7p/8/6N1 w - - 0 1", true, 322},  // two files aside
        {"8/8/k3K3/4P3/8/7p/8/6N1 w - - 0 1", true, 322},  // the other king is ahead
        {"8/8/8/4K3/k3P3/7p/8/6N1 w - - 0 1", true, 322},  // pawn on rank 4: never
        {"8/4K3/8/k3P3/8/7p/8/6N1 w - - 0 1", true, 322},  // king two rows ahead
        // Black has the knight: the first case turned over.
        {"6n1/8/7P/8/K3p3/4k3/8/8 b - - 0 1", false, 987},
        {"6n1/8/7P/8/K3p3/4k3/8/8 w - - 0 1", false, -987},
    };
    for (const score_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_knp_kp(c.white), c.score);
    }
}

TEST(endgame_evaluators, bishop_and_pawn_against_bishop) {
    const score_case cases[] = {
        // Dark bishops c1 and f8, pawn e5 (row 5), defending king a1:
        // 16 * kdist(a1, e8) + 100 - 32 * 5 = 112 + 100 - 160, White's view either way.
        {"5b2/8/8/4P3/8/8/8/k1B4K w - - 0 1", true, 52},
        {"5b2/8/8/4P3/8/8/8/k1B4K b - - 0 1", true, 52},
        {"4b3/8/8/4P3/8/8/8/k1B4K w - - 0 1", true, 0},   // bishops of different colours
        {"5b2/3k4/8/4P3/8/8/8/2B4K w - - 0 1", true, 0},  // king d7 in front of the pawn
        // King c7 in front but two files aside: 16 * kdist(c7, e8) + 100 - 160.
        {"5b2/2k5/8/4P3/8/8/8/2B4K w - - 0 1", true, -28},
        // Black's pawn: the first case turned over, light bishops, White's view.
        {"K1b4k/8/8/8/4p3/8/8/5B2 b - - 0 1", false, -52},
    };
    for (const score_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(eval_kbpkb(c.white), c.score);
    }
}

// ---------------------------------------------------------------------------------------
// Draw tests.

TEST(endgame_draws, knight_cannot_dislodge_the_king_from_the_rook_pawns_corner) {
    const draw_case cases[] = {
        {"k7/P7/8/8/8/8/8/4K1N1 w - - 0 1", true, true},
        {"8/Pk6/8/8/8/8/8/4K1N1 w - - 0 1", true, true},
        {"7k/7P/8/8/8/8/8/4K1N1 b - - 0 1", true, true},  // the h-pawn, reflected
        {"8/6kP/8/8/8/8/8/4K1N1 w - - 0 1", true, true},
        {"2k5/P7/8/8/8/8/8/4K1N1 w - - 0 1", true, false},  // king c8 is not in the corner
        {"k7/8/P7/8/8/8/8/4K1N1 w - - 0 1", true, false},   // pawn a6
        {"8/8/8/8/8/8/p7/K3k1n1 w - - 0 1", false, true},   // Black's knight, turned over
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_knpk(c.white), c.draw);
    }
}

TEST(endgame_draws, queen_against_a_pawn_on_the_seventh) {
    const draw_case cases[] = {
        // Pawn a2, its king b1, the queen's king e5 four steps from a1.
        {"7Q/8/8/4K3/8/8/p7/1k6 w - - 0 1", true, true},
        {"7Q/8/8/8/3K4/8/p7/1k6 w - - 0 1", true, false},  // d4 is only three away
        // Pawn c2, its king d1, the queen's king f5 four steps from c1.
        {"Q7/8/8/5K2/8/8/2p5/3k4 w - - 0 1", true, true},
        {"Q7/8/8/8/8/3K4/2p5/3k4 w - - 0 1", true, false},  // d3 is two from c1
        // Pawn f2 reflects to c2: the king e1 to d1, the queen's king c5 to f5.
        {"Q7/8/8/2K5/8/8/5p2/4k3 w - - 0 1", true, true},
        // King c1, the queen's king on a1 and the queen on e2.
        {"8/8/8/8/8/8/p3Q3/K1k5 b - - 0 1", true, true},
        {"8/8/8/8/8/8/p4Q2/K1k5 b - - 0 1", true, false},  // queen f2
        // Black has the queen: the first case turned over.
        {"1K6/P7/8/8/4k3/8/8/7q b - - 0 1", false, true},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_queen_pawn(c.white), c.draw);
    }
}

// Rook against Black's pawn c4 and king e3, the rook's king g1; the race is counted with
// the board turned over (pawn c5, its king e6, the rook's king g8, promotion on c8).
// Pawn side: 3 steps + kdist(e6, c8) = 2, + 1 when kdist(e6, c5) = 2 exceeds the slack.
// Rook side: kdist(g8, c8) = 4, + 1 as |g - e| < |g - c|, + 1 when the pawn side is to
// move, + 1 when the rook is off the pawn's file and off the promotion rank.
const draw_case rook_race_cases[] = {
    // Rook h8: slack 1, so 6 against 6 with White to move, 6 against 7 with Black.
    {"7R/8/8/8/2p5/4k3/8/6K1 w - - 0 1", true, false},
    {"7R/8/8/8/2p5/4k3/8/6K1 b - - 0 1", true, true},
    // Rook d8 beside the pawn's file: slack 2, so 5 against 6.
    {"3R4/8/8/8/2p5/4k3/8/6K1 w - - 0 1", true, true},
    // Rook c8 on the pawn's file: 6 against 5, or 6 with Black to move.
    {"2R5/8/8/8/2p5/4k3/8/6K1 w - - 0 1", true, false},
    {"2R5/8/8/8/2p5/4k3/8/6K1 b - - 0 1", true, false},
    // Rook a1, on the promotion rank once turned over: 6 against 5.
    {"8/8/8/8/2p5/4k3/8/R5K1 w - - 0 1", true, false},
    // The d8 and h8 cases reflected to the king's side.
    {"4R3/8/8/8/5p2/3k4/8/1K6 w - - 0 1", true, true},
    {"R7/8/8/8/5p2/3k4/8/1K6 w - - 0 1", true, false},
    // Black has the rook: the d8 and h8 cases with colours exchanged.
    {"6k1/8/4K3/2P5/8/8/8/3r4 b - - 0 1", false, true},
    {"6k1/8/4K3/2P5/8/8/8/7r b - - 0 1", false, false},
};

TEST(endgame_draws, rook_against_one_pawn_is_a_race) {
    for (const draw_case& c : rook_race_cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_rook_pawn(c.white), c.draw);
        EXPECT_EQ(draw_rook_pawns(c.white), c.draw);  // one pawn: the same race
    }
}

TEST(endgame_draws, rook_against_pawns_draws_when_any_pawn_wins_its_race) {
    // The h6 pawn loses its race by far (turned over and reflected: pawn a3 against the
    // rook's king b8), so the c4 pawn decides.
    const draw_case cases[] = {
        {"3R4/8/7p/8/2p5/4k3/8/6K1 w - - 0 1", true, true},
        {"7R/8/7p/8/2p5/4k3/8/6K1 w - - 0 1", true, false},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_rook_pawns(c.white), c.draw);
    }
}

TEST(endgame_draws, queen_against_blocked_pawn_pairs) {
    const draw_case cases[] = {
        {"7Q/8/8/8/8/1p6/p7/1k2K3 w - - 0 1", true, true},
        {"7Q/8/8/8/7p/1p6/p7/1k2K3 w - - 0 1", true, true},  // other pawns do not matter
        {"7Q/8/8/8/8/1p6/p7/2k1K3 w - - 0 1", true, false},  // king c1 is not beside them
        {"7Q/8/8/8/8/8/p3p3/K1k5 w - - 0 1", true, true},    // a2 and e2 need White's king a1
        {"7Q/8/8/8/8/8/p3p3/2k4K w - - 0 1", true, false},
        {"1K6/P7/1P6/8/8/8/8/4k2q b - - 0 1", false, true},  // Black leads: turned over
        {"1K6/P7/1P6/8/8/8/8/4k2q b - - 0 1", true, false},  // ...but not when White leads
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_queen_pawns(c.white), c.draw);
    }
}

TEST(endgame_draws, two_bishops_on_one_colour) {
    struct bishops_case {
        const char* fen;
        int32_t colour;
        bool draw;
    };
    const bishops_case cases[] = {
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", WHITE, true},  // c1 and e3, both dark
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", WHITE, false},  // c1 and f1
        {"2b1k3/8/4b3/8/8/8/8/4K3 w - - 0 1", BLACK, true},  // c8 and e6, both light
        {"2b1kb2/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, false},
    };
    for (const bishops_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_two_bishops(c.colour), c.draw);
    }
}

TEST(endgame_draws, bishop_of_the_wrong_colour_with_rook_pawns) {
    struct wrong_bishop_case {
        const char* fen;
        int mode;
        bool white;
        bool draw;
    };
    const wrong_bishop_case cases[] = {
        // Pawn a5, dark bishop: the king d7 gets to the a-file in time (3 files, 3 steps).
        {"8/3k4/8/P7/8/8/8/2B1K3 w - - 0 1", 0, true, true},
        {"8/3k4/8/P7/8/8/8/3BK3 w - - 0 1", 0, true, false},   // light bishop d1
        {"8/4k3/8/P7/8/8/8/2B1K3 w - - 0 1", 0, true, false},  // king e7 is a file late...
        {"8/4k3/8/P7/8/8/8/2B1K3 b - - 0 1", 0, true, true},   // ...unless it moves first
        // Pawn a6: king c8 with b8 attacked is cut off, king c6 with c7 and b6 attacked too.
        {"2k5/8/P7/4B3/8/8/8/4K3 w - - 0 1", 0, true, false},
        {"2k5/8/P7/8/8/8/8/2B1K3 w - - 0 1", 0, true, true},
        {"3B4/8/P1k5/8/8/8/8/4K3 w - - 0 1", 0, true, false},
        // Pawn h6 with the light bishop e6 taking g8 from the king f8.
        {"5k2/8/4B2P/8/8/8/8/4K3 w - - 0 1", 0, true, false},
        {"5k2/8/7P/8/8/8/4B3/4K3 w - - 0 1", 0, true, true},
        // Black is the bishop side: the a6 cases turned over.
        {"4k3/8/8/8/4b3/p7/8/2K5 b - - 0 1", 0, false, false},
        {"2b1k3/8/8/8/8/p7/8/2K5 b - - 0 1", 0, false, true},
        // The knight's pawn on b6 with the bishop stuck on a7 in front of the king.
        {"k7/B7/1P6/8/8/8/8/4K3 w - - 0 1", 0, true, true},
        {"8/6kB/6P1/8/8/8/8/4K3 w - - 0 1", 0, true, true},  // the g-pawn, reflected
        {"2k5/B7/1P6/8/8/8/8/4K3 w - - 0 1", 0, true, false},
        // The defender has a pawn: the draw rule must still hold.
        {"8/3k3p/8/P7/8/8/8/2B1K3 w - - 0 1", 0, true, true},
        {"8/4k2p/8/P7/8/8/8/2B1K3 w - - 0 1", 0, true, false},
        {"2k5/7p/P7/4B3/8/8/8/4K3 w - - 0 1", 0, true, false},  // ...and the corner checks
        {"2k5/7p/P7/8/8/8/8/2B1K3 w - - 0 1", 0, true, true},
        // After the general evaluation: the defender's pawns g7 and h6 with White's h5
        // leave White a second passer.
        {"8/5k2/7p/7P/8/8/8/3BK3 w - - 0 1", 1, true, true},
        {"8/5kp1/7p/7P/8/8/8/3BK3 w - - 0 1", 1, true, false},
        {"3bk3/8/8/8/7p/7P/5K2/8 b - - 0 1", 1, false, true},
        {"3bk3/8/8/8/7p/7P/5KP1/8 b - - 0 1", 1, false, false},
        // Pawns on two files, or a centre pawn, are never this draw.
        {"8/5k2/8/P7/8/8/7P/2B1K3 w - - 0 1", 1, true, false},
        {"8/5k2/8/8/3P4/8/8/2B1K3 w - - 0 1", 1, true, false},
        // A lone bishop without pawns: nothing to hold.
        {"8/5k2/7p/8/8/8/8/3BK3 w - - 0 1", 1, true, false},
    };
    for (const wrong_bishop_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        fill_pawn_files();
        EXPECT_EQ(draw_bishop_pawns(c.mode, c.white), c.draw);
    }
}

TEST(endgame_draws, bishop_cannot_break_a_locked_knights_file) {
    const draw_case cases[] = {
        {"1k6/1p6/1P6/8/8/8/8/4KB2 w - - 0 1", true, true},
        {"3k4/1p6/1P6/8/8/8/8/4KB2 w - - 0 1", true, false},   // king d8 is outside
        {"1k6/1p6/1P6/8/8/8/7P/4KB2 w - - 0 1", true, false},  // the leader has more pawns
        {"6k1/6p1/6P1/8/8/8/8/B3K3 w - - 0 1", true, true},
        {"1k6/1p6/pP6/P7/8/8/8/4KB2 w - - 0 1", true, true},   // two pawns each
        {"1k6/1p6/pP6/8/P7/8/8/4KB2 w - - 0 1", true, false},  // a4 instead of a5
        {"4kb2/8/8/8/8/1p6/1P6/1K6 b - - 0 1", false, true},   // Black leads: turned over
        {"4kb2/8/8/8/8/1p6/1P6/1K6 b - - 0 1", true, false},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        fill_pawn_files();
        EXPECT_EQ(draw_bishop_shelter(c.white), c.draw);
    }
}

TEST(endgame_draws, rook_and_bishop_against_the_bishop_and_pawn_fortress) {
    struct fortress_case {
        const char* fen;
        int32_t defender;
        bool draw;
    };
    const fortress_case cases[] = {
        {"k7/5Br1/6P1/4b2K/8/8/8/8 w - - 0 1", WHITE, true},
        {"k7/5Br1/6P1/3b3K/8/8/8/8 w - - 0 1", WHITE, false},  // bishops of one colour
        {"7k/1rB5/1P2b3/K7/8/8/8/8 w - - 0 1", WHITE, true},
        {"7k/2B5/1P2b3/K7/8/8/1r6/8 w - - 0 1", WHITE, false},  // the rook is not on b7
        {"8/8/8/8/4B2k/6p1/5bR1/K7 b - - 0 1", BLACK, true},    // Black defends: turned over
    };
    for (const fortress_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(draw_krb_kbp(c.defender), c.draw);
    }
}

// ---------------------------------------------------------------------------------------
// King confinement.

TEST(endgame_king_confined, corner_edge_and_centre_kings) {
    struct confined_case {
        const char* fen;
        int32_t colour;
        bool confined;
    };
    const confined_case cases[] = {
        // Corner a8: a7 is free, but the rook b2 and the bishop d3 hold a6 and b6 beyond it.
        {"k7/8/8/8/8/3B4/1R6/7K b - - 0 1", BLACK, true},
        {"k7/8/8/8/8/8/1R6/7K b - - 0 1", BLACK, false},
        // Corner h8: the knight f6 holds g8 and h7; the diagonal g7 is always a way out...
        {"7k/8/5N2/8/8/8/8/K7 b - - 0 1", BLACK, false},
        // ...unless the rook g1 takes it too.
        {"7k/8/5N2/8/8/8/8/K5R1 b - - 0 1", BLACK, true},
        // Corner h1 for White: h2 is free, h3 and g3 held by the knight and the rook.
        {"6rk/8/8/8/5n2/8/8/7K w - - 0 1", WHITE, true},
        {"6rk/8/8/8/8/8/8/7K w - - 0 1", WHITE, false},
        // Beside the corner, b8: the corner a8 does not count, c8 does.
        {"1k6/7R/3N4/8/8/8/8/K7 b - - 0 1", BLACK, true},
        {"1k6/7R/8/8/8/8/8/K7 b - - 0 1", BLACK, false},
        // On the edge, d8: both c8 and e8 must be taken.
        {"3k4/7R/3N4/8/8/8/8/K7 b - - 0 1", BLACK, true},
        {"3k4/7R/8/8/8/8/8/K7 b - - 0 1", BLACK, false},
        // In the centre, e5: queen c6 and rooks a4 and f1 take all eight squares.
        {"8/8/2Q5/4k3/R7/8/8/5RK1 b - - 0 1", BLACK, true},
        {"8/8/2Q5/4k3/R7/8/8/6K1 b - - 0 1", BLACK, false},
        // Two pawns are allowed, three are not.
        {"8/6pp/2Q5/4k3/R7/8/8/5RK1 b - - 0 1", BLACK, true},
        {"8/6pp/2Q4p/4k3/R7/8/8/5RK1 b - - 0 1", BLACK, false},
    };
    for (const confined_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(king_confined(c.colour), c.confined);
    }
}

}  // namespace
