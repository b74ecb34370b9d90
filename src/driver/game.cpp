#include "driver/game.h"

#include "driver/book.h"
#include "driver/config.h"
#include "driver/strength.h"
#include "eval/pawn_hash.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/tt.h"

int32_t engine_side = BLACK;
Score engine_score = 0;
int32_t record_colour = WHITE;
int32_t game_result = GAME_RUNNING;
std::string opponent_name;
std::string start_fen;
bool ponder_enabled = false;
bool draw_offered = false;
int32_t draw_offer_count = 0;
int32_t moves_per_control = 0;
bool sudden_death = false;
int32_t increment = 0;
int32_t opponent_time = 0;

TimeAllocation allocate_time(Score score) {
    const int32_t moves_played = game_ply / 2;
    // A control of no moves is the whole game: sudden death.
    const bool whole_game = sudden_death || moves_per_control <= 0;
    int32_t moves_left = 0;
    if (!whole_game) {
        moves_left = moves_per_control - moves_played;
        while (moves_left <= 0) moves_left += moves_per_control;
    }
    int64_t budget = int64_t(limits.own_time) - operator_time;
    if (whole_game) {
        if (moves_played < 10 && score > -20) {
            budget /= 50;
            if (score > 180 && budget > 1000) budget = 1000;
        } else if (score < -80) {
            budget /= 25;
        } else if (moves_played < 20 && score > -20) {
            budget /= 40;
        } else {
            budget /= 30;
        }
        if (increment > 0) budget += int64_t(increment) * 100;
    } else if (moves_played < 10 && score > -100) {
        budget /= 60;
    } else {
        budget /= moves_left <= 60 ? moves_left : 60;
    }
    const int32_t factor = !whole_game && moves_left < 3 ? 12 : ics_mode ? 15 : 18;
    return {int32_t(clamp_to_clock_limit(budget * 10)), factor, moves_played, moves_left};
}

bool is_legal(Move move) {
    if (move == 0 || !make_move(move)) return false;
    unmake_move();
    return true;
}

Move first_legal_move() {
    for (int i = list_start[0]; i < list_end[0]; i++)
        if (is_legal(move_stack[i].move)) return move_stack[i].move;
    return 0;
}

void clear_tables() {
    clear_tt();
    clear_pawn_hash();
}

bool set_multi_pv(int64_t lines) {
    if (lines < 1 || lines > max_multi_pv) return false;
    multi_pv = int32_t(lines);
    return true;
}

uint32_t mask_for_bytes(int64_t bytes, int64_t entry_bytes, int32_t min_bits, int32_t max_bits) {
    for (int32_t bits = max_bits; bits > min_bits; bits--)
        if ((int64_t(1) << bits) * entry_bytes <= bytes) return (1u << bits) - 1;
    return (1u << min_bits) - 1;
}

bool size_tables(int64_t megabytes) {
    // The configuration's ranges of both tables (HASH= and PHASH=).
    constexpr int32_t tt_bits_low = 10, tt_bits_high = 26, pawn_bits_low = 7;
    // The size PHASH= gave, as it stood before the first resize.
    static const uint32_t configured_pawn_mask = pawn_hash_mask;
    const int64_t bytes = megabytes << 20;
    int32_t pawn_bits_high = pawn_bits_low;
    while ((1u << pawn_bits_high) - 1 < configured_pawn_mask) pawn_bits_high++;
    const uint32_t pawn_mask =
        mask_for_bytes(bytes / 4, int64_t(sizeof(PawnEntry)), pawn_bits_low, pawn_bits_high);
    const uint32_t tt_mask =
        mask_for_bytes(bytes - (int64_t(pawn_mask) + 1) * int64_t(sizeof(PawnEntry)),
                       int64_t(sizeof(TTEntry)), tt_bits_low, tt_bits_high);
    bool sized = true;
    if (pawn_mask != pawn_hash_mask) sized = resize_pawn_hash(pawn_mask);
    if (sized && tt_mask != hash_mask) sized = resize_tt(tt_mask);
    clear_tables();
    return sized;
}

void set_chess960(bool on, int32_t castling_form) {
    chess960 = on;
    castling_text = on ? castling_form : CASTLING_AS_KING_MOVE;
    if (on) in_book = false;
}

void start_game(bool keep_tables) {
    set_start_position();
    start_fen.clear();
    if (!keep_tables) {
        clear_undo_stack();
        clear_tables();
    }
    draw_offered = false;
    draw_offer_count = 0;
    open_book();
    if (chess960) in_book = false;
    new_strength_game();
    gen_root_moves();
}

bool set_up_position(const std::string& line) {
    if (!load_position(line)) return false;
    start_fen = position_fen(false);
    clear_tables();
    gen_root_moves();
    return true;
}

namespace {

Move find_coordinate_move(const std::string& text) {
    if (text.size() < 4) return 0;
    const Square from = square_of(text[0] - 'a' + 1, text[1] - '0');
    const Square to = square_of(text[2] - 'a' + 1, text[3] - '0');
    for (int i = list_start[0]; i < list_end[0]; i++) {
        const Move move = move_stack[i].move;
        if (move_from(move) != from || move_to(move) != to) continue;
        if (move_flags(move) & FLAG_PROMOTION) {
            const char letter = text.size() > 4 ? upper_case(text.substr(4, 1))[0] : '\0';
            if (letter != piece_letters[move_promotion(move)]) continue;
        }
        return move;
    }
    return 0;
}

}  // namespace

Move find_root_move(const std::string& text) {
    const Move found = find_coordinate_move(text);
    if (found || castling_text == CASTLING_AS_KING_MOVE) return found;
    // Chess960 castling in any of its forms, where no other move has the same text.
    for (int i = list_start[0]; i < list_end[0]; i++)
        if (names_castling(move_stack[i].move, text)) return move_stack[i].move;
    return 0;
}

bool play_move(Move move) {
    if (!make_move(move)) return false;
    // The move is no choice of the engine's: no score. A search of the engine's that it
    // interrupted keeps its depth and time there.
    const UndoRecord& record = undo_stack[game_ply - 1];
    record_figures(game_ply - 1, 0, record.move_depth, record.move_time);
    return true;
}

void take_back_move() {
    const int32_t mover = cell_colour(board[move_to(undo_stack[game_ply - 1].move)]);
    side = 1 - mover;
    xside = mover;
    unmake_move();
}

void record_figures(int32_t at_ply, Score score, int32_t depth, int32_t centiseconds) {
    UndoRecord& record = undo_stack[at_ply];
    record.move_score = score;
    record.move_depth = depth;
    record.move_time = centiseconds;
}
