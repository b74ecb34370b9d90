// The test-suite runner's line reader.
#include "driver/suite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(read_suite_line, lines_without_their_ends) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string long_line(100000, 'x');
    std::fputs("first line\r\n\nthird\n", file);
    std::fputs(long_line.c_str(), file);
    std::rewind(file);
    suite_file = file;
    std::string line;
    ASSERT_TRUE(read_suite_line(line));
    EXPECT_EQ(line, "first line");
    ASSERT_TRUE(read_suite_line(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(read_suite_line(line));
    EXPECT_EQ(line, "third");
    ASSERT_TRUE(read_suite_line(line));
    EXPECT_EQ(line, long_line);  // the last line has no line feed
    EXPECT_FALSE(read_suite_line(line));
    suite_file = nullptr;
    std::fclose(file);
}
