#include "position/perft.h"

#include "position/makemove.h"
#include "position/movegen.h"

uint64_t perft(int depth) {
    if (depth == 0) return 1;
    uint64_t nodes = 0;
    gen_moves();
    for (int i = list_start[ply]; i < list_end[ply]; i++) {
        if (!make_move(move_stack[i].move)) continue;
        nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}
