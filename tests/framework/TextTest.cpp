#include <gtest/gtest.h>

#include "framework/Text.h"

TEST(Text, Placeholder) { EXPECT_TRUE(fw::Equals("abc", "ABC")); }
