// eval/endgame.h: knowledge of special endings that the general terms misjudge:
// evaluators that score a whole position, draw tests, and the rook-and-knight-against-rook
// table. evaluate() recognises each ending by its exact material and calls in here.
#pragma once
#include <cstdint>

#include "position/board.h"
#include "position/tables.h"

// One record of the rook-and-knight-against-rook table.
struct KrnkrRecord {
    int32_t key;    // defending king, attacking king, knight, attacking rook, defending
                    // rook (6 bits each from bit 25 down to bit 1), bit 0 defender to move
    uint8_t value;  // even distance of the win, 4..70: larger is longer
    uint8_t zero[3];
};
static_assert(sizeof(KrnkrRecord) == 8);

extern const KrnkrRecord* krnkr_table;  // sorted by key
extern int32_t krnkr_count;             // records in the table

// The table's key of a position: the five squares turned so that the defending king
// stands in the triangle a1-d1-d4 (and, with that king on the diagonal, the first other
// piece off it lies below it), packed as KrnkrRecord describes.
int32_t krnkr_key(Square defending_king, Square attacking_king, Square knight,
                  Square attacking_rook, Square defending_rook, bool defender_to_move);

// Evaluators: whole scores in centipawns.
Score probe_krnkr(bool white_has_rook_and_knight);  // side to move's view; 0 when unknown
Score eval_kbnk(Square bishop, Square knight, Square defending_king, Square attacking_king);
Score eval_krkb(bool white_has_rook);
Score eval_krkn(bool white_has_rook);
Score eval_bare_king();
Score eval_krpkr();
Score eval_knp_kp(bool white_has_knight);
Score eval_kbpkb(bool white_has_pawn);  // White's view

// Draw tests: true when the position is a known draw.
bool draw_knpk(bool white_has_knight);
bool draw_bishop_pawns(int mode, bool white_is_bishop_side);
bool draw_queen_pawn(bool white_has_queen);
bool draw_rook_pawn(bool white_has_rook);
bool draw_bishop_shelter(bool white_leads);
bool draw_queen_pawns(bool white_leads);
bool draw_rook_pawns(bool white_has_rook);
bool draw_two_bishops(int32_t colour);
bool draw_krb_kbp(int32_t bishop_and_pawn_side);
// True when the side's king, with at most two pawns beside it, has no flight square.
bool king_confined(int32_t colour);
