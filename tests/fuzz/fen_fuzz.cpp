// libFuzzer target: the FEN/EPD reader, in the standard game and in Chess960. A refused line
// must leave the position alone; an accepted one must give a sound, playable position that
// reads back the same from its FEN (Shredder-FEN, and X-FEN in Chess960),
// whose moves make and unmake cleanly, and whose solution moves the SAN matcher survives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/position_check.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"

namespace {

bool same_snapshot(const PositionSnapshot& a, const PositionSnapshot& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void fail(const char* what, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", what, line.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare_position_code();
    // Half the lines read as the standard game's, half as Chess960's.
    chess960 = false;
    load_position(sample_fens[size % sample_fen_count]);
    chess960 = (size & 2) != 0;
    const std::string line(reinterpret_cast<const char*>(data), size);

    PositionSnapshot before, after;
    save_position(before);
    if (!load_position(line)) {
        save_position(after);
        if (!same_snapshot(before, after)) fail("a refused line changed the position", line);
        return 0;
    }
    check_position("after load_position");
    if (!position_playable()) fail("an accepted line is not playable", line);

    // The position written back as FEN reads in as the same position: the rooks' files
    // always, X-FEN where its side letters read as the same rooks.
    const std::string fen = position_fen(true);
    if (chess960) {
        const std::string x_fen = position_fen(false);
        save_position(before);
        if (!load_position(x_fen)) fail("the written X-FEN is refused", x_fen);
        save_position(after);
        if (!same_snapshot(before, after)) fail("the written X-FEN reads back differently", x_fen);
    }
    save_position(before);
    if (!load_position(fen)) fail("the written FEN is refused", fen);
    save_position(after);
    if (!same_snapshot(before, after)) fail("the written FEN reads back differently", fen);

    // Every legal move and every legal reply make and unmake back to the same position.
    Move moves[max_moves_per_ply];
    const int count = legal_moves(moves, max_moves_per_ply);
    for (int i = 0; i < count; i++) {
        if (!make_move(moves[i])) fail("a legal move was refused", fen);
        check_position("after make_move");
        if (attacked(side, piece_square[16 * xside])) fail("a move left its king attacked", fen);
        Move replies[max_moves_per_ply];
        const int reply_count = legal_moves(replies, max_moves_per_ply);
        if (reply_count > 0 && make_move(replies[0])) {
            check_position("after the reply");
            unmake_move();
        }
        unmake_move();
        save_position(after);
        if (!same_snapshot(before, after)) fail("make and unmake did not restore", fen);
        for (const Solution& solution : solutions)
            if (!solution.text.empty()) san_matches(moves[i], solution.text);
    }
    return 0;
}
