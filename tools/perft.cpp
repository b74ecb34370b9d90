// tarkon-perft: counts the leaf nodes of the move tree below a position, every leaf played
// through make_move, and reports the speed.
//   tarkon-perft "<FEN>" <depth> [--divide] [--chess960]
// --chess960 reads "KQkq" as X-FEN; a castling field of file letters (Shredder-FEN) is read
// so anyway. Castling moves of a Chess960 layout are divided as the king taking its rook.
#include "position/perft.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: tarkon-perft \"<FEN>\" <depth> [--divide] [--chess960]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) return usage();
    bool divide = false;
    for (int i = 3; i < argc; i++) {
        if (std::strcmp(argv[i], "--divide") == 0)
            divide = true;
        else if (std::strcmp(argv[i], "--chess960") == 0)
            chess960 = true;
        else
            return usage();
    }
    char* end = nullptr;
    const long depth = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || depth < 1 || depth >= max_ply) {
        std::fprintf(stderr, "tarkon-perft: depth must be a number from 1 to %d\n", max_ply - 1);
        return 2;
    }

    init_distance_tables();
    if (!load_position(argv[1])) {
        std::fprintf(stderr, "tarkon-perft: illegal position: %s\n", argv[1]);
        return 2;
    }
    if (castling_960) castling_text = CASTLING_AS_ROOK_CAPTURE;

    const int32_t start = tick_count();
    uint64_t nodes = 0;
    if (divide) {
        gen_moves();
        for (int i = list_start[0]; i < list_end[0]; i++) {
            const Move move = move_stack[i].move;
            if (!make_move(move)) continue;
            const uint64_t count = perft(int(depth) - 1);
            unmake_move();
            nodes += count;
            std::printf("%s %llu\n", move_to_text(move).c_str(), (unsigned long long)count);
        }
    } else {
        nodes = perft(int(depth));
    }
    const int32_t elapsed = tick_count() - start;
    std::printf("nps %llu\n",
                (unsigned long long)(nodes * 1000 / uint64_t(elapsed > 0 ? elapsed : 1)));
    std::printf("nodes %llu\n", (unsigned long long)nodes);
    return 0;
}
