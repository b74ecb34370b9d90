// eval/pawn_hash.h: the pawn-structure cache, allocated once at start-up.
#pragma once
#include <cstdint>

// 24 bytes: three consecutive entries from key & pawn_hash_mask serve one pawn key.
struct PawnEntry {
    uint32_t key;       // pawn_key; 0 marks an empty entry
    int32_t score;      // White's pawn-structure sum minus Black's
    uint8_t files[16];  // per file a..h: White's rearmost pawn row, then Black's
};
static_assert(sizeof(PawnEntry) == 24);

extern uint32_t pawn_hash_mask;  // PHASH=n: 2^n - 1 for a table of 2^n entries
extern PawnEntry* pawn_table;    // pawn_hash_mask + 1 entries

// Allocates the table zeroed for the current pawn_hash_mask; false when memory is short.
bool allocate_pawn_hash();
// Replaces the table by an empty one of mask + 1 entries; false, with an empty table of the
// old size (the smallest size if even that cannot be had), when memory is short.
bool resize_pawn_hash(uint32_t mask);
// Fills the whole table with zero bytes (nothing happens before allocation).
void clear_pawn_hash();
// The first of the key's three slots that holds the key, or nullptr.
const PawnEntry* pawn_probe(uint32_t key);
// Stores the record in the first of its key's three slots that is empty or holds the same
// key; when all three hold other keys, over the first.
void pawn_store(const PawnEntry& record);
