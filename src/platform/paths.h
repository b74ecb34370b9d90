// platform/paths.h: where files are: beside the executable, in the user's XDG directories
// and in the data directory installed with the program.
#pragma once
#include <string>

// Directory of the running executable, its links resolved, without a trailing "/".
std::string executable_dir();
// executable_dir() + "/" + name.
std::string beside_executable(const std::string& name);

// The data installed with the program (book, sample configuration), found from the
// executable's own directory by the relative path the build was configured with, so that
// an installation can be moved as a whole.
std::string installed_data_dir();

enum class UserDir { config, data, state };
// The user's directory of that kind for this program, "tarkon" under $XDG_CONFIG_HOME,
// $XDG_DATA_HOME or $XDG_STATE_HOME, or under their defaults below $HOME; "" when neither
// the variable nor HOME holds an absolute path. Only names it: nothing is made.
std::string user_dir(UserDir which);
// Makes dir and its missing parents (new ones private to the user); true when dir then is
// a directory the process may write into.
bool make_user_dir(const std::string& dir);

// dir + "/" + name when that exists, else the first entry of dir whose name differs from
// name only in letter case, else "". Looked at, never opened.
std::string find_in_dir(const std::string& dir, const std::string& name);
// An absolute path as given when it exists, else the path whose components match it
// without regard to letter case (the configuration reads its values in upper case); the
// path as given when nothing matches.
std::string find_absolute(const std::string& path);
