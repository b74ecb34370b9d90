/*
 * Keeps a cache of pawn-structure entries in a table whose size is a power of two. Each key owns
 * three consecutive slots from key & pawn_hash_mask, and key 0 marks a free slot. Probe and store
 * do nothing until a table is allocated.
 */
#include "eval/pawn_hash.h"

#include <cstdlib>
#include <cstring>

uint32_t pawn_hash_mask = (1u << 16) - 1;
PawnEntry* pawn_table = nullptr;

bool allocate_pawn_hash() {
    pawn_table =
        static_cast<PawnEntry*>(std::calloc(size_t(pawn_hash_mask) + 1, sizeof(PawnEntry)));
    return pawn_table != nullptr;
}

bool resize_pawn_hash(uint32_t mask) {
    std::free(pawn_table);
    const uint32_t old_mask = pawn_hash_mask;
    pawn_hash_mask = mask;
    // The old table is already freed, so its contents are lost whether or not the new size can be
    // had.
    if (allocate_pawn_hash()) return true;
    // Back to the old size, or at worst the smallest: the searches always find a table.
    pawn_hash_mask = old_mask;
    if (!allocate_pawn_hash()) {
        pawn_hash_mask = (1u << 7) - 1;
        allocate_pawn_hash();
    }
    return false;
}

void clear_pawn_hash() {
    if (pawn_table) std::memset(pawn_table, 0, (size_t(pawn_hash_mask) + 1) * sizeof(PawnEntry));
}

const PawnEntry* pawn_probe(uint32_t key) {
    if (!pawn_table) return nullptr;
    for (uint32_t i = 0; i < 3; i++) {
        // Masking wraps the last slots of the table round to its start.
        const PawnEntry& entry = pawn_table[(key + i) & pawn_hash_mask];
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

void pawn_store(const PawnEntry& record) {
    if (!pawn_table) return;
    for (uint32_t i = 0; i < 3; i++) {
        PawnEntry& entry = pawn_table[(record.key + i) & pawn_hash_mask];
        // Reusing a slot that holds the same key keeps one entry per key among the three.
        if (entry.key == 0 || entry.key == record.key) {
            entry = record;
            return;
        }
    }
    pawn_table[record.key & pawn_hash_mask] = record;
}
