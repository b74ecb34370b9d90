// eval/endgame.h: knowledge of special endings that the general terms misjudge:
// evaluators that score a whole position, draw tests, and the rook-and-knight-against-rook
// table. evaluate() recognises each ending by its exact material and calls in here.
#pragma once
#include <cstdint>

#include "eval/krnkr.h"
#include "position/board.h"
#include "position/tables.h"

// Evaluators: whole scores in centipawns.
Score probe_krnkr(bool white_has_rook_and_knight);  // side to move's view; 0 when unknown
// Probe scores beyond it are the table's wins; the rest is a nudge toward the centre.
constexpr Score krnkr_nudge_bound = 1000;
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
