// driver/config.h: the engine's settings, written once at start-up from the defaults and
// "tarkon.cfg" beside the executable; afterwards the command loop changes a few.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

extern int32_t lazy_margin;         // EARLYEVAL: margin of the evaluation's early exit, 0 off
extern int32_t draw_value;          // DRAWVALUE: score at which a draw is welcome
extern bool ics_mode;               // ICS: playing on an Internet chess server
extern int32_t draw_margin;         // DRAWMARGIN: width of the draw-offer window
extern int32_t draw_moves;          // DRAWMOVES: moves in the window before offering a draw
extern int32_t razor_depth;         // RAZORDEPTH: kept for old configuration files, unused
extern std::string book_file_name;  // BOOK: opening book beside the executable
extern int32_t razor_value;         // RAZORVALUE: kept for old configuration files, unused
extern int32_t aspiration_window;   // ASPIRATIONWINDOWSIZE: half-width of the root window
extern int32_t operator_time;       // OPERATORTIME: reserve on the clock, centiseconds
extern bool log_enabled;            // LOG: append finished games to "tarkon.log"
extern bool never_ponder;           // NEVERPONDER: never think on the opponent's time
extern bool resign_allowed;         // NORESIGN=1 turns it off
extern bool learn_result;           // LEARNRESULT: book learning from game results
extern int32_t resign_value;        // RESIGNVALUE: resignation threshold
extern uint32_t hash_mask;          // HASH=n: transposition table of 2^n entries
extern uint32_t pawn_hash_mask;     // PHASH=n: pawn hash table of 2^n entries
extern int32_t capture_margin;      // quiescence threshold for losing captures
extern bool test_suite_mode;        // the engine runs an EPD suite, not the protocol

// Sets every setting to its default, in the engine's fixed order.
void set_default_settings();
// Reads an open configuration file to its end, applies its lines and closes it.
void read_config(FILE* file);
// The settings' integer syntax: blanks, optional sign, decimal digits or "$"/"0x" and
// hexadecimal digits, nothing after. False, leaving value alone, when it does not fit.
bool convert_number(const std::string& text, int32_t& value);
