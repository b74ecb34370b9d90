// driver/strength.h: playing below full strength, for people. A level from 0 to 19 bounds
// the search (depth, nodes), has it search several lines and picks among them with a
// seeded random preference that mostly keeps the best move and sometimes takes a plausible
// worse one; level 20 is the full engine, untouched. The Elo each level stands for comes
// from calibration matches.
#pragma once
#include <cstdint>

#include "position/board.h"

constexpr int32_t full_skill = 20;       // Skill Level of the full engine
constexpr int32_t strength_levels = 20;  // the limited levels, 0 .. full_skill - 1
// The Elo of each limited level, weakest first, and the full engine's, from the calibration
// matches at 5 seconds + 0.05 s a move (bench/calibration/chain.py prints them): levels 0, 5,
// 8, 10, 12 and 15 and the full engine measured, the others interpolated, on the scale of
// the rating list the README names.
constexpr int32_t level_elo[strength_levels] = {
    930,  970,  1020, 1070, 1110, 1160, 1250, 1350, 1440, 1510,
    1580, 1680, 1790, 1880, 1960, 2050, 2130, 2210, 2300, 2380,
};
constexpr int32_t full_strength_elo = 2460;
constexpr int32_t default_elo = 1500;

// Each level is stronger than the one below it, and the full engine than them all: the Elo
// option picks the nearest, so no two may promise the same.
constexpr bool levels_rise() {
    for (int32_t level = 1; level < strength_levels; level++)
        if (level_elo[level] <= level_elo[level - 1]) return false;
    return level_elo[strength_levels - 1] < full_strength_elo && level_elo[0] <= default_elo &&
           default_elo <= full_strength_elo;
}
static_assert(levels_rise());

extern bool limit_strength;    // UCI_LimitStrength: the Elo decides the level
extern int32_t strength_elo;   // UCI_Elo, level_elo[0] .. full_strength_elo
extern int32_t skill_level;    // Skill Level, 0 .. full_skill; decides while the Elo does not
extern int32_t strength_seed;  // Strength Seed: 0 draws a new seed for each game

// The level the engine plays at now: the one whose Elo is nearest strength_elo when
// limit_strength is on (full_skill at full_strength_elo), else skill_level.
int32_t playing_level();
// Below full strength: the engine's own moves are chosen the weaker way, without the book,
// book learning or pondering.
bool strength_limited();
// A new game: a fresh seed from the system when strength_seed is 0.
void new_strength_game();
// The search for the engine's own move in play, limits already set: think() itself at full
// strength. At a limited level the level bounds the search's depth and nodes, the search
// shows several lines and takes its moment, and the move is chosen among those lines: it is
// left as best_move(), with its line in pv_table's row 0, and its score is returned.
Score think_for_move();
// The move picked among the lines of the last search, for the level and the seed: the
// index in pv_lines, or -1 when there is nothing to pick from.
int32_t pick_line(int32_t level, uint64_t seed);
