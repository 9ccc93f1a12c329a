#include "sdk/framework/Id/MorvexIdRegistry.h"

#include "FrameworkTestSupport.h"

namespace {

using namespace FrameworkTest;

using IdRegistry = FrameworkFixture;

TEST_F(IdRegistry, InternsOneIdPerText)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    struct Case
    {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"ParamAngleX", "ParamAngleX", true},
        {"ParamAngleX", "paramanglex", false},
        {"", "", true},
        {"ParamEyeLOpen", "ParamEyeLOpen ", false},
    };
    for (const Case& c : cases) {
        MorvexIdHandle a = registry.Intern(c.first);
        MorvexIdHandle b = registry.Intern(mvxString(c.second));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a == b, c.same) << c.first << " / " << c.second;
        EXPECT_STREQ(b->GetChars(), c.second);
    }
    EXPECT_EQ(registry.Count(), 5);
}

TEST_F(IdRegistry, LookupAndContainsCreateNothing)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    EXPECT_EQ(registry.Lookup("Missing"), nullptr);
    EXPECT_FALSE(registry.Contains("Missing"));
    EXPECT_EQ(registry.Count(), 0);
    MorvexIdHandle id = registry.Intern("Present");
    EXPECT_EQ(registry.Lookup("Present"), id);
    EXPECT_TRUE(registry.Contains(mvxString("Present")));
}

TEST_F(IdRegistry, InternAllInOrderAndGrowsPastTenIds)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    const char* texts[] = {"a", "b", "c"};
    registry.InternAll(texts, 3);
    mvxVector<mvxString> more;
    for (int i = 0; i < 30; ++i)
        more.Append(mvxString(("id" + std::to_string(i) + std::string(70, '_')).c_str()));
    more.Append(mvxString("a"));
    registry.InternAll(more);
    EXPECT_EQ(registry.Count(), 33);
    EXPECT_EQ(registry.Intern("a"), registry.Lookup("a"));
    EXPECT_NE(registry.Lookup(("id29" + std::string(70, '_')).c_str()), nullptr);
    // Dispose, in the fixture, gives every id and the list back.
}

TEST_F(IdRegistry, NoMemoryGivesNullAndLeavesNothingBehind)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    allocator.failAfter = 0;
    EXPECT_EQ(registry.Intern("x"), nullptr);
    // The id block succeeds but the list cannot grow.
    allocator.failAfter = 1;
    EXPECT_EQ(registry.Intern("y"), nullptr);
    allocator.failAfter = -1;
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_NE(registry.Intern("x"), nullptr);
}

} // namespace
