/*
 * Scores a position in centipawns from the side to move's view. evaluate() first sorts the piece
 * material into a draw class, then hands exact-material endings to the endgame and king-and-pawn
 * code, or else sums material, pawn structure, piece-square and king terms. The pawn hash supplies
 * the pawn score and per-file pawn data on a hit. On a miss, scan_pawn_files fills the file data,
 * and piece_and_king_terms computes the pawn terms and stores them. The sum is then adjusted for
 * trading down in the middlegame, or scaled by endgame_scaling in the endgame.
 */
#include "eval/eval.h"

#include <cstdlib>

#include "eval/endgame.h"
#include "eval/kp_endings.h"
#include "eval/material.h"
#include "eval/pawn_files.h"
#include "eval/pawn_hash.h"
#include "eval/terms.h"

// Margin in centipawns for the lazy cut in evaluate(); 0 turns the cut off.
int32_t lazy_margin = 150;

namespace {

// The first slot of the range whose piece is of the type.
Square find_piece(int first, int last, int32_t type) {
    // Walks the slots in order and returns the first match's square, or -1 when the range holds no
    // such piece; empty slots hold a negative square and are skipped.
    for (int slot = first; slot <= last; slot++)
        if (piece_square[slot] >= 0 && cell_type(board[piece_square[slot]]) == type)
            return piece_square[slot];
    return -1;
}

// Material classes: 0 none, 1 drawish, 2 hard to win.
enum { NO_DRAW_CLASS = 0, DRAWISH = 1, HARD_TO_WIN = 2 };

bool in(int32_t value, int32_t a, int32_t b) { return value == a || value == b; }

// Special endings with pawns on the board; true with the score in result when one of
// them decides the position.
bool pawn_ending_knowledge(Score& result) {
    const int32_t mw = material[WHITE], mb = material[BLACK];
    const int32_t pw = pawn_material[WHITE], pb = pawn_material[BLACK];
    // Piece material and pawn material are kept apart; tw and tb are each side's whole total.
    const int32_t tw = mw + pw, tb = mb + pb;
    if (mw == rook_material && mb == rook_material && pw + pb == 100) {
        result = eval_krpkr();
        return true;
    }
    // The tests run in order and the first whose material matches returns. A failed draw test
    // returns false, so evaluate() goes on with the general terms and never tries the later tests
    // here.
    if ((tw == knight_pawn_total && tb == 0) || (tb == knight_pawn_total && tw == 0)) {
        result = 0;
        // mb == 0 tells the draw test that White holds the knight.
        return draw_knpk(mb == 0);
    }
    if ((tw == bishop_pawn_total && tb <= 100) || (tb == bishop_pawn_total && tw <= 100)) {
        result = 0;
        return draw_bishop_pawns(0, mb == 0);
    }
    if ((in(mw, queen_material, queen_knight_material) && pw == 0 && mb == 0 && pb == 100) ||
        (in(mb, queen_material, queen_knight_material) && pb == 0 && mw == 0 && pw == 100)) {
        result = 0;
        return draw_queen_pawn(mw != 0);
    }
    if ((mw == rook_material && pw == 0 && mb == 0 && pb == 100) ||
        (mb == rook_material && pb == 0 && mw == 0 && pw == 100)) {
        result = 0;
        return draw_rook_pawn(mw != 0);
    }
    if ((mw == knight_material && pw == 100 && mb == 0 && pb <= 100) ||
        (mb == knight_material && pb == 100 && mw == 0 && pw <= 100)) {
        result = eval_knp_kp(mw == knight_material);
        // The ending is decided only when eval_knp_kp returns exactly a queen's material in either
        // sign; any other value is dropped.
        return std::abs(result) == queen_material;
    }
    if (pw + pb == 100 && mw == bishop_material && mb == bishop_material) {
        const Score v = eval_kbpkb(pb == 0);
        // eval_kbpkb scores from White's view, so the sign flips when Black is to move.
        result = side == WHITE ? v : -v;
        return true;
    }
    return false;
}

// Scales a won-looking endgame score by what the material can really achieve.
Score endgame_scaling(Score r, int draw_class) {
    // s is the side to move and o its opponent; r is from s's view.
    const int32_t s = side, o = xside;
    const int32_t* m = material;
    const int32_t* p = pawn_material;

    if (m[s] + m[o] <= bishop_material) {
        if (m[o] == 0 && p[o] > p[s] + 200) return r + p[s] - p[o] - 200;
        if (m[s] == 0 && p[s] > p[o] + 200) return r + p[s] - p[o] - 200;
    }
    if (r == 0) return r;
    // leader is the side r favours: r = 300 with Black to move makes Black the leader.
    const int32_t leader = r > 0 ? s : o, trailing = 1 - leader;
    const bool white_leads = leader == WHITE;

    if (m[leader] == bishop_material) {
        if (draw_bishop_pawns(1, white_leads)) return 0;
        if (draw_bishop_shelter(white_leads)) return 0;
    }
    // In a drawish or hard-to-win material class, a leader without pawns is scored as a draw.
    if (draw_class != NO_DRAW_CLASS && p[leader] == 0) return 0;
    // Against a side with no pawns a small lead is doubled: r = 150 becomes 300, while r = 250 is
    // left alone.
    if (p[trailing] == 0 && std::abs(r) < 200) r = 2 * r;
    if (in(m[leader] + p[leader], queen_material, queen_knight_material) && p[trailing] >= 200 &&
        draw_queen_pawns(white_leads))
        return 0;
    // The argument is true when White holds the rook, because then Black has no pieces.
    if (m[leader] == rook_material && p[leader] == 0 && m[trailing] == 0 &&
        draw_rook_pawns(m[BLACK] == 0))
        return 0;

    // A side whose king is boxed in makes little of its material.
    auto lone_piece = [](int32_t value) {
        return value == queen_material || value == rook_material || value == knight_material;
    };
    // A side with a confined king and a lone queen, rook or knight, with under 200 of pawns, keeps
    // a sixteenth of its lead: r = 480 gives 30.
    if (r > 0 && lone_piece(m[s]) && p[s] < 200 && king_confined(s)) return r / 16;
    if (r < 0 && lone_piece(m[o]) && p[o] < 200 && king_confined(o)) return r / 16;
    // Likewise, a lead above a rook against a boxed-in king with a queen or rook falls to an
    // eighth.
    if (r > rook_material && in(m[o], queen_material, rook_material) && king_confined(o))
        return r / 8;
    if (r < -rook_material && in(m[s], queen_material, rook_material) && king_confined(s))
        return r / 8;

    if (p[leader] == 0 && m[leader] == two_bishops_material && draw_two_bishops(leader)) return 0;
    if (m[leader] == rook_bishop_material && p[leader] == 0 && p[trailing] == 100 &&
        m[trailing] == bishop_material && draw_krb_kbp(trailing))
        return 0;
    return r;
}

// Pieces, fixed patterns and kings into w and b, with the pawn terms unless the pawn hash
// already had them; a miss stores the pawn terms it computed.
void piece_and_king_terms(const PawnEntry* hit, int32_t& w, int32_t& b, int32_t white_pawn_sum) {
    int32_t black_pawn_sum = 0;
    // With the pawn terms from the table, the pawn slots count only for promoted pieces.
    const int white_end = hit && promoted[WHITE] == 0 ? 8 : 16;
    const int black_end = hit && promoted[BLACK] == 0 ? 24 : 32;
    for (int slot = 1; slot < white_end; slot++) {
        const Square s = piece_square[slot];
        if (s < 0) continue;
        // Queens and kings have no case here; kings are scored after both loops.
        switch (cell_type(board[s])) {
            case PAWN:
                if (!hit) white_pawn_sum += pawn_term_white(s);
                break;
            case KNIGHT:
                w += knight_pst[s];
                break;
            case BISHOP:
                w += bishop_pst[s];
                break;
            case ROOK:
                w += rook_bonus_white(s);
                break;
        }
    }
    for (int slot = 17; slot < black_end; slot++) {
        const Square s = piece_square[slot];
        if (s < 0) continue;
        switch (cell_type(board[s])) {
            case PAWN:
                if (!hit) black_pawn_sum += pawn_term_black(s);
                break;
            case KNIGHT:
                // Black's pieces read the tables through mirror_square, so one table serves both
                // colours.
                b += knight_pst[mirror_square[s]];
                break;
            case BISHOP:
                b += bishop_pst[mirror_square[s]];
                break;
            case ROOK:
                b += rook_bonus_black(s);
                break;
        }
    }

    if (!endgame_phase) blocked_centre_pawns(w, b);
    trapped_bishops(w, b);
    if (endgame_phase) {
        w += king_endgame_pst[piece_square[0]];
        b += king_endgame_pst[piece_square[16]];
    } else {
        w += king_shelter_white(piece_square[0]);
        b += king_shelter_black(piece_square[16]);
    }
    // On a hit, white_pawn_sum holds the stored White-minus-Black pawn score and black_pawn_sum
    // stays 0, so w - b comes out the same either way.
    w += white_pawn_sum;
    b += black_pawn_sum;

    if (!hit) {
        PawnEntry record{};
        record.key = pawn_key;
        // Only the difference is stored, cut to 16 bits.
        record.score = int16_t(white_pawn_sum - black_pawn_sum);
        // Files 1-8 are interleaved White then Black in files[0..15]; the hit path in evaluate()
        // unpacks the same layout.
        for (int f = 1; f <= 8; f++) {
            record.files[2 * (f - 1)] = pawn_files[f][WHITE];
            record.files[2 * (f - 1) + 1] = pawn_files[f][BLACK];
        }
        pawn_store(record);
    }
}

}  // namespace

Score evaluate(Score alpha, Score beta) {
    const int32_t mw = material[WHITE], mb = material[BLACK];
    const int32_t pw = pawn_material[WHITE], pb = pawn_material[BLACK];
    // Endgame when either side's piece material, pawns excluded, is at most endgame_material.
    endgame_phase = mw <= endgame_material || mb <= endgame_material;

    int draw_class = NO_DRAW_CLASS;
    if (endgame_phase) {
        if (mw == mb) {
            draw_class = DRAWISH;
        } else {
            // ms is the stronger side's piece material and mweak the weaker's.
            const int32_t ms = mw > mb ? mw : mb, mweak = mw > mb ? mb : mw;
            if (ms < rook_material || ms == two_knights_material ||
                (ms == rook_material && mweak != 0))
                draw_class = DRAWISH;
            else if ((ms == knight_bishop_material && mweak >= knight_material) ||
                     (ms == two_bishops_material && mweak >= above_a_knight) ||
                     (mweak >= rook_material && ms - mweak <= bishop_material))
                draw_class = HARD_TO_WIN;
        }
    }

    const PawnEntry* hit = nullptr;
    int32_t white_pawn_sum = 0;  // on a hit, the stored score of both sides' pawns
    int32_t w = 0, b = 0;
    bool lazy = false;

    if (pw + pb == 0) {
        const int32_t ms = mw > mb ? mw : mb, mweak = mw > mb ? mb : mw;
        if (draw_class == DRAWISH) {
            if (ms == rook_material && mweak == bishop_material)
                return eval_krkb(mw == rook_material);
            if (ms == rook_material && mweak == knight_material)
                return eval_krkn(mw == rook_material);
            return 0;
        }
        // A probe result of 0 means the table does not know the position, so evaluation falls
        // through.
        if (draw_class == HARD_TO_WIN && mw + mb == krnkr_material) {
            const Score v = probe_krnkr(mb == rook_material);
            if (v != 0) return v;
        }
        // mb == 0 means White holds both pieces. Otherwise Black does, and the kings' roles swap.
        if (mw + mb == knight_bishop_material) {
            if (mb == 0)
                return eval_kbnk(find_piece(1, 15, BISHOP), find_piece(1, 15, KNIGHT),
                                 piece_square[16], piece_square[0]);
            return -eval_kbnk(find_piece(17, 31, BISHOP), find_piece(17, 31, KNIGHT),
                              piece_square[0], piece_square[16]);
        }
        // Two bishops on squares of one colour cannot mate a bare king.
        if (mw == two_bishops_material && mb == 0 && draw_two_bishops(WHITE)) return 0;
        if (mb == two_bishops_material && mw == 0 && draw_two_bishops(BLACK)) return 0;
        if (mw == 0 || mb == 0) return eval_bare_king();
        // With no pawns the file data is reset rather than scanned; piece_and_king_terms then
        // stores it under pawn_key.
        clear_pawn_files();
    } else {
        if (endgame_phase) {
            Score known;
            if (pawn_ending_knowledge(known)) return known;
        }

        hit = pawn_probe(pawn_key);
        if (hit) {
            for (int f = 1; f <= 8; f++) {
                pawn_files[f][WHITE] = hit->files[2 * (f - 1)];
                pawn_files[f][BLACK] = hit->files[2 * (f - 1) + 1];
            }
            // Border files 0 and 9 are not stored, so they are refilled with fixed values.
            pawn_files[0][WHITE] = pawn_files[9][WHITE] = 2;
            pawn_files[0][BLACK] = pawn_files[9][BLACK] = 9;
            // The cast sign-extends the 16-bit stored score, so a stored -40 comes back as -40.
            white_pawn_sum = int16_t(hit->score & 0xFFFF);
        } else {
            scan_pawn_files();
        }

        if (mw == 0 && mb == 0) {
            // Pawns only: eval_pawns plus the pawn material, from White's view, flipped for Black.
            const Score s = eval_pawns() + pw - pb;
            return side == WHITE ? s : -s;
        }

        // With the pawn score known, a position far outside the window needs no more.
        if (hit && lazy_margin != 0 && !endgame_phase) {
            w = pw + white_pawn_sum;
            b = pb;
            const Score quick = side == WHITE ? w + mw - b - mb : b + mb - w - mw;
            lazy = quick + lazy_margin < alpha || quick - lazy_margin > beta;
        }
    }

    // When lazy, w and b keep the quick values, which already include the pawn score.
    if (!lazy) {
        w = pw;
        b = pb;
        piece_and_king_terms(hit, w, b, white_pawn_sum);
    }

    w += mw;
    b += mb;
    // A piece-material edge above 80 earns 80 more: 330 against 300 earns nothing, 400 against 300
    // does.
    if (mw > mb + 80)
        w += 80;
    else if (mw + 80 < mb)
        b += 80;
    const Score r = side == WHITE ? w - b : b - w;

    if (!endgame_phase) {
        // The side ahead in material is glad to trade pieces down.
        const int32_t tw = mw + pw, tb = mb + pb;
        int32_t d = std::abs(tw - tb);
        if (d <= 200) return r;
        const int32_t leader = tw > tb ? WHITE : BLACK;
        const int32_t l = material[leader];
        // Below full_material the gap is rescaled: d = 300 and l = 2200 give 300 * (80 - 40) /
        // 1200 = 10.
        if (l < full_material) d = d * (80 - l / 55) / 1200;
        return leader == side ? r + d : r - d;
    }
    // In the endgame the raw score goes through the draw tests and scaling instead.
    return endgame_scaling(r, draw_class);
}
