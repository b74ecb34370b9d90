#include "driver/xboard_output.h"

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/timecontrol.h"

void print_move(Move move) { print_and_report(move_to_text(move)); }

void print_set_up_figures() {
    std::printf("fifty=%d\n", fifty);
    for (const Solution& solution : solutions)
        if (!solution.text.empty())
            std::printf("%s %s\n", solution.text.c_str(), solution.best ? "TRUE" : "FALSE");
    std::fflush(stdout);
}

namespace {

// Depth, score, centiseconds, nodes and the line: the principal variation, or with several
// lines the report's own, one post line each (xboard's engine output shows them all).
void print_post_line(const SearchReport& report) {
    char head[64];
    std::snprintf(head, sizeof head, "%3d%6d%10d%11llu", iteration_depth, report.score,
                  (tick_count() - search_start + 5) / 10, (unsigned long long)node_count);
    std::string line = head;
    const Move* pv = report.line > 0 ? report.pv : pv_table[0];
    const int32_t length = report.line > 0 ? report.pv_length : pv_length[0];
    const int moves = length < 30 ? length : 30;
    for (int i = 0; i < moves; i++) line += " " + move_to_text(pv[i]);
    print_and_report(line + "\n");
}

// A thinking line of zeros, then the book's move.
void print_book_move() {
    char head[64];
    std::snprintf(head, sizeof head, "%3d%6d%10d%11d", 0, 0, 0, 0);
    std::fputs(head, stdout);
    std::fputs("(book move) ", stdout);
    print_move(best_move());
    print_line("");
}

void print_status_line() {
    const int root_size = list_end[0] - list_start[0];
    std::printf("stat01:%10d%11llu%4d%4d%4d\n", (tick_count() - search_start + 5) / 10,
                (unsigned long long)node_count, iteration_depth, root_size - root_index - 1,
                root_size);
    std::fflush(stdout);
}

}  // namespace

void xboard_report(SearchEvent event, const SearchReport& report) {
    switch (event) {
        case SearchEvent::book_probe:
            print_line("inbook");
            break;
        case SearchEvent::book_move:
            print_book_move();
            break;
        case SearchEvent::pre_scan:
            print_line("best=" + std::to_string(report.score) +
                       " secondbest=" + std::to_string(report.second_score));
            break;
        case SearchEvent::easy_move:
            std::printf("Easy=%d\n", report.level);
            std::fflush(stdout);
            break;
        case SearchEvent::deepening:
            print_line(limits.pondering ? "ponder=TRUE" : "ponder=FALSE");
            break;
        case SearchEvent::static_eval:
            print_and_report("Static eval=" + std::to_string(report.score) + "\n");
            break;
        case SearchEvent::iteration_done:
            // The thinking line waits until the input has been read (line_stands).
            break;
        case SearchEvent::line_stands:
        case SearchEvent::new_best:
            print_post_line(report);
            break;
        case SearchEvent::fail_low:
            print_line(std::string(size_t(report.level), '-') + "Failing low");
            break;
        case SearchEvent::fail_high:
            print_line(std::string(size_t(report.level), '+') + "Failing high");
            break;
        case SearchEvent::status:
            print_status_line();
            break;
        case SearchEvent::root_move:
            // xboard has "." for the search's progress.
            break;
    }
}
