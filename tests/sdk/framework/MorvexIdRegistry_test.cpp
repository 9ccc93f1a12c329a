#include "sdk/framework/Id/MorvexIdRegistry.h"

#include <string>
#include <vector>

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

TEST_F(IdRegistry, ManyIdsStayUniqueAndFindable)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    std::vector<MorvexIdHandle> ids;
    for (int i = 0; i < 3000; ++i)
        ids.push_back(registry.Intern(("Param" + std::to_string(i)).c_str()));
    // Texts whose own hashes collide ("aA" and "BB" pairs) are told apart as well.
    for (const char* text : {"aAaA", "aABB", "BBaA", "BBBB"})
        EXPECT_EQ(registry.Intern(text), registry.Intern(mvxString(text))) << text;
    EXPECT_EQ(registry.Count(), 3004);
    for (int i = 0; i < 3000; i += 7) {
        EXPECT_EQ(registry.Intern(("Param" + std::to_string(i)).c_str()), ids[static_cast<std::size_t>(i)]);
        EXPECT_STREQ(ids[static_cast<std::size_t>(i)]->GetChars(), ("Param" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(registry.Lookup("Param3000"), nullptr);
    EXPECT_EQ(registry.Count(), 3004);
}

TEST_F(IdRegistry, RunningOutOfMemoryWhileGrowingKeepsEveryIdFindable)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    std::vector<std::pair<std::string, MorvexIdHandle>> made;
    for (int i = 0; i < 400; ++i) {
        const std::string text = "Id" + std::to_string(i);
        // Every seventh intern runs out of memory part of the way.
        allocator.failAfter = i % 7 == 0 ? i % 3 : -1;
        MorvexIdHandle id = registry.Intern(text.c_str());
        allocator.failAfter = -1;
        if (id)
            made.emplace_back(text, id);
    }
    EXPECT_EQ(registry.Count(), static_cast<int>(made.size()));
    for (const auto& [text, id] : made)
        EXPECT_EQ(registry.Lookup(text.c_str()), id) << text;
}

TEST_F(IdRegistry, NoMemoryGivesNullAndLeavesNothingBehind)
{
    MorvexIdRegistry& registry = *MorvexFramework::GetIdRegistry();
    allocator.failAfter = 0;
    EXPECT_EQ(registry.Intern("x"), nullptr);
    // The id block succeeds but the list cannot grow.
    allocator.failAfter = 1;
    EXPECT_EQ(registry.Intern("y"), nullptr);
    // The id block succeeds but its long text finds no memory.
    allocator.failAfter = 1;
    EXPECT_EQ(registry.Intern(std::string(100, 'z').c_str()), nullptr);
    allocator.failAfter = -1;
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_NE(registry.Intern("x"), nullptr);
}

} // namespace
