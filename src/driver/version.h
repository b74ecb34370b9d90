// driver/version.h: the engine's version, as every greeting, listing and record shows it.
// It is the project's version in CMakeLists.txt, which the package carries too.
#pragma once
#include <string>

#ifndef TARKON_VERSION
#error "TARKON_VERSION comes from the build: the project's version in CMakeLists.txt"
#endif

inline const std::string engine_version = TARKON_VERSION;
