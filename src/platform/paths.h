// platform/paths.h: files that live beside the executable.
#pragma once
#include <string>

// Directory of the running executable, its links resolved, without a trailing "/".
std::string executable_dir();
// executable_dir() + "/" + name.
std::string beside_executable(const std::string& name);
