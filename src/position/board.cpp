#include "position/board.h"

#include <cstdlib>

#include "position/tables.h"
#include "position/zobrist.h"

int32_t board[192];
int32_t piece_square[32];
int32_t slot_of[192];
int32_t side, xside;
int32_t castle_rights;
Square castle_rook[castle_right_count] = {H1, A1, H8, A8};
CellTable castle_masks = standard_castle_masks;
bool castling_960 = false;
bool chess960 = false;
int32_t ep_square;
int32_t fifty;
int32_t ply;
int32_t game_ply;
int32_t material[2];
int32_t pawn_material[2];
int32_t promoted[2];
uint32_t hash_key;
uint32_t pawn_key;
uint32_t key_history[undo_capacity + 1];
uint32_t pawn_key_history[undo_capacity + 1];
UndoRecord undo_stack[undo_capacity];
MoveEntry move_stack[move_stack_capacity];
int32_t list_start[max_ply + 1];
int32_t list_end[max_ply + 1];
uint8_t mdist[192][192];
uint8_t kdist[192][192];
uint8_t check_state[undo_capacity + 1];
uint32_t check_state_key[undo_capacity + 1];
uint32_t made_key[undo_capacity + 1];

namespace {

using namespace piece_cells;

// clang-format off
constexpr int32_t start_cells_64[64] = {
    r, n, b, q, k, b, n, r,  // 8
    p, p, p, p, p, p, p, p,  // 7
    E, E, E, E, E, E, E, E,  // 6
    E, E, E, E, E, E, E, E,  // 5
    E, E, E, E, E, E, E, E,  // 4
    E, E, E, E, E, E, E, E,  // 3
    P, P, P, P, P, P, P, P,  // 2
    R, N, B, Q, K, B, N, R,  // 1
};
// clang-format on

// Slots: 0 king, 1 queen, 2 queen's rook, 3 king's rook, 4 queen's knight,
// 5 king's knight, 6 queen's bishop, 7 king's bishop, 8..15 pawns a..h; Black + 16.
// clang-format off
constexpr int32_t start_slots_64[64] = {
    18, 20, 22, 17, 16, 23, 21, 19,  // 8
    24, 25, 26, 27, 28, 29, 30, 31,  // 7
    -1, -1, -1, -1, -1, -1, -1, -1,  // 6
    -1, -1, -1, -1, -1, -1, -1, -1,  // 5
    -1, -1, -1, -1, -1, -1, -1, -1,  // 4
    -1, -1, -1, -1, -1, -1, -1, -1,  // 3
    8,  9,  10, 11, 12, 13, 14, 15,  // 2
    2,  4,  6,  1,  0,  7,  5,  3,   // 1
};
// clang-format on

}  // namespace

void init_distance_tables() {
    for (int i = 0; i < 192; i++)
        for (int j = 0; j < 192; j++) {
            int a = std::abs(i % 16 - j % 16);
            int b = std::abs(i / 16 - j / 16);
            mdist[i][j] = uint8_t(a + b);
            kdist[i][j] = uint8_t(a > b ? a : b);
        }
}

uint32_t compute_hash_key() {
    uint32_t key = 0;
    for (int slot = 0; slot < 32; slot++) {
        Square s = piece_square[slot];
        if (s < 0) continue;
        key ^= zobrist[cell_colour(board[s])][cell_type(board[s])][s];
    }
    return side == BLACK ? key ^ side_key : key;
}

uint32_t compute_pawn_key() {
    uint32_t key = 0;
    for (int colour = 0; colour < 2; colour++)
        for (int slot = 16 * colour + 8; slot < 16 * colour + 16; slot++) {
            Square s = piece_square[slot];
            // A promoted piece keeps its pawn slot but is no pawn.
            if (s >= 0 && board[s] == make_cell(colour, PAWN)) key ^= zobrist[colour][PAWN][s];
        }
    return key;
}

void store_root_keys() {
    hash_key = key_history[0] = compute_hash_key();
    pawn_key = pawn_key_history[0] = compute_pawn_key();
    check_state[0] = CHECK_UNKNOWN;
}

void clear_undo_stack() {
    for (UndoRecord& record : undo_stack) record = UndoRecord{};
}

void set_up_position(const int32_t (&cells_64)[64], const int32_t (&slots_64)[64],
                     int32_t side_to_move, int32_t castling) {
    for (int slot = 0; slot < 32; slot++) piece_square[slot] = -1;
    for (int colour = 0; colour < 2; colour++)
        material[colour] = pawn_material[colour] = promoted[colour] = 0;
    for (Square s = 0; s < 192; s++) {
        board[s] = OFFBOARD_CELL;
        slot_of[s] = -1;
    }
    for (int i = 0; i < 64; i++) {
        const Square s = cell_of_listing(i);
        board[s] = cells_64[i];
        slot_of[s] = slots_64[i];
        if (slots_64[i] < 0) continue;
        piece_square[slots_64[i]] = s;
        const int32_t colour = cell_colour(cells_64[i]), type = cell_type(cells_64[i]);
        if (type == PAWN)
            pawn_material[colour] += piece_value[PAWN];
        else
            material[colour] += piece_value[type];
        if (type != PAWN && slots_64[i] % 16 >= 8) promoted[colour] = 1;
    }
    side = side_to_move;
    xside = 1 - side_to_move;
    castle_rights = castling;
    set_castling_layout(standard_castle_rook);
    ep_square = -1;
    ply = 0;
    list_start[0] = 0;
    game_ply = 0;
    fifty = 0;
    store_root_keys();
}

void set_start_position() { set_up_position(start_cells_64, start_slots_64, WHITE, ALL_CASTLING); }

void clear_board() {
    for (int s = 0; s < 192; s++) board[s] = on_board(s) ? EMPTY_CELL : OFFBOARD_CELL;
    for (int colour = 0; colour < 2; colour++) {
        material[colour] = pawn_material[colour] = promoted[colour] = 0;
    }
    for (int slot = 0; slot < 32; slot++) piece_square[slot] = -1;
    for (int r = 0; r < castle_right_count; r++) castle_rook[r] = standard_castle_rook[r];
    castle_masks = standard_castle_masks;
    castling_960 = false;
    fifty = 0;
    ep_square = -1;
    ply = 0;
    game_ply = 0;
    store_root_keys();
}

void rebuild_slot_of() {
    for (int s = 0; s < 192; s++) slot_of[s] = -1;
    for (int slot = 0; slot < 32; slot++)
        if (piece_square[slot] >= 0) slot_of[piece_square[slot]] = slot;
}

void set_castling_layout(const Square (&rooks)[castle_right_count]) {
    castle_masks = standard_castle_masks;
    castling_960 = false;
    for (int r = 0; r < castle_right_count; r++)
        castle_rook[r] = (castle_rights & (1 << r)) ? rooks[r] : standard_castle_rook[r];
    if (castle_rights == 0) return;
    for (int r = 0; r < castle_right_count; r++) {
        const int32_t colour = r / 2;
        const Square king = piece_square[16 * colour];
        if ((castle_rights & (1 << r)) &&
            (castle_rook[r] != standard_castle_rook[r] || king != standard_king_home[colour]))
            castling_960 = true;
    }
    if (!castling_960) return;
    // Moving the king drops both rights of its side, moving or losing a rook its own.
    for (Square s = 0; s < 192; s++) castle_masks.v[s] = 15;
    for (int colour = 0; colour < 2; colour++) {
        const int32_t rights = castle_rights >> (2 * colour) & 3;
        const Square king = rights ? piece_square[16 * colour] : standard_king_home[colour];
        if (king >= 0) castle_masks.v[king] &= ~(3 << (2 * colour));
    }
    for (int r = 0; r < castle_right_count; r++) castle_masks.v[castle_rook[r]] &= ~(1 << r);
}

void save_position(PositionSnapshot& p) {
    for (int s = 0; s < 192; s++) p.board[s] = board[s], p.slot_of[s] = slot_of[s];
    for (int i = 0; i < 32; i++) p.piece_square[i] = piece_square[i];
    p.side = side, p.castle_rights = castle_rights, p.ep_square = ep_square, p.fifty = fifty;
    p.ply = ply, p.game_ply = game_ply;
    for (int c = 0; c < 2; c++) {
        p.material[c] = material[c], p.pawn_material[c] = pawn_material[c];
        p.promoted[c] = promoted[c];
    }
    p.hash_key = hash_key, p.pawn_key = pawn_key;
    p.key0 = key_history[0], p.pawn_key0 = pawn_key_history[0];
    for (int r = 0; r < castle_right_count; r++) p.castle_rook[r] = castle_rook[r];
    p.castle_masks = castle_masks;
    p.castling_960 = castling_960;
}

void restore_position(const PositionSnapshot& p) {
    for (int s = 0; s < 192; s++) board[s] = p.board[s], slot_of[s] = p.slot_of[s];
    for (int i = 0; i < 32; i++) piece_square[i] = p.piece_square[i];
    side = p.side, xside = 1 - p.side;
    castle_rights = p.castle_rights, ep_square = p.ep_square, fifty = p.fifty;
    ply = p.ply, game_ply = p.game_ply;
    for (int c = 0; c < 2; c++) {
        material[c] = p.material[c], pawn_material[c] = p.pawn_material[c];
        promoted[c] = p.promoted[c];
    }
    hash_key = p.hash_key, pawn_key = p.pawn_key;
    key_history[0] = p.key0, pawn_key_history[0] = p.pawn_key0;
    for (int r = 0; r < castle_right_count; r++) castle_rook[r] = p.castle_rook[r];
    castle_masks = p.castle_masks;
    castling_960 = p.castling_960 != 0;
    check_state[game_ply] = CHECK_UNKNOWN;
}
