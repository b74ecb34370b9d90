// driver/xboard_options.h: the engine's settings as xboard shows them: the feature lines
// that answer "protover 2", one "option" feature for each setting, and the "option" and
// "memory" commands that change them.
#pragma once
#include <string>

extern bool xboard_book;  // "Book": play from the opening book

// The feature lines: the protocol's features, the engine's name, each option with its
// current value, and "done".
void announce_features();
// Applies the Book option to a book just opened.
void apply_book_choice();
// "option NAME=VALUE" (a button without "=VALUE"): sets the option, or answers with an
// error line when the name is unknown or the value is refused.
void set_xboard_option(const std::string& line);
// "memory N": the tables sized to fit in N megabytes, or an error line.
void set_memory(const std::string& line);
