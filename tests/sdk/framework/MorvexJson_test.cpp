#include "sdk/framework/Utils/MorvexJson.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "FrameworkTestSupport.h"

namespace {

using namespace FrameworkTest;
using namespace Vexalo::Morvex::Framework::Utils;

// A compact picture of a value tree: [..], {key:..}, "text", numbers with %g, true, null.
std::string describe(Value& value)
{
    if (value.IsArrayValue()) {
        std::string text = "[";
        for (int i = 0; i < value.Count(); ++i)
            text += (i ? "," : "") + describe(value.Element(i));
        return text + "]";
    }
    if (value.IsMapValue()) {
        std::string text = "{";
        bool first = true;
        for (auto& entry : *value.Entries()) {
            text += (first ? "" : ",") + std::string(entry.First.GetChars()) + ":" +
                    (entry.Second ? describe(*entry.Second) : "~");
            first = false;
        }
        return text + "}";
    }
    if (value.IsNullValue())
        return "null";
    if (value.IsBooleanValue())
        return value.AsBool() ? "true" : "false";
    if (value.IsFloatValue()) {
        char number[64];
        std::snprintf(number, sizeof number, "%g", static_cast<double>(value.AsFloat()));
        return number;
    }
    if (value.IsStringValue())
        return "\"" + std::string(value.AsCString()) + "\"";
    return "?";
}

struct DocumentCase
{
    const char* name;
    std::string text;
    const char* tree;  // expected tree, or null when the document must fail
    const char* error; // expected error text when it fails
    int line;          // 1-based line of the failure
};

std::string nested(int depth, const char* inner = "")
{
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

const DocumentCase kDocuments[] = {
    {"ArrayOnLines", "[\n1,\n2\n]", "[1,2]", nullptr, 0},
    {"NumberBeforeBracket", "[1, 2]", nullptr, "non-numeric charactor found", 1},
    {"NumberBeforeBrace", "{\"a\":1}", nullptr, "non-numeric charactor found", 1},
    {"NumberThenLineFeedBrace", "{\"a\":1\n}", "{a:1}", nullptr, 0},
    {"EmptyArray", "[]", "[]", nullptr, 0},
    {"BlankArray", "[ ]", "[]", nullptr, 0},
    {"TrailingComma", "[1,\n]", "[1]", nullptr, 0},
    {"OnlyRoomForTrueIsTested", "[\ntrux\n]", "[true]", nullptr, 0},
    {"FalseAndNull", "[false,null,\n-0.25\n]", "[false,null,-0.25]", nullptr, 0},
    {"UnicodeEscape", "\"a\\u0041\"", nullptr, "parse string/unicode escape not supported", 1},
    {"UnknownEscapeDropped", "\"a\\qb\"", "\"ab\"", nullptr, 0},
    {"KnownEscapes", "\"\\\"\\/\\\\\\n\\t\"", "\"\"/\\\n\t\"", nullptr, 0},
    // The key's decoded text must survive the decoding of its value.
    {"EscapedKeyAndValue", "{\"k\\\"ey\": \"v\\\\al\",\n\"k\\\"ey\": \"w\\tx\"}", "{k\"ey:\"w\tx\"}", nullptr, 0},
    {"NegativeDecimal", "-1.5\n", "-1.5", nullptr, 0},
    {"MinusAnywhere", "1-5\n", "-15", nullptr, 0},
    {"CarriageReturnIgnored", "[2\r\n]", "[2]", nullptr, 0},
    {"TwoDecimalPoints", "1.2.3\n", nullptr, "multiple decimal points found", 1},
    {"ExponentRefused", "[1e5\n]", nullptr, "non-numeric charactor found", 1},
    {"LineFeedInStringNotCounted", "[\"a\nb\",\n1 ]", nullptr, "non-numeric charactor found", 2},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF{\"a\": true}", "{a:true}", nullptr, 0},
    {"TextAfterRootIgnored", "[1\n]garbage", "[1]", nullptr, 0},
    {"RepeatedKeyKeepsPlace", "{\"a\":1,\n\"b\":2,\n\"a\":3\n}", "{a:3,b:2}", nullptr, 0},
    {"MissingValueIsEmptySlot", "{\"a\": ]}", "{a:~}", nullptr, 0},
    {"Utf8PassesThrough", "[\"\xC3\xA4\xE2\x82\xAC\"]", "[\"\xC3\xA4\xE2\x82\xAC\"]", nullptr, 0},
    {"HugeNumberIsInfinite", "[1" + std::string(60, '0') + "\n]", "[inf]", nullptr, 0},
    {"VeryLongNumber", "[" + std::string(100000, '9') + "\n]", "[inf]", nullptr, 0},
    {"LongFraction", "[0." + std::string(5000, '0') + "1\n]", "[0]", nullptr, 0},
    {"LongString", "[\"" + std::string(70000, 'x') + "\"]", nullptr, nullptr, 0},
    {"Nested256", nested(256), nullptr, nullptr, 0},
    {"Nested257", nested(257), nullptr, "nesting too deep", 1},
    {"NestedHundredThousand", std::string(100000, '['), nullptr, "nesting too deep", 1},
    {"NestedObjects", repeated("{\"a\":", 300), nullptr, "nesting too deep", 1},
    // Truncated and malformed documents.
    {"Empty", "", nullptr, "illegal end of value", 1},
    {"OnlyBlanks", "  \n ", nullptr, "illegal end of value", 2},
    {"CommaFirst", ",", nullptr, "illegal ',' position", 1},
    {"UnclosedString", "\"abc", nullptr, "parse string/illegal end", 1},
    {"BackslashLast", "\"ab\\", nullptr, "parse string/escape error", 1},
    {"UnclosedArray", "[1\n", nullptr, "illegal end of parseObject", 2},
    {"ArrayAfterComma", "[1,\n", nullptr, "illegal end of value", 2},
    {"ObjectWithoutKey", "{", nullptr, "key not found", 1},
    {"ObjectAfterMember", "{\"a\":1,\n", nullptr, "':' not found", 2},
    {"ObjectKeyOnly", "{\"a\"", nullptr, "':' not found", 1},
    {"ObjectNoValue", "{\"a\":", nullptr, "illegal end of value", 1},
    {"ObjectUnclosed", "{\"a\":\"b\"", nullptr, "illegal end of parseObject", 1},
    {"ColonBeforeKey", "{:\"a\":1\n}", nullptr, "illegal ':' position", 1},
    {"BraceBeforeColon", "{\"a\"}:1\n}", nullptr, "illegal '}' position", 1},
    {"ShortTrue", "tru", nullptr, "parse true", 1},
    {"ShortFalse", "fals", nullptr, "parse false", 1},
    {"ShortNull", "nul", nullptr, "parse null", 1},
    {"NumberAtEnd", "1", nullptr, "parse numeric/illegal end", 1},
    {"ErrorInsideObjectInsideArray", "[\n{\"a\":[1,\n2 ]}]", nullptr, "non-numeric charactor found", 3},
    {"BytesAfterValueSkipped", "[1,\n\"b\" 2 x]", "[1,\"b\"]", nullptr, 0},
};

class JsonDocuments : public FrameworkFixture, public testing::WithParamInterface<DocumentCase>
{
};

TEST_P(JsonDocuments, ParseToTreeOrError)
{
    const DocumentCase& c = GetParam();
    const auto size = static_cast<int>(c.text.size());
    // A heap copy with no terminating zero behind it, so a read past the size is caught.
    const std::unique_ptr<char[]> copy(new char[c.text.size()]);
    std::memcpy(copy.get(), c.text.data(), c.text.size());

    MorvexJson* json = MorvexJson::Create(copy.get(), size);
    if (c.error) {
        EXPECT_EQ(json, nullptr);
        auto* probe = MorvexFramework::CreateObject<MorvexJson>(MorvexAllocationTag{});
        EXPECT_FALSE(probe->ParseDocument(copy.get(), size));
        EXPECT_STREQ(probe->GetParseError(), c.error);
        EXPECT_EQ(probe->GetLineCount() + 1, c.line);
        MorvexJson::Delete(probe);
        const std::string expected = "[MVX][I]Json parse error : @line " + std::to_string(c.line) + "\n\n";
        ASSERT_FALSE(logLines().empty());
        EXPECT_EQ(logLines().front(), expected);
        return;
    }
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->GetParseError(), nullptr);
    if (c.tree) {
        EXPECT_EQ(describe(json->RootValue()), c.tree);
    }
    MorvexJson::Delete(json);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonDocuments, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });

using JsonTree = FrameworkFixture;

MorvexJson* parse(const std::string& text)
{
    return MorvexJson::Create(text.data(), static_cast<int>(text.size()));
}

TEST_F(JsonTree, ClosingBracketRootFailsWithoutParseErrorLine)
{
    EXPECT_EQ(parse("]"), nullptr);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(MorvexJson::Create(nullptr, 10), nullptr);
}

TEST_F(JsonTree, LongAndDeepValuesSurvive)
{
    MorvexJson* json = parse("[\"" + std::string(70000, 'x') + "\"]");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->RootValue().Element(0).AsText().Length(), 70000);
    MorvexJson::Delete(json);

    // Decoded texts larger than any block of the document's memory.
    json = parse("{\"" + repeated("\\n", 50000) + "\": \"" + repeated("a\\/", 40000) + "\"}");
    ASSERT_NE(json, nullptr);
    ValueMap& entries = *json->RootValue().Entries();
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(std::string(entries.At(0).First.GetChars()), std::string(50000, '\n'));
    EXPECT_EQ(std::string(entries.At(0).Second->AsCString()), repeated("a/", 40000));
    MorvexJson::Delete(json);

    json = parse(nested(256, "7\n"));
    ASSERT_NE(json, nullptr);
    Value* v = &json->RootValue();
    for (int i = 0; i < 256; ++i)
        v = &v->Element(0);
    EXPECT_EQ(v->AsInt(), 7);
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, FailedLookupsReturnMarkedSharedValues)
{
    MorvexJson* json = parse("{\"list\":[1,\n2,\n3\n],\n\"n\":4\n}");
    ASSERT_NE(json, nullptr);
    Value& root = json->RootValue();

    Value& onArray = root.Member("list").Member("x");
    EXPECT_EQ(&onArray, &Value::SharedError());
    EXPECT_TRUE(onArray.IsErrorValue());
    EXPECT_STREQ(onArray.AsCString(), "Error:type mismatch");

    Value& onFloat = root.Member("n").Member("x");
    EXPECT_EQ(&onFloat, &Value::SharedNull());
    EXPECT_TRUE(onFloat.IsNullValue());
    EXPECT_STREQ(onFloat.AsCString(), "Error:type mismatch");

    Value& outOfRange = root.Member("list").Element(5);
    EXPECT_EQ(&outOfRange, &Value::SharedError());
    EXPECT_STREQ(outOfRange.AsCString(), "Error:index out of bounds");
    EXPECT_STREQ(root.Member("list").Element(-1).AsCString(), "Error:index out of bounds");
    EXPECT_STREQ(root.Element(0).AsCString(), "Error:type mismatch");

    // Chains keep failing the same way and conversions give the caller's default.
    Value& chained = root.Member("missing").Member("deeper").Element(2);
    EXPECT_TRUE(chained.IsErrorValue());
    EXPECT_EQ(chained.AsInt(17), 17);
    EXPECT_EQ(chained.AsFloat(2.5f), 2.5f);
    EXPECT_EQ(root.Member("missing").Count(), 0);
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, MemberByStringAppendsMissingKeysButKeyListIsBuiltOnce)
{
    MorvexJson* json = parse("{\"a\":1,\n\"b\":\"x\"}");
    ASSERT_NE(json, nullptr);
    Value& root = json->RootValue();
    EXPECT_EQ(root.Count(), 2);
    EXPECT_TRUE(root.Member(mvxString("c")).IsNullValue());
    EXPECT_EQ(root.Entries()->Count(), 3);
    EXPECT_EQ(root.Count(), 2); // the key list was built before "c" was added
    EXPECT_TRUE(root.Member("c").IsNullValue());
    ASSERT_EQ(root.Keys()->Count(), 2);
    EXPECT_STREQ((*root.Keys())[1].GetChars(), "b");
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, ConversionsAndMatches)
{
    MorvexJson* json = parse("[-2.75,\n\"t\",\ntrue,\n1" + std::string(38, '0') + "\n]");
    ASSERT_NE(json, nullptr);
    Value& root = json->RootValue();
    EXPECT_EQ(root.Element(0).AsInt(), -2);
    EXPECT_STREQ(root.Element(0).AsCString(), "-2.750000");
    EXPECT_TRUE(root.Element(0).Matches(-2.75f));
    EXPECT_FALSE(root.Element(0).Matches(true));
    EXPECT_TRUE(root.Element(1).Matches("t"));
    EXPECT_TRUE(root.Element(1).Matches(mvxString("t")));
    EXPECT_FALSE(root.Element(1).Matches("T"));
    EXPECT_TRUE(root.Element(2).Matches(true));
    EXPECT_EQ(&root.Element(2), &Value::SharedTrue());
    EXPECT_STREQ(root.Element(2).AsCString(), "true");
    // A number beyond int's range saturates and its text is cut at 31 characters.
    EXPECT_EQ(root.Element(3).AsInt(), 2147483647);
    EXPECT_EQ(std::string(root.Element(3).AsCString()).size(), 31u);

    // Elements of a non-array: a new list the caller owns.
    ValueList* list = root.Element(1).Elements(nullptr);
    EXPECT_EQ(list->Count(), 0);
    delete list;
    EXPECT_EQ(root.Elements(nullptr)->Count(), 4);
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, TextsOfNumbersAndListingsAreMadeOnRequestAndGivenBack)
{
    MorvexJson* json = parse("{\"n\": [0.5,\n\"" + std::string(100, 'y') + "\",\nnull,\n{}]}");
    ASSERT_NE(json, nullptr);
    Value& list = json->RootValue().Member("n");
    // Without memory for it a number's text is still answered.
    allocator.failAfter = 0;
    EXPECT_STREQ(list.Element(0).AsCString(), "0.500000");
    allocator.failAfter = -1;
    // With memory, the text stays the value's own until the document goes.
    const mvxString& text = list.Element(0).AsText();
    EXPECT_EQ(&list.Element(0).AsText(), &text);
    EXPECT_STREQ(text.GetChars(), "0.500000");
    EXPECT_EQ(list.Element(1).AsText().Length(), 100);
    EXPECT_STREQ(list.Element(2).AsCString(), "NullValue");
    EXPECT_GT(json->RootValue().AsText().Length(), 100);
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, ListingOfArraysAndMaps)
{
    MorvexJson* json = parse("{\"a\":[1,\ntrue],\n\"b\":\"s\"}");
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(json->RootValue().AsCString(),
                 "{\n\ta : \t[\n\t\t1.000000\n\t\ttrue\n\t]\n\n\tb : s\n}\n");
    EXPECT_STREQ(json->RootValue().Member("a").AsCString("", "  "), "  [\n  \t1.000000\n  \ttrue\n  ]\n");
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, ListingsOfHugeTreesAreCut)
{
    // A wide array, and one nested so deep that its indentation alone would be huge.
    std::string wide = "[";
    for (int i = 0; i < 200000; ++i)
        wide += "1,\n";
    wide += "]";
    std::string deep = std::string(250, '[') + wide + std::string(250, ']');
    for (const std::string* text : {&wide, &deep}) {
        MorvexJson* json = parse(*text);
        ASSERT_NE(json, nullptr);
        const mvxString& listing = json->RootValue().AsText();
        EXPECT_EQ(listing.Length(), 1 << 20);
        EXPECT_EQ(std::string(listing.GetChars(), 2), "[\n");
        MorvexJson::Delete(json);
    }
}

TEST_F(JsonTree, SharedValuesAreNotDestroyedWithTheTree)
{
    for (const char* text : {"true", "[true,\nfalse,\nnull]", "{\"a\":null,\n\"a\":true}"}) {
        MorvexJson* json = parse(text);
        ASSERT_NE(json, nullptr) << text;
        MorvexJson::Delete(json);
    }
    EXPECT_TRUE(Value::SharedTrue().AsBool());
    EXPECT_FALSE(Value::SharedFalse().AsBool(true));
}

std::string manyMembers(int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + "\n,";
    // Repeats, early and late, with new values.
    text += "\"k5\":\"five\",\"k" + std::to_string(count - 1) + "\":true,\"k0\":null}";
    return text;
}

TEST_F(JsonTree, ManyMembersKeepTheFirstPlaceOfRepeatedKeys)
{
    for (int count : {6, 15, 16, 17, 64, 65, 1000}) {
        MorvexJson* json = parse(manyMembers(count));
        ASSERT_NE(json, nullptr) << count;
        ValueMap& entries = *json->RootValue().Entries();
        ASSERT_EQ(entries.Count(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_STREQ(entries.At(i).First.GetChars(), ("k" + std::to_string(i)).c_str());
        EXPECT_TRUE(entries.At(0).Second->IsNullValue());
        EXPECT_STREQ(entries.At(5).Second->AsCString(), count > 6 ? "five" : "true");
        EXPECT_TRUE(entries.At(count - 1).Second->IsBooleanValue());
        if (count > 6) {
            EXPECT_EQ(entries.At(6).Second->AsInt(), 6);
        }
        MorvexJson::Delete(json);
    }
}

TEST_F(JsonTree, OutOfMemoryFailsTheParseWithoutLeaking)
{
    // Long texts (a value and a key) need blocks of their own.
    const std::string longKey(100, 'k');
    const std::string text = "{\"a\":[1,\n\"" + std::string(300, 'x') + "\",\nnull],\n\"b\":{\"c\":2\n},\n\"" + longKey +
                             "\":\"e\\tf\"}";
    MorvexJson* json = parse(text);
    ASSERT_NE(json, nullptr);
    const std::string tree = describe(json->RootValue());
    MorvexJson::Delete(json);
    for (long budget = 0; budget < 40; ++budget) {
        allocator.failAfter = budget;
        json = parse(text);
        allocator.failAfter = -1;
        // Either the whole document or nothing, never one with a text left blank.
        if (json) {
            EXPECT_EQ(describe(json->RootValue()), tree) << budget;
        }
        MorvexJson::Delete(json);
    }

    // Also while the key index of a large object is being built and grown.
    const std::string large = manyMembers(200);
    for (long budget = 0; budget < 700; budget += 3) {
        allocator.failAfter = budget;
        MorvexJson::Delete(parse(large));
        allocator.failAfter = -1;
    }
}

TEST_F(JsonTree, ParsedContainersGrowAndShrinkLikeAnyOther)
{
    // Lists and members of exactly the size the file gave, edited by a reader afterwards.
    MorvexJson* json = parse("{\"list\": [1,\n\"" + std::string(80, 'z') + "\",\n[2,\n3\n]\n],\n\"map\": {\"a\": 1\n}\n}");
    ASSERT_NE(json, nullptr);
    Value& root = json->RootValue();
    ValueList& list = *root.Member("list").Elements();
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 30; ++i)
        list.Append(&Value::SharedTrue());
    EXPECT_EQ(list.Count(), 33);
    EXPECT_EQ(root.Member("list").Element(1).AsText().Length(), 80);
    EXPECT_EQ(root.Member("list").Element(2).Element(1).AsInt(), 3);
    ValueList& inner = *root.Member("list").Element(2).Elements();
    inner.ResizeTo(1);
    EXPECT_EQ(root.Member("list").Element(2).Count(), 1);

    ValueMap& members = *root.Member("map").Entries();
    for (int i = 0; i < 20; ++i)
        members.ValueFor(mvxString(("k" + std::to_string(i)).c_str())) = &Value::SharedFalse();
    EXPECT_EQ(members.Count(), 21);
    EXPECT_EQ(root.Member("map").Member("a").AsInt(), 1);
    EXPECT_TRUE(root.Member("map").Member("k19").IsBooleanValue());
    root.Entries()->ValueFor(mvxString("added"));
    EXPECT_EQ(root.Entries()->Count(), 3);
    // Deleting the document frees what the edits allocated and none of the document's own
    // blocks twice; the fixture checks both.
    MorvexJson::Delete(json);
}

TEST_F(JsonTree, ValuesComeFromAFewBlocksGivenBackWithTheDocument)
{
    // Tens of thousands of values, as in a long motion: numbers, texts, nulls, small objects.
    std::string text = "{\"Curves\": [\n";
    for (int c = 0; c < 500; ++c) {
        text += "{\"Id\": \"Param" + std::to_string(c) + "\",\n\"On\": null,\n\"Segments\": [\n";
        for (int k = 0; k < 60; ++k)
            text += std::to_string(k * 0.5) + ",\n";
        text += "1\n]},\n";
    }
    text += "]}";
    const long before = allocator.allocations;
    MorvexJson* json = parse(text);
    ASSERT_NE(json, nullptr);
    // The containers' lists come from the same blocks: a few allocations for the whole
    // document (blocks, the lists of open containers, the file's nulls), none a container.
    EXPECT_LT(allocator.allocations - before, 40);
    EXPECT_EQ(json->RootValue().Member("Curves").Count(), 500);
    EXPECT_EQ(json->RootValue().Member("Curves").Element(499).Member("Segments").Element(60).AsInt(), 1);

    // A second parse into the same document gives the first one's memory back.
    const long live = allocator.live();
    ASSERT_TRUE(json->ParseDocument(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(allocator.live(), live);
    MorvexJson::Delete(json);
}

// A long motion as the reader sees it: many curves of numbers, one per line.
std::string longCurves(int curves, int points)
{
    std::string text = "{\"Curves\": [\n";
    for (int c = 0; c < curves; ++c) {
        text += "{\"Id\": \"Param" + std::to_string(c) + "\",\n\"Segments\": [\n";
        for (int k = 0; k < points; ++k)
            text += std::to_string(k * 0.25) + ",\n";
        text += "1\n]},\n";
    }
    return text + "]}";
}

TEST_F(JsonTree, TheBlocksOfAGoneDocumentServeTheNextWithinABound)
{
    const std::string text = longCurves(200, 500);
    MorvexJson* json = parse(text);
    ASSERT_NE(json, nullptr);
    MorvexJson::Delete(json);

    // The next document of the same size finds its memory waiting: no new block for its
    // values (they come in blocks of a megabyte here), only the small lists of the
    // containers being read.
    const auto held = allocator.sizes;
    json = parse(text);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->RootValue().Member("Curves").Element(199).Member("Segments").Element(500).AsInt(), 1);
    for (const auto& [block, size] : allocator.sizes)
        if (!held.contains(block)) {
            EXPECT_LT(size, 64u * 1024u) << "a new block for the values";
        }
    MorvexJson::Delete(json);

    // A document far beyond the bound keeps no more than the bound once it is gone.
    json = parse(longCurves(200, 4000));
    ASSERT_NE(json, nullptr);
    ASSERT_GT(allocator.liveBytes(), 2 * ValueArena::kKeptBytes);
    MorvexJson::Delete(json);
    EXPECT_LE(allocator.liveBytes(), ValueArena::kKeptBytes + 64 * 1024);

    // Disposal gives everything back (the fixture checks no block is left).
}
} // namespace
