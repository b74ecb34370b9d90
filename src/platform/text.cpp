#include "platform/text.h"

bool contains(const std::string& line, const char* word) {
    return line.find(word) != std::string::npos;
}

std::string upper_case(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return result;
}

std::string lower_case(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}
