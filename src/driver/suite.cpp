#include "driver/suite.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/config.h"
#include "driver/game.h"
#include "driver/xboard_output.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/search.h"
#include "search/timecontrol.h"

FILE* suite_file = nullptr;

bool read_suite_line(std::string& line) {
    line.clear();
    if (!suite_file) return false;
    int c = std::fgetc(suite_file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(suite_file))
        if (c != '\r') line += char(c);
    return true;
}

namespace {

// The next line that holds a position: at least ten characters, not a comment.
bool next_position_line(std::string& line) {
    while (read_suite_line(line))
        if (line.size() >= 10 && line[0] != '#' && line[0] != ';') return true;
    return false;
}

// Whether the move solves the position: the first solution text that names it decides;
// when none does, only a position whose first entry is a move to avoid is solved.
bool solved_by(Move move) {
    for (const Solution& solution : solutions)
        if (!solution.text.empty() && san_matches(move, solution.text)) return solution.best;
    return !solutions[0].text.empty() && !solutions[0].best;
}

}  // namespace

bool run_test_suite(int argc, char** argv) {
    const int parameters = argc - 1;
    suite_file = std::fopen(argv[1], "r");
    if (!suite_file) {
        std::printf("File %s not found\n", argv[1]);
        return false;
    }
    struct stat status;
    if (fstat(fileno(suite_file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::printf("File %s cannot be read\n", argv[1]);
        std::fclose(suite_file);
        suite_file = nullptr;
        return false;
    }
    int32_t seconds = 30;
    if (parameters >= 2) convert_number(argv[2], seconds);
    int64_t milliseconds = int64_t(seconds) * 1000;
    if (milliseconds < 100) milliseconds = 100;
    limits.time_budget = int32_t(clamp_to_clock_limit(milliseconds));
    // The report needs a name: without a third parameter there is none.
    if (parameters >= 3) {
        report_file = std::fopen(argv[3], "w");
        if (!report_file) std::fprintf(stderr, "Tarkon: cannot write the report %s\n", argv[3]);
    }
    FILE* missed_file = std::fopen("notf.epd", "w");
    if (!missed_file) std::fprintf(stderr, "Tarkon: cannot write notf.epd\n");

    // The suite shows the search's thinking as the xboard conversation does.
    report_hook = xboard_report;
    limits.max_depth = no_depth_limit;
    limits.fixed_time = true;
    int solved = 0;
    std::vector<int> missed;
    double total_nodes = 0;
    int64_t total_time = 0;

    std::string line;
    int n = 0;
    while (next_position_line(line)) {
        // Each position starts a new search, after its clock and solutions are shown.
        if (!load_position(line)) {
            std::printf("Illegal position skipped: %s\n", line.c_str());
            continue;
        }
        print_set_up_figures();
        clear_tables();
        n++;

        const int32_t start = tick_count();
        think();
        const int32_t time = tick_count() - start;
        total_time += time;
        unmake_to_root();
        total_nodes += double(node_count);

        print_and_report("Suite " + std::to_string(n) + " my move is ");
        print_move(best_move());
        std::string solution_text = ".Solution is";
        for (const Solution& solution : solutions)
            if (!solution.text.empty())
                solution_text += (solution.best ? " " : " avoid ") + solution.text;
        print_and_report(solution_text);

        if (solved_by(best_move())) {
            solved++;
            print_and_report(" correct ");
        } else {
            if (missed_file) {
                std::fputs((line + "\n").c_str(), missed_file);
                std::fflush(missed_file);
            }
            missed.push_back(n);
            print_and_report(" incorrect ");
        }
        print_and_report(std::to_string(solved) + "/" + std::to_string(n) + "\n");
        char elapsed[64];
        std::snprintf(elapsed, sizeof elapsed, "elapsed_time:%7.2f\n", time / 1000.0);
        print_and_report(elapsed);
    }
    limits.fixed_time = false;
    std::fclose(suite_file);
    suite_file = nullptr;

    std::string missed_list;
    for (int number : missed) missed_list += std::to_string(number) + " ";
    char totals[256];
    if (total_time > 0)
        std::snprintf(totals, sizeof totals, "Total nodes:%12.0f\nTotal time:%lld\nknps:%7.3f\n",
                      total_nodes, (long long)total_time, total_nodes / double(total_time));
    else
        std::snprintf(totals, sizeof totals,
                      "Total nodes:%12.0f\nTotal time:%lld\nknps:(invalid)\n", total_nodes,
                      (long long)total_time);
    print_and_report(missed_list + "\n" + totals);
    if (report_file) {
        std::fclose(report_file);
        report_file = nullptr;
    }
    if (missed_file) std::fclose(missed_file);
    return true;
}
