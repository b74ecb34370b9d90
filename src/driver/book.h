// driver/book.h: the opening book beside the executable.
#pragma once

extern bool in_book;  // the book is open and still consulted in this game

// Opens the book afresh for a new game.
void open_book();
// Index in the root list of the book's choice for the position, or a value not below
// list_end[0] when the book has none.
int book_probe();
// No learning from this game (it was decided on time).
void forget_book_learning();
// Prints the book moves of the current position, one line each; false when it has none.
bool book_listing();
// Teaches the book the result of the game: won or lost with its last chosen move.
void book_learn(bool won);
