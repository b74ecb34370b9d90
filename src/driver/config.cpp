#include "driver/config.h"

#include <stdio.h>
#include <stdlib.h>

#include <cstdint>

int32_t draw_value = 0;
bool ics_mode = false;
int32_t draw_margin = 1;
int32_t draw_moves = 5;
std::string book_file_name = "tarkon.bk5";
bool log_enabled = false;
bool never_ponder = false;
bool resign_allowed = true;
bool learn_result = false;

void set_default_settings() {
    resign_allowed = true;
    capture_margin = 300;
    resign_value = short_mate;
    draw_value = 0;
    draw_margin = 1;
    draw_moves = 5;
    log_enabled = false;
    never_ponder = false;
    ics_mode = false;
    book_file_name = "tarkon.bk5";
    // The rest start from their initial values in a fresh process; setting them here too
    // makes this a full reset.
    lazy_margin = 150;
    aspiration_window = 25;
    operator_time = 0;
    learn_result = false;
    hash_mask = (1u << 19) - 1;
    pawn_hash_mask = (1u << 16) - 1;
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool convert_number(const std::string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return false;

    // Decimal must fit a signed 32-bit value; hexadecimal is a 32-bit pattern, so
    // $FFFFFFFF is -1.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    uint64_t magnitude = 0;
    for (; i < text.size(); i++) {
        int digit = base == 16 ? hex_digit(text[i])
                               : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return false;
        magnitude = magnitude * uint64_t(base) + uint64_t(digit);
        if (magnitude > limit) return false;
    }
    uint32_t bits = uint32_t(magnitude);
    value = int32_t(negative ? 0u - bits : bits);
    return true;
}

// True when line begins with key; value then holds the rest of the line.
static bool has_key(const std::string& line, const char* key, std::string& value) {
    size_t length = std::char_traits<char>::length(key);
    if (line.compare(0, length, key) != 0) return false;
    value = line.substr(length);
    return true;
}

static void set_number(const std::string& value, int32_t& setting) {
    int32_t number;
    if (convert_number(value, number)) setting = number;
}

// The file gives seconds, the setting holds centiseconds; a value too large for that is
// ignored.
static void set_seconds(const std::string& value, int32_t& setting) {
    int32_t seconds;
    if (!convert_number(value, seconds)) return;
    int64_t centiseconds = int64_t(seconds) * 100;
    if (centiseconds >= INT32_MIN && centiseconds <= INT32_MAX) setting = int32_t(centiseconds);
}

// The flag takes on_value when the number is 1 and the opposite for any other number.
static void set_flag(const std::string& value, bool& setting, bool on_value) {
    int32_t number;
    if (convert_number(value, number)) setting = number == 1 ? on_value : !on_value;
}

// A table of 2^n entries, held as the mask 2^n - 1; n outside its range is ignored.
static void set_mask(const std::string& value, uint32_t& mask, int32_t lowest, int32_t highest) {
    int32_t n;
    if (convert_number(value, n) && n >= lowest && n <= highest) mask = (1u << n) - 1;
}

// Applies one line that is neither empty nor a comment. Of the settings' keys only the first
// that begins the line counts; the table sizes are looked at on every line.
static void apply_config_line(std::string line) {
    for (char& c : line)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');

    std::string value;
    if (has_key(line, "EARLYEVAL=", value))
        set_number(value, lazy_margin);
    else if (has_key(line, "DRAWVALUE=", value))
        set_number(value, draw_value);
    else if (has_key(line, "ICS=", value))
        set_flag(value, ics_mode, true);
    else if (has_key(line, "DRAWMARGIN=", value))
        set_number(value, draw_margin);
    else if (has_key(line, "DRAWMOVES=", value))
        set_number(value, draw_moves);
    else if (has_key(line, "RAZORDEPTH=", value)) {
        // Accepted for old configuration files; the search does not razor.
    } else if (has_key(line, "BOOK=", value))
        book_file_name = value;
    else if (has_key(line, "RAZORVALUE=", value)) {
        // Accepted for old configuration files, like RAZORDEPTH.
    } else if (has_key(line, "ASPIRATIONWINDOWSIZE=", value))
        set_number(value, aspiration_window);
    else if (has_key(line, "OPERATORTIME=", value))
        set_seconds(value, operator_time);
    else if (has_key(line, "LOG=", value))
        set_flag(value, log_enabled, true);
    else if (has_key(line, "NEVERPONDER=", value))
        set_flag(value, never_ponder, true);
    else if (has_key(line, "NORESIGN=", value))
        set_flag(value, resign_allowed, false);
    else if (has_key(line, "LEARNRESULT=", value))
        set_flag(value, learn_result, true);
    else if (has_key(line, "RESIGNVALUE=", value))
        set_number(value, resign_value);

    if (has_key(line, "HASH=", value)) set_mask(value, hash_mask, 10, 26);
    if (has_key(line, "PHASH=", value)) set_mask(value, pawn_hash_mask, 7, 23);
}

void read_config(FILE* file) {
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&text, &capacity, file)) >= 0) {
        std::string line(text, size_t(length));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        apply_config_line(line);
    }
    free(text);
    fclose(file);
}
