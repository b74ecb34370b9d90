// tarkon-kpkgen: computes the king-and-pawn-against-king table and writes it as C++ source.
//   tarkon-kpkgen <output.cpp>
//
// The engine library compiles the output, so this program stands alone on the standard
// library and repeats the table layout of eval/kp_endings.h by hand.
//
// A win means that the side with the pawn can force the pawn through to a queen that the
// lone king cannot take at once, whatever the defence. White has the pawn and it moves
// toward rank 8; pawns on files e..h are the mirror images of files a..d and not stored.
//
// Method: retrograde analysis, one pawn square at a time. The pawn only moves forward, so
// the squares are solved from rank 7 down to rank 2, and every pawn move leads to a square
// that is already final. For each pawn square the terminal positions are marked first:
//   - pawn side to move, pawn on rank 7, promotion square free, and the new queen safe
//     (the lone king not next to it, or the strong king guarding it): win;
//   - lone king to move with no legal move (stalemate), or able to take an unguarded
//     pawn: draw.
// Then passes over the square's positions repeat until none changes: the pawn side to
// move wins when one of its moves (a king step, a pawn step, a double step from rank 2)
// reaches a win; the lone king to move loses when all of its moves reach a win. A pawn on
// rank 7 wins by promoting only through the rule above. Whatever is not a win when the
// passes stop is a draw, and so are the positions that cannot occur (two men on one
// square, kings in contact, the lone king in check with the pawn side to move).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Squares are the table's king indices: row 0 is rank 8, so a8 = 0, h8 = 7, a1 = 56,
// h1 = 63, and the pawn steps by -8.
constexpr int pawn_squares = 24;
constexpr int positions = pawn_squares * 64 * 64 * 2;
constexpr int table_bytes = positions / 8;

enum : uint8_t { UNKNOWN, INVALID, DRAW, WIN };

uint8_t result[positions];  // by the table's bit index

int row_of(int sq) { return sq / 8; }
int file_of(int sq) { return sq % 8; }

int king_distance(int a, int b) {
    return std::max(std::abs(row_of(a) - row_of(b)), std::abs(file_of(a) - file_of(b)));
}

// Pawn index of a pawn on files a..d, ranks 7..2 (rows 1..6).
int pawn_index(int pawn) { return 6 * file_of(pawn) + row_of(pawn) - 1; }

// Bit index; weak_to_move is true when the side without the pawn is to move.
int index_of(int pawn, int weak, int strong, bool weak_to_move) {
    return pawn_index(pawn) * 8192 + weak * 128 + strong * 2 + (weak_to_move ? 1 : 0);
}

bool pawn_attacks(int pawn, int sq) {
    return row_of(sq) == row_of(pawn) - 1 && std::abs(file_of(sq) - file_of(pawn)) == 1;
}

// The squares a king may step to from each square, and how many.
int king_steps[64][8];
int king_step_count[64];

void init_king_steps() {
    for (int from = 0; from < 64; from++)
        for (int to = 0; to < 64; to++)
            if (king_distance(from, to) == 1) king_steps[from][king_step_count[from]++] = to;
}

bool position_possible(int pawn, int weak, int strong, bool weak_to_move) {
    if (pawn == weak || pawn == strong || king_distance(weak, strong) <= 1) return false;
    return weak_to_move || !pawn_attacks(pawn, weak);
}

// Pawn side to move: win or still unknown, from its moves and the results found so far.
uint8_t strong_to_move(int pawn, int weak, int strong) {
    const int front = pawn - 8;
    if (row_of(pawn) == 1) {
        if (front != weak && front != strong &&
            (king_distance(weak, front) > 1 || king_distance(strong, front) == 1))
            return WIN;
    } else if (front != weak && front != strong) {
        if (result[index_of(front, weak, strong, true)] == WIN) return WIN;
        const int far = front - 8;
        if (row_of(pawn) == 6 && far != weak && far != strong &&
            result[index_of(far, weak, strong, true)] == WIN)
            return WIN;
    }
    for (int i = 0; i < king_step_count[strong]; i++) {
        const int to = king_steps[strong][i];
        if (to != pawn && king_distance(to, weak) > 1 &&
            result[index_of(pawn, weak, to, true)] == WIN)
            return WIN;
    }
    return UNKNOWN;
}

// Lone king to move: draw when it is stalemated or takes the pawn, win when every move
// reaches a win, otherwise still unknown.
uint8_t weak_to_move(int pawn, int weak, int strong) {
    bool has_move = false, all_win = true;
    for (int i = 0; i < king_step_count[weak]; i++) {
        const int to = king_steps[weak][i];
        if (king_distance(to, strong) <= 1 || pawn_attacks(pawn, to)) continue;
        if (to == pawn) return DRAW;
        has_move = true;
        if (result[index_of(pawn, to, strong, false)] != WIN) all_win = false;
    }
    if (!has_move) return DRAW;
    return all_win ? WIN : UNKNOWN;
}

// Solves every position with the pawn on this square; pawn squares further up are final.
void solve_pawn_square(int pawn) {
    for (int weak = 0; weak < 64; weak++)
        for (int strong = 0; strong < 64; strong++)
            for (int w = 0; w < 2; w++)
                result[index_of(pawn, weak, strong, w)] =
                    position_possible(pawn, weak, strong, w) ? UNKNOWN : INVALID;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int weak = 0; weak < 64; weak++)
            for (int strong = 0; strong < 64; strong++)
                for (int w = 0; w < 2; w++) {
                    uint8_t& r = result[index_of(pawn, weak, strong, w)];
                    if (r != UNKNOWN) continue;
                    r = w ? weak_to_move(pawn, weak, strong) : strong_to_move(pawn, weak, strong);
                    if (r != UNKNOWN) changed = true;
                }
    }
    for (int weak = 0; weak < 64; weak++)
        for (int strong = 0; strong < 64; strong++)
            for (int w = 0; w < 2; w++) {
                uint8_t& r = result[index_of(pawn, weak, strong, w)];
                if (r == UNKNOWN) r = DRAW;
            }
}

// Writes the table as a C++ source file; false when the file cannot be written.
bool write_table(const char* path) {
    uint8_t bytes[table_bytes] = {};
    int legal[2] = {0, 0}, wins[2] = {0, 0};
    for (int i = 0; i < positions; i++) {
        if (result[i] != INVALID) legal[i % 2]++;
        if (result[i] == WIN) {
            wins[i % 2]++;
            bytes[i / 8] |= uint8_t(1 << (i % 8));
        }
    }
    std::FILE* out = std::fopen(path, "w");
    if (!out) return false;
    std::fprintf(out,
                 "// Generated by tarkon-kpkgen (tools/kpk_gen.cpp) at build time; do not edit.\n"
                 "// King and pawn against king, one bit per position: set when the side with "
                 "the pawn wins.\n"
                 "// Wins: %d of %d legal positions with the pawn side to move, %d of %d with "
                 "the lone king to move.\n"
                 "#include \"eval/kp_endings.h\"\n\n"
                 "const uint8_t kpk_table[kpk_table_size] = {\n",
                 wins[0], legal[0], wins[1], legal[1]);
    for (int i = 0; i < table_bytes; i++)
        std::fprintf(out, "%s0x%02x,%s", i % 16 ? " " : "    ", bytes[i], i % 16 == 15 ? "\n" : "");
    std::fprintf(out, "};\n");
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarkon-kpkgen <output.cpp>\n");
        return 2;
    }
    init_king_steps();
    for (int row = 1; row <= 6; row++)
        for (int file = 0; file < 4; file++) solve_pawn_square(row * 8 + file);
    if (!write_table(argv[1])) {
        std::fprintf(stderr, "tarkon-kpkgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
