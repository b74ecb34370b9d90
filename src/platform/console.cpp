#include "platform/console.h"

FILE* report_file = nullptr;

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
