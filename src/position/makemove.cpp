#include "position/makemove.h"

#include "position/move.h"
#include "position/position_check.h"
#include "position/zobrist.h"

namespace {

// Moves a piece between two squares, keeping its slot; keys are the caller's business.
inline void shift_piece(Square from, Square to) {
    board[to] = board[from];
    board[from] = EMPTY_CELL;
    int32_t slot = slot_of[from];
    slot_of[to] = slot;
    slot_of[from] = -1;
    piece_square[slot] = to;
}

inline int king_slot(int32_t colour) { return 16 * colour; }

// For every difference target - attacker between two squares: the piece kinds that
// attack along it (bit 1 << type for pieces, two bits of their own for the pawns of each
// colour) and the unit step of that line.
constexpr uint8_t white_pawn_bit = 1 << 6, black_pawn_bit = 1 << 7;
constexpr int attack_offset = 191;

struct AttackLines {
    uint8_t kinds[2 * attack_offset + 1];
    int8_t step[2 * attack_offset + 1];
};

constexpr AttackLines build_attack_lines() {
    AttackLines lines{};
    constexpr int directions[8] = {-17, -16, -15, -1, 1, 15, 16, 17};
    for (int d : directions) {
        const bool diagonal = d == -17 || d == -15 || d == 15 || d == 17;
        for (int distance = 1; distance <= 7; distance++) {
            const int i = d * distance + attack_offset;
            lines.kinds[i] |= uint8_t(1 << QUEEN | 1 << (diagonal ? BISHOP : ROOK));
            lines.step[i] = int8_t(d);
        }
        lines.kinds[d + attack_offset] |= uint8_t(1 << KING);
    }
    // White pawns take towards rank 8 (lower squares), Black pawns towards rank 1.
    lines.kinds[-15 + attack_offset] |= white_pawn_bit;
    lines.kinds[-17 + attack_offset] |= white_pawn_bit;
    lines.kinds[15 + attack_offset] |= black_pawn_bit;
    lines.kinds[17 + attack_offset] |= black_pawn_bit;
    for (int d : {-33, -31, -18, -14, 14, 18, 31, 33})
        lines.kinds[d + attack_offset] |= uint8_t(1 << KNIGHT);
    return lines;
}

constexpr AttackLines attack_lines = build_attack_lines();

// Does a slider of the attacker reach the king along the line through the emptied square?
// Asked after a move, of a king that was not attacked before it.
inline bool line_opened(int32_t attacker, Square king, Square emptied) {
    const int delta = emptied - king + attack_offset;
    const uint8_t kinds = attack_lines.kinds[delta];
    if (!(kinds & (1 << QUEEN))) return false;
    const int step = attack_lines.step[delta];
    Square t = king + step;
    while (board[t] == EMPTY_CELL) t += step;
    const int32_t cell = board[t];
    if (cell_colour(cell) != attacker) return false;
    // Pawns, knights and the king attack the same squares whatever the move emptied.
    const uint8_t sliders = kinds & (1 << BISHOP | 1 << ROOK | 1 << QUEEN);
    return (sliders & (1 << cell_type(cell))) != 0;
}

// Whether the opponent's last move checks the side to move, whose king was safe before it:
// the moved piece itself, or a slider behind a square the move emptied.
bool last_move_checks(Square king) {
    const Move move = undo_stack[game_ply - 1].move;
    const uint32_t flags = move_flags(move);
    if (flags & FLAG_NULL) return false;  // a pass leaves the board as it was
    if (flags & FLAG_CASTLE) return attacked(xside, king);
    const Square from = move_from(move), to = move_to(move);
    const int32_t type = cell_type(board[to]);
    const int delta = king - to + attack_offset;
    const uint8_t kinds = attack_lines.kinds[delta];
    if (type == PAWN) {
        if (kinds & (xside == WHITE ? white_pawn_bit : black_pawn_bit)) return true;
    } else if (kinds & (1 << type)) {
        if (type == KNIGHT || type == KING) return true;
        const int step = attack_lines.step[delta];
        Square t = to + step;
        while (t != king && board[t] == EMPTY_CELL) t += step;
        if (t == king) return true;
    }
    if (line_opened(xside, king, from)) return true;
    return (flags & FLAG_EP) && line_opened(xside, king, side == WHITE ? to - 16 : to + 16);
}

// Steps the makes share, forced inline: make_move and the null move are the search's
// hottest code, and out of line they would cost it calls.
// The undo record of the move about to be made, holding what the move will change.
[[gnu::always_inline]] inline UndoRecord& open_record(Move move, int32_t captured_type) {
    UndoRecord& record = undo_stack[game_ply];
    record.move = move;
    record.captured_type = uint8_t(captured_type);
    record.castle_before = uint16_t(castle_rights);
    record.ep_before = ep_square;
    record.fifty_before = fifty;
    record.pawn_only = material[WHITE] + material[BLACK] == 0;
    return record;
}

// The pieces have moved: the other side is to move, and the new ply keeps its keys.
[[gnu::always_inline]] inline void hand_over() {
    ply++;
    game_ply++;
    hash_key ^= side_key;
    key_history[game_ply] = hash_key;
    pawn_key_history[game_ply] = pawn_key;
    xside = side;
    side ^= 1;
    check_state[game_ply] = CHECK_UNKNOWN;
}

// Castling by the general rule: every square the king stands on, crosses or lands on must be
// safe, and the king's and rook's paths clear but for the two of them, which generation has
// seen to. King and rook leave their squares before either arrives, as they may swap.
// Called with the mover not in check; plays the move like make_move or refuses it. Kept
// out of line so that the standard game's make_move stays as lean as it was.
[[gnu::noinline]] bool make_castle_960(Move move) {
    const Square king_from = move_from(move), king_to = move_to(move);
    const int right = castle_right_of(king_to);
    const Square rook_from = castle_rook[right], rook_to = castle_rook_target[right];
    const int step = king_to > king_from ? 1 : -1;
    for (Square s = king_from; s != king_to;) {
        s += step;
        if (attacked(xside, s)) return false;
    }

    open_record(move, EMPTY).captured_slot = 0;
    castle_rights &= castle_masks.v[king_from] & castle_masks.v[rook_from];
    ep_square = -1;
    fifty++;

    const int32_t king_slot_now = slot_of[king_from], rook_slot = slot_of[rook_from];
    board[king_from] = board[rook_from] = EMPTY_CELL;
    slot_of[king_from] = slot_of[rook_from] = -1;
    board[king_to] = make_cell(side, KING);
    board[rook_to] = make_cell(side, ROOK);
    slot_of[king_to] = king_slot_now, piece_square[king_slot_now] = king_to;
    slot_of[rook_to] = rook_slot, piece_square[rook_slot] = rook_to;
    hash_key ^= zobrist[side][KING][king_from] ^ zobrist[side][KING][king_to];
    hash_key ^= zobrist[side][ROOK][rook_from] ^ zobrist[side][ROOK][rook_to];

    hand_over();
    // The rook may have uncovered a line to the king's new square.
    if (attacked(side, king_to)) {
        unmake_move();
        return false;
    }
    made_key[game_ply] = hash_key;
#ifdef TARKON_CHECK_POSITION
    check_position("make_move");
#endif
    return true;
}

// Takes back a castling of the general rule; the undo record is already read.
[[gnu::noinline]] void unmake_castle_960(Move move) {
    const Square king_from = move_from(move), king_to = move_to(move);
    const int right = castle_right_of(king_to);
    const Square rook_from = castle_rook[right], rook_to = castle_rook_target[right];
    const int32_t king_slot_now = slot_of[king_to], rook_slot = slot_of[rook_to];
    board[king_to] = board[rook_to] = EMPTY_CELL;
    slot_of[king_to] = slot_of[rook_to] = -1;
    board[king_from] = make_cell(side, KING);
    board[rook_from] = make_cell(side, ROOK);
    slot_of[king_from] = king_slot_now, piece_square[king_slot_now] = king_from;
    slot_of[rook_from] = rook_slot, piece_square[rook_slot] = rook_from;
}

}  // namespace

bool work_out_check() {
    const Square king = piece_square[king_slot(side)];
    // After two legal moves in a row (a pass from a safe king counts as one) the king was
    // safe before the last one, which alone can have given check.
    const bool by_moves = game_ply >= 2 && king >= 0 && made_key[game_ply] == hash_key &&
                          made_key[game_ply - 1] == key_history[game_ply - 1];
    const bool check = by_moves ? last_move_checks(king) : attacked(xside, king);
    check_state[game_ply] = check ? CHECK_YES : CHECK_NO;
    check_state_key[game_ply] = hash_key;
    return check;
}

bool make_move(Move move) {
    if (game_ply >= undo_capacity) return false;
    const Square from = move_from(move), to = move_to(move);
    const uint32_t flags = move_flags(move);

    // Castling: the king may not leave, cross or land on an attacked square (b1 and b8
    // may be attacked), and the rook jumps before anything else moves.
    // Whether the mover starts from check decides below how its king is tested.
    const bool king_moves = cell_type(board[from]) == KING;
    const bool from_check = !king_moves && side_in_check();

    if (flags & FLAG_CASTLE) {
        if (side_in_check()) return false;
        if (castling_960) return make_castle_960(move);
        Square cross, rook_from, rook_to;
        switch (to) {
            case G1:
                cross = F1, rook_from = H1, rook_to = F1;
                break;
            case C1:
                cross = D1, rook_from = A1, rook_to = D1;
                break;
            case G8:
                cross = F8, rook_from = H8, rook_to = F8;
                break;
            default:
                cross = D8, rook_from = A8, rook_to = D8;
                break;
        }
        if (attacked(xside, cross) || attacked(xside, to)) return false;
        shift_piece(rook_from, rook_to);
        hash_key ^= zobrist[side][ROOK][rook_to] ^ zobrist[side][ROOK][rook_from];
    }

    UndoRecord& record = open_record(move, cell_type(board[to]));

    castle_rights &= castle_masks.v[from] & castle_masks.v[to];
    ep_square = (flags & FLAG_DOUBLE) ? (side == WHITE ? to + 16 : to - 16) : -1;
    fifty = (flags & (FLAG_CAPTURE | FLAG_PAWN)) ? 0 : fifty + 1;

    // The mover arrives; a promoting pawn arrives as its new piece.
    const int32_t mover_type = cell_type(board[from]);
    if (flags & FLAG_PROMOTION) {
        const int32_t piece = move_promotion(move);
        board[to] = make_cell(side, piece);
        pawn_material[side] -= piece_value[PAWN];
        material[side] += piece_value[piece];
        hash_key ^= zobrist[side][piece][to];
        promoted[side] += 1;
    } else {
        board[to] = board[from];
        hash_key ^= zobrist[side][mover_type][to];
        if (flags & FLAG_PAWN) pawn_key ^= zobrist[side][PAWN][to];
    }

    // The mover leaves.
    hash_key ^= zobrist[side][mover_type][from];
    if (flags & FLAG_PAWN) pawn_key ^= zobrist[side][PAWN][from];
    board[from] = EMPTY_CELL;

    // The victim goes; en passant takes it from beside the to-square.
    if (flags & FLAG_EP) {
        const Square victim = side == WHITE ? to + 16 : to - 16;
        pawn_material[xside] -= piece_value[PAWN];
        hash_key ^= zobrist[xside][PAWN][victim];
        pawn_key ^= zobrist[xside][PAWN][victim];
        board[victim] = EMPTY_CELL;
        record.captured_slot = uint8_t(slot_of[victim]);
        piece_square[slot_of[victim]] = -1;
        slot_of[victim] = -1;
    } else if (flags & FLAG_CAPTURE) {
        const int32_t victim_type = record.captured_type;
        hash_key ^= zobrist[xside][victim_type][to];
        record.captured_slot = uint8_t(slot_of[to]);
        piece_square[slot_of[to]] = -1;
        if (victim_type == PAWN) {
            pawn_key ^= zobrist[xside][PAWN][to];
            pawn_material[xside] -= piece_value[PAWN];
        } else {
            material[xside] -= piece_value[victim_type];
        }
    }

    const int32_t slot = slot_of[from];
    piece_square[slot] = to;
    slot_of[to] = slot;
    slot_of[from] = -1;

    hand_over();

    // A king that stayed out of check can only be reached through a square the move
    // emptied; a king that moved, or was in check, gets the whole test.
    const Square king = piece_square[king_slot(xside)];
    bool exposed;
    if (king_moves || from_check || king < 0) {
        exposed = attacked(side, king);
    } else {
        exposed = line_opened(side, king, from);
        if (!exposed && (flags & FLAG_EP))
            exposed = line_opened(side, king, xside == WHITE ? to + 16 : to - 16);
    }
    if (exposed) {
        unmake_move();
        return false;
    }
    made_key[game_ply] = hash_key;
#ifdef TARKON_CHECK_POSITION
    check_position("make_move");
#endif
    return true;
}

void unmake_move() {
    xside = side;
    side ^= 1;
    ply--;
    game_ply--;
    const UndoRecord& record = undo_stack[game_ply];
    castle_rights = record.castle_before;
    ep_square = record.ep_before;
    fifty = record.fifty_before;
    hash_key = key_history[game_ply];
    pawn_key = pawn_key_history[game_ply];

    const Move move = record.move;
    const uint32_t flags = move_flags(move);
#ifdef TARKON_CHECK_POSITION
    // Every way out of unmake_move passes this object's destructor.
    struct after_unmake {
        ~after_unmake() { check_position("unmake_move"); }
    } check;
#endif
    if (flags & (FLAG_NULL | FLAG_CASTLE)) {
        if (flags & FLAG_NULL) return;
        if (castling_960) {
            unmake_castle_960(move);
            return;
        }
    }
    const Square from = move_from(move), to = move_to(move);

    if (flags & FLAG_PROMOTION) {
        board[from] = make_cell(side, PAWN);
        pawn_material[side] += piece_value[PAWN];
        material[side] -= piece_value[cell_type(board[to])];
        promoted[side] -= 1;
    } else {
        board[from] = board[to];
    }
    piece_square[slot_of[to]] = from;
    slot_of[from] = slot_of[to];

    if (record.captured_type != EMPTY) {
        const int32_t victim_type = record.captured_type;
        if (victim_type == PAWN)
            pawn_material[xside] += piece_value[PAWN];
        else
            material[xside] += piece_value[victim_type];
        board[to] = make_cell(xside, victim_type);
        piece_square[record.captured_slot] = to;
        slot_of[to] = record.captured_slot;
        return;
    }

    board[to] = EMPTY_CELL;
    slot_of[to] = -1;
    if (flags & FLAG_CASTLE) {
        switch (to) {
            case G8:
                shift_piece(F8, H8);
                break;
            case C1:
                shift_piece(D1, A1);
                break;
            case G1:
                shift_piece(F1, H1);
                break;
            default:
                shift_piece(D8, A8);
                break;
        }
    } else if (flags & FLAG_EP) {
        const Square victim = side == WHITE ? to + 16 : to - 16;
        pawn_material[xside] += piece_value[PAWN];
        board[victim] = make_cell(xside, PAWN);
        piece_square[record.captured_slot] = victim;
        slot_of[victim] = record.captured_slot;
    }
}

void unmake_to_root() {
    while (ply > 0) unmake_move();
}

bool make_null_move() {
    if (game_ply >= undo_capacity) return false;
    // A side that passes with its king safe leaves it safe, as a legal move would: the
    // check tests after the pass and after the reply can go by the moves.
    const bool passer_safe = !side_in_check();
    UndoRecord& record = undo_stack[game_ply];
    record.move = Move(FLAG_NULL) << 24;
    record.castle_before = uint16_t(castle_rights);
    record.ep_before = ep_square;
    record.fifty_before = fifty;
    list_start[ply + 1] = list_start[ply];
    hand_over();
    made_key[game_ply] = passer_safe ? hash_key : ~hash_key;
    fifty = 0;
    ep_square = -1;
#ifdef TARKON_CHECK_POSITION
    check_position("make_null_move");
#endif
    return true;
}

namespace {

// Whether a piece in the attacker's slots first..last attacks the square: one table look-up
// of the square difference rules out most pieces, and only a slider on a matching line
// walks its ray. Works for squares off the board too.
bool slots_attack(int32_t by, Square s, int first, int last) {
    const uint8_t pawn_bit = by == WHITE ? white_pawn_bit : black_pawn_bit;
    for (int slot = first; slot <= last; slot++) {
        const Square from = piece_square[slot];
        if (from < 0) continue;
        const int delta = s - from + attack_offset;
        const uint8_t kinds = attack_lines.kinds[delta];
        if (!kinds) continue;
        const int32_t type = cell_type(board[from]);
        if (!(kinds & (type == PAWN ? pawn_bit : uint8_t(1 << type)))) continue;
        if (type == BISHOP || type == ROOK || type == QUEEN) {
            const int step = attack_lines.step[delta];
            Square t = from + step;
            while (t != s && board[t] == EMPTY_CELL) t += step;
            if (t != s) continue;
        }
        return true;
    }
    return false;
}

}  // namespace

bool attacked(int32_t by, Square s) {
    const int king_slot = 16 * by;
    if (s < A8 || s > H1) return slots_attack(by, s, king_slot, king_slot + 15);
    // Pawns from the two squares they would take from; the king, knights and sliders from
    // the piece list, whose pawn slots hold pieces only after a promotion.
    if (by == WHITE) {
        if (board[s + 15] == make_cell(WHITE, PAWN) || board[s + 17] == make_cell(WHITE, PAWN))
            return true;
    } else {
        if (board[s - 17] == make_cell(BLACK, PAWN) || board[s - 15] == make_cell(BLACK, PAWN))
            return true;
    }
    return slots_attack(by, s, king_slot, king_slot + (promoted[by] ? 15 : 7));
}
