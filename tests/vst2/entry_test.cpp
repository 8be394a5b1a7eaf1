#include <gtest/gtest.h>
#include "framework/param_info.h"
TEST(Entry, Placeholder) { EXPECT_EQ(rad::ParamInfo{}.toPlain(2.0f), 1.0f); }
