// The generated rook-and-knight-against-rook table as the engine carries it: the file it
// was built from, the orientation of its keys, and its verdicts held against the engine's
// own move rules: a mate search for the short wins, one move of look-ahead for every
// sampled position, known draws, and games the engine plays out from the table's wins.
//
// The table holds the positions that the side with rook and knight (the attacker) wins
// with the lone rook's side (the defender) to move, each with 4 + the distance to mate in
// plies under best play; captures go on into the smaller endings, which the generator
// solves as well.
//
// The tests never rebuild data/krnkr.bin (about a minute); after a change of
// tools/krnkr_gen.cpp run
//   build/tarkon-krnkrgen data/krnkr.bin
// and update krnkr_file_hash and krnkr_records below.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eval/endgame.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "support/position_support.h"

// The table's bytes as eval/krnkr_data.S assembles them.
extern "C" const KrnkrRecord krnkr_data[];
extern "C" const int32_t krnkr_data_count;

namespace {

// The sanitizer build runs several times slower: it samples fewer positions.
#ifdef TARKON_SANITIZED
constexpr int sparser = 3;
#else
constexpr int sparser = 1;
#endif

// 64-bit FNV-1a of data/krnkr.bin, and its records.
constexpr uint64_t krnkr_file_hash = 0x876bf0fb9a4b742bull;
constexpr int32_t krnkr_records = 2640310;

// Puts the embedded table in place for one test, whatever other tests installed, and
// puts back what was there.
struct embedded_table {
    const KrnkrRecord* saved_table = krnkr_table;
    int32_t saved_count = krnkr_count;
    embedded_table() { krnkr_table = krnkr_data, krnkr_count = krnkr_data_count; }
    ~embedded_table() { krnkr_table = saved_table, krnkr_count = saved_count; }
};

uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

// The five squares in key order: defending king, attacking king, knight, attacking rook,
// defending rook.
using Squares = std::array<Square, 5>;

Square from_sq64(int sq) { return square_of(sq % 8 + 1, sq / 8 + 1); }

Squares squares_of(int32_t key) {
    Squares squares;
    for (int i = 0; i < 5; i++) squares[i] = from_sq64((key >> (25 - 6 * i)) & 63);
    return squares;
}

// The position with White attacking, or Black when colours_swapped (the board then turned
// over rank by rank).
std::string krnkr_fen(const Squares& squares, bool defender_to_move, bool colours_swapped) {
    const char letters[] = "kKNRr";
    char grid[8][8] = {};
    for (int i = 0; i < 5; i++) {
        int rank = rank_of(squares[i]) - 1;
        char letter = letters[i];
        if (colours_swapped) {
            rank = 7 - rank;
            letter = char(letter >= 'a' ? letter - 'a' + 'A' : letter - 'A' + 'a');
        }
        grid[rank][file_of(squares[i]) - 1] = letter;
    }
    return fen_of_grid(grid, defender_to_move == colours_swapped);
}

// The eight symmetries of the board: quarter turns 0..3, then the same with the files
// reflected.
Square image(Square s, int symmetry) {
    int file = file_of(s) - 1, rank = rank_of(s) - 1;
    for (int turn = 0; turn < symmetry % 4; turn++) {
        const int f = file;
        file = 7 - rank, rank = f;
    }
    if (symmetry >= 4) file = 7 - file;
    return square_of(file + 1, rank + 1);
}

bool is_capture(Move move) { return move_flags(move) & FLAG_CAPTURE; }
bool side_in_check() { return attacked(xside, piece_square[16 * side]); }
Score attacker_score() { return probe_krnkr(material[WHITE] > material[BLACK]); }

// The table's distance for the position on the board, the defender to move: plies to
// mate, or -1 when it holds no record.
int table_distance() {
    const Score score = attacker_score();
    return std::abs(score) > 1000 ? score + 5998 - 4 : -1;
}

// ---------------------------------------------------------------------------------------
// The mate search: plain chess with the engine's generator.

bool attacker_wins_within(int plies);

// The defender to move is lost within plies: mated now, or every move leads to a win of
// the attacker in at most plies - 1.
bool defender_lost_within(int plies) {
    bool any = false;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        any = true;
        const bool escapes = plies < 1 || !attacker_wins_within(plies - 1);
        unmake_move();
        if (escapes) return false;
    }
    return any || side_in_check();
}

bool attacker_wins_within(int plies) {
    if (plies < 1) return false;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        // With one ply left only a check can mate.
        const bool wins = (plies > 1 || side_in_check()) && defender_lost_within(plies - 1);
        unmake_move();
        if (wins) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// One move of look-ahead through the table.

// With the bare king to move after the attacker took the rook: won unless the king takes
// the last rook or is stalemated (rook and knight, or rook alone, mate a bare king).
bool bare_king_lost() {
    bool any = false;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        any = true;
        const bool rook_gone = material[side] < piece_value[ROOK];
        unmake_move();
        if (rook_gone) return false;
    }
    return any || side_in_check();
}

struct AttackerOptions {
    int shortest;    // the shortest win through a recorded position, in plies; -1 if none
    bool wins_rook;  // taking the rook leaves a won ending, or a move mates
};

// The attacker to move: what its moves reach. Outside rook and knight against rook only
// mates and won bare-king endings count.
AttackerOptions attacker_options() {
    const bool table_applies = material[xside] == piece_value[ROOK] &&
                               material[side] == piece_value[ROOK] + piece_value[KNIGHT];
    AttackerOptions options{-1, false};
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        if (is_capture(move)) {
            options.wins_rook = options.wins_rook || bare_king_lost();
        } else if (const int d = table_applies ? table_distance() : -1; d >= 0) {
            if (options.shortest < 0 || d + 1 < options.shortest) options.shortest = d + 1;
        } else if (defender_lost_within(0)) {
            options.wins_rook = true;
        }
        unmake_move();
    }
    return options;
}

// Holds the table's verdict on the position on the board (the defender to move) against
// the verdicts one move further on. A capture by the defender leaves an ending the table
// does not hold: the look-ahead sees only a mate or the rook's loss right after it, and
// otherwise takes the capture for a possible escape.
void expect_agrees_with_next_moves() {
    const int distance = table_distance();
    bool any = false, escapes = false, longest_defence = false;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        any = true;
        const AttackerOptions next = attacker_options();
        const bool won = next.shortest >= 0 || next.wins_rook;
        if (is_capture(move)) {
            escapes = escapes || !won;
            longest_defence = true;
        } else {
            // A record's every move loses within its distance, one of them only just.
            escapes = escapes || !won;
            if (distance >= 0) {
                EXPECT_TRUE(next.wins_rook || (won && next.shortest <= distance - 1))
                    << move_to_text(move) << " takes " << next.shortest;
            }
            if (next.shortest < 0 || next.shortest >= distance - 1) longest_defence = true;
        }
        unmake_move();
    }
    if (!any) {
        EXPECT_EQ(distance, side_in_check() ? 0 : -1);
    } else if (distance >= 0) {
        EXPECT_GT(distance, 0);
        EXPECT_TRUE(longest_defence) << "no defence lasts " << distance;
    } else {
        EXPECT_TRUE(escapes) << "every move loses, yet the table holds no record";
    }
}

// Five distinct random squares.
Squares random_squares(std::mt19937& random) {
    Squares squares;
    for (int n = 0; n < 5;) {
        squares[n] = from_sq64(int(random() % 64));
        if (std::find(squares.begin(), squares.begin() + n, squares[n]) == squares.begin() + n) n++;
    }
    return squares;
}

// Record i's position, White attacking, the defender to move.
void setup_record(int32_t i) { setup(krnkr_fen(squares_of(krnkr_data[i].key), true, false)); }

// ---------------------------------------------------------------------------------------

TEST(krnkr_table, is_the_generated_file_as_the_engine_embeds_it) {
    std::vector<unsigned char> bytes;
    if (FILE* file = std::fopen(TARKON_SOURCE_DIR "/data/krnkr.bin", "rb")) {
        unsigned char block[1 << 16];
        for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        std::fclose(file);
    }
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(fnv1a(bytes), krnkr_file_hash);
    EXPECT_EQ(krnkr_data_count, krnkr_records);
    ASSERT_EQ(bytes.size(), size_t(krnkr_data_count) * sizeof(KrnkrRecord));
    EXPECT_EQ(std::memcmp(bytes.data(), krnkr_data, bytes.size()), 0);
}

TEST(krnkr_table, keys_are_sorted_once_each_and_in_the_probes_orientation) {
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // fills the distance tables
    int failures = 0;
    for (int32_t i = 0; i < krnkr_data_count && failures < 5; i++) {
        const KrnkrRecord& r = krnkr_data[i];
        const Squares s = squares_of(r.key);
        const bool ok = (i == 0 || krnkr_data[i - 1].key < r.key) && (r.key & 1) && r.key >= 0 &&
                        r.value >= 4 && r.value <= 70 && r.value % 2 == 0 && r.zero[0] == 0 &&
                        r.zero[1] == 0 && r.zero[2] == 0 &&
                        krnkr_key(s[0], s[1], s[2], s[3], s[4], true) == r.key;
        if (!ok) ADD_FAILURE() << "record " << i << ", key " << r.key, failures++;
    }
}

TEST(krnkr_table, every_image_of_a_record_and_its_colour_twin_finds_it) {
    embedded_table table;
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (int32_t i = 0; i < krnkr_data_count; i += 997 * sparser) {
        const Squares squares = squares_of(krnkr_data[i].key);
        const Score lost = krnkr_data[i].value - 5998;
        for (int symmetry = 0; symmetry < 8; symmetry++) {
            Squares turned;
            for (int k = 0; k < 5; k++) turned[k] = image(squares[k], symmetry);
            for (bool twin : {false, true}) {
                const std::string fen = krnkr_fen(turned, true, twin);
                SCOPED_TRACE(fen);
                setup(fen);
                EXPECT_EQ(probe_krnkr(!twin), lost);
                // With the attacker to move nothing is recorded: the formula answers.
                if (load_position(krnkr_fen(turned, false, twin))) {
                    EXPECT_LE(std::abs(probe_krnkr(!twin)), 1000);
                }
            }
        }
    }
}

TEST(krnkr_table, short_wins_are_mates_a_search_finds_and_none_is_quicker) {
    embedded_table table;
    for (uint8_t value : {4, 6, 8, 10}) {
        std::vector<int32_t> found;
        for (int32_t i = 0; i < krnkr_data_count; i++)
            if (krnkr_data[i].value == value) found.push_back(i);
        ASSERT_FALSE(found.empty());
        for (size_t n = 0; n < 8; n++) {
            const int32_t i = found[n * (found.size() - 1) / 7];
            setup_record(i);
            SCOPED_TRACE(krnkr_fen(squares_of(krnkr_data[i].key), true, false));
            EXPECT_TRUE(defender_lost_within(value - 4));
            if (value > 4) {
                EXPECT_FALSE(defender_lost_within(value - 6));
            }
        }
    }
}

TEST(krnkr_table, unrecorded_positions_hide_no_short_mate) {
    embedded_table table;
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // fills the distance tables
    std::mt19937 random(7);
    int checked = 0;
    while (checked < 200 / sparser) {
        const Squares squares = random_squares(random);
        if (!load_position(krnkr_fen(squares, true, false)) || table_distance() >= 0) continue;
        SCOPED_TRACE(krnkr_fen(squares, true, false));
        EXPECT_FALSE(defender_lost_within(6));
        checked++;
    }
}

TEST(krnkr_table, records_and_other_positions_agree_with_the_next_move) {
    embedded_table table;
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (int32_t i = 0; i < krnkr_data_count; i += 499 * sparser) {
        setup_record(i);
        SCOPED_TRACE(krnkr_fen(squares_of(krnkr_data[i].key), true, false));
        expect_agrees_with_next_moves();
    }
    // Random positions: mostly draws, some wins the table must hold.
    std::mt19937 random(11);
    for (int n = 0; n < 3000 / sparser;) {
        const Squares squares = random_squares(random);
        const std::string fen = krnkr_fen(squares, true, false);
        if (!load_position(fen)) continue;
        SCOPED_TRACE(fen);
        expect_agrees_with_next_moves();
        n++;
    }
}

TEST(krnkr_table, known_draws_are_not_recorded) {
    embedded_table table;
    const char* const draws[] = {
        "k2r4/8/8/8/3N4/8/8/4K2R b - - 0 1",  // the rook takes the loose knight
        "r6k/8/8/8/R7/5N2/8/6K1 b - - 0 1",   // the rook takes the loose rook
        "7r/8/8/8/8/1k6/1N6/R3K3 b - - 0 1",  // the king takes the loose knight
        // Rh5+: the king must leave the fifth rank, and Rxa5 follows.
        "7r/8/8/R2K4/8/8/8/N6k b - - 0 1",
    };
    for (const char* fen : draws) {
        SCOPED_TRACE(fen);
        setup(fen);
        EXPECT_EQ(table_distance(), -1);
    }
}

// The defence the table counts on from the record on the board: the defender's quiet
// move after which the attacker's shortest win through the table is longest. Plays it and
// returns that length in plies.
int play_longest_defence() {
    Move defence = 0;
    int longest = -1;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        const Move move = move_stack[i].move;
        if (is_capture(move) || !make_move(move)) continue;
        const int shortest = attacker_options().shortest;
        unmake_move();
        if (shortest > longest) longest = shortest, defence = move;
    }
    EXPECT_TRUE(make_move(defence));
    ply = 0;
    return longest;
}

// One move of the engine, found by a shallow fixed-depth search; true when it captured.
bool play_engine_move() {
    testing::internal::CaptureStdout();  // the thinking lines
    think();
    testing::internal::GetCapturedStdout();
    while (ply > 0) unmake_move();
    const Move move = best_move();
    EXPECT_TRUE(move != 0 && make_move(move));
    ply = 0;
    return is_capture(move);
}

TEST(krnkr_table, the_engine_wins_within_the_distance_against_itself) {
    embedded_table table;
    ensure_tables();
    for (uint8_t value : {60, 24}) {
        int32_t start = 0;
        while (krnkr_data[start].value != value) start++;
        setup_record(start);
        SCOPED_TRACE(krnkr_fen(squares_of(krnkr_data[start].key), true, false));
        const int allowed = play_longest_defence();
        ASSERT_EQ(allowed, value - 5);
        clear_tt();
        limits.fixed_time = true;
        limits.analyze_mode = limits.pondering = false;
        limits.time_budget = 100000;
        limits.max_depth = 3;  // the table answers two plies down
        // Rook and knight, or rook alone, beat a bare king: taking the last rook is a win.
        bool won = false;
        int plies = 0;
        while (plies < allowed) {
            const bool took_rook = play_engine_move();
            plies++;
            won = took_rook ? bare_king_lost() : defender_lost_within(0);
            if (took_rook || won) break;
            if (material[BLACK] == piece_value[ROOK] && material[WHITE] > piece_value[ROOK] &&
                table_distance() < 0) {
                ADD_FAILURE() << "the attacker let the win go";
                break;
            }
            play_engine_move();
            plies++;
        }
        limits.fixed_time = false;
        limits.max_depth = 10000;
        EXPECT_TRUE(won);
        EXPECT_LE(plies, allowed);
    }
}

}  // namespace
