#include "driver/startup.h"

#include <cstdio>

#include "driver/command_loop.h"
#include "driver/config.h"
#include "driver/suite.h"
#include "eval/pawn_hash.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "position/board.h"
#include "search/tt.h"

int run_engine(int argc, char** argv) {
    ignore_interrupt_signals();
    init_distance_tables();
    set_default_settings();

    // The configuration file is optional: without it the defaults stand, silently.
    if (FILE* config = std::fopen(beside_executable("tarkon.cfg").c_str(), "r"))
        read_config(config);

    // The sizes are printed from the masks, so one entry short of what is allocated.
    std::printf("Tarkon v0.90\n");
    std::printf("hash size=%lld\n", static_cast<long long>(hash_mask) * 12);
    std::printf("pawn hash size=%lld\n", static_cast<long long>(pawn_hash_mask) * 24);
    std::printf("log=%s\n", log_enabled ? "TRUE" : "FALSE");
    std::fflush(stdout);

    if (!allocate_tt() || !allocate_pawn_hash()) {
        std::fprintf(stderr, "Tarkon: not enough memory for the hash tables\n");
        return 1;
    }

    // Any command-line parameter means a test suite instead of a conversation with a GUI.
    if (argc > 1)
        run_test_suite(argc, argv);
    else
        command_loop();
    return 0;
}
