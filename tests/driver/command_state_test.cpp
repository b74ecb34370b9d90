// The state the command loop keeps (clocks, time control, modes, result), read directly:
// each case runs the loop in a forked child on a scripted input and checks the globals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "driver/command_loop.h"
#include "driver/config.h"
#include "driver/game.h"
#include "driver/search_setup.h"
#include "eval/pawn_hash.h"
#include "position/board.h"
#include "search/search.h"
#include "search/tt.h"
#include "support/child.h"

namespace {

std::string differs(const char* what, long long got, long long wanted) {
    if (got == wanted) return "";
    return std::string(what) + " is " + std::to_string(got) + ", not " + std::to_string(wanted) +
           "; ";
}

// Runs the command loop on input in a child, then check() on the state it left.
std::string after_loop(const std::string& input, const std::function<std::string()>& check) {
    return in_child([&] {
        if (!stdin_from_text(input)) return std::string("no input");
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) != 1) return std::string("no /dev/null");
        init_distance_tables();
        set_default_settings();
        hash_mask = 1023;
        pawn_hash_mask = 127;
        if (!allocate_tt() || !allocate_pawn_hash()) return std::string("no tables");
        command_loop();
        return check();
    });
}

struct state_case {
    const char* input;
    std::function<std::string()> check;
};

const state_case state_cases[] = {
    {"level 40 5 0\n",
     [] {
         return differs("own_time", limits.own_time, 30000) +
                differs("capture_margin", capture_margin, 300) +
                differs("increment", increment, 0) +
                differs("moves_per_control", moves_per_control, 40) +
                differs("sudden_death", sudden_death, false);
     }},
    {"level 0 20 12\n",
     [] {
         return differs("own_time", limits.own_time, 120000) +
                differs("capture_margin", capture_margin, 100) +
                differs("increment", increment, 12) + differs("sudden_death", sudden_death, true);
     }},
    {"level 0 0:30 2\n",  // minutes and seconds
     [] {
         return differs("own_time", limits.own_time, 3000) +
                differs("capture_margin", capture_margin, 300) + differs("increment", increment, 2);
     }},
    {"level 0 20 12\nlevel 40 15 7\n",  // no increment in a conventional control
     [] {
         return differs("own_time", limits.own_time, 90000) +
                differs("capture_margin", capture_margin, 100) + differs("increment", increment, 0);
     }},
    {"level 40 99999999 0\n",  // an absurd clock is clamped, not overflowed
     [] { return differs("own_time", limits.own_time, 300000LL * 6000); }},
    {"time 2147483647\notim -2147483648\n",  // clocks far beyond any game are clamped
     [] {
         return differs("own_time", limits.own_time, 1000000000) +
                differs("opponent_time", opponent_time, -1000000000);
     }},
    {"time 5000\notim 4000\n",
     [] {
         return differs("own_time", limits.own_time, 5000) +
                differs("opponent_time", opponent_time, 4000);
     }},
    {"otim 4000\ntime 5000\n",  // "time" sets both clocks
     [] {
         return differs("own_time", limits.own_time, 5000) +
                differs("opponent_time", opponent_time, 5000);
     }},
    {"time abc\notim\n",  // no numbers: the clocks keep their values
     [] {
         return differs("own_time", limits.own_time, 100000) +
                differs("opponent_time", opponent_time, 0);
     }},
    {"name Garry K\n",
     [] { return opponent_name == "Garry K" ? "" : "opponent_name is " + opponent_name; }},
    {"result 1-0 {White mates}\nresult 0-1\n",  // the first result counts
     [] { return differs("game_result", game_result, 1); }},
    {"result 0-1 {Black mates}\n", [] { return differs("game_result", game_result, 2); }},
    {"result 1/2-1/2 {Draw}\n", [] { return differs("game_result", game_result, 3); }},
    {"result * {adjourned}\n", [] { return differs("game_result", game_result, 4); }},
    {"result 1-0\nnew\n", [] { return differs("game_result", game_result, 0); }},
    {"draw\n", [] { return differs("draw_offered", draw_offered, true); }},
    {"draw\nnew\n", [] { return differs("draw_offered", draw_offered, false); }},
    {"hard\n", [] { return differs("ponder_enabled", ponder_enabled, true); }},
    {"hard\neasy\n", [] { return differs("ponder_enabled", ponder_enabled, false); }},
    {"force\n", [] { return differs("engine_side", engine_side, NO_SIDE); }},
    {"force\ngo\n", [] { return differs("engine_side", engine_side, WHITE); }},
    {"force\ne2e4\ngo\n", [] { return differs("engine_side", engine_side, BLACK); }},
    {"black\n",
     [] { return differs("side", side, BLACK) + differs("engine_side", engine_side, WHITE); }},
    {"black\nwhite\n",
     [] { return differs("side", side, WHITE) + differs("engine_side", engine_side, BLACK); }},
    {"analyze\n",
     [] {
         return differs("analyze_mode", limits.analyze_mode, true) +
                differs("engine_side", engine_side, WHITE);
     }},
    {"analyze\nnew\n", [] { return differs("engine_side", engine_side, NO_SIDE); }},
    {"analyze\nexit\n",
     [] {
         return differs("analyze_mode", limits.analyze_mode, false) +
                differs("engine_side", engine_side, NO_SIDE);
     }},
    {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n",
     [] { return differs("engine_side", engine_side, NO_SIDE); }},
    // A fixed time per move until the next "level" or "st"; a depth limit until "new".
    {"st 5\nsd 4\n",
     [] {
         return differs("seconds_per_move", seconds_per_move, 5) +
                differs("depth_limit", depth_limit, 4);
     }},
    {"st 5\nst 2\nsd 4\nnew\n",
     [] {
         return differs("seconds_per_move", seconds_per_move, 2) +
                differs("depth_limit", depth_limit, no_depth_limit);
     }},
    {"st 5\nlevel 40 5 0\n", [] { return differs("seconds_per_move", seconds_per_move, 0); }},
    {"st 5\nst 0\nst x\nsd 3\nsd -2\n",  // refused values change nothing
     [] {
         return differs("seconds_per_move", seconds_per_move, 5) +
                differs("depth_limit", depth_limit, 3);
     }},
    // The tables fit in the memory together, the transposition table as large as it can be.
    {"memory 64\n",
     [] {
         return differs("hash_mask", hash_mask, (1 << 22) - 1) +
                differs("pawn_hash_mask", pawn_hash_mask, 127);
     }},
    {"memory 1\n",
     [] {
         return differs("hash_mask", hash_mask, (1 << 16) - 1) +
                differs("pawn_hash_mask", pawn_hash_mask, 127);
     }},
    {"memory 64\nmemory 0\nmemory lots\n",
     [] { return differs("hash_mask", hash_mask, (1 << 22) - 1); }},
    {"option Early Eval=0\noption Aspiration Window=40\noption Book Learning=1\n",
     [] {
         return differs("lazy_margin", lazy_margin, 0) +
                differs("aspiration_window", aspiration_window, 40) +
                differs("learn_result", learn_result, true);
     }},
    {"option Aspiration Window=0\noption Early Eval=x\noption Book Learning=2\n",
     [] {
         return differs("lazy_margin", lazy_margin, 150) +
                differs("aspiration_window", aspiration_window, 25) +
                differs("learn_result", learn_result, false);
     }},
    {"option Book=0\nnew\n", [] { return differs("in_book", in_book, false); }},
};

}  // namespace

TEST(command_loop, keeps_clocks_modes_and_results) {
    for (const state_case& c : state_cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(after_loop(c.input, c.check), "");
    }
}

TEST(command_loop, black_and_white_keep_the_key_true) {
    EXPECT_EQ(after_loop("force\ne2e4\nwhite\n",
                         [] {
                             return differs("key", hash_key, compute_hash_key()) +
                                    differs("ep_square", ep_square, -1);
                         }),
              "");
}
