// Written images read back through the core's own section table: every version, both byte
// orders.
#include <gtest/gtest.h>

#include "MocTestSupport.h"
#include "sdk/core/MocRuntime.h"

using namespace viza::moc3;
namespace Format = Vexalo::Morvex::Core::Moc3;
using Vexalo::Morvex::Core::mocCount;
using Vexalo::Morvex::Core::section;

namespace {

struct Written {
    int version;
    bool bigEndian;
};

std::string name(const testing::TestParamInfo<Written>& info)
{
    return "v" + std::to_string(info.param.version) + (info.param.bigEndian ? "_big" : "_little");
}

class WrittenImage : public testing::TestWithParam<Written> {};

TEST_P(WrittenImage, SectionsAreAlignedInOrderAfterTheRuntimeArea)
{
    const auto [version, big] = GetParam();
    Moc3Image image = writeMoc3(sampleModel(version), {.version = version, .bigEndian = big});
    EXPECT_EQ(image.size() % 64, 0u);
    EXPECT_EQ(std::memcmp(image.data(), "MOC3", 4), 0);
    EXPECT_EQ(image.version(), version);
    EXPECT_EQ(image.bigEndian(), big);
    std::size_t previousEnd = Format::minimumFileSize(version);
    for (int s = 0; s < Format::sectionsInVersion(version); ++s) {
        const std::size_t offset = static_cast<std::size_t>(image.sectionOffset(s));
        EXPECT_EQ(offset % 64, 0u) << Format::kSections[s].name;
        EXPECT_GE(offset, previousEnd) << Format::kSections[s].name;
        previousEnd = offset + image.sectionLength(s);
        EXPECT_LE(previousEnd, image.size()) << Format::kSections[s].name;
    }
    for (std::size_t entry = Format::sectionsInVersion(version); entry < Format::offsetTableEntries(version); ++entry)
        EXPECT_EQ(image.sectionOffset(static_cast<int>(entry)), 0);
}

TEST_P(WrittenImage, RevivedCountsAndSectionsMatchTheDescription)
{
    const auto [version, big] = GetParam();
    coretest::CapturedLog log;
    const Model model = sampleModel(version);
    Moc3Image image = writeMoc3(model, {.version = version, .bigEndian = big});
    ASSERT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1) << log.text();
    void* moc = mvxReviveMocInPlace(image.data(), image.size32());
    ASSERT_NE(moc, nullptr) << log.text();
    EXPECT_EQ(image.data()[Format::kEndianOffset], 0);
    EXPECT_EQ(mocCount(moc, Format::partCount), static_cast<int>(model.parts.size()));
    EXPECT_EQ(mocCount(moc, Format::deformerCount), 2);
    EXPECT_EQ(mocCount(moc, Format::warpDeformerCount), 1);
    EXPECT_EQ(mocCount(moc, Format::rotationDeformerCount), 1);
    EXPECT_EQ(mocCount(moc, Format::artMeshCount), static_cast<int>(model.artMeshes.size()));
    EXPECT_EQ(mocCount(moc, Format::parameterCount), static_cast<int>(model.parameters.size()));
    EXPECT_EQ(mocCount(moc, Format::glueCount), 1);
    EXPECT_EQ(mocCount(moc, Format::offscreenCount), version >= 6 ? 1 : 0);
    EXPECT_EQ(mocCount(moc, Format::warpBlendShapeCount), version >= 4 ? 1 : 0);
    EXPECT_EQ(mocCount(moc, Format::partBlendShapeCount), version >= 5 ? 1 : 0);

    // Each section's address in the runtime record is the image plus its offset.
    for (int s = 0; s < Format::sectionsInVersion(version); ++s)
        EXPECT_EQ(section<std::uint8_t>(moc, s), image.data() + image.sectionOffset(s)) << Format::kSections[s].name;

    const char* const* partIds = section<const char* const>(moc, Format::partIdPointers);
    for (std::size_t p = 0; p < model.parts.size(); ++p)
        EXPECT_STREQ(partIds[p], model.parts[p].id.c_str());
    const float* maxima = section<const float>(moc, Format::parameterMaximumValues);
    for (std::size_t p = 0; p < model.parameters.size(); ++p)
        EXPECT_EQ(maxima[p], model.parameters[p].maximum);
    const auto* canvas = section<const std::uint8_t>(moc, Format::canvasInfo);
    float width;
    std::memcpy(&width, canvas + Format::kCanvasWidth, 4);
    EXPECT_EQ(width, model.canvas.width);
    const std::int32_t* vertexCounts = section<const std::int32_t>(moc, Format::artMeshVertexCounts);
    const std::int32_t* drawOrderTotals = section<const std::int32_t>(moc, Format::drawOrderGroupTotalCounts);
    EXPECT_EQ(vertexCounts[0], 4);
    EXPECT_EQ(drawOrderTotals[0], mocCount(moc, Format::artMeshCount) + mocCount(moc, Format::offscreenCount));
}

std::vector<Written> everyVersionAndOrder()
{
    std::vector<Written> all;
    for (int version = 1; version <= 6; ++version) {
        all.push_back({version, false});
        all.push_back({version, true});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, WrittenImage, testing::ValuesIn(everyVersionAndOrder()), name);

} // namespace
