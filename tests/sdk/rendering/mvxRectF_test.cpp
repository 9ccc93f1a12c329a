#include "sdk/rendering/mvxRectF.h"

#include <gtest/gtest.h>

namespace {

using Vexalo::Morvex::Framework::Rendering::mvxRectF;

TEST(mvxRectF, ExpandGrowsEverySideAndSetRectCopies)
{
    mvxRectF rect(10, 20, 30, 40);
    rect.Expand(1, 2);
    EXPECT_FLOAT_EQ(rect.X, 9);
    EXPECT_FLOAT_EQ(rect.Y, 18);
    EXPECT_FLOAT_EQ(rect.Width, 32);
    EXPECT_FLOAT_EQ(rect.Height, 44);
    mvxRectF copy(0, 0, 0, 0);
    copy.SetRect(&rect);
    EXPECT_FLOAT_EQ(copy.X, 9);
    EXPECT_FLOAT_EQ(copy.Height, 44);
}

} // namespace
