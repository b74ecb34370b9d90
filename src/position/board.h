// position/board.h: the one position of the process and everything derived from it.
//
// Squares index a 12 x 16 mailbox: Square = 16 * (10 - rank) + file, file a = 1, so
// a8 = 33, h8 = 40, a1 = 145, h1 = 152. Rank 8 lies at the low end: White's pawns step
// -16, Black's +16. Two border rows above and below and the columns 0 and 9..15 are
// off the board, so a knight jump from any real square lands inside the array.
#pragma once
#include <cstdint>

#include "position/tables.h"

using Square = int;
using Move = uint32_t;
using Score = int32_t;

// Piece types (low half of a cell) and colours (high half).
enum : int32_t {
    PAWN = 0,
    KNIGHT = 1,
    BISHOP = 2,
    ROOK = 3,
    QUEEN = 4,
    KING = 5,
    EMPTY = 6,
    OFFBOARD = 7
};
enum : int32_t { WHITE = 0, BLACK = 1 };

constexpr int32_t make_cell(int32_t colour, int32_t type) { return (colour << 16) | type; }
constexpr int32_t cell_type(int32_t cell) { return cell & 0xFFFF; }
constexpr int32_t cell_colour(int32_t cell) { return cell >> 16; }
constexpr int32_t EMPTY_CELL = make_cell(EMPTY, EMPTY);           // 0x00060006
constexpr int32_t OFFBOARD_CELL = make_cell(OFFBOARD, OFFBOARD);  // 0x00070007

// The cells by their letters in a FEN line, for constant boards drawn rank 8 first
// (`using namespace piece_cells;` where such a table is written).
namespace piece_cells {
constexpr int32_t P = make_cell(WHITE, PAWN), N = make_cell(WHITE, KNIGHT),
                  B = make_cell(WHITE, BISHOP), R = make_cell(WHITE, ROOK),
                  Q = make_cell(WHITE, QUEEN), K = make_cell(WHITE, KING);
constexpr int32_t p = make_cell(BLACK, PAWN), n = make_cell(BLACK, KNIGHT),
                  b = make_cell(BLACK, BISHOP), r = make_cell(BLACK, ROOK),
                  q = make_cell(BLACK, QUEEN), k = make_cell(BLACK, KING);
constexpr int32_t E = EMPTY_CELL, X = OFFBOARD_CELL;
}  // namespace piece_cells

constexpr Square square_of(int file, int rank) { return 16 * (10 - rank) + file; }  // file a = 1
// A square by its name, "e4": for tables and tests that name squares.
constexpr Square square_named(const char* name) {
    return square_of(name[0] - 'a' + 1, name[1] - '0');
}
constexpr int file_of(Square s) { return s % 16; }
constexpr int rank_of(Square s) { return 10 - s / 16; }
constexpr bool on_board(Square s) {
    return s >= 0 && s < 192 && s / 16 >= 2 && s / 16 <= 9 && s % 16 >= 1 && s % 16 <= 8;
}
// The endgame code's numbering: a1 = 0, h1 = 7, a8 = 56, h8 = 63.
constexpr int sq64(Square s) { return (s % 16) - 8 * (s / 16) + 71; }

// Row r <-> row 11 - r on the same file: a7 <-> a2, e8 <-> e1.
constexpr CellTable build_mirror_square() {
    CellTable t{};
    for (int s = 0; s < 192; s++) t.v[s] = on_board(s) ? 16 * (11 - s / 16) + s % 16 : s;
    return t;
}
inline constexpr CellTable mirror_square_cells = build_mirror_square();
inline constexpr const int32_t (&mirror_square)[192] = mirror_square_cells.v;

// File f <-> file 9 - f on the same row: a2 <-> h2, d5 <-> e5.
constexpr Square reflect_file(Square s) { return s + 9 - 2 * (s % 16); }

// The squares the castling and pawn rules name.
constexpr Square A8 = square_named("a8"), B8 = square_named("b8"), C8 = square_named("c8"),
                 D8 = square_named("d8"), E8 = square_named("e8"), F8 = square_named("f8"),
                 G8 = square_named("g8"), H8 = square_named("h8");
constexpr Square H7 = square_named("h7"), A2 = square_named("a2");
constexpr Square A1 = square_named("a1"), B1 = square_named("b1"), C1 = square_named("c1"),
                 D1 = square_named("d1"), E1 = square_named("e1"), F1 = square_named("f1"),
                 G1 = square_named("g1"), H1 = square_named("h1");

// Castling rights, one bit each in castle_rights.
enum : int32_t {
    WHITE_SHORT = 1,
    WHITE_LONG = 2,
    BLACK_SHORT = 4,
    BLACK_LONG = 8,
    ALL_CASTLING = 15,
};

constexpr int32_t piece_value[7] = {100, 322, 335, 532, 987, 0, 0};
constexpr char piece_letters[] = "PNBRQK";
constexpr uint32_t side_key = 0xFDB97531u;

// Capacities. The search never goes past max_ply plies below the root; a game may run
// to max_game_plies half-moves, and the undo stack keeps room for a full search on top.
constexpr int max_ply = 70;
constexpr int max_game_plies = 4000;
constexpr int undo_capacity = max_game_plies + max_ply + 2;
// No position has more than 15 * 27 + 8 + 2 + 2 pseudo-legal moves (every non-king
// piece a centralised queen, plus king steps, castling and en passant).
constexpr int max_moves_per_ply = 512;
constexpr int move_stack_capacity = (max_ply + 1) * max_moves_per_ply;

struct UndoRecord {
    Move move;              // the move made; for a null move only the flag byte is set
    uint8_t captured_type;  // type found on the to-square (EMPTY for quiet and en passant)
    uint8_t captured_slot;  // slot of the captured piece
    uint16_t castle_before;
    int32_t ep_before;
    int32_t fifty_before;
    int32_t move_score;  // the engine's figures for its own moves, kept for the game record
    int32_t move_depth;
    int32_t move_time;
    uint8_t pawn_only;  // both sides had no pieces but king and pawns before the move
};

struct MoveEntry {
    Move move;
    int32_t score;  // ordering score given by the generator
};

extern int32_t board[192];        // one cell per Square
extern int32_t piece_square[32];  // Square of each slot, -1 when the slot is empty
extern int32_t slot_of[192];      // slot of the piece on each Square, -1 where none
extern int32_t side, xside;       // side to move and the other side
extern int32_t castle_rights;     // WHITE_SHORT | WHITE_LONG | BLACK_SHORT | BLACK_LONG
extern int32_t ep_square;         // square a pawn skipped on the last move, or -1
extern int32_t fifty;             // half-moves since the last capture or pawn move
extern int32_t ply;               // moves made since the search root
extern int32_t game_ply;          // moves on the undo stack since the position was set up
extern int32_t material[2];       // non-pawn material per side
extern int32_t pawn_material[2];  // 100 per pawn per side
extern int32_t promoted[2];       // non-zero while a piece other than a pawn sits in a pawn slot
extern uint32_t hash_key;         // whole position, side to move included
extern uint32_t pawn_key;         // pawns alone
extern uint32_t key_history[undo_capacity + 1];       // hash_key after game_ply moves
extern uint32_t pawn_key_history[undo_capacity + 1];  // pawn_key after game_ply moves
extern UndoRecord undo_stack[undo_capacity];          // indexed by game_ply before the move
extern MoveEntry move_stack[move_stack_capacity];     // the move lists of all plies
extern int32_t list_start[max_ply + 1];               // first entry of each ply's list
extern int32_t list_end[max_ply + 1];                 // one past the last entry
extern uint8_t mdist[192][192];                       // Manhattan distance between cells
extern uint8_t kdist[192][192];                       // king distance between cells

// Castling. Each right belongs to a rook, whose home square castle_rook holds; the king
// castles from wherever it stands (its rights go when it moves) to g1 or c1 (g8 or c8),
// the rook to f1 or d1 (f8 or d8). In the standard game the rooks start in the corners and
// the king on e1 or e8; in Chess960 they start on other files, and castling_960 says that
// such a layout is in play, so the general rule runs instead of the fixed squares.
// A right's index is its bit number in castle_rights.
constexpr int castle_right_count = 4;
constexpr Square castle_king_target[castle_right_count] = {G1, C1, G8, C8};
constexpr Square castle_rook_target[castle_right_count] = {F1, D1, F8, D8};
constexpr Square standard_castle_rook[castle_right_count] = {H1, A1, H8, A8};
constexpr Square standard_king_home[2] = {E1, E8};
// The right a castling move uses, from its to-square (g1, c1, g8 or c8).
constexpr int castle_right_of(Square king_target) {
    return (king_target == C1 || king_target == C8) + 2 * (king_target == G8 || king_target == C8);
}

// The standard game's masks: every move does castle_rights &= castle_mask[from] &
// castle_mask[to], so moving or capturing on a king or rook home square drops the
// matching rights.
// clang-format off
inline constexpr int32_t castle_mask_64[64] = {
    7,  15, 15, 15, 3,  15, 15, 11,  // 8
    15, 15, 15, 15, 15, 15, 15, 15,  // 7
    15, 15, 15, 15, 15, 15, 15, 15,  // 6
    15, 15, 15, 15, 15, 15, 15, 15,  // 5
    15, 15, 15, 15, 15, 15, 15, 15,  // 4
    15, 15, 15, 15, 15, 15, 15, 15,  // 3
    15, 15, 15, 15, 15, 15, 15, 15,  // 2
    13, 15, 15, 15, 12, 15, 15, 14,  // 1
};
// clang-format on
inline constexpr CellTable standard_castle_masks = expand_64(castle_mask_64, 15);

extern Square castle_rook[castle_right_count];  // home square of each right's rook
extern CellTable castle_masks;  // the masks of the position's layout (the standard ones unless
                                // a Chess960 layout is set up)
extern bool castling_960;       // some right's king or rook started off its standard square
extern bool chess960;           // the game is Chess960: castling rights of any layout are read

// Whether the side to move is in check, per game_ply, worked out when first asked: every
// move and set-up forgets it, and the key it was worked out for must match.
enum : uint8_t { CHECK_UNKNOWN = 0, CHECK_NO = 1, CHECK_YES = 2 };
extern uint8_t check_state[undo_capacity + 1];
extern uint32_t check_state_key[undo_capacity + 1];  // hash_key the state belongs to
// hash_key after a legal move, or after a pass from a safe king
extern uint32_t made_key[undo_capacity + 1];

// The cell on the square of that file (a = 1) and rank.
inline int32_t cell_at(int file, int rank) { return board[square_of(file, rank)]; }

// Fills mdist and kdist; called once before anything else.
void init_distance_tables();
// Keys computed from the piece lists, not incrementally.
uint32_t compute_hash_key();
uint32_t compute_pawn_key();
// Computes both keys and makes them the keys of the position at game_ply 0.
void store_root_keys();
// Sets up a position drawn as two tables, rank 8 first: the cells (piece_cells letters) and
// the slot of each piece (-1 on empty squares). The piece lists and the material follow
// from them; no move has been made, no en-passant square is set.
void set_up_position(const int32_t (&cells_64)[64], const int32_t (&slots_64)[64],
                     int32_t side_to_move, int32_t castling);
// The game's initial position, with no moves made.
void set_start_position();
// Forgets every undo record, the engine's figures of a finished game included.
void clear_undo_stack();
// An empty board with its keys and the standard castling layout; leaves slot_of, side and
// castle_rights to the caller.
void clear_board();
// Rebuilds slot_of from piece_square.
void rebuild_slot_of();
// Makes the rooks given the homes of the rights and works out the masks and castling_960
// from them and the kings of the sides holding rights. The standard rooks with the kings on
// e1 and e8, or no rights at all, give the standard game's masks.
void set_castling_layout(const Square (&rooks)[castle_right_count]);

// The position at game_ply 0 of a set-up, kept to put back a set-up that went wrong.
struct PositionSnapshot {
    int32_t board[192], piece_square[32], slot_of[192];
    int32_t side, castle_rights, ep_square, fifty, ply, game_ply;
    int32_t material[2], pawn_material[2], promoted[2];
    uint32_t hash_key, pawn_key, key0, pawn_key0;
    Square castle_rook[castle_right_count];
    CellTable castle_masks;
    int32_t castling_960;  // a whole word, so that the record has no padding to compare
};
void save_position(PositionSnapshot& snapshot);
void restore_position(const PositionSnapshot& snapshot);
