// The queue that keeps the commands arriving during a search for the command loop.
#include "driver/command_queue.h"

#include <gtest/gtest.h>

#include <string>

TEST(read_line, queued_lines_come_back_oldest_first_and_the_queue_is_bounded) {
    ASSERT_EQ(pending_count, 0);
    EXPECT_TRUE(queue_line("time 100"));
    EXPECT_TRUE(queue_line("otim 90"));
    EXPECT_EQ(read_line(false), "time 100");
    EXPECT_EQ(read_line(false), "otim 90");
    EXPECT_EQ(pending_count, 0);

    for (int i = 0; i < pending_capacity; i++) ASSERT_TRUE(queue_line(std::to_string(i)));
    EXPECT_FALSE(queue_line("one too many"));
    for (int i = 0; i < pending_capacity; i++) ASSERT_EQ(read_line(false), std::to_string(i));
    EXPECT_EQ(pending_count, 0);
}
