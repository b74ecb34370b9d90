#include "eval/pawn_hash.h"

#include <cstdlib>
#include <cstring>

#include "driver/config.h"

PawnEntry* pawn_table = nullptr;

bool allocate_pawn_hash() {
    pawn_table =
        static_cast<PawnEntry*>(std::calloc(size_t(pawn_hash_mask) + 1, sizeof(PawnEntry)));
    return pawn_table != nullptr;
}

void clear_pawn_hash() {
    if (pawn_table) std::memset(pawn_table, 0, (size_t(pawn_hash_mask) + 1) * sizeof(PawnEntry));
}
