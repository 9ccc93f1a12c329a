// How many mask render textures a model gets when the count is left to it.

#include <gtest/gtest.h>

#include "framework/rendering/NativeModelRenderer.h"

using Vexalo::Orvena::Framework::Rendering::computedMaskRenderTextureCount;

namespace {

QList<QList<int>> distinctLists(int distinct, int drawables)
{
    QList<QList<int>> lists;
    for (int i = 0; i < drawables; ++i)
        lists.append({i % distinct, 100});
    return lists;
}

TEST(MaskRenderTextureCount, OneTexturePerFourDistinctMaskLists)
{
    struct Case {
        int distinct;
        int drawables;
        int expected;
    };
    const Case cases[] = {{5, 9, 2}, {4, 9, 1}, {13, 13, 4}, {1, 1, 1}, {8, 8, 2}, {9, 20, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(computedMaskRenderTextureCount(distinctLists(c.distinct, c.drawables)), c.expected) << c.distinct;
    EXPECT_EQ(computedMaskRenderTextureCount({}), 1);
    // The same masks in another order are another list.
    EXPECT_EQ(computedMaskRenderTextureCount({{1, 2}, {2, 1}, {1, 2}, {3}, {4}, {5}}), 2);
}

} // namespace
