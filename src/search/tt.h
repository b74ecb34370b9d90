// search/tt.h: the transposition table, allocated at start-up; a GUI may resize it.
#pragma once
#include <cstdint>

#include "position/board.h"

// 12 bytes: three consecutive entries from key & hash_mask serve one key.
struct TTEntry {
    uint32_t key;         // hash_key of the position; 0 marks an empty entry
    int16_t score;        // mate scores stored relative to the node
    uint8_t depth_bound;  // bits 0-5 remaining depth, bits 6-7 bound
    uint8_t age;          // low byte of game_ply when written
    Move move;            // best move found, 0 when none
};
static_assert(sizeof(TTEntry) == 12);

constexpr uint8_t BOUND_EXACT = 0x40, BOUND_UPPER = 0x80, BOUND_LOWER = 0xC0;
constexpr uint8_t DEPTH_BITS = 0x3F, BOUND_BITS = 0xC0;

inline int32_t entry_depth(const TTEntry& entry) { return entry.depth_bound & DEPTH_BITS; }
inline uint8_t entry_bound(const TTEntry& entry) { return entry.depth_bound & BOUND_BITS; }
inline Move entry_move(const TTEntry& entry) { return entry.move; }
constexpr int32_t mate_range = 9900;  // scores beyond this are mates, stored from the node
// Scores beyond this (mates and the rook-and-knight table's wins) do not outlive a move.
constexpr int32_t forget_between_moves = 5900;

extern uint32_t hash_mask;  // HASH=n: 2^n - 1 for a table of 2^n entries
extern TTEntry* tt_table;   // hash_mask + 1 entries
// Set by the search once it has seen a mate score: positional scores then no longer
// matter, so the search scores every position 0 and the table keeps only mate scores.
extern bool mate_mode;

// Allocates the table zeroed for the current hash_mask; false when memory is short.
bool allocate_tt();
// Replaces the table by an empty one of mask + 1 entries; false, with an empty table of the
// old size (the smallest size if even that cannot be had), when memory is short.
bool resize_tt(uint32_t mask);
// Fills the whole table with zero bytes (nothing happens before allocation).
void clear_tt();
// The first of the key's three slots that holds the key, or nullptr. Depth, bound and age
// are the caller's to judge.
const TTEntry* tt_probe(uint32_t key);
// Starts loading the key's first slot into the cache, so that a probe soon after finds it.
void tt_prefetch(uint32_t key);
// Stores a search result; the bound follows from the node's window alpha0..beta0.
void tt_store(uint32_t key, int32_t depth, Score score, Score alpha0, Score beta0, Move move);
// Per mille of the table in use, from its first thousand entries.
int32_t tt_hashfull();
// Before an engine search: forgets mate scores and entries older than two plies of the game.
void tt_age();
