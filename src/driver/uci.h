// driver/uci.h: the UCI conversation, the second protocol beside xboard's. The GUI owns the
// game: it sends whole positions and asks for a move with "go"; the engine answers with
// "info" lines and exactly one "bestmove" per "go", and never claims, offers or resigns.
#pragma once
#include <string>

#include "position/board.h"

extern bool uci_own_book;      // OwnBook: play from the opening book
extern bool uci_ponder;        // Ponder: the GUI may send "go ponder"
extern bool uci_analyse_mode;  // UCI_AnalyseMode: the GUI analyses; no book
extern int32_t move_overhead;  // Move Overhead: milliseconds of each move the GUI's side takes

// The conversation after the first command "uci" (which it answers), until "quit" or the
// end of standard input.
void uci_loop();
// A move in UCI's coordinate text: e2e4, e1g1 for castling, e7e8q for a promotion.
std::string uci_move_text(Move move);
// The largest table of at most megabytes that the engine can make: its hash_mask, within
// the configuration's sizes from 2^10 to 2^26 entries.
uint32_t hash_mask_for_megabytes(int64_t megabytes);
