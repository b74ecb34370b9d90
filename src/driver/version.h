// driver/version.h: the engine's version, as every greeting, listing and record shows it.
#pragma once
#include <string>

inline const std::string engine_version = "0.90";
