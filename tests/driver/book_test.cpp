// The opening book: finding a position, the weighted choice, the listing, learning, and
// books that are large, crowded or damaged.
#include "driver/book.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/config.h"
#include "position/move.h"
#include "position/movegen.h"
#include "support/position_support.h"

namespace {

// A book file in a temporary directory, used as the engine's book for one test.
struct book_file {
    std::string path;
    explicit book_file(const std::vector<BookRecord>& records, const std::string& extra = "") {
        char name[] = "/tmp/tarkon-book-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        FILE* file = fdopen(fd, "wb");
        if (!records.empty()) std::fwrite(records.data(), sizeof(BookRecord), records.size(), file);
        std::fwrite(extra.data(), 1, extra.size(), file);
        std::fclose(file);
        book_file_name = path;
    }
    ~book_file() {
        std::remove(path.c_str());
        book_file_name = "tarkon.bk5";
    }
    std::vector<BookRecord> read() const {
        std::vector<BookRecord> records;
        FILE* file = std::fopen(path.c_str(), "rb");
        BookRecord record;
        while (std::fread(&record, sizeof record, 1, file) == 1) records.push_back(record);
        std::fclose(file);
        return records;
    }
};

uint32_t start_key() {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    return hash_key;
}

uint16_t book_move(const char* text) { return move_to_book_move(find_move(text)); }

// The start position's three moves: e2e4 30, d2d4 20, c2c4 0.
std::vector<BookRecord> start_records() {
    const uint32_t key = start_key();
    return {
        {key, book_move("e2e4"), 30}, {key, book_move("d2d4"), 20}, {key, book_move("c2c4"), 0}};
}

std::string chosen_move() {
    ply = 0;
    gen_moves();
    const int index = book_probe();
    return index < list_end[0] ? move_to_text(move_stack[index].move) : "none";
}

}  // namespace

TEST(book, moves_are_stored_as_two_six_bit_squares) {
    start_key();
    EXPECT_EQ(book_move("e2e4"), 0x2434);
    EXPECT_EQ(move_to_text(book_move_to_move(0x2434)), "e2e4");
    EXPECT_EQ(move_to_text(book_move_to_move(book_move("g1f3"))), "g1f3");
}

TEST(book, listing_lines) {
    book_file file(start_records());
    open_book();
    EXPECT_TRUE(in_book);
    start_key();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(book_listing());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " e2e4   60%        30\n"
              " d2d4   40%        20\n"
              " c2c4    0%         0\n");
}

TEST(book, choice_in_proportion_to_weight_and_never_weight_zero) {
    book_file file(start_records());
    open_book();
    start_key();
    int e4 = 0, d4 = 0, other = 0;
    for (int i = 0; i < 6000; i++) {
        const std::string move = chosen_move();
        if (move == "e2e4")
            e4++;
        else if (move == "d2d4")
            d4++;
        else
            other++;
    }
    EXPECT_EQ(other, 0);
    EXPECT_NEAR(e4, 3600, 250);  // 3/5
    EXPECT_NEAR(d4, 2400, 250);  // 2/5
    // A real choice between two weighted moves is remembered for learning.
    EXPECT_TRUE(book_learning_record == 0 || book_learning_record == 1);
}

TEST(book, a_single_move_is_played_but_not_learned_from) {
    book_file file({{start_key(), book_move("g1f3"), 5}});
    open_book();
    start_key();
    EXPECT_EQ(chosen_move(), "g1f3");
    EXPECT_EQ(book_learning_record, -1);
}

TEST(book, positions_outside_the_keys_are_out_of_book) {
    const uint32_t key = start_key();
    for (uint32_t other : {key - 5, key + 5}) {
        book_file file({{other, book_move("e2e4"), 10}, {other, book_move("d2d4"), 10}});
        open_book();
        start_key();
        EXPECT_EQ(chosen_move(), "none");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(book_listing());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

struct learning_case {
    int weight;
    Score learn;
    bool won;
    int expected;
};

TEST(book, learning_rewrites_the_chosen_record) {
    const learning_case cases[] = {
        {100, 87, true, 108},                            // a win adds a tenth of the score
        {100, -30, true, 101},                           // or 1
        {100, -250, false, 75},                          // a loss takes a tenth of the score
        {100, 40, false, 99},                            // or 1
        {49995, 300, true, 50000},                       // but never above 50000
        {50000, 300, true, 50000}, {3, -250, false, 0},  // nor below 0
        {0, -250, false, 0},
    };
    learn_result = true;
    for (const learning_case& c : cases) {
        SCOPED_TRACE(c.weight);
        std::vector<BookRecord> records = start_records();
        records[1].weight = uint16_t(c.weight);
        book_file file(records);
        open_book();
        book_learning_record = 1;
        learn_score = c.learn;
        book_learn(c.won);
        const std::vector<BookRecord> after = file.read();
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[1].weight, c.expected);
        EXPECT_EQ(after[0].weight, 30);  // its neighbours stay as they were
        EXPECT_EQ(after[2].weight, 0);
    }
    // Without the setting, nothing is ever written.
    learn_result = false;
    book_file file(start_records());
    open_book();
    book_learning_record = 1;
    learn_score = 500;
    book_learn(true);
    EXPECT_EQ(file.read()[1].weight, 20);
    learn_score = 0;
}

TEST(book, learning_reaches_records_beyond_sixteen_bits) {
    const uint32_t key = start_key();
    ASSERT_GT(key, 70000u);
    std::vector<BookRecord> records;
    for (uint32_t i = 0; i < 69998; i++) records.push_back({key - 69998 + i, 0x2434, 7});
    records.push_back({key, book_move("e2e4"), 30});
    records.push_back({key, book_move("d2d4"), 20});
    book_file file(records);
    open_book();
    start_key();
    const std::string move = chosen_move();
    ASSERT_TRUE(move == "e2e4" || move == "d2d4");
    EXPECT_EQ(book_learning_record, move == "e2e4" ? 69998 : 69999);
    learn_result = true;
    learn_score = 100;
    book_learn(true);
    learn_result = false;
    const std::vector<BookRecord> after = file.read();
    EXPECT_EQ(after[size_t(book_learning_record)].weight, move == "e2e4" ? 40 : 30);
    // The record that a 16-bit index would have reached is untouched.
    EXPECT_EQ(after[size_t(book_learning_record - 65536)].weight, 7);
}

TEST(book, a_crowded_position_is_read_whole) {
    const uint32_t key = start_key();
    ply = 0;
    gen_moves();
    std::vector<BookRecord> records;
    for (int i = 0; i < 80; i++)
        records.push_back({key, move_to_book_move(move_stack[i % 20].move), uint16_t(1 + i)});
    book_file file(records);
    open_book();
    start_key();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(book_listing());
    const std::string listing = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 80);
    EXPECT_NE(chosen_move(), "none");
}

TEST(book, damaged_files) {
    std::vector<BookRecord> records = start_records();
    {
        // A broken last record: the whole ones are used, and the user is told.
        book_file file(records, "abc");
        testing::internal::CaptureStderr();
        open_book();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("broken record"), std::string::npos);
        EXPECT_TRUE(in_book);
        EXPECT_EQ(book.size(), 3u);
    }
    {
        // Keys out of order: the book is not used, and not written either.
        std::swap(records[0], records[2]);
        records[0].key += 1;
        book_file file(records);
        testing::internal::CaptureStderr();
        open_book();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not sorted"), std::string::npos);
        EXPECT_FALSE(in_book);
        learn_result = true;
        book_learning_record = 0;
        book_learn(true);
        learn_result = false;
        EXPECT_EQ(file.read()[0].weight, records[0].weight);
    }
    {
        // A missing book is no book, silently.
        book_file_name = "/tmp/tarkon-no-such-book.bk5";
        testing::internal::CaptureStderr();
        open_book();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(in_book);
        book_file_name = "tarkon.bk5";
    }
}
