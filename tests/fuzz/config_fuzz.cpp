// libFuzzer target: the configuration reader. Any file leaves the table sizes within their
// ranges, and the number reader agrees with a plain reading of its syntax on every line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/config.h"

namespace {

// Blanks, an optional sign, then decimal digits, or "$" or "0x" and hexadecimal digits, and
// nothing after. Decimal fits a signed 32-bit value; hexadecimal is a 32-bit pattern.
bool reference_number(const std::string& text, int32_t& value) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    int base = 10;
    if (text.compare(i, 1, "$") == 0) {
        base = 16, i += 1;
    } else if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16, i += 2;
    }
    const std::string digits = text.substr(i);
    const char* allowed = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return false;
    const size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos && digits.size() - first > 10) return false;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
    const unsigned long long limit = base == 16 ? 0xFFFFFFFFull
                                     : negative ? 0x80000000ull
                                                : 0x7FFFFFFFull;
    if (magnitude > limit) return false;
    value = int32_t(negative ? 0u - uint32_t(magnitude) : uint32_t(magnitude));
    return true;
}

bool is_table_mask(uint32_t mask, int lowest, int highest) {
    for (int n = lowest; n <= highest; n++)
        if (mask == (1u << n) - 1) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    set_default_settings();
    if (size > 0) {
        FILE* file = fmemopen(const_cast<char*>(text.data()), size, "r");
        if (!file) std::abort();
        read_config(file);
    }
    if (!is_table_mask(hash_mask, 10, 26) || !is_table_mask(pawn_hash_mask, 7, 23)) {
        std::fprintf(stderr, "table mask out of range: %x %x\n", hash_mask, pawn_hash_mask);
        std::abort();
    }

    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int32_t got = 12345, expected = 12345;
        const bool ok = convert_number(line, got);
        if (ok != reference_number(line, expected) || (ok && got != expected)) {
            std::fprintf(stderr, "convert_number(\"%s\") disagrees\n", line.c_str());
            std::abort();
        }
        start = end + 1;
    }
    return 0;
}
