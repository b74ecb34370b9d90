#include "position/move.h"

#include "platform/input.h"

std::string pending_lines[pending_capacity];
int pending_first = 0;
int pending_count = 0;
FILE* report_file = nullptr;
FILE* suite_file = nullptr;

std::string move_to_text(Move move) {
    std::string text;
    for (Square s : {move_from(move), move_to(move)}) {
        text += char('a' - 1 + s % 16);
        text += char('0' + 10 - s / 16);
    }
    if (move_flags(move) & FLAG_PROMOTION) text += piece_letters[move_promotion(move)];
    return text;
}

void print_and_report(const std::string& text) {
    if (report_file) {
        std::fputs(text.c_str(), report_file);
        std::fflush(report_file);
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void print_line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void print_move(Move move) { print_and_report(move_to_text(move)); }

std::string upper_case(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return result;
}

bool queue_line(const std::string& line) {
    if (pending_count == pending_capacity) return false;
    pending_lines[(pending_first + pending_count) % pending_capacity] = line;
    pending_count++;
    return true;
}

void drop_last_queued_line() {
    if (pending_count > 0) pending_count--;
}

std::string read_line(bool force) {
    if (force || pending_count == 0) return read_stdin_line();
    std::string line = std::move(pending_lines[pending_first]);
    pending_first = (pending_first + 1) % pending_capacity;
    pending_count--;
    return line;
}

bool read_suite_line(std::string& line) {
    line.clear();
    if (!suite_file) return false;
    int c = std::fgetc(suite_file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(suite_file))
        if (c != '\r') line += char(c);
    return true;
}
