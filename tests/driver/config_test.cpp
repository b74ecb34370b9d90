// Configuration: the file beside the real binary as seen in the start-up lines, the
// reader on its own for the settings that show nowhere else, and the number syntax.
#include "driver/config.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/engine_process.h"

struct startup_case {
    const char* config;
    long long hash_size;
    long long pawn_hash_size;
    bool log;
};

constexpr startup_case startup_cases[] = {
    {"hash=20\n", 12582900, 1572840, false},  // keys are case-insensitive
    {"HASH=10\n", 12276, 1572840, false},     // smallest table
    {"HASH=27\n", 6291444, 1572840, false},   // out of range: default stays
    {"HASH=9\n", 6291444, 1572840, false},
    {"PHASH=7\n", 6291444, 3048, false},
    {"PHASH=23\n", 6291444, 201326568, false},
    {"PHASH=6\nPHASH=24\n", 6291444, 1572840, false},
    {"LOG=1\n", 6291444, 1572840, true},
    {"LOG=2\n", 6291444, 1572840, false},
    {"LOG=1 \n", 6291444, 1572840, false},    // trailing blank: not a whole number
    {"LOG=1", 6291444, 1572840, true},        // last line without a line feed
    {";HASH=24\n", 6291444, 1572840, false},  // comment
    {" HASH=24\n", 6291444, 1572840, false},  // a blank before the key
    {"HASH=20\nHASH=21\nHASH=30\nHASH=2x\n", 25165812, 1572840, false},  // last valid wins
    {"HASH=20\r\nPHASH=7\r\nLOG=1\r\n", 12582900, 3048, true},           // written on Windows
    {"HASH=0x14\n", 12582900, 1572840, false},
    {"HASH=$14\n", 12582900, 1572840, false},
    {"\n\nnonsense\nHASH\nHASH=\n=20\nHASH=20\n", 12582900, 1572840, false},
};

TEST(config_file, start_up_lines) {
    for (const startup_case& c : startup_cases) {
        SCOPED_TRACE(c.config);
        engine_result run = run_engine_process("quit\n", c.config);
        ASSERT_GE(run.lines.size(), 4u);
        EXPECT_EQ(run.lines[1], "hash size=" + std::to_string(c.hash_size));
        EXPECT_EQ(run.lines[2], "pawn hash size=" + std::to_string(c.pawn_hash_size));
        EXPECT_EQ(run.lines[3], c.log ? "log=TRUE" : "log=FALSE");
        EXPECT_EQ(run.err, "");  // bad lines are ignored without a word
        EXPECT_EQ(run.exit_code, 0);
    }
}

// Puts the settings back to their defaults when a test ends, keeping the table masks that
// any table already allocated in this process was sized with.
struct defaults_afterwards {
    uint32_t hash = hash_mask;
    uint32_t pawn_hash = pawn_hash_mask;
    ~defaults_afterwards() {
        set_default_settings();
        hash_mask = hash;
        pawn_hash_mask = pawn_hash;
    }
};

// Sets the defaults and reads text as a configuration file.
static void read_config_text(const std::string& text) {
    set_default_settings();
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    read_config(file);
}

// Every setting at its default; the book's name as the file gives it.
static void expect_defaults(const std::string& book_name = "tarkon.bk5") {
    EXPECT_EQ(lazy_margin, 150);
    EXPECT_EQ(draw_value, 0);
    EXPECT_FALSE(ics_mode);
    EXPECT_EQ(draw_margin, 1);
    EXPECT_EQ(draw_moves, 5);
    EXPECT_EQ(book_file_name, book_name);
    EXPECT_EQ(aspiration_window, 25);
    EXPECT_EQ(operator_time, 0);
    EXPECT_FALSE(log_enabled);
    EXPECT_FALSE(never_ponder);
    EXPECT_TRUE(resign_allowed);
    EXPECT_FALSE(learn_result);
    EXPECT_EQ(resign_value, 9990);
    EXPECT_EQ(hash_mask, 524287u);
    EXPECT_EQ(pawn_hash_mask, 65535u);
    EXPECT_EQ(capture_margin, 300);
}

TEST(read_config, defaults_stand_without_lines) {
    defaults_afterwards restore;
    read_config_text("; nothing but a comment\n\n");
    expect_defaults();
}

// The sample installed with the program changes nothing as it is, and names every key
// with its default: with the comment marks taken off its key lines it still changes
// nothing (but the book's name, which the reader upper-cases).
TEST(read_config, the_installed_sample_holds_every_key_at_its_default) {
    defaults_afterwards restore;
    std::ifstream file(TARKON_SOURCE_DIR "/dist/tarkon.cfg");
    ASSERT_TRUE(file);
    std::string sample, uncommented, line;
    int keys = 0;
    while (std::getline(file, line)) {
        sample += line + "\n";
        const bool key_line = line.size() > 1 && line[0] == ';' && line[1] >= 'A' &&
                              line[1] <= 'Z' && line.find('=') != std::string::npos;
        keys += key_line;
        uncommented += (key_line ? line.substr(1) : line) + "\n";
    }
    EXPECT_EQ(keys, 17);  // every key the reader knows
    read_config_text(sample);
    expect_defaults();
    read_config_text(uncommented);
    expect_defaults("TARKON.BK5");
}

TEST(read_config, every_key_sets_its_setting) {
    defaults_afterwards restore;
    read_config_text(
        "EarlyEval=-5\n"
        "DRAWVALUE=+20\n"
        "ICS=1\n"
        "DRAWMARGIN=3\n"
        "DRAWMOVES=7\n"
        "RAZORDEPTH=3\n"
        "BOOK=mybook.bk5\n"
        "RAZORVALUE=500\n"
        "ASPIRATIONWINDOWSIZE=40\n"
        "OPERATORTIME=3\n"
        "LOG=1\n"
        "NEVERPONDER=1\n"
        "NORESIGN=1\n"
        "LEARNRESULT=1\n"
        "RESIGNVALUE=800\n"
        "HASH=12\n"
        "PHASH=8\n");
    EXPECT_EQ(lazy_margin, -5);
    EXPECT_EQ(draw_value, 20);
    EXPECT_TRUE(ics_mode);
    EXPECT_EQ(draw_margin, 3);
    EXPECT_EQ(draw_moves, 7);
    EXPECT_EQ(book_file_name, "MYBOOK.BK5");  // the whole line is upper-cased
    EXPECT_EQ(aspiration_window, 40);
    EXPECT_EQ(operator_time, 300);  // seconds in the file, centiseconds in the engine
    EXPECT_TRUE(log_enabled);
    EXPECT_TRUE(never_ponder);
    EXPECT_FALSE(resign_allowed);
    EXPECT_TRUE(learn_result);
    EXPECT_EQ(resign_value, 800);
    EXPECT_EQ(hash_mask, 4095u);
    EXPECT_EQ(pawn_hash_mask, 255u);
}

struct flag_case {
    const char* config;
    const bool* flag;
    bool expected;
};

const flag_case flag_cases[] = {
    {"NORESIGN=1\n", &resign_allowed, false},
    {"NORESIGN=0\n", &resign_allowed, true},
    {"NORESIGN=1\nNORESIGN=2\n", &resign_allowed, true},
    {"NORESIGN=1\nNORESIGN=yes\n", &resign_allowed, false},  // not a number: unchanged
    {"ICS=1\n", &ics_mode, true},
    {"ICS=1\nICS=0\n", &ics_mode, false},
    {"ICS=$1\n", &ics_mode, true},
    {"NEVERPONDER=2\n", &never_ponder, false},
    {"LEARNRESULT=1\nLEARNRESULT=\n", &learn_result, true},
};

TEST(read_config, flags_follow_the_last_whole_number) {
    defaults_afterwards restore;
    for (const flag_case& c : flag_cases) {
        SCOPED_TRACE(c.config);
        read_config_text(c.config);
        EXPECT_EQ(*c.flag, c.expected);
    }
}

TEST(read_config, bad_values_keep_the_previous_setting) {
    defaults_afterwards restore;
    read_config_text(
        "EARLYEVAL=12x\n"
        "DRAWVALUE=\n"
        "DRAWMOVES= 9 \n"
        "OPERATORTIME=30000000\n"  // too many centiseconds for 32 bits
        "RESIGNVALUE=2147483648\n"
        "HASH=-20\n");
    EXPECT_EQ(lazy_margin, 150);
    EXPECT_EQ(draw_value, 0);
    EXPECT_EQ(draw_moves, 5);
    EXPECT_EQ(operator_time, 0);
    EXPECT_EQ(resign_value, 9990);
    EXPECT_EQ(hash_mask, 524287u);
}

TEST(read_config, long_lines_are_read_whole) {
    defaults_afterwards restore;
    std::string long_name(1 << 20, 'b');
    read_config_text("; " + std::string(200000, 'x') + "\nBOOK=" + long_name +
                     "\r\nDRAWMOVES=" + std::string(100000, '0') + "9\n");
    EXPECT_EQ(book_file_name, std::string(1 << 20, 'B'));
    EXPECT_EQ(draw_moves, 9);
}

struct number_case {
    const char* text;
    bool ok;
    int32_t value;
};

constexpr number_case number_cases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"007", true, 7},
    {"  \t42", true, 42},
    {"-5", true, -5},
    {"+20", true, 20},
    {"2147483647", true, INT32_MAX},
    {"-2147483648", true, INT32_MIN},
    {"$14", true, 20},
    {"0x1f", true, 31},
    {"0X1F", true, 31},
    {"-$14", true, -20},
    {"$FFFFFFFF", true, -1},  // hexadecimal is a 32-bit pattern
    {"0x80000000", true, INT32_MIN},
    {"0x000000014", true, 20},  // leading zeros do not count against the width
    {"", false, 0},
    {"  ", false, 0},
    {"-", false, 0},
    {"+-1", false, 0},
    {"- 1", false, 0},
    {"12x", false, 0},
    {"12 ", false, 0},  // a trailing blank
    {"1 2", false, 0},
    {"1.5", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"0x1G", false, 0},
    {"$-1", false, 0},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"$100000000", false, 0},
};

TEST(convert_number, table) {
    for (const number_case& c : number_cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 1234;
        EXPECT_EQ(convert_number(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 1234);  // untouched on failure
    }
}
