// eval/krnkr_key.cpp: the orientation and key of rook-and-knight-against-rook positions,
// shared by the probe and by the table's generator, which builds without the table.
#include "eval/krnkr.h"
#include "position/tables.h"

namespace {

// By the defending king's square, the symmetry that brings it into the triangle
// a1-d1-d4 in which the rook-and-knight table is kept.
// clang-format off
constexpr int32_t symmetry_class_64[64] = {
    7, 7, 7, 7, 3, 3, 3, 3,  // 8
    2, 7, 7, 7, 3, 3, 3, 4,  // 7
    2, 2, 7, 7, 3, 3, 4, 4,  // 6
    2, 2, 2, 7, 3, 4, 4, 4,  // 5
    1, 1, 1, 0, 6, 5, 5, 5,  // 4
    1, 1, 0, 0, 6, 6, 5, 5,  // 3
    1, 0, 0, 0, 6, 6, 6, 5,  // 2
    0, 0, 0, 0, 6, 6, 6, 6,  // 1
};
// clang-format on
constexpr CellTable symmetry_class_cells = expand_64(symmetry_class_64);
constexpr const int32_t (&symmetry_class)[192] = symmetry_class_cells.v;

// The eight symmetries of the board, with files and ranks counted 0..7 from a1:
// 0 identity, 1 the a1-h8 diagonal, 2 and 5 the quarter turns, 3 the half turn,
// 4 the a8-h1 diagonal, 6 the file reflection, 7 the rank reflection.
constexpr Square transform_square(int symmetry, Square s) {
    const int f = file_of(s) - 1, r = rank_of(s) - 1;
    const int to_file[8] = {f, r, 7 - r, 7 - f, 7 - r, r, 7 - f, f};
    const int to_rank[8] = {r, f, f, 7 - r, 7 - f, 7 - f, r, 7 - r};
    return square_of(to_file[symmetry] + 1, to_rank[symmetry] + 1);
}

struct SymmetryTables {
    int32_t v[8][192];  // [symmetry][Square]; off-board cells map to themselves
};
constexpr SymmetryTables build_transformation() {
    SymmetryTables t{};
    for (int symmetry = 0; symmetry < 8; symmetry++)
        for (int s = 0; s < 192; s++)
            t.v[symmetry][s] = on_board(s) ? transform_square(symmetry, s) : s;
    return t;
}
constexpr SymmetryTables transformation_tables = build_transformation();
constexpr const int32_t (&transformation)[8][192] = transformation_tables.v;
constexpr int diagonal_reflection = 1;

// 1 on the a1-h8 diagonal, 2 below it (file > rank), 0 above it.
constexpr CellTable build_diagonal_side() {
    CellTable t{};
    for (int s = 0; s < 192; s++)
        if (on_board(s)) t.v[s] = file_of(s) == rank_of(s) ? 1 : (file_of(s) > rank_of(s) ? 2 : 0);
    return t;
}
constexpr CellTable diagonal_side_cells = build_diagonal_side();
constexpr const int32_t (&diagonal_side)[192] = diagonal_side_cells.v;

static_assert(transformation[symmetry_class[square_named("g8")]][square_named("g8")] ==
              square_named("b1"));
static_assert(transformation[symmetry_class[square_named("a7")]][square_named("a7")] ==
              square_named("b1"));
static_assert(transformation[symmetry_class[square_named("h3")]][square_named("h3")] ==
              square_named("c1"));

}  // namespace

// Turns the five squares into the orientation the table keeps.
void orient_krnkr(Square (&squares)[5]) {
    // Bring the defending king into the triangle a1-d1-d4.
    const int symmetry = symmetry_class[squares[0]];
    for (Square& s : squares) s = transformation[symmetry][s];

    // A king on the diagonal leaves two mirror images; the first piece off the diagonal,
    // in key order, decides which of them is kept: the one with that piece below it.
    if (diagonal_side[squares[0]] == 1) {
        for (int i = 1; i < 5; i++) {
            const int32_t where = diagonal_side[squares[i]];
            if (where == 2) break;
            if (where == 0) {
                for (int j = i; j < 5; j++)
                    squares[j] = transformation[diagonal_reflection][squares[j]];
                break;
            }
        }
    }
}

// The key of squares already in the table's orientation.
int32_t oriented_krnkr_key(const Square (&squares)[5], bool defender_to_move) {
    return sq64(squares[0]) << 25 | sq64(squares[1]) << 19 | sq64(squares[2]) << 13 |
           sq64(squares[3]) << 7 | sq64(squares[4]) << 1 | (defender_to_move ? 1 : 0);
}

int32_t krnkr_key(Square defending_king, Square attacking_king, Square knight,
                  Square attacking_rook, Square defending_rook, bool defender_to_move) {
    Square squares[5] = {defending_king, attacking_king, knight, attacking_rook, defending_rook};
    orient_krnkr(squares);
    return oriented_krnkr_key(squares, defender_to_move);
}
