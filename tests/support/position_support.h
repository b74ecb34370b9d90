// Helpers for tests that work on the engine's one position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "position/board.h"

// Sets up a FEN position (distance tables filled on first use) and clears the hash tables;
// fails the test if refused.
void setup(const std::string& fen);
// The moves of the current list at ply, in generation order.
std::vector<MoveEntry> current_list();
// The legal moves of the side to move, as coordinate text, in generation order.
std::vector<std::string> legal_moves();
// A FEN line (no castling, no en passant) from a grid [rank][file] of FEN letters, 0 for
// an empty square, rank 1 and file a first.
std::string fen_of_grid(const char (&grid)[8][8], bool white_to_move);
// Allocates small hash tables once, for tests that evaluate or search.
void ensure_tables();
// A find-by-text in the freshly generated list of the side to move; 0 when absent.
Move find_move(const std::string& text);

// Everything make/unmake must restore.
struct PositionImage {
    int32_t board[192], piece_square[32], slot_of[192];
    int32_t side, xside, castle_rights, ep_square, fifty, ply, game_ply;
    int32_t material[2], pawn_material[2], promoted[2];
    uint32_t hash_key, pawn_key;
    bool operator==(const PositionImage&) const = default;
};
PositionImage take_image();
