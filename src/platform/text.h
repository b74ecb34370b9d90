// platform/text.h: the small text tests the command readers share.
#pragma once
#include <string>

// True when the word occurs anywhere in the line.
bool contains(const std::string& line, const char* word);
// The text with every ASCII letter in upper case.
std::string upper_case(const std::string& text);
// The text with every ASCII letter in lower case.
std::string lower_case(const std::string& text);
