#include "search/tt.h"

#include <cstdlib>
#include <cstring>

#include "driver/config.h"

TTEntry* tt_table = nullptr;

bool allocate_tt() {
    tt_table = static_cast<TTEntry*>(std::calloc(size_t(hash_mask) + 1, sizeof(TTEntry)));
    return tt_table != nullptr;
}

void clear_tt() {
    if (tt_table) std::memset(tt_table, 0, (size_t(hash_mask) + 1) * sizeof(TTEntry));
}
