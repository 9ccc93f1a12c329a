// Argument checks of the flat interface: every entry point, every bad argument, the exact
// log line and the neutral result. Add a row per check; the table runs each in isolation.
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "MocTestSupport.h"

using namespace viza::moc3;
using coretest::argumentError;

namespace {

// A revived moc and a stand-in model address for the checks that need a non-null handle.
// The checks return before anything reads through the stand-in.
struct Handles {
    Moc3Image image = writeMoc3(sampleModel(4), {.version = 4});
    mvxMocHandle moc = nullptr;
    AlignedBuffer instance{256};
    mvxModelHandle model = reinterpret_cast<mvxModelHandle>(instance.data());
    AlignedBuffer scratch{256};
    std::uint8_t* aligned = scratch.data();
    std::uint8_t* misaligned = scratch.data() + 8;

    Handles()
    {
        coretest::CapturedLog quiet;
        moc = mvxReviveMocInPlace(image.data(), image.size32());
    }
};

Handles& handles()
{
    static Handles h;
    return h;
}

struct ArgumentCase {
    const char* function;
    const char* badArgument;
    std::function<std::intptr_t()> call; // the result as an integer; pointers by address, void as 0
    std::string expectedLog;
    std::intptr_t expectedResult;
};

template <class T>
std::intptr_t asInteger(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::intptr_t>(value);
    else
        return static_cast<std::intptr_t>(value);
}

#define MVX_CALL(expression) [] { return asInteger(expression); }
#define MVX_NULL_MODEL(getter, result)                                                                         \
    ArgumentCase{#getter, "null model", MVX_CALL(getter(nullptr)), argumentError(#getter, "\"model\" is invalid."),     \
                 result}
#define MVX_CALL_VOID(expression) [] { expression; return std::intptr_t{0}; }

std::vector<ArgumentCase> argumentCases()
{
    static mvxVector2 size;
    static mvxVector2 origin;
    auto& h = handles();
    (void)h;
    return {
        {"mvxGetMocVersion", "null address", MVX_CALL(mvxGetMocVersion(nullptr, 64)),
         argumentError("mvxGetMocVersion", "\"address\" is null."), 0},
        {"mvxGetMocVersion", "no magic", MVX_CALL(mvxGetMocVersion(handles().aligned, 64)),
         "[MVX] [E]mvxGetMocVersion is failed. Corrupted moc3 file.\n", 0},
        {"mvxHasMocConsistency", "null address", MVX_CALL(mvxHasMocConsistency(nullptr, 64)),
         argumentError("mvxHasMocConsistency", "\"address\" is null."), 0},
        {"mvxHasMocConsistency", "misaligned address", MVX_CALL(mvxHasMocConsistency(handles().misaligned, 64)),
         argumentError("mvxHasMocConsistency", "\"address\" alignment is invalid."), 0},
        {"mvxHasMocConsistency", "size 0", MVX_CALL(mvxHasMocConsistency(handles().aligned, 0)),
         argumentError("mvxHasMocConsistency", "\"size\" is invalid."), 0},
        {"mvxHasMocConsistency", "size not a multiple of 64", MVX_CALL(mvxHasMocConsistency(handles().aligned, 100)),
         argumentError("mvxHasMocConsistency", "\"size\" is invalid."), 0},
        {"mvxReviveMocInPlace", "null address", MVX_CALL(mvxReviveMocInPlace(nullptr, 64)),
         argumentError("mvxReviveMocInPlace", "\"address\" is null."), 0},
        {"mvxReviveMocInPlace", "misaligned address", MVX_CALL(mvxReviveMocInPlace(handles().misaligned, 64)),
         argumentError("mvxReviveMocInPlace", "\"address\" alignment is invalid."), 0},
        {"mvxReviveMocInPlace", "size 0", MVX_CALL(mvxReviveMocInPlace(handles().aligned, 0)),
         argumentError("mvxReviveMocInPlace", "\"size\" is invalid."), 0},
        {"mvxReviveMocInPlace", "size not a multiple of 64", MVX_CALL(mvxReviveMocInPlace(handles().aligned, 65)),
         argumentError("mvxReviveMocInPlace", "\"size\" is invalid."), 0},
        {"mvxGetSizeofModel", "null moc", MVX_CALL(mvxGetSizeofModel(nullptr)),
         argumentError("mvxGetSizeofModel", "\"moc\" is invalid."), 0},
        {"mvxInitializeModelInPlace", "null moc and null address",
         MVX_CALL(mvxInitializeModelInPlace(nullptr, nullptr, 0)),
         argumentError("mvxInitializeModelInPlace", "\"moc\" is invalid."), 0},
        {"mvxInitializeModelInPlace", "null address", MVX_CALL(mvxInitializeModelInPlace(handles().moc, nullptr, 1 << 20)),
         argumentError("mvxInitializeModelInPlace", "\"address\" is null."), 0},
        {"mvxInitializeModelInPlace", "address not a multiple of 16",
         MVX_CALL(mvxInitializeModelInPlace(handles().moc, handles().misaligned + 4, 1 << 20)),
         argumentError("mvxInitializeModelInPlace", "\"address\" alignment is invalid."), 0},
        {"mvxInitializeModelInPlace", "size too small",
         MVX_CALL(mvxInitializeModelInPlace(handles().moc, handles().aligned, 0)),
         argumentError("mvxInitializeModelInPlace", "\"size\" is invalid"), 0},
        {"mvxUpdateModel", "null model", MVX_CALL_VOID(mvxUpdateModel(nullptr)),
         argumentError("mvxUpdateModel", "\"model\" is invalid."), 0},
        {"mvxResetDrawableDynamicFlags", "null model", MVX_CALL_VOID(mvxResetDrawableDynamicFlags(nullptr)),
         argumentError("mvxResetDrawableDynamicFlags", "\"model\" is invalid."), 0},
        {"mvxReadCanvasInfo", "null model", MVX_CALL_VOID(mvxReadCanvasInfo(nullptr, &size, &origin, nullptr)),
         argumentError("mvxReadCanvasInfo", "\"model\" is invalid."), 0},
        {"mvxReadCanvasInfo", "all outputs null",
         MVX_CALL_VOID(mvxReadCanvasInfo(handles().model, nullptr, nullptr, nullptr)),
         argumentError("mvxReadCanvasInfo", "\"outSizeInPixels\" is null."), 0},
        {"mvxReadCanvasInfo", "null origin",
         MVX_CALL_VOID(mvxReadCanvasInfo(handles().model, &size, nullptr, nullptr)),
         argumentError("mvxReadCanvasInfo", "\"outOriginInPixels\" is null."), 0},
        {"mvxReadCanvasInfo", "null pixels per unit",
         MVX_CALL_VOID(mvxReadCanvasInfo(handles().model, &size, &origin, nullptr)),
         argumentError("mvxReadCanvasInfo", "\"outPixelsPerUnit\" is null."), 0},
        // Every per-object getter refuses a null model: -1 for counts, null for arrays.
        MVX_NULL_MODEL(mvxGetParameterCount, -1),
        MVX_NULL_MODEL(mvxGetParameterIds, 0),
        MVX_NULL_MODEL(mvxGetParameterTypes, 0),
        MVX_NULL_MODEL(mvxGetParameterMinimumValues, 0),
        MVX_NULL_MODEL(mvxGetParameterMaximumValues, 0),
        MVX_NULL_MODEL(mvxGetParameterDefaultValues, 0),
        MVX_NULL_MODEL(mvxGetParameterValues, 0),
        MVX_NULL_MODEL(mvxGetParameterRepeats, 0),
        MVX_NULL_MODEL(mvxGetParameterKeyCounts, 0),
        MVX_NULL_MODEL(mvxGetParameterKeyValues, 0),
        MVX_NULL_MODEL(mvxGetPartCount, -1),
        MVX_NULL_MODEL(mvxGetPartIds, 0),
        MVX_NULL_MODEL(mvxGetPartOpacities, 0),
        MVX_NULL_MODEL(mvxGetPartParentPartIndices, 0),
        MVX_NULL_MODEL(mvxGetPartOffscreenIndices, 0),
        MVX_NULL_MODEL(mvxGetDrawableCount, -1),
        MVX_NULL_MODEL(mvxGetDrawableIds, 0),
        MVX_NULL_MODEL(mvxGetDrawableConstantFlags, 0),
        MVX_NULL_MODEL(mvxGetDrawableDynamicFlags, 0),
        MVX_NULL_MODEL(mvxGetDrawableBlendModes, 0),
        MVX_NULL_MODEL(mvxGetDrawableTextureIndices, 0),
        MVX_NULL_MODEL(mvxGetDrawableDrawOrders, 0),
        MVX_NULL_MODEL(mvxGetRenderOrders, 0),
        MVX_NULL_MODEL(mvxGetDrawableOpacities, 0),
        MVX_NULL_MODEL(mvxGetDrawableMaskCounts, 0),
        MVX_NULL_MODEL(mvxGetDrawableMasks, 0),
        MVX_NULL_MODEL(mvxGetDrawableVertexCounts, 0),
        MVX_NULL_MODEL(mvxGetDrawableVertexPositions, 0),
        MVX_NULL_MODEL(mvxGetDrawableVertexUvs, 0),
        MVX_NULL_MODEL(mvxGetDrawableIndexCounts, 0),
        MVX_NULL_MODEL(mvxGetDrawableIndices, 0),
        MVX_NULL_MODEL(mvxGetDrawableMultiplyColors, 0),
        MVX_NULL_MODEL(mvxGetDrawableScreenColors, 0),
        MVX_NULL_MODEL(mvxGetDrawableParentPartIndices, 0),
        MVX_NULL_MODEL(mvxGetOffscreenCount, -1),
        MVX_NULL_MODEL(mvxGetOffscreenBlendModes, 0),
        MVX_NULL_MODEL(mvxGetOffscreenOpacities, 0),
        MVX_NULL_MODEL(mvxGetOffscreenOwnerIndices, 0),
        MVX_NULL_MODEL(mvxGetOffscreenMultiplyColors, 0),
        MVX_NULL_MODEL(mvxGetOffscreenScreenColors, 0),
        MVX_NULL_MODEL(mvxGetOffscreenMaskCounts, 0),
        MVX_NULL_MODEL(mvxGetOffscreenMasks, 0),
        MVX_NULL_MODEL(mvxGetOffscreenConstantFlags, 0),
    };
}

class ArgumentCheck : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentCheck, LogsItsReasonOnceAndReturnsTheNeutralResult)
{
    const ArgumentCase& c = GetParam();
    handles();
    coretest::CapturedLog log;
    EXPECT_EQ(c.call(), c.expectedResult);
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0], c.expectedLog);
}

std::string caseName(const testing::TestParamInfo<ArgumentCase>& info)
{
    std::string name = std::string(info.param.function) + "_" + info.param.badArgument;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, ArgumentCheck, testing::ValuesIn(argumentCases()), caseName);

TEST(Version, CoreAndNewestMocVersion)
{
    EXPECT_EQ(mvxGetCoreVersion(), 0x06000001u);
    EXPECT_EQ(mvxGetSupportedMocVersion(), 6u);
}

TEST(MocVersion, ReadsTheVersionByteOfAnyHeaderWithTheMagic)
{
    coretest::CapturedLog log;
    for (int version = 1; version <= 6; ++version) {
        Moc3Image image = writeMoc3(sampleModel(version), {.version = version, .bigEndian = version % 2 == 0});
        EXPECT_EQ(mvxGetMocVersion(image.data(), image.size32()), static_cast<std::uint32_t>(version));
    }
    // The version itself is not judged here.
    Moc3Image newer = writeMoc3(sampleModel(6), {.version = 6});
    newer.setVersion(9);
    EXPECT_EQ(mvxGetMocVersion(newer.data(), newer.size32()), 9u);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST(MocVersion, CorruptedHeadersGiveZero)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(sampleModel(3), {.version = 3});
    image.setMagic("MOC4");
    EXPECT_EQ(mvxGetMocVersion(image.data(), image.size32()), 0u);
    // A buffer too short to hold the version byte is refused without reading past it.
    const char shortBuffer[4] = {'M', 'O', 'C', '3'};
    EXPECT_EQ(mvxGetMocVersion(shortBuffer, sizeof shortBuffer), 0u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "[MVX] [E]mvxGetMocVersion is failed. Corrupted moc3 file.\n");
}

TEST(LogHandler, IsStoredAndNullSwitchesLoggingOff)
{
    coretest::CapturedLog log;
    const mvxLogFunction handler = mvxGetLogHandler();
    ASSERT_NE(handler, nullptr);
    mvxSetLogHandler(nullptr);
    EXPECT_EQ(mvxGetLogHandler(), nullptr);
    mvxUpdateModel(nullptr);
    mvxSetLogHandler(handler);
    EXPECT_TRUE(log.lines().empty());
}

TEST(LogThreshold, MessagesBelowItAreDropped)
{
    coretest::CapturedLog log;
    std::int32_t stored = -7;
    mvxSetLogThreshold(5);
    EXPECT_EQ(mvxGetLogThreshold(&stored), 5);
    EXPECT_EQ(stored, 5);
    mvxUpdateModel(nullptr); // an error, level 4
    EXPECT_TRUE(log.lines().empty());
    mvxSetLogThreshold(4);
    mvxUpdateModel(nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    Vexalo::Morvex::Core::log(Vexalo::Morvex::Core::kLogLevelWarning, "[MVX] [W]dropped\n");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(LogText, IsCutTo255Characters)
{
    coretest::CapturedLog log;
    const std::string longText(300, 'x');
    Vexalo::Morvex::Core::log(Vexalo::Morvex::Core::kLogLevelError, "%s", longText.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], std::string(255, 'x'));
    Vexalo::Morvex::Core::consolePrintf("%s", longText.c_str());
    ASSERT_EQ(log.consoleLines().size(), 1u);
    EXPECT_EQ(log.consoleLines()[0], std::string(255, 'x'));
}

TEST(LogHex, BreaksLinesEvery16AndGroupsBy8)
{
    coretest::CapturedLog log;
    std::uint8_t bytes[17];
    for (int i = 0; i < 17; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    Vexalo::Morvex::Core::logHex(Vexalo::Morvex::Core::kLogLevelError, bytes, 17);
    EXPECT_EQ(log.text(), "00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F \n10 \n");
}

TEST(ConsoleSink, RevivalPrintsTheBannerOnEveryCallEvenWhenItFails)
{
    coretest::CapturedLog log;
    EXPECT_EQ(mvxReviveMocInPlace(nullptr, 64), nullptr);
    ASSERT_EQ(log.consoleLines().size(), 1u);
    EXPECT_EQ(log.consoleLines()[0], "Vexalo Morvex SDK Core Version 6.0.1");
    // Not through the log handler: the handler saw only the argument error.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ByteOrder, ReversesInPlace)
{
    using namespace Vexalo::Morvex::Core;
    EXPECT_EQ(hostByteOrder(), 1);
    std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    reverseBytes(bytes, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));
    std::uint8_t pairs[4] = {1, 2, 3, 4};
    reverseEach(pairs, 2, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(pairs, pairs + 4), (std::vector<std::uint8_t>{2, 1, 4, 3}));
    reverseEach(pairs, 1, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(pairs, pairs + 4), (std::vector<std::uint8_t>{2, 1, 4, 3}));
    EXPECT_EQ(alignUp(65, 64), 128u);
    EXPECT_EQ(alignUp(64, 64), 64u);
}

} // namespace
