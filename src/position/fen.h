// position/fen.h: reading positions (FEN, EPD) and moves in standard algebraic notation.
#pragma once
#include <string>

#include "position/board.h"

struct Solution {
    std::string text;  // one move in algebraic notation as the line wrote it; empty if unused
    bool best;         // true for a "bm" move, false for an "am" move to avoid
};

constexpr int max_solutions = 10;
extern Solution solutions[max_solutions];  // the "bm"/"am" moves of the last line read

// Sets up the position of a FEN or EPD line and fills the solution table, printing
// nothing. The keys become the keys of game_ply 0; the hash tables of the search are the
// caller's to clear.
// A line that does not describe a playable position (a side without exactly one king,
// the side not to move in check, pawns on the first or last rank, more pieces than
// slots, a piece placed past the h-file) is refused: false, position untouched.
// Castling rights are read as "KQkq" or as the rooks' file letters (Shredder-FEN, "HAha").
// In the standard game, rights without king and rook at home are dropped; in Chess960
// (chess960 set) "K" and "Q" name the outermost rook on that side of the king (X-FEN), and
// a letter that names no rook, or rights of a king off its first rank, refuse the line.
// An impossible en-passant square is dropped.
bool load_position(const std::string& line);
// The position as a FEN line. Castling in X-FEN ("KQkq", a rook's file letter where another
// rook stands further out on that side) or, with shredder set, the rooks' file letters.
// The move number counts from the set-up: 1 + game_ply / 2.
std::string position_fen(bool shredder);
// True when the position can be searched soundly: board and piece lists agree, each side
// has its one king in its king slot, no pawn stands on the first or last rank and the side
// not to move is not in check.
bool position_playable();
// Drops castling rights whose king or rook is not at home (castle_rook; in the standard
// game also e1/e8 and the corners), and an en-passant square without the pawn that just
// stepped over it.
void drop_impossible_rights();
// True when the algebraic text names the move in the current position.
bool san_matches(Move move, const std::string& text);
