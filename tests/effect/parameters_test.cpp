#include <gtest/gtest.h>
#include "framework/param_info.h"
TEST(Effect, Placeholder) { EXPECT_EQ(rad::ParamInfo{}.toPlain(2.0f), 1.0f); }
