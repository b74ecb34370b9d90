#include "driver/strength.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "position/makemove.h"
#include "search/search.h"

bool limit_strength = false;
int32_t strength_elo = default_elo;
int32_t skill_level = full_skill;
int32_t strength_seed = 0;

namespace {

// What a level may search and how freely it chooses. A person of that strength sees a
// few moves ahead and a few candidate moves, and does not always pick the best of them:
// the search is bounded in iterations and nodes, shows `lines` lines, and each line's
// score gets a random bonus of up to `spread` centipawns before the highest is played.
// A line more than `max_loss` below the best is never played, so the middle levels do
// not give away a piece their search saw.
struct Level {
    int32_t lines;
    int32_t depth;   // iterations
    int32_t nodes;   // for all its lines together
    int32_t spread;  // centipawns
    int32_t max_loss;
};

// clang-format off
constexpr Level levels[strength_levels] = {
    // lines depth  nodes  spread max_loss
    {6,  2,    600,  350, 500},  // 0
    {6,  2,    900,  320, 450},
    {6,  3,   1200,  290, 400},
    {5,  3,   1800,  260, 360},
    {5,  3,   2500,  230, 320},
    {5,  4,   3500,  200, 280},  // 5
    {5,  4,   5000,  180, 250},
    {4,  4,   7000,  160, 220},
    {4,  5,  10000,  140, 200},
    {4,  5,  14000,  120, 180},
    {4,  5,  20000,  100, 160},  // 10
    {4,  6,  28000,   85, 140},
    {3,  6,  40000,   70, 120},
    {3,  7,  56000,   60, 100},
    {3,  7,  80000,   50,  90},
    {3,  8, 110000,   40,  80},  // 15
    {2,  9, 160000,   30,  60},
    {2, 10, 230000,   22,  50},
    {2, 12, 330000,   15,  40},
    {2, 14, 480000,   10,  30},
};
// clang-format on

// A person takes a moment even over an easy move: a limited level answers no sooner than
// this, or half its time for the move when that is less.
constexpr int32_t moment_ms = 1200;

uint64_t game_seed = 0;  // the seed of this game's choices

// SplitMix64: a good spread of bits from any state, so that nearby positions and seeds
// choose independently.
uint64_t next_random(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

int32_t playing_level() {
    if (!limit_strength) return skill_level;
    if (strength_elo >= full_strength_elo) return full_skill;
    int32_t nearest = 0;
    for (int32_t level = 1; level < strength_levels; level++)
        if (std::abs(level_elo[level] - strength_elo) < std::abs(level_elo[nearest] - strength_elo))
            nearest = level;
    // Nearer the full engine than the strongest limited level: the full engine.
    if (full_strength_elo - strength_elo < std::abs(level_elo[nearest] - strength_elo))
        return full_skill;
    return nearest;
}

bool strength_limited() { return playing_level() < full_skill; }

void new_strength_game() {
    if (strength_seed == 0) {
        // Not the engine's tick, which starts near 0 in every process: two engines started
        // together would play the same games.
        uint64_t state = (uint64_t(std::random_device{}()) << 32) ^
                         uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        game_seed = next_random(state);
    }
}

int32_t pick_line(int32_t level, uint64_t seed) {
    if (pv_line_count == 0 || pv_lines[0].length == 0) return -1;
    const Level& rules = levels[level];
    // The same position in the same game chooses the same way, whatever came before.
    uint64_t state = seed ^ (uint64_t(hash_key) << 16) ^ (uint64_t(game_ply) << 48);
    const Score best = pv_lines[0].score;
    int32_t chosen = 0;
    int64_t chosen_value = INT64_MIN;
    for (int32_t k = 0; k < pv_line_count; k++) {
        const PvLine& line = pv_lines[k];
        if (line.length == 0 || best - line.score > rules.max_loss) continue;
        const int64_t value =
            int64_t(line.score) + int64_t(next_random(state) % uint64_t(rules.spread + 1));
        if (value > chosen_value) {
            chosen_value = value;
            chosen = k;
        }
    }
    return chosen;
}

Score think_for_move() {
    const int32_t level = playing_level();
    if (level >= full_skill) return think();
    const Level& rules = levels[level];
    const SearchLimits asked = limits;
    const int32_t lines_asked = multi_pv;
    const BookHook book_asked = book_hook;
    limits.max_depth = std::min(limits.max_depth, rules.depth);
    if (limits.node_limit == 0 || limits.node_limit > uint64_t(rules.nodes))
        limits.node_limit = uint64_t(rules.nodes);
    limits.min_time = std::min(moment_ms, limits.time_budget / 2);
    multi_pv = rules.lines;
    book_hook = nullptr;
    Score score = think();
    multi_pv = lines_asked;
    book_hook = book_asked;
    limits.max_depth = asked.max_depth;
    limits.node_limit = asked.node_limit;
    limits.min_time = asked.min_time;

    unmake_to_root();
    const uint64_t seed = strength_seed != 0 ? uint64_t(strength_seed) : game_seed;
    const int32_t k = pick_line(level, seed);
    if (k >= 0) {
        const PvLine& line = pv_lines[k];
        std::copy(line.moves, line.moves + line.length, pv_table[0]);
        pv_length[0] = line.length;
        score = line.score;
    }
    return score;
}
