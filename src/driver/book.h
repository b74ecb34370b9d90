// driver/book.h: the opening book, read from the file named by the BOOK setting, found as
// driver/files.h says (the records are described in driver/book_format.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/book_format.h"
#include "driver/files.h"

extern std::vector<BookRecord> book;  // the book's records, read at every "new"
extern std::string book_path;         // the file they came from
extern FileHome book_home;            // and where it lies: learning never writes an installed one
extern int64_t book_first_record;     // first record of the position last looked up
extern int64_t book_learning_record;  // record of the last real choice, -1 for none
extern int32_t learn_score;           // first score after leaving the book, for learning

// Reads the book afresh for a new game and seeds the random choice; a missing book means
// none, a damaged one is used as far as it is sound (with a line on standard error).
void open_book();
// Index in the root list of the book's choice for the position, or a value not below
// list_end[0] when the book has none. The search asks it through book_hook.
int book_probe();
// No learning from this game (it was decided on time).
void forget_book_learning();
// Prints the book moves of the current position, one line each; false when it has none.
bool book_listing();
// Teaches the book the game's outcome for the last real choice: a win raises its weight, a
// loss lowers it, and the record is written back into the file (into the user's copy of
// an installed book, made by the first lesson).
void book_learn(bool won);
