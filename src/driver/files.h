// driver/files.h: which files the engine reads and where it writes its own. It looks
// beside the executable first (a build folder or a copied directory keeps everything
// there), then in the user's directories, then in the data installed with the program;
// it writes only where the user's own setting came from, never into the installed tree.
#pragma once
#include <cstdio>
#include <string>

// Where a file was found.
enum class FileHome { none, beside_executable, user, installed, absolute };

extern bool portable_use;  // tarkon.cfg lay beside the executable: the log goes there too

// Opens the first configuration file of the search order for reading, or returns nullptr
// when there is none; sets portable_use.
FILE* open_config();
// The book file of that name (absolute, or looked up in the search order); "" and
// FileHome::none when there is none.
std::string find_book(const std::string& name, FileHome& home);
// The file the game log of that name is appended to, its directory made when needed; ""
// when there is no place for it (said in why).
std::string game_log_path(const std::string& name, std::string& why);
// The book learning may write: path itself when the book is the user's, else a copy of it
// in the user's data directory, made (or found, if another engine made it meanwhile) at
// the first call; "" when there is no place for one (said in why).
std::string learning_book_path(const std::string& path, FileHome home, std::string& why);
// The search order with this installation's directories, for --help.
std::string file_search_order();
