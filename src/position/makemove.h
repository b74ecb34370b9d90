// position/makemove.h: playing and taking back moves on the one position, and the attack test.
#pragma once
#include "position/board.h"

// Plays a move taken from a freshly generated list. False, with nothing changed, when the
// move would leave the mover's king attacked, castles out of, through or into check, or
// when the undo stack is full.
bool make_move(Move move);
// Takes back the last move made, null moves included.
void unmake_move();
// Takes back the moves an interrupted search left on the board, down to ply 0.
void unmake_to_root();
// Passes the move to the other side (the search's null move); false when the undo stack
// is full. Taken back by unmake_move.
bool make_null_move();
// True when a piece of by_side attacks the square; the square's own contents do not matter.
bool attacked(int32_t by_side, Square square);
// Finds out whether the side to move is in check and records it in check_state.
bool work_out_check();
// True when the side to move is in check; asked again in the same position it costs
// nothing.
inline bool side_in_check() {
    const uint8_t state = check_state[game_ply];
    if (state == CHECK_UNKNOWN || check_state_key[game_ply] != hash_key) return work_out_check();
    return state == CHECK_YES;
}
