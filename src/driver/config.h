// driver/config.h: the engine's settings, written once at start-up from the defaults and
// "tarkon.cfg" beside the executable; afterwards the command loop changes a few. Settings
// that a lower layer reads are declared there, each beside the code that reads it:
// lazy_margin (eval/eval.h), pawn_hash_mask (eval/pawn_hash.h), hash_mask (search/tt.h),
// aspiration_window, resign_value and capture_margin (search/search.h), operator_time
// (search/timecontrol.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "eval/eval.h"
#include "eval/pawn_hash.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/tt.h"

extern int32_t draw_value;          // DRAWVALUE: score at which a draw is welcome
extern bool ics_mode;               // ICS: playing on an Internet chess server
extern int32_t draw_margin;         // DRAWMARGIN: width of the draw-offer window
extern int32_t draw_moves;          // DRAWMOVES: moves in the window before offering a draw
extern std::string book_file_name;  // BOOK: opening book beside the executable
extern bool log_enabled;            // LOG: append finished games to "tarkon.log"
extern bool never_ponder;           // NEVERPONDER: never think on the opponent's time
extern bool resign_allowed;         // NORESIGN=1 turns it off
extern bool learn_result;           // LEARNRESULT: book learning from game results

// Sets every setting to its default, in the engine's fixed order.
void set_default_settings();
// Reads an open configuration file to its end, applies its lines and closes it.
void read_config(FILE* file);
// The settings' integer syntax: blanks, optional sign, decimal digits or "$"/"0x" and
// hexadecimal digits, nothing after. False, leaving value alone, when it does not fit.
bool convert_number(const std::string& text, int32_t& value);
