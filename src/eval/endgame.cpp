// eval/endgame.cpp: evaluators and draw tests for the endings the general terms misjudge,
// and the probe of the rook-and-knight-against-rook table.
//
// Most routines first turn the board so that one side's pawn always runs the same way
// (through mirror_square) and often onto the queen's side (file reflection), then compare
// squares by number: in the 192-cell numbering a larger Square lies nearer rank 1.
#include "eval/endgame.h"

#include <cstdlib>

#include "eval/pawn_files.h"
#include "eval/terms.h"
#include "position/makemove.h"

// The records as eval/krnkr_data.S assembles them from data/krnkr.bin.
extern "C" const KrnkrRecord krnkr_data[];
extern "C" const int32_t krnkr_data_count;

const KrnkrRecord* krnkr_table = krnkr_data;
int32_t krnkr_count = krnkr_data_count;

namespace {

constexpr int row_of(Square s) { return s / 16; }
// The square in the same row on the other wing: a <-> h, b <-> g and so on.
// The row-2 square of the square's file: a pawn running toward row 2 promotes there.
constexpr Square promotion_square(Square s) { return 32 + file_of(s); }

// How far a lone king has been driven toward the corners a bishop on dark squares
// controls: the dark corners a1 and h8 score highest, the centre lowest. Read turned
// over (through mirror_square) for a bishop on light squares.
// clang-format off
constexpr int32_t corner_table_64[64] = {
    -80,  -60,  -40,  -20,    0,   20,   40,   60,  // 8
    -60, -100,  -50,  -40,  -20,    0,   20,   40,  // 7
    -40,  -50, -130, -120,  -60,  -20,    0,   20,  // 6
    -20,  -40, -120, -170, -150,  -60,  -20,    0,  // 5
      0,  -20,  -40, -150, -170, -120,  -40,  -20,  // 4
     20,    0,  -20,  -40, -120, -130,  -50,  -40,  // 3
     40,   20,    0,  -20,  -40,  -50, -100,  -60,  // 2
     60,   40,   20,    0,  -20,  -40,  -60,  -80,  // 1
};

// clang-format on

constexpr CellTable corner_table_cells = expand_64(corner_table_64);
constexpr const int32_t (&corner_table)[192] = corner_table_cells.v;

// Rook against knight: how much it is worth that the knight has strayed from its king,
// by their king distance.
constexpr int32_t krkn_distance_bonus[8] = {0, 10, 20, 30, 40, 120, 220, 270};

// 1 on dark squares (a1, h8), 0 on light ones; only ever compared for equality.
constexpr CellTable build_square_colour() {
    CellTable t{};
    for (int s = 0; s < 192; s++) t.v[s] = on_board(s) && (file_of(s) + row_of(s)) % 2 == 0;
    return t;
}
constexpr CellTable square_colour_cells = build_square_colour();
constexpr const int32_t (&square_colour)[192] = square_colour_cells.v;

static_assert(square_colour[square_named("a1")] == 1 && square_colour[square_named("h8")] == 1);
static_assert(square_colour[square_named("a8")] == 0 && square_colour[square_named("h1")] == 0);
Square king_square(int32_t colour) { return piece_square[16 * colour]; }

// Square of the side's first piece of the type in its slots 1..15, or -1.
Square find_piece(int32_t colour, int32_t type) {
    for (int slot = 16 * colour + 1; slot < 16 * colour + 16; slot++) {
        const Square s = piece_square[slot];
        if (s >= 0 && cell_type(board[s]) == type) return s;
    }
    return -1;
}

// Square of the side's first (or last) occupied slot among 1..15, or -1.
Square first_piece(int32_t colour) {
    for (int slot = 16 * colour + 1; slot < 16 * colour + 16; slot++)
        if (piece_square[slot] >= 0) return piece_square[slot];
    return -1;
}
Square last_piece(int32_t colour) {
    for (int slot = 16 * colour + 15; slot > 16 * colour; slot--)
        if (piece_square[slot] >= 0) return piece_square[slot];
    return -1;
}

// The square as seen after turning the board when flip is set.
Square seen(Square s, bool flip) { return flip ? mirror_square[s] : s; }

// True when the cell of the square, named from White's side of the board and turned
// when flip is set, holds the piece.
bool holds(const char* name, bool flip, int32_t colour, int32_t type) {
    return board[seen(square_named(name), flip)] == make_cell(colour, type);
}

// The pawn race of the rook ending: true when this pawn of the pawn side, helped by its
// king, gets home before the rook side's king can stop it.
bool pawn_outruns_rook(Square pawn, int32_t rook_side) {
    const int32_t pawn_side = 1 - rook_side;
    // Turned so that the pawn runs toward row 2 on the files a..d.
    const bool flip = rook_side == WHITE;
    Square p = seen(pawn, flip), rook = seen(find_piece(rook_side, ROOK), flip);
    Square rook_king = seen(king_square(rook_side), flip);
    Square pawn_king = seen(king_square(pawn_side), flip);
    if (file_of(p) > 4) {
        p = reflect_file(p), rook = reflect_file(rook);
        rook_king = reflect_file(rook_king), pawn_king = reflect_file(pawn_king);
    }
    const Square queening = promotion_square(p);

    int32_t rook_count = kdist[rook_king][queening];
    if (side == pawn_side) rook_count += 1;
    if (file_of(rook) != file_of(p) && row_of(rook) != 2) rook_count += 1;
    if (std::abs(file_of(rook_king) - file_of(pawn_king)) <
        std::abs(file_of(rook_king) - file_of(p)))
        rook_count += 1;

    const int32_t shield =
        (row_of(rook) == row_of(p) + 1 || std::abs(file_of(rook) - file_of(p)) == 1) ? 2 : 1;
    int32_t pawn_count = (row_of(p) - 2) + kdist[pawn_king][queening];
    if (kdist[pawn_king][p] > shield) pawn_count += 1;
    return pawn_count < rook_count;
}

// The bishop-and-rook-pawn corner: the bishop side's attacks on the squares next to the
// corner can still drive the defending king out. Squares are the turned ones; flip turns
// them back for the attack test.
bool corner_holds(Square front, Square defending_king, int32_t bishop_side, bool flip) {
    auto hit = [&](const char* name) {
        return attacked(bishop_side, seen(square_named(name), flip));
    };
    if (front == square_named("h6")) {
        if ((kdist[defending_king][square_named("h8")] > 2 ||
             defending_king == square_named("f8")) &&
            hit("g8"))
            return false;
        if (rank_of(defending_king) < 7 && hit("f7") && hit("g6")) return false;
    }
    if (front == square_named("a6")) {
        if ((kdist[defending_king][square_named("a8")] > 2 ||
             defending_king == square_named("c8")) &&
            hit("b8"))
            return false;
        if (rank_of(defending_king) < 7 && hit("c7") && hit("b6")) return false;
    }
    return true;
}

// Queen against pawns: a pawn pair on the second rank with the defending king beside it,
// from White's side with White leading; leader_king, when set, is where the leader's
// king must stand.
struct QueenFortress {
    const char* pawns[2];
    const char* kings[3];
    const char* leader_king;
};
// clang-format off
constexpr QueenFortress queen_fortresses[] = {
    {{"a2", "b3"}, {"b2", "a1", "b1"}, nullptr},
    {{"h2", "g3"}, {"g2", "g1", "h1"}, nullptr},
    {{"b2", "a3"}, {"a2", "a1", "b1"}, nullptr},
    {{"b2", "c3"}, {"c2", "b1", "c1"}, nullptr},
    {{"g2", "h3"}, {"h2", "g1", "h1"}, nullptr},
    {{"g2", "f3"}, {"f2", "f1", "g1"}, nullptr},
    {{"c2", "b3"}, {"b2", "b1", "c1"}, nullptr},
    {{"c2", "d3"}, {"d2", "c1", "d1"}, nullptr},
    {{"f2", "g3"}, {"g2", "f1", "g1"}, nullptr},
    {{"f2", "e3"}, {"e2", "e1", "f1"}, nullptr},
    {{"d2", "c3"}, {"c2", "c1", "d1"}, nullptr},
    {{"d2", "e3"}, {"e2", "d1", "e1"}, nullptr},
    {{"e2", "d3"}, {"d2", "d1", "e1"}, nullptr},
    {{"e2", "f3"}, {"f2", "e1", "f1"}, nullptr},
    {{"a2", "e2"}, {"d2", "c1", "d1"}, "a1"},
    {{"h2", "d2"}, {"e2", "e1", "f1"}, "h1"},
};
// clang-format on

// A bare king in the corner and the queen on one of the two squares that take every move.
struct QueenStalemate {
    const char* king;
    const char* queens[2];
};
constexpr QueenStalemate queen_stalemates[] = {
    {"a1", {"c2", "b3"}}, {"a8", {"c7", "b6"}}, {"h1", {"f2", "g3"}}, {"h8", {"f7", "g6"}}};

// A corner, its two edge neighbours and, for each, the two squares beyond it whose
// attack shuts that neighbour too.
struct ConfinedCorner {
    const char* corner;
    const char* edges[2];
    const char* beyond[2][2];
};
constexpr ConfinedCorner confined_corners[] = {
    {"a8", {"a7", "b8"}, {{"a6", "b6"}, {"c8", "c7"}}},
    {"h8", {"h7", "g8"}, {{"h6", "g6"}, {"f8", "f7"}}},
    {"a1", {"a2", "b1"}, {{"a3", "b3"}, {"c1", "c2"}}},
    {"h1", {"h2", "g1"}, {{"h3", "g3"}, {"f1", "f2"}}},
};

constexpr int king_steps[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

}  // namespace

Score probe_krnkr(bool white_has_rook_and_knight) {
    const int32_t attacker = white_has_rook_and_knight ? WHITE : BLACK, defender = 1 - attacker;

    // The five pieces.
    Square knight = -1, rook = -1;
    for (int slot = 16 * attacker + 1; slot < 16 * attacker + 16; slot++) {
        const Square s = piece_square[slot];
        if (s < 0) continue;
        if (cell_type(board[s]) == KNIGHT)
            knight = s;
        else
            rook = s;
    }
    Square squares[5] = {king_square(defender), king_square(attacker), knight, rook,
                         first_piece(defender)};
    orient_krnkr(squares);
    const Square defending_king = squares[0], attacking_king = squares[1];
    knight = squares[2];

    const bool defender_to_move = side == defender;
    const int32_t key = oriented_krnkr_key(squares, defender_to_move);

    // Records are counted from 1 here.
    int32_t value = 0;
    int32_t low = 1, high = krnkr_count;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        const KrnkrRecord& record = krnkr_table[mid - 1];
        if (key < record.key) {
            high = mid - 1;
        } else if (key > record.key) {
            low = mid + 1;
        } else {
            value = record.value;
            break;
        }
    }
    if (value != 0) return defender_to_move ? value - 5998 : 5998 - value;

    // Not a known win: a small nudge toward a central knight and king.
    const int32_t m = knight_pst[knight] + 30 + king_endgame_pst[attacking_king] -
                      king_endgame_pst[defending_king];
    return defender_to_move ? -m : m;
}

Score eval_kbnk(Square bishop, Square knight, Square defending_king, Square attacking_king) {
    // The bare king must be driven to a corner of the bishop's colour.
    const int32_t c = square_colour[bishop] == 1 ? corner_table[defending_king]
                                                 : corner_table[mirror_square[defending_king]];
    const int32_t v =
        c + 1000 - 8 * kdist[defending_king][attacking_king] - 2 * mdist[defending_king][knight];
    return side == WHITE ? v : -v;
}

Score eval_krkb(bool white_has_rook) {
    const int32_t rook_side = white_has_rook ? WHITE : BLACK, bishop_side = 1 - rook_side;
    const Square k = king_square(bishop_side), bishop = last_piece(bishop_side);
    int32_t v =
        square_colour[bishop] == 0 ? -4 * corner_table[k] : -4 * corner_table[mirror_square[k]];
    v -= 8 * kdist[piece_square[0]][piece_square[16]];
    if (v < 0) v = 0;
    return side == rook_side ? v : -v;
}

Score eval_krkn(bool white_has_rook) {
    const int32_t rook_side = white_has_rook ? WHITE : BLACK, knight_side = 1 - rook_side;
    const Square k = king_square(knight_side), n = find_piece(knight_side, KNIGHT);
    // A knight that may move this turn is a step nearer home.
    int32_t d = kdist[k][n];
    if (side == knight_side) d -= 1;
    int32_t v = krkn_distance_bonus[d] - 10 * kdist[piece_square[0]][piece_square[16]];
    if (d > 2 && (row_of(k) == row_of(n) || file_of(k) == file_of(n))) v += 200;
    if (v < 0) v = 0;
    return side == rook_side ? v : -v;
}

Score eval_bare_king() {
    const Square white_king = piece_square[0], black_king = piece_square[16];
    int32_t v = material[WHITE] - material[BLACK] + king_endgame_pst[white_king] -
                king_endgame_pst[black_king] - 8 * kdist[white_king][black_king];
    v += material[WHITE] > 0 ? 6000 : -6000;

    // A lone queen can stalemate a cornered king, whoever is to move.
    if (material[WHITE] + material[BLACK] == piece_value[QUEEN]) {
        const int32_t strong = material[WHITE] > 0 ? WHITE : BLACK;
        const Square bare = king_square(1 - strong), queen = find_piece(strong, QUEEN);
        for (const QueenStalemate& pattern : queen_stalemates)
            if (bare == square_named(pattern.king) && (queen == square_named(pattern.queens[0]) ||
                                                       queen == square_named(pattern.queens[1])))
                return 0;
    }
    return side == WHITE ? v : -v;
}

Score eval_krpkr() {
    const int32_t pawn_side = pawn_material[WHITE] > 0 ? WHITE : BLACK, defender = 1 - pawn_side;
    // Turned so that the pawn runs toward row 9 on the files a..d.
    const bool flip = pawn_side == WHITE;
    Square p = seen(find_piece(pawn_side, PAWN), flip);
    Square ak = seen(king_square(pawn_side), flip);
    Square dk = seen(king_square(defender), flip);
    Square dr = seen(find_piece(defender, ROOK), flip);
    if (file_of(p) > 4) {
        p = reflect_file(p), ak = reflect_file(ak), dk = reflect_file(dk), dr = reflect_file(dr);
    }

    int32_t h;
    if (dk > p && std::abs(file_of(p) - file_of(dk)) <= 1) {
        // The defending king blocks the pawn.
        h = 10;
    } else {
        h = 40 * (row_of(p) - 2);
        if (dk > p) {
            const int d = file_of(p) - file_of(dk);
            if (d == 2) {
                const int rook_gap = file_of(dr) - file_of(p);
                h -= rook_gap > 3 ? 25 : 3 * std::abs(rook_gap);
            } else if (d != -2) {
                h += 40 * std::abs(d);
            }
        } else {
            h += 25 * (row_of(p) - row_of(dk));
        }
        if (ak < p) h -= 25 * (row_of(p) - row_of(ak));
        if (dr < p && file_of(dr) == file_of(p)) h -= 20;
        h += 100;

        // A rook pawn is hard to win while the defending king stays near: the score is
        // then little more than the distance between the kings.
        if (file_of(p) == 1 && std::abs(file_of(dk) - 1) <= 4) {
            if (file_of(ak) == 1 && file_of(dr) == 2 && dk > p)
                h = 10 * mdist[dk][ak] + 20;
            else if (ak == square_named("a1") && p == square_named("a2") &&
                     (dk == square_named("c2") || dk == square_named("c1")))
                h = 20;
            else
                h = 5 * mdist[dk][ak];
        }
    }
    return side == pawn_side ? h : -h;
}

Score eval_knp_kp(bool white_has_knight) {
    const int32_t knight_side = white_has_knight ? WHITE : BLACK;
    // Turned so that the knight side's pawn runs toward row 2.
    const bool flip = knight_side == BLACK;
    const Square own_king = seen(king_square(knight_side), flip);
    const Square other_king = seen(king_square(1 - knight_side), flip);
    const Square p = seen(find_piece(knight_side, PAWN), flip);
    // A far advanced pawn led by its own king, the other king not ahead of it, queens.
    const bool queens = row_of(p) <= row_of(other_king) && row_of(p) - row_of(own_king) == 1 &&
                        row_of(p) <= 5 && std::abs(file_of(p) - file_of(own_king)) <= 1;
    const int32_t v = queens ? piece_value[QUEEN] : piece_value[KNIGHT];
    return side == knight_side ? v : -v;
}

Score eval_kbpkb(bool white_has_pawn) {
    if (square_colour[find_piece(WHITE, BISHOP)] != square_colour[find_piece(BLACK, BISHOP)])
        return 0;
    const int32_t pawn_side = white_has_pawn ? WHITE : BLACK;
    // Turned so that the pawn runs toward row 2.
    const bool flip = pawn_side == BLACK;
    const Square k = seen(king_square(1 - pawn_side), flip);
    const Square p = seen(find_piece(pawn_side, PAWN), flip);
    // A king in front of the pawn holds; otherwise the race to the promotion square.
    if (row_of(k) < row_of(p) && std::abs(file_of(k) - file_of(p)) <= 1) return 0;
    const int32_t v = 16 * kdist[k][promotion_square(p)] + 100 - 32 * row_of(p);
    return white_has_pawn ? v : -v;
}

bool draw_knpk(bool white_has_knight) {
    const int32_t knight_side = white_has_knight ? WHITE : BLACK;
    const bool flip = knight_side == BLACK;
    Square p = seen(find_piece(knight_side, PAWN), flip);
    Square k = seen(king_square(1 - knight_side), flip);
    if (file_of(p) == 8) p = reflect_file(p), k = reflect_file(k);
    // The knight can never drive the king out of the corner in front of a rook pawn.
    return p == square_named("a7") && (k == square_named("a8") || k == square_named("b7"));
}

bool draw_bishop_pawns(int mode, bool white_is_bishop_side) {
    const int32_t bishop_side = white_is_bishop_side ? WHITE : BLACK, defender = 1 - bishop_side;

    // After the general evaluation, for any leader whose one piece is a bishop: a pawn on
    // a centre file (or, when the defender has pawns, on a knight's file) rules it out.
    if (mode == 1) {
        auto has_pawn = [&](int file) {
            return bishop_side == WHITE ? pawn_files[file][0] != 2 : pawn_files[file][1] != 9;
        };
        for (int file = 3; file <= 6; file++)
            if (has_pawn(file)) return false;
        if (pawn_material[defender] > 0 && (has_pawn(2) || has_pawn(7))) return false;
    }

    // Turned so that the bishop side's pawns run toward row 2.
    const bool flip = bishop_side == BLACK;
    Square front = -1;
    for (int slot = 16 * bishop_side + 8; slot < 16 * bishop_side + 16; slot++) {
        const Square s = piece_square[slot];
        if (s < 0 || cell_type(board[s]) != PAWN) continue;
        const Square p = seen(s, flip);
        if (front >= 0 && file_of(p) != file_of(front)) return false;
        if (front < 0 || row_of(p) < row_of(front)) front = p;
    }
    if (front < 0) return false;
    Square bishop = seen(find_piece(bishop_side, BISHOP), flip);
    Square dk = seen(king_square(defender), flip);

    // The rook pawn promotes on a square the bishop cannot cover, and the defending king
    // gets to its file in time.
    const int pawn_file = file_of(front);
    int32_t king_gap = std::abs(file_of(dk) - pawn_file);
    if (side == defender) king_gap -= 1;
    const bool draw_rule = (pawn_file == 1 || pawn_file == 8) &&
                           square_colour[bishop] != square_colour[promotion_square(front)] &&
                           king_gap <= row_of(front) - 2;

    if (material[defender] + pawn_material[defender] == 0) {
        bool draw = false;
        if (draw_rule) {
            if (!corner_holds(front, dk, bishop_side, flip)) return false;
            draw = true;
        }
        // A knight's pawn on the sixth whose bishop is shut in on the rook's file in front
        // of the defending king.
        if (pawn_file == 7) {
            front = reflect_file(front), bishop = reflect_file(bishop), dk = reflect_file(dk);
        }
        if (front == square_named("b6") && bishop == square_named("a7") &&
            (dk == square_named("b7") || dk == square_named("a8")))
            return true;
        return draw;
    }

    if (!draw_rule || !corner_holds(front, dk, bishop_side, flip)) return false;
    // The defender's own pawns may give the bishop side a second passed pawn.
    const int32_t own_pawn = make_cell(bishop_side, PAWN), their_pawn = make_cell(defender, PAWN);
    if (bishop_side == WHITE)
        return !(
            (board[square_named("g7")] == their_pawn && board[square_named("h6")] == their_pawn &&
             board[square_named("h5")] == own_pawn) ||
            (board[square_named("b7")] == their_pawn && board[square_named("a6")] == their_pawn &&
             board[square_named("a5")] == own_pawn));
    return !((board[square_named("g2")] == their_pawn && board[square_named("h3")] == their_pawn &&
              board[square_named("h4")] == own_pawn) ||
             (board[square_named("b2")] == their_pawn && board[square_named("a3")] == their_pawn &&
              board[square_named("a4")] == own_pawn));
}

bool draw_queen_pawn(bool white_has_queen) {
    const int32_t queen_side = white_has_queen ? WHITE : BLACK, pawn_side = 1 - queen_side;
    // Turned so that the pawn runs toward row 9 on the files a..c.
    const bool flip = queen_side == BLACK;
    Square defending_king = seen(king_square(pawn_side), flip);
    Square attacking_king = seen(king_square(queen_side), flip);
    Square piece = seen(first_piece(queen_side), flip);
    Square p = seen(find_piece(pawn_side, PAWN), flip);
    if (file_of(p) > 3) {
        defending_king = reflect_file(defending_king);
        attacking_king = reflect_file(attacking_king);
        piece = reflect_file(piece);
        p = reflect_file(p);
    }
    // The rook pawn and the bishop pawn on the seventh hold when the defending king is
    // beside them and the attacking king far away.
    if (p == square_named("a2") && defending_king == square_named("c1") &&
        attacking_king == square_named("a1") && piece == square_named("e2"))
        return true;
    const bool king_home = rank_of(defending_king) <= 2;
    if (p == square_named("a2") && king_home && file_of(defending_king) <= 2 &&
        kdist[attacking_king][square_named("a1")] > 3)
        return true;
    return p == square_named("c2") && king_home && file_of(defending_king) <= 4 &&
           kdist[attacking_king][square_named("c1")] > 2;
}

bool draw_rook_pawn(bool white_has_rook) {
    const int32_t rook_side = white_has_rook ? WHITE : BLACK;
    return pawn_outruns_rook(find_piece(1 - rook_side, PAWN), rook_side);
}

bool draw_bishop_shelter(bool white_leads) {
    const int32_t leader = white_leads ? WHITE : BLACK, trailer = 1 - leader;
    const bool b_file_locked = pawn_files[2][0] != 2 && pawn_files[2][1] != 9;
    const bool g_file_locked = pawn_files[7][0] != 2 && pawn_files[7][1] != 9;
    if (!b_file_locked && !g_file_locked) return false;
    if (pawn_material[leader] > 200 || pawn_material[leader] > pawn_material[trailer]) return false;

    // Patterns from White's side with White leading; turned for Black.
    const bool flip = leader == BLACK;
    const Square leader_king = king_square(leader), trailer_king = king_square(trailer);
    auto trailer_king_on = [&](const char* a, const char* b, const char* c) {
        return trailer_king == seen(square_named(a), flip) ||
               trailer_king == seen(square_named(b), flip) ||
               trailer_king == seen(square_named(c), flip);
    };
    const bool queen_side_locked =
        leader_king != seen(square_named("a8"), flip) && holds("b7", flip, trailer, PAWN) &&
        holds("b6", flip, leader, PAWN) && trailer_king_on("a8", "b8", "c8");
    const bool king_side_locked =
        leader_king != seen(square_named("h8"), flip) && holds("g7", flip, trailer, PAWN) &&
        holds("g6", flip, leader, PAWN) && trailer_king_on("f8", "g8", "h8");
    if (pawn_material[leader] == 200)
        return (queen_side_locked && holds("a6", flip, trailer, PAWN) &&
                holds("a5", flip, leader, PAWN)) ||
               (king_side_locked && holds("h6", flip, trailer, PAWN) &&
                holds("h5", flip, leader, PAWN));
    if (pawn_material[leader] == 100) return queen_side_locked || king_side_locked;
    return false;
}

bool draw_queen_pawns(bool white_leads) {
    const int32_t leader = white_leads ? WHITE : BLACK, trailer = 1 - leader;
    const bool flip = leader == BLACK;
    const int32_t pawn = make_cell(trailer, PAWN);
    const Square trailer_king = king_square(trailer), leader_king = king_square(leader);
    for (const QueenFortress& f : queen_fortresses) {
        if (board[seen(square_named(f.pawns[0]), flip)] != pawn) continue;
        if (board[seen(square_named(f.pawns[1]), flip)] != pawn) continue;
        if (f.leader_king && leader_king != seen(square_named(f.leader_king), flip)) continue;
        for (const char* king : f.kings)
            if (trailer_king == seen(square_named(king), flip)) return true;
    }
    return false;
}

bool draw_rook_pawns(bool white_has_rook) {
    const int32_t rook_side = white_has_rook ? WHITE : BLACK, pawn_side = 1 - rook_side;
    for (int slot = 16 * pawn_side + 8; slot < 16 * pawn_side + 16; slot++) {
        const Square s = piece_square[slot];
        if (s >= 0 && cell_type(board[s]) == PAWN && pawn_outruns_rook(s, rook_side)) return true;
    }
    return false;
}

bool draw_two_bishops(int32_t colour) {
    // Two bishops on one colour cannot mate.
    return square_colour[first_piece(colour)] == square_colour[last_piece(colour)];
}

bool draw_krb_kbp(int32_t bishop_and_pawn_side) {
    const int32_t defender = bishop_and_pawn_side, attacker = 1 - defender;
    // Turned so that the defender's pawn runs toward row 2.
    const bool flip = defender == BLACK;
    const Square pawn = seen(find_piece(defender, PAWN), flip);
    const Square bishop = seen(find_piece(defender, BISHOP), flip);
    const Square rook = seen(find_piece(attacker, ROOK), flip);
    bool fortress;
    if (pawn == square_named("g6"))
        fortress = bishop == square_named("f7") && rook == square_named("g7");
    else if (pawn == square_named("b6"))
        fortress = bishop == square_named("c7") && rook == square_named("b7");
    else
        return false;
    // The attacker's bishop must not be able to challenge the defending one.
    const bool opposite_bishops =
        square_colour[find_piece(defender, BISHOP)] != square_colour[find_piece(attacker, BISHOP)];
    return fortress && opposite_bishops;
}

bool king_confined(int32_t colour) {
    if (pawn_material[colour] > 200) return false;
    const Square k = king_square(colour);
    const int32_t enemy = 1 - colour;
    const ConfinedCorner* corner = nullptr;  // the corner the king stands in
    Square next_corner = -1;                 // the corner beside the king
    for (const ConfinedCorner& c : confined_corners) {
        if (k == square_named(c.corner)) corner = &c;
        if (k == square_named(c.edges[0]) || k == square_named(c.edges[1]))
            next_corner = square_named(c.corner);
    }

    for (int step : king_steps) {
        const Square s = k + step;
        if (!on_board(s) || cell_colour(board[s]) == colour || attacked(enemy, s)) continue;
        // s is a flight square.
        if (corner) {
            bool shut = false;
            for (int i = 0; i < 2; i++)
                if (s == square_named(corner->edges[i]))
                    shut = attacked(enemy, square_named(corner->beyond[i][0])) &&
                           attacked(enemy, square_named(corner->beyond[i][1]));
            if (!shut) return false;
        } else if (s != next_corner) {
            return false;
        }
    }
    return true;
}
