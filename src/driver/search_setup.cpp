#include "driver/search_setup.h"

#include <algorithm>
#include <vector>

#include "driver/game.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/search.h"

int32_t seconds_per_move = 0;
int32_t depth_limit = no_depth_limit;

namespace {

// A fixed time per move is a limit the GUI enforces: the move must be on its way before
// the time is up, so the search ends this much earlier (the move's printing, the pipe and a
// busy machine's scheduling).
constexpr int32_t fixed_time_margin_ms = 100;

std::vector<Move> excluded;      // root moves the searches of the position may not choose
uint32_t excluded_key = 0;       // the position they were excluded in
int32_t excluded_game_ply = -1;  // and its place in the game

// The legal root moves of the position.
std::vector<Move> legal_root_moves() {
    gen_root_moves();
    std::vector<Move> moves;
    for (int i = list_start[0]; i < list_end[0]; i++)
        if (is_legal(move_stack[i].move)) moves.push_back(move_stack[i].move);
    return moves;
}

bool is_excluded(Move move) {
    return std::find(excluded.begin(), excluded.end(), move) != excluded.end();
}

// The exclusions from now on belong to the position on the board.
void claim_position() {
    forget_stale_exclusions();
    excluded_key = hash_key;
    excluded_game_ply = game_ply;
}

// limits.root_choices: the legal root moves not excluded, or none (all) when no move is
// excluded or every one is.
void set_root_choices() {
    forget_stale_exclusions();
    limits.root_choice_count = 0;
    if (excluded.empty()) return;
    for (const Move move : legal_root_moves())
        if (!is_excluded(move) && limits.root_choice_count < max_root_choices)
            limits.root_choices[limits.root_choice_count++] = move;
}

}  // namespace

bool exclude_move(Move move, bool exclude) {
    claim_position();
    const std::vector<Move> legal = legal_root_moves();
    if (std::find(legal.begin(), legal.end(), move) == legal.end()) return false;
    if (exclude && !is_excluded(move)) excluded.push_back(move);
    if (!exclude) std::erase(excluded, move);
    return true;
}

void exclude_all(bool exclude) {
    claim_position();
    excluded.clear();
    if (exclude) excluded = legal_root_moves();
}

void forget_exclusions() { excluded.clear(); }

void forget_stale_exclusions() {
    if (excluded_key != hash_key || excluded_game_ply != game_ply) excluded.clear();
}

bool every_move_excluded() {
    forget_stale_exclusions();
    if (excluded.empty()) return false;
    for (const Move move : legal_root_moves())
        if (!is_excluded(move)) return false;
    return true;
}

void set_move_limits(Score score) {
    if (seconds_per_move > 0) {
        limits.exact_time = true;
        limits.time_budget = std::max(seconds_per_move * 1000 - fixed_time_margin_ms, 1);
    } else {
        limits.exact_time = false;
        const TimeAllocation allocation = allocate_time(score);
        limits.time_budget = allocation.budget;
        limits.time_factor = allocation.factor;
    }
    limits.max_depth = depth_limit;
    set_root_choices();
}

void set_analysis_limits() {
    limits.max_depth = depth_limit;
    set_root_choices();
}
