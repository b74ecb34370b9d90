// driver/book.h: the opening book beside the executable.
#pragma once

extern bool in_book;  // the book is open and still consulted in this game

// Opens the book afresh for a new game.
void open_book();
// Prints the book moves of the current position, one line each; false when it has none.
bool book_listing();
// Teaches the book the result of the game: won or lost with its last chosen move.
void book_learn(bool won);
