#include "driver/engine_turn.h"

#include <cstdio>
#include <string>

#include "driver/book.h"
#include "driver/command_queue.h"
#include "driver/config.h"
#include "driver/game.h"
#include "driver/game_log.h"
#include "driver/search_setup.h"
#include "driver/strength.h"
#include "driver/xboard_output.h"
#include "eval/eval.h"
#include "eval/material.h"
#include "eval/pawn_hash.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/tt.h"

namespace {

// Prints the result line and leaves the game to the GUI.
TurnResult end_game(const char* line, int32_t result) {
    print_line(line);
    game_result = result;
    engine_side = NO_SIDE;
    return TurnResult::game_ended;
}

// The en-passant square counts for repetitions only when a pawn of the side to move
// stands ready to take there (on the board as it is now, which a repeated position shares).
int32_t usable_en_passant(int32_t ep) {
    if (ep < 0) return -1;
    const int32_t pawn = make_cell(side, PAWN);
    const int behind = side == WHITE ? 16 : -16;  // from the target square to the capturer's row
    if (board[ep + behind - 1] == pawn || board[ep + behind + 1] == pawn) return ep;
    return -1;
}

}  // namespace

int repetition_count() {
    if (fifty <= 3) return 0;
    const int32_t ep_now = usable_en_passant(ep_square);
    int count = 0;
    for (int i = game_ply - 2; i >= game_ply - fifty && i >= 0; i -= 2) {
        if (key_history[i] != hash_key) continue;
        const UndoRecord& then = undo_stack[i];  // the state of position i before its move
        if (then.castle_before != castle_rights || usable_en_passant(then.ep_before) != ep_now)
            continue;
        if (++count == 2) break;
    }
    return count;
}

TurnResult engine_turn() {
    record_colour = side;
    if (!limits.analyze_mode) {
        if (repetition_count() >= 2) return end_game("1/2-1/2 {Repetition}", GAME_DRAWN);
        set_move_limits(engine_score);
    } else {
        set_analysis_limits();
        // Nothing left to analyse: the engine waits for the GUI to include a move again.
        if (every_move_excluded()) return TurnResult::read_commands;
    }
    if (game_ply >= max_game_plies) {
        // The game has outgrown the undo stack: leave it to the GUI without a claim.
        print_line("tellusererror Tarkon cannot play a game this long");
        engine_side = NO_SIDE;
        return TurnResult::read_commands;
    }

    iteration_depth = 0;
    engine_score = limits.analyze_mode ? think() : think_for_move();
    // The root moves chosen from were this position's: no later search may inherit them.
    limits.root_choice_count = 0;
    if (in_book)
        learn_score = 0;
    else if (learn_score == 0)
        learn_score = engine_score;

    if (quit_requested) {
        if (log_enabled && game_result >= GAME_RUNNING) write_game_record();
        return TurnResult::quit;
    }
    if (search_interrupted) {
        unmake_to_root();
        gen_root_moves();
        record_figures(game_ply, engine_score, iteration_depth, (tick_count() - search_start) / 10);
        return TurnResult::read_commands;
    }

    // A search cut short by the clock may have no move, or a book move that is not legal
    // here: whenever a legal move exists, one is played.
    unmake_to_root();
    gen_root_moves();
    Move move = best_move();
    if (!is_legal(move)) move = first_legal_move();

    if ((resign_allowed && engine_score < -resign_value) || move == 0) {
        if (move == 0) {
            if (attacked(xside, piece_square[16 * side])) {
                book_learn(false);
                return end_game(
                    engine_side == WHITE ? "0-1 {Tarkon resigns}" : "1-0 {Tarkon resigns}",
                    engine_side == WHITE ? BLACK_WON : WHITE_WON);
            }
            return end_game("1/2-1/2 {Stalemate}", GAME_DRAWN);
        }
        if (engine_score < 0 && opponent_time > 500) {
            book_learn(false);
            return end_game(engine_side == WHITE ? "0-1 {Tarkon resigns}" : "1-0 {Tarkon resigns}",
                            engine_side == WHITE ? BLACK_WON : WHITE_WON);
        }
    }

    if (draw_offered) {
        draw_offered = false;
        if (engine_score <= draw_value && !in_book)
            return end_game("1/2-1/2 {Draw by agreement}", GAME_DRAWN);
    }

    // Play the move, charge its time to the clock and keep its figures for the record.
    std::fputs("move ", stdout);
    print_move(move);
    print_line("");
    limits.own_time -= (tick_count() - search_start) / 10;
    record_figures(game_ply, engine_score, iteration_depth, (tick_count() - search_start) / 10);
    make_move(move);
    gen_root_moves();

    if (first_legal_move() == 0) {
        if (attacked(xside, piece_square[16 * side])) {
            book_learn(true);
            return end_game(engine_side == WHITE ? "1-0 {Tarkon mates}" : "0-1 {Tarkon mates}",
                            engine_side == WHITE ? WHITE_WON : BLACK_WON);
        }
        return end_game("1/2-1/2 {Stalemate}", GAME_DRAWN);
    }
    if (fifty >= 100) return end_game("1/2-1/2 {Draw by 50 moves rule}", GAME_DRAWN);
    if (repetition_count() >= 2) return end_game("1/2-1/2 {Repetition}", GAME_DRAWN);
    if (evaluate(-mate_score, mate_score) == 0 && !in_book && pawn_material[WHITE] == 0 &&
        pawn_material[BLACK] == 0 && material[WHITE] + material[BLACK] <= bishop_material)
        return end_game("1/2-1/2 {Insufficient material}", GAME_DRAWN);

    // A run of level scores: offer a draw.
    if (!in_book && draw_value - draw_margin < engine_score &&
        engine_score < draw_value + draw_margin) {
        if (++draw_offer_count > draw_moves) {
            print_line("offer draw");
            draw_offer_count = 0;
        }
    } else {
        draw_offer_count = 0;
    }

    clear_pawn_hash();
    if (limits.own_time < 500)
        clear_tt();
    else
        tt_age();

    // Commands queued during the search are answered first, so no pondering then.
    // A limited level thinks only on its own time: pondering would make it stronger.
    if (xside == engine_side && !never_ponder && ponder_enabled && game_ply >= 10 &&
        pending_count == 0 && !strength_limited()) {
        limits.pondering = true;
        engine_score = think();
        limits.pondering = false;
        search_interrupted = false;
        unmake_to_root();
        gen_root_moves();
    }
    return TurnResult::read_commands;
}
