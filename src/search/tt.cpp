#include "search/tt.h"

#include <cstdlib>
#include <cstring>

uint32_t hash_mask = (1u << 19) - 1;
TTEntry* tt_table = nullptr;
bool mate_mode = false;

bool allocate_tt() {
    tt_table = static_cast<TTEntry*>(std::calloc(size_t(hash_mask) + 1, sizeof(TTEntry)));
    return tt_table != nullptr;
}

bool resize_tt(uint32_t mask) {
    std::free(tt_table);
    const uint32_t old_mask = hash_mask;
    hash_mask = mask;
    if (allocate_tt()) return true;
    // Back to the old size, or at worst the smallest: the searches always find a table.
    hash_mask = old_mask;
    if (!allocate_tt()) {
        hash_mask = (1u << 10) - 1;
        allocate_tt();
    }
    return false;
}

void clear_tt() {
    if (tt_table) std::memset(tt_table, 0, (size_t(hash_mask) + 1) * sizeof(TTEntry));
}

const TTEntry* tt_probe(uint32_t key) {
    for (uint32_t i = 0; i < 3; i++) {
        const TTEntry& entry = tt_table[(key + i) & hash_mask];
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

void tt_prefetch(uint32_t key) { __builtin_prefetch(&tt_table[key & hash_mask]); }

void tt_store(uint32_t key, int32_t depth, Score score, Score alpha0, Score beta0, Move move) {
    // Once a mate is in sight only mate scores are worth keeping.
    if (mate_mode && score < mate_range && score > -mate_range) return;

    TTEntry* slot[3];
    for (uint32_t i = 0; i < 3; i++) slot[i] = &tt_table[(key + i) & hash_mask];
    TTEntry* chosen = nullptr;
    for (TTEntry* entry : slot)
        if (entry->key == key || entry->key == 0) {
            chosen = entry;
            break;
        }
    if (!chosen) {
        // The oldest entry from an earlier move of the game.
        for (TTEntry* entry : slot)
            if (entry->age < game_ply && (!chosen || entry->age < chosen->age)) chosen = entry;
    }
    auto depth_of = [](const TTEntry* e) { return entry_depth(*e); };
    auto is_lower = [](const TTEntry* e) { return entry_bound(*e) == BOUND_LOWER; };
    if (!chosen) {
        // The shallowest, and among equals a lower bound first.
        chosen = slot[0];
        for (int i = 1; i < 3; i++)
            if (depth_of(slot[i]) < depth_of(chosen) ||
                (depth_of(slot[i]) == depth_of(chosen) && !is_lower(chosen) && is_lower(slot[i])))
                chosen = slot[i];
    }
    // A deeper exact or upper-bound result for the same position stays.
    if (chosen->key == key && depth_of(chosen) > depth && !is_lower(chosen)) return;

    int32_t stored = score;
    if (score > mate_range)
        stored = score + ply;
    else if (score < -mate_range)
        stored = score - ply;
    const uint8_t bound = score <= alpha0  ? BOUND_UPPER
                          : score >= beta0 ? BOUND_LOWER
                                           : BOUND_EXACT;
    chosen->key = key;
    chosen->score = int16_t(stored);
    chosen->depth_bound = uint8_t(bound | (depth > DEPTH_BITS ? DEPTH_BITS
                                           : depth < 0        ? 0
                                                              : depth));
    chosen->age = uint8_t(game_ply & 0xFF);
    chosen->move = move;
}

int32_t tt_hashfull() {
    // The table holds at least 1024 entries, and keys spread evenly over it.
    int32_t used = 0;
    for (int i = 0; i < 1000; i++) used += tt_table[i].key != 0;
    return used;
}

void tt_age() {
    const size_t entries = size_t(hash_mask) + 1;
    for (size_t i = 0; i < entries; i++) {
        TTEntry& entry = tt_table[i];
        const int32_t score = entry.score < 0 ? -entry.score : entry.score;
        if (score > forget_between_moves || (game_ply > 2 && entry.age < game_ply - 2))
            entry.key = 0;
    }
}
