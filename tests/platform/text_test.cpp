// The text helpers the command readers share.
#include "platform/text.h"

#include <gtest/gtest.h>

TEST(text, upper_case_touches_only_letters) {
    EXPECT_EQ(upper_case("e7e8q hash=20 ;x"), "E7E8Q HASH=20 ;X");
    EXPECT_EQ(upper_case(""), "");
}
