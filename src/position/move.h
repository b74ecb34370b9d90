// position/move.h: the Move word and its coordinate text.
//
// Move word: bits 0-7 from-square, 8-15 to-square, 16-23 promotion piece (0 none,
// 1 knight .. 4 queen), 24-31 flags. Two moves are the same move when the words are equal.
#pragma once
#include <cstdint>
#include <string>

#include "position/board.h"

enum : uint32_t {
    FLAG_CAPTURE = 0x01,    // an enemy piece is taken (en passant too)
    FLAG_CASTLE = 0x02,     // the king's two-square move
    FLAG_EP = 0x04,         // en passant: the victim stands beside the to-square
    FLAG_DOUBLE = 0x08,     // pawn double step: sets ep_square
    FLAG_PAWN = 0x10,       // any pawn move: resets fifty, changes pawn_key
    FLAG_PROMOTION = 0x20,  // the promotion piece replaces the pawn
    FLAG_NULL = 0x40,       // the search's null move
};

constexpr Move make_move_word(Square from, Square to, uint32_t promotion, uint32_t flags) {
    return Move(from) | Move(to) << 8 | promotion << 16 | flags << 24;
}
constexpr Square move_from(Move m) { return Square(m & 0xFF); }
constexpr Square move_to(Move m) { return Square((m >> 8) & 0xFF); }
constexpr int32_t move_promotion(Move m) { return int32_t((m >> 16) & 0xFF); }
constexpr uint32_t move_flags(Move m) { return m >> 24; }

// How castling is written: the king's move (e1g1, as the standard game writes it), the king
// taking its own rook (e1h1, UCI's Chess960 form) or O-O and O-O-O (xboard's Chess960 form).
enum : int32_t { CASTLING_AS_KING_MOVE, CASTLING_AS_ROOK_CAPTURE, CASTLING_AS_O_O };
extern int32_t castling_text;

// Coordinate text: e2e4, e1g1 for castling (or as castling_text says), e7e8Q for a promotion.
std::string move_to_text(Move move);
// True when the text is O-O or O-O-O, also written with zeros or lower-case o.
bool looks_like_castling(const std::string& text);
// True when the text names the castling move in one of the Chess960 forms: O-O or O-O-O
// (also with zeros or lower-case o), the king taking its own rook, or the king's move to
// its target square.
bool names_castling(Move move, const std::string& text);
// True when the text has the shape of coordinate text: four or five characters, the first
// four two squares. Whether the move can be played is not looked at.
bool looks_like_a_move(const std::string& text);
