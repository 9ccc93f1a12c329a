#include <string>
#include <utility>
#include <vector>

#include "FrameworkTestSupport.h"
#include "sdk/framework/Type/mvxMap.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace {

using namespace FrameworkTest;

using Containers = FrameworkFixture;

TEST_F(Containers, VectorGrowth)
{
    struct Case
    {
        int initialCapacity;
        int appends;
        int capacity;
    };
    const Case cases[] = {
        {0, 1, 10}, {0, 10, 10}, {0, 11, 20}, {0, 21, 40}, {4, 4, 4}, {4, 5, 8}, {-3, 1, 10}, {1, 3, 4},
    };
    for (const Case& c : cases) {
        mvxVector<int> v(c.initialCapacity);
        EXPECT_EQ(v.Capacity(), c.initialCapacity > 0 ? c.initialCapacity : 0);
        for (int i = 0; i < c.appends; ++i)
            v.Append(i * 3);
        EXPECT_EQ(v.Count(), c.appends);
        EXPECT_EQ(v.Capacity(), c.capacity) << c.initialCapacity << " + " << c.appends;
        for (int i = 0; i < c.appends; ++i)
            EXPECT_EQ(v[i], i * 3);
    }
}

TEST_F(Containers, VectorOfStringsKeepsItsElementsThroughGrowthAndCopies)
{
    mvxVector<mvxString> v;
    std::vector<std::string> expected;
    for (int i = 0; i < 25; ++i) {
        expected.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i * 5), '.'));
        v.Append(mvxString(expected.back().c_str()));
    }
    // An element of the vector itself, appended while the vector has to grow.
    v.ResizeTo(40, mvxString("fill"));
    EXPECT_EQ(v.Capacity(), 40);
    v.Append(v[24]);
    EXPECT_EQ(v.Capacity(), 80);
    expected.resize(40, "fill");
    expected.push_back(expected[24]);

    const mvxVector<mvxString> copy(v);
    mvxVector<mvxString> assigned;
    assigned = copy;
    for (const mvxVector<mvxString>* list : {static_cast<const mvxVector<mvxString>*>(&v), &copy,
                                              static_cast<const mvxVector<mvxString>*>(&assigned)}) {
        ASSERT_EQ(list->Count(), static_cast<int>(expected.size()));
        int index = 0;
        for (const mvxString& s : *list)
            EXPECT_EQ(s.GetChars(), expected[static_cast<std::size_t>(index++)]);
    }
    v.ResizeTo(3);
    EXPECT_EQ(v.Count(), 3);
    // Shrunk to nothing, the vector is empty and takes elements again.
    v.ResizeTo(0);
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.begin(), v.end());
    v.Append(mvxString("again"));
    ASSERT_EQ(v.Count(), 1);
    EXPECT_STREQ(v[0].GetChars(), "again");
    v.ReleaseAll();
    EXPECT_EQ(v.Capacity(), 0);
}

TEST_F(Containers, VectorZeroFillAndIterators)
{
    mvxVector<int> v(4, true);
    EXPECT_EQ(v.GetPtr()[3], 0);
    for (int i = 0; i < 3; ++i)
        v.Append(i);
    auto it = v.Begin();
    EXPECT_EQ(*it++, 0);
    EXPECT_EQ(*it, 1);
    ++it;
    ++it;
    EXPECT_TRUE(it == v.End());
    mvxVector<int> other;
    EXPECT_FALSE(other.Begin() == v.Begin());
}

TEST_F(Containers, MapKeepsInsertionOrder)
{
    mvxMap<mvxString, float> map;
    const std::string longKey(80, 'k');
    const char* keys[] = {"zeta", "alpha", "mid", longKey.c_str()};
    for (int i = 0; i < 4; ++i)
        map.ValueFor(mvxString(keys[i])) = static_cast<float>(i);
    map.ValueFor(mvxString("alpha")) = 9.0f;
    // Enough further keys to move the pairs to new storage twice.
    for (int i = 0; i < 20; ++i)
        map.ValueFor(mvxString(("extra" + std::to_string(i)).c_str())) = 1.0f;

    ASSERT_EQ(map.Count(), 24);
    const float values[] = {0.0f, 9.0f, 2.0f, 3.0f};
    int index = 0;
    for (auto& pair : map) {
        if (index < 4) {
            EXPECT_STREQ(pair.First.GetChars(), keys[index]);
            EXPECT_EQ(pair.Second, values[index]);
        }
        ++index;
    }
    EXPECT_EQ(map.IndexOf(mvxString("mid")), 2);
    EXPECT_EQ(map.IndexOf(mvxString("absent")), -1);
}

TEST_F(Containers, MapValueForAppendsZeroAndAddKeyWarnsOnDuplicates)
{
    mvxMap<mvxString, float> map;
    float& value = map.ValueFor(mvxString("new"));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(map.Count(), 1);
    value = 4.0f;
    EXPECT_EQ(map.ValueFor(mvxString("new")), 4.0f);
    EXPECT_TRUE(logLines().empty());

    map.AddKey(mvxString("other"));
    map.AddKey(mvxString("new"));
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.ValueFor(mvxString("new")), 4.0f);
    EXPECT_EQ(joinedLog(), "[MVX][W]The key is already append.\n");

    mvxMap<int, const char*> pointers;
    EXPECT_EQ(pointers.ValueFor(7), nullptr);
}

TEST_F(Containers, MapReserve)
{
    struct Case
    {
        int startCapacity; // made exactly
        int request;
        bool exact;
        int capacity;
    };
    const Case cases[] = {
        {8, 9, false, 16}, {0, 1, false, 10}, {0, 12, false, 12}, {8, 9, true, 9},
        {8, 20, false, 20}, {8, 4, false, 8}, {0, 1, true, 1},
    };
    for (const Case& c : cases) {
        mvxMap<int, float> map;
        if (c.startCapacity > 0)
            map.Reserve(c.startCapacity, true);
        ASSERT_EQ(map.Capacity(), c.startCapacity);
        map.Reserve(c.request, c.exact);
        EXPECT_EQ(map.Capacity(), c.capacity) << c.startCapacity << " " << c.request << " " << c.exact;
    }
}

TEST_F(Containers, AdoptedStorageIsNeverFreedAndGrowingLeavesIt)
{
    // The storage stays the caller's: the counting allocator fails the test on a free of an
    // address that is none of its blocks.
    const long live = allocator.live();
    alignas(mvxString) unsigned char strings[3 * sizeof(mvxString)];
    auto* texts = reinterpret_cast<mvxString*>(strings);
    const std::string longText(80, 'w');
    ::new (texts) mvxString("a");
    ::new (texts + 1) mvxString(longText.c_str());
    ::new (texts + 2) mvxString("c");
    {
        mvxVector<mvxString> v;
        v.AdoptElements(texts, 3);
        EXPECT_EQ(v.Count(), 3);
        EXPECT_EQ(v.GetPtr(), texts);
        v.Append(mvxString("d"));
        EXPECT_NE(v.GetPtr(), texts);
        ASSERT_EQ(v.Count(), 4);
        EXPECT_STREQ(v[1].GetChars(), longText.c_str());
        EXPECT_STREQ(v[3].GetChars(), "d");
        // Adopting into a vector that has storage changes nothing.
        int other[2] = {1, 2};
        mvxVector<int> full;
        full.Append(7);
        full.AdoptElements(other, 2);
        EXPECT_EQ(full.Count(), 1);
    }
    // The vector destroyed the strings it took, the long one's block among them.
    EXPECT_EQ(allocator.live(), live);

    using Pair = mvxMap<mvxString, int>::Pair;
    alignas(Pair) unsigned char pairs[2 * sizeof(Pair)];
    auto* entries = reinterpret_cast<Pair*>(pairs);
    ::new (entries) Pair(std::in_place, 1, "one", 3);
    ::new (entries + 1) Pair(std::in_place, 2, longText.c_str());
    {
        mvxMap<mvxString, int> m;
        m.AdoptPairs(entries, 2);
        EXPECT_EQ(m.ValueFor("one"), 1);
        EXPECT_EQ(m.ValueFor(mvxString(longText.c_str())), 2);
        m.ValueFor("three") = 3;
        ASSERT_EQ(m.Count(), 3);
        EXPECT_NE(&m.At(0), entries);
        EXPECT_STREQ(m.At(1).First.GetChars(), longText.c_str());
    }
    {
        // A map that only ever held adopted pairs frees nothing either.
        ::new (entries) Pair(std::in_place, 5, "five");
        mvxMap<mvxString, int> m;
        m.AdoptPairs(entries, 1);
        EXPECT_EQ(m.ValueFor("five"), 5);
    }
    EXPECT_EQ(allocator.live(), live);
}

TEST_F(Containers, NoMemoryDropsTheElementInsteadOfWritingPastTheStorage)
{
    mvxVector<int> v;
    mvxMap<mvxString, float> map;
    allocator.failAfter = 0;
    v.Append(1);
    v.ResizeTo(5, 2);
    float& scratch = map.ValueFor(mvxString("k"));
    scratch = 3.0f;
    allocator.failAfter = -1;
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(map.Count(), 0);
    v.Append(1);
    EXPECT_EQ(v.Count(), 1);
}

} // namespace
