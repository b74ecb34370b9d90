// driver/book_format.h: the opening book's file format, shared by the engine's book and
// the book maker: 8-byte records of position key, move and weight, sorted by key.
#pragma once
#include <cstdint>

#include "position/move.h"

// One record as the file holds it, little-endian.
struct BookRecord {
    uint32_t key;     // hash_key of the position the move is played in
    uint16_t move;    // from-square in bits 0..5, to-square in bits 8..13 (file, then row
                      // counted from rank 8, three bits each)
    uint16_t weight;  // 0..50000; a move of weight 0 is never chosen
};
static_assert(sizeof(BookRecord) == 8);

constexpr uint16_t max_book_weight = 50000;

// The 16-bit book move of a Move word, and back (from- and to-square only).
inline uint16_t move_to_book_move(Move move) {
    auto six_bits = [](Square s) { return uint16_t((s / 16 - 2) * 8 + s % 16 - 1); };
    return uint16_t(six_bits(move_from(move)) | six_bits(move_to(move)) << 8);
}
inline Move book_move_to_move(uint16_t value) {
    auto square = [](int six) { return Square(16 * (six / 8 + 2) + six % 8 + 1); };
    return Move(square(value & 0x3F)) | Move(square((value >> 8) & 0x3F)) << 8;
}
