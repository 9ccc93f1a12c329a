#include "sdk/framework/Type/mvxString.h"

#include <cstring>
#include <string>

#include "FrameworkTestSupport.h"

namespace {

using namespace FrameworkTest;

bool isInline(const mvxString& s)
{
    const auto* begin = reinterpret_cast<const char*>(&s);
    return s.GetChars() >= begin && s.GetChars() < begin + sizeof s;
}

using StringTest = FrameworkFixture;

TEST_F(StringTest, InlineUpTo62CharactersHeapFrom63)
{
    struct Case
    {
        int length;
        bool inlined;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{62, true}, Case{63, false}, Case{64, false},
                         Case{500, false}}) {
        const std::string text(static_cast<std::size_t>(c.length), 'q');
        const long before = allocator.allocations;
        const mvxString s(text.c_str());
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(isInline(s), c.inlined) << c.length;
        EXPECT_EQ(allocator.allocations - before, c.inlined ? 0 : 1) << c.length;
        if (!c.inlined) {
            EXPECT_EQ(allocator.lastSize, static_cast<std::uint64_t>(c.length) + 1);
        }
        EXPECT_EQ(s.GetChars(), text);
        EXPECT_EQ(s.IsBlank(), c.length == 0);
    }
}

TEST_F(StringTest, AppendingPastTheInlineLimitMovesToTheHeap)
{
    mvxString s(std::string(62, 'a').c_str());
    ASSERT_TRUE(isInline(s));
    s.AppendChars("b", 1);
    EXPECT_FALSE(isInline(s));
    EXPECT_EQ(allocator.lastSize, 64u);
    EXPECT_EQ(s.Length(), 63);
    EXPECT_EQ(std::string(s.GetChars()), std::string(62, 'a') + "b");

    // Every way of growing gives the same text and hash as building it at once.
    mvxString built;
    built += "ab";
    built += mvxString(std::string(70, 'c').c_str());
    built.AppendRepeated(3, 'd');
    built.AppendChars("efgh", 2);
    const std::string expected = "ab" + std::string(70, 'c') + "ddd" + "ef";
    EXPECT_EQ(std::string(built.GetChars()), expected);
    mvxString direct(expected.c_str());
    EXPECT_EQ(built.HashCode(), direct.HashCode());
    EXPECT_TRUE(built == direct);

    // Appending a string to itself.
    mvxString twice(std::string(40, 'x').c_str());
    twice += twice;
    EXPECT_EQ(std::string(twice.GetChars()), std::string(80, 'x'));
}

TEST_F(StringTest, HashTable)
{
    struct Case
    {
        std::string text;
        std::int32_t hash;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 98274},
        {"a", 97},
        {"\xFF", -2},           // -1 would mean "not computed"
        {"\x80", -128},         // high bytes count as negative
        {"ba", 98 + 31 * 97},
    };
    for (const Case& c : cases) {
        mvxString s(c.text.c_str());
        EXPECT_EQ(s.HashCode(), c.hash) << c.text;
        EXPECT_EQ(mvxString::ComputeHash(c.text.data(), static_cast<int>(c.text.size())),
                  c.hash == -2 ? -2 : c.hash);
    }
}

TEST_F(StringTest, EqualityComparesEveryCharacter)
{
    mvxString a("aA");
    mvxString b("BB");
    ASSERT_EQ(a.HashCode(), b.HashCode());
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == mvxString("aA"));
    EXPECT_TRUE(a == "aA");
    EXPECT_FALSE(a == "aAx");
    EXPECT_FALSE(a == "a");
    EXPECT_FALSE(a == static_cast<const char*>(nullptr));

    EXPECT_TRUE(mvxString("abc") < mvxString("abd"));
    EXPECT_TRUE(mvxString("b") > "abc");
    EXPECT_FALSE(mvxString("abc") < "abc");
    EXPECT_FALSE(mvxString("abc") > "abc");
}

TEST_F(StringTest, CopiesAssignmentsAndConcatenation)
{
    const std::string longText(100, 'z');
    mvxString original(longText.c_str());
    mvxString copy(original);
    EXPECT_NE(copy.GetChars(), original.GetChars());
    EXPECT_TRUE(copy == original);

    copy = copy;
    EXPECT_EQ(std::string(copy.GetChars()), longText);
    copy = "short";
    EXPECT_TRUE(isInline(copy));
    copy = original;
    EXPECT_EQ(copy.Length(), 100);

    EXPECT_TRUE((mvxString() + mvxString()).IsBlank());
    EXPECT_TRUE((mvxString() + "").IsBlank());
    const mvxString joined = mvxString("left-") + "right";
    EXPECT_STREQ(joined.GetChars(), "left-right");
    EXPECT_EQ(mvxString("abc", 2).Length(), 2);
    EXPECT_TRUE(mvxString("abc", 0).IsBlank());
    EXPECT_TRUE(mvxString(static_cast<const char*>(nullptr)).IsBlank());
}

TEST_F(StringTest, EqualityHoldsWhetherOrNotAHashWasMadeYet)
{
    // Texts of one length: equal, different and alike in hash, with the hash asked of
    // neither, one or both.
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
    };
    const Case cases[] = {{"ParamAngleX", "ParamAngleX", true}, {"ParamAngleX", "ParamAngleY", false},
                          {"aA", "BB", false}, {"", "", true}};
    for (const Case& c : cases) {
        for (int hashed = 0; hashed < 4; ++hashed) {
            mvxString left(c.left);
            mvxString right(c.right);
            if (hashed & 1)
                left.HashCode();
            if (hashed & 2)
                right.HashCode();
            EXPECT_EQ(left == right, c.equal) << c.left << " / " << c.right << " " << hashed;
            EXPECT_EQ(left.HashCode(), mvxString::ComputeHash(c.left, static_cast<int>(std::strlen(c.left))));
        }
    }
}

TEST_F(StringTest, PiecesFromTheStringItselfSurviveBeingWrittenOver)
{
    struct Case
    {
        const char* name;
        std::string start;
        void (*change)(mvxString&);
        std::string expected;
    };
    const std::string longText(70, 'L');
    const Case cases[] = {
        {"tail of itself", "abcdef", [](mvxString& s) { s = s.GetChars() + 2; }, "cdef"},
        {"middle appended", "abcdef", [](mvxString& s) { s.AppendChars(s.GetChars() + 1, 3); }, "abcdefbcd"},
        {"itself appended", "xyz", [](mvxString& s) { s += s.GetChars(); }, "xyzxyz"},
        {"heap tail made inline", longText + "tail", [](mvxString& s) { s = s.GetChars() + 70; }, "tail"},
        {"inline grown to heap", std::string(40, 'q'), [](mvxString& s) { s += s; }, std::string(80, 'q')},
    };
    for (const Case& c : cases) {
        mvxString s(c.start.c_str());
        c.change(s);
        EXPECT_EQ(std::string(s.GetChars()), c.expected) << c.name;
        EXPECT_EQ(s.Length(), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(s.HashCode(), mvxString(c.expected.c_str()).HashCode()) << c.name;
    }
}

TEST_F(StringTest, NoMemoryGivesABlankString)
{
    allocator.failAfter = 0;
    mvxString s(std::string(100, 'x').c_str());
    mvxString joined = mvxString(std::string(40, 'a').c_str()) + std::string(40, 'b').c_str();
    allocator.failAfter = -1;
    EXPECT_TRUE(s.IsBlank());
    EXPECT_EQ(s.Length(), 0);
    EXPECT_STREQ(s.GetChars(), "");
    EXPECT_TRUE(joined.IsBlank());
}

} // namespace
