#include "driver/book.h"

bool in_book = false;

// No book is read yet: the engine is always out of book.
void open_book() { in_book = false; }

bool book_listing() { return false; }

void book_learn(bool) {}
