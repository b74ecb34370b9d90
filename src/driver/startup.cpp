#include "driver/startup.h"

#include <cstdio>
#include <string>

#include "driver/command_loop.h"
#include "driver/config.h"
#include "driver/files.h"
#include "driver/suite.h"
#include "driver/version.h"
#include "eval/pawn_hash.h"
#include "platform/input.h"
#include "position/board.h"
#include "search/tt.h"

namespace {

constexpr const char* usage_text =
    "Usage:\n"
    "  tarkon                   play through a chess GUI on standard input and output: the\n"
    "                           xboard protocol (version 2), or UCI when the first command\n"
    "                           is \"uci\"\n"
    "  tarkon SUITE [SECONDS] [REPORT]\n"
    "                           solve the positions of an EPD test suite, SECONDS each\n"
    "                           (default 30); missed positions go to notf.epd, details to\n"
    "                           the REPORT file when named\n"
    "  tarkon --help            this text\n"
    "  tarkon --version         the version\n"
    "Settings are read from tarkon.cfg, one KEY=value a line (HASH, PHASH, BOOK, LOG, ...;\n"
    "see tarkon(6) or the README).\n";

}  // namespace

int run_engine(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(usage_text, stdout);
        std::fputs(file_search_order().c_str(), stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts(("Tarkon " + engine_version).c_str());
        return 0;
    }
    ignore_interrupt_signals();
    init_distance_tables();
    set_default_settings();

    // The configuration file is optional: without it the defaults stand, silently.
    if (FILE* config = open_config()) read_config(config);

    // The sizes are printed from the masks, so one entry short of what is allocated.
    std::printf("Tarkon v%s\n", engine_version.c_str());
    std::printf("hash size=%lld\n", static_cast<long long>(hash_mask) * 12);
    std::printf("pawn hash size=%lld\n", static_cast<long long>(pawn_hash_mask) * 24);
    std::printf("log=%s\n", log_enabled ? "TRUE" : "FALSE");
    std::fflush(stdout);

    if (!allocate_tt() || !allocate_pawn_hash()) {
        std::fprintf(stderr, "Tarkon: not enough memory for the hash tables\n");
        return 1;
    }

    // Any command-line parameter means a test suite instead of a conversation with a GUI.
    if (argc > 1) return run_test_suite(argc, argv) ? 0 : 1;
    command_loop();
    return 0;
}
