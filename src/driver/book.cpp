#include "driver/book.h"

#include "position/board.h"

bool in_book = false;

// No book is read yet: the engine is always out of book.
void open_book() { in_book = false; }

int book_probe() { return list_end[0]; }

void forget_book_learning() {}

bool book_listing() { return false; }

void book_learn(bool) {}
