// The consistency check on broken images: each row breaks one rule of a written sample
// model and names the message it must produce. The big-endian twin of every row must give
// the same answer.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "MocTestSupport.h"

using namespace viza::moc3;
namespace Format = Vexalo::Morvex::Core::Moc3;

namespace {

const std::string kSize = "[MVX] [E]mvxHasMocConsistency: This moc3 size is invalid.\n";
const std::string kFileType = "[MVX] [E]mvxHasMocConsistency: FileType is invalid.\n";
const std::string kHeader = "[MVX] [E]mvxHasMocConsistency: Header section is invalid.\n";
const std::string kData = "[MVX] [E]mvxHasMocConsistency: Data section is invalid.\n";

using Mutation = std::function<void(Moc3Image&)>;

struct BrokenImage {
    const char* name;
    int version;
    Mutation mutate;
    std::string expected;
};

template <class T>
Mutation setElement(int section, std::size_t index, T value)
{
    return [=](Moc3Image& image) { image.set<T>(section, index, value); };
}

Mutation setInt(int section, std::size_t index, std::int32_t value)
{
    return setElement<std::int32_t>(section, index, value);
}

Mutation setFloat(int section, std::size_t index, float value)
{
    return setElement<float>(section, index, value);
}

// Sets an element to the entry count of another family: the first index past its end.
Mutation setIntToCount(int section, std::size_t index, Count slot, std::int32_t add = 0)
{
    return [=](Moc3Image& image) { image.set<std::int32_t>(section, index, image.count(slot) + add); };
}

// A warp with two blend shapes, so a later binding can be broken while the first stays good.
Moc3Image twoBlendShapes(int version, bool bigEndian)
{
    Model model;
    model.parameters.push_back({.id = "ParamA", .minimum = 0, .maximum = 1, .blendShape = true});
    model.parameters.push_back({.id = "ParamB", .minimum = 0, .maximum = 1, .blendShape = true});
    WarpDeformer warp{.id = "Warp"};
    for (const char* parameter : {"ParamA", "ParamB"})
        warp.blendShapes.push_back({.parameter = parameter, .keys = {0, 1}, .keyforms = {WarpKeyform{}, WarpKeyform{}}});
    model.deformers.push_back(warp);
    return writeMoc3(model, {.version = version, .bigEndian = bigEndian});
}

std::vector<BrokenImage> brokenImages()
{
    using namespace Format;
    return {
        // Header steps.
        {"wrong magic", 4, [](Moc3Image& i) { i.setMagic("MOC4"); }, kFileType},
        {"version 0", 4, [](Moc3Image& i) { i.setVersion(0); },
         "[MVX] [E]mvxHasMocConsistency: This moc3 ver is invalid [ver:0].\n"},
        {"version 7", 6, [](Moc3Image& i) { i.setVersion(7); },
         "[MVX] [E]mvxHasMocConsistency: The Core unsupport later than moc3 ver:[6]. This moc3 ver is [7].\n"},
        {"version 1 image of 1024 bytes", 1, [](Moc3Image& i) { i.resize(1024); }, kSize},
        {"version 6 image of 3328 bytes", 6, [](Moc3Image& i) { i.resize(3328); }, kSize},
        {"section one byte into the previous one", 4,
         [](Moc3Image& i) {
             i.setSectionOffset(partIds, i.sectionOffset(partIdPointers) +
                                             static_cast<std::int32_t>(i.sectionLength(partIdPointers)) - 1);
         },
         kHeader},
        {"counts table inside the offset table", 1, [](Moc3Image& i) { i.setSectionOffset(countTable, 100); }, kHeader},
        {"last section one byte past the end", 4,
         [](Moc3Image& i) {
             const int last = sectionsInVersion(4) - 1;
             i.setSectionOffset(last, static_cast<std::int32_t>(i.size() - i.sectionLength(last) + 1));
         },
         kHeader},
        {"count slot of -1", 3, [](Moc3Image& i) { i.setCount(partCount, -1); }, kHeader},
        {"count that runs the sections past the file", 4, [](Moc3Image& i) { i.setCount(keyCount, 1 << 20); }, kHeader},
        // Refused beyond the format's rules: revival would write its record over it.
        {"counts table over a record slot revival writes", 5,
         [](Moc3Image& i) { i.setSectionOffset(countTable, 1024); }, kHeader},
        {"counts table over the last slot revival writes for version 5", 5,
         [](Moc3Image& i) { i.setSectionOffset(countTable, 1960); }, kHeader},
        {"version 6 counts table over its first record slots", 6,
         [](Moc3Image& i) { i.setSectionOffset(countTable, 1984); }, kHeader},
        // Refused beyond the format's rules: typed reads need aligned elements.
        {"misaligned int32 section", 4,
         [](Moc3Image& i) { i.setSectionOffset(partVisibleFlags, i.sectionOffset(partVisibleFlags) + 2); }, kHeader},

        // 1. Parts.
        {"part id without a zero byte", 2,
         [](Moc3Image& i) {
             const std::string full(64, 'x');
             i.setIdBytes(partIds, 1, full.data(), full.size());
         },
         kData},
        {"part keyform binding past the bindings", 2, setIntToCount(partKeyformBindingIndices, 0, keyformBindingCount),
         kData},
        {"part keyform range past the keyforms", 4, setIntToCount(partKeyformCounts, 1, partKeyformCount), kData},
        {"part visible flag 2", 1, setInt(partVisibleFlags, 0, 2), kData},
        {"part enabled flag -1", 1, setInt(partEnabledFlags, 2, -1), kData},
        {"part parent past the parts", 3, setIntToCount(partParentPartIndices, 1, partCount), kData},
        // 2. Deformers.
        {"deformer of type 2", 4, setInt(deformerTypes, 0, 2), kData},
        {"deformer specific index past the rotations", 4,
         setIntToCount(deformerSpecificIndices, 1, rotationDeformerCount), kData},
        {"deformer parent deformer past the deformers", 4, setIntToCount(deformerParentDeformerIndices, 1, deformerCount),
         kData},
        {"deformer parent part -2", 4, setInt(deformerParentPartIndices, 0, -2), kData},
        // 3. and 4. Warp and rotation deformers.
        {"warp with 0 rows", 2, setInt(warpDeformerRows, 0, 0), kData},
        {"warp vertex count not (rows + 1) x (columns + 1)", 2, setInt(warpDeformerVertexCounts, 0, 8), kData},
        {"rotation keyform begin past the keyforms", 5, setIntToCount(rotationDeformerKeyformBegins, 0, rotationKeyformCount),
         kData},
        // 5. Art meshes.
        {"texture index -1", 3, setInt(artMeshTextureIndices, 0, -1), kData},
        {"vertex count -1", 3, setInt(artMeshVertexCounts, 3, -1), kData},
        {"UVs past the UV pool", 3, setIntToCount(artMeshUvBegins, 3, uvCount, -7), kData},
        {"UV begin before the pool", 3, setInt(artMeshUvBegins, 0, -8), kData},
        {"triangle range past the pool", 3, setIntToCount(artMeshTriangleIndexBegins, 3, triangleIndexCount, -3), kData},
        {"mask range past the pool", 3, setIntToCount(artMeshMaskCounts, 1, maskIndexCount, 1), kData},
        {"art mesh parent deformer past the deformers", 6, setIntToCount(artMeshParentDeformerIndices, 0, deformerCount),
         kData},
        // 6. Parameters.
        {"decimal places -1", 1, setInt(parameterDecimalPlaces, 0, -1), kData},
        {"repeat flag 2", 1, setInt(parameterRepeatFlags, 2, 2), kData},
        {"parameter binding range past the bindings", 1, setIntToCount(parameterBindingBegins, 0, parameterBindingCount),
         kData},
        // 7. to 9. Keyforms.
        {"warp keyform grid past the position pool", 4,
         setIntToCount(warpKeyformPositionBegins, 2, keyformPositionCount, -2), kData},
        {"rotation reflect flag 2", 2, setInt(rotationKeyformReflectYFlags, 1, 2), kData},
        {"art mesh keyform vertices past the position pool", 2,
         setIntToCount(artMeshKeyformPositionBegins, 0, keyformPositionCount, -7), kData},
        // 10. Keyform bindings.
        {"keyform binding names no parameter binding", 1,
         setIntToCount(keyformBindingParameterRefs, 0, parameterBindingCount), kData},
        {"keyform binding list past the pool", 1,
         setIntToCount(keyformBindingParameterRefBegins, 1, keyformBindingParameterRefCount), kData},
        {"parameter binding keys past the pool", 1, setIntToCount(parameterBindingKeyBegins, 0, keyCount, -1), kData},
        // 11. and 12. Masks and draw order groups.
        {"mask entry past the art meshes", 4, setIntToCount(maskIndices, 0, artMeshCount), kData},
        {"draw order object of type 2", 4, setInt(drawOrderGroupObjectTypes, 0, 2), kData},
        {"draw order object past the parts", 4, setIntToCount(drawOrderGroupObjectIndices, 0, partCount), kData},
        {"draw order object group past the groups", 4,
         setIntToCount(drawOrderGroupObjectGroupIndices, 0, drawOrderGroupCount), kData},
        {"draw order group objects past the pool", 4,
         setIntToCount(drawOrderGroupObjectBegins, 0, drawOrderGroupObjectCount), kData},
        // 13. Glues.
        {"glue mesh past the art meshes", 5, setIntToCount(glueArtMeshIndicesB, 0, artMeshCount), kData},
        {"glue point vertex past its mesh", 5, setElement<std::uint16_t>(gluePointVertexIndices, 1, 4), kData},
        {"glue keyforms past the pool", 5, setIntToCount(glueKeyformBegins, 0, glueKeyformCount, -1), kData},
        // 14. Bilinear flags.
        {"bilinear flag 2", 2, setInt(warpDeformerBilinearFlags, 0, 2), kData},
        // 15. Version 4.
        {"parameter keys past the pool", 4, setIntToCount(parameterKeyBegins, 0, keyCount), kData},
        {"colour counts differ", 4,
         [](Moc3Image& i) { i.setCount(keyformScreenColorCount, i.count(keyformScreenColorCount) - 1); }, kData},
        {"warp colour run past the pool", 4,
         setIntToCount(warpDeformerKeyformColorBegins, 0, keyformMultiplyColorCount, -1), kData},
        {"parameter type 2", 4, setInt(parameterTypes, 3, 2), kData},
        {"parameter blend shape bindings past the pool", 4,
         setIntToCount(parameterBlendShapeBindingCounts, 3, blendShapeParameterBindingCount, 1), kData},
        {"blend shape base key at its key count", 4, setInt(blendShapeParameterBindingBaseKeyIndices, 0, 2), kData},
        {"blend shape keyform binding names no parameter binding", 4,
         setIntToCount(blendShapeKeyformBindingParameterBindingIndices, 0, blendShapeParameterBindingCount), kData},
        {"warp blend shape target past the warps", 4,
         setIntToCount(warpBlendShapeTargetIndices, 0, warpDeformerCount), kData},
        {"art mesh blend shape first binding past its keyforms", 4,
         setIntToCount(blendShapeKeyformBindingKeyformBegins, 1, artMeshKeyformCount, -1), kData},
        {"constraint list entry past the constraints", 4,
         setIntToCount(blendShapeConstraintIndices, 0, blendShapeConstraintCount), kData},
        {"constraint parameter past the parameters", 4,
         setIntToCount(blendShapeConstraintParameterIndices, 0, parameterCount), kData},
        {"constraint values past the pool", 4,
         setIntToCount(blendShapeConstraintValueCounts, 0, blendShapeConstraintValueCount, 1), kData},
        // 16. Version 5.
        {"keyform colour index equal to the colour count", 5,
         setIntToCount(warpKeyformMultiplyColorIndices, 0, keyformMultiplyColorCount), kData},
        {"rotation screen colour index -1", 5, setInt(rotationKeyformScreenColorIndices, 1, -1), kData},
        {"part blend shape target past the parts", 5, setIntToCount(partBlendShapeTargetIndices, 0, partCount), kData},
        {"glue blend shape bindings past the pool", 5,
         setIntToCount(glueBlendShapeKeyformBindingBegins, 0, blendShapeKeyformBindingCount), kData},
        // 17. Version 6.
        {"part offscreen index past the offscreens", 6, setIntToCount(partOffscreenIndices, 0, offscreenCount), kData},
        {"colour blend 18", 6, setInt(artMeshBlendModes, 0, 18), kData},
        {"alpha blend 5", 6, setInt(artMeshBlendModes, 1, 0x0500), kData},
        {"offscreen owner that does not name it back", 6, setInt(offscreenOwnerPartIndices, 0, 0), kData},
        {"offscreen blend mode 0x1100", 6, setInt(offscreenBlendModes, 0, 0x1100), kData},
        {"offscreen masks past the pool", 6, setIntToCount(offscreenMaskBegins, 0, maskIndexCount), kData},
        {"part keyform offscreen keyform past the pool", 6,
         setIntToCount(partKeyformOffscreenKeyformIndices, 1, offscreenKeyformCount), kData},
        {"offscreen keyform colour past the pool", 6,
         setIntToCount(offscreenKeyformScreenColorIndices, 0, keyformScreenColorCount), kData},
        {"offscreen blend shape target past the offscreens", 6,
         setIntToCount(offscreenBlendShapeTargetIndices, 0, offscreenCount), kData},

        // Refusals beyond the format's rules, for what the update and renderer index with.
        {"triangle index at the vertex count", 2, setElement<std::uint16_t>(triangleIndices, 4, 4), kData},
        {"part that is its own parent", 2, setInt(partParentPartIndices, 0, 0), kData},
        {"part-parent cycle", 2, setInt(partParentPartIndices, 0, 2), kData},
        {"draw order that is not a number", 4, setFloat(artMeshKeyformDrawOrders, 6, NAN), kData},
        {"draw order beyond a billion", 4, setFloat(partKeyformDrawOrders, 1, 2.0e9f), kData},
        {"draw order groups wider than an update may walk", 4,
         setInt(drawOrderGroupMaximumDrawOrders, 0, 500 + (1 << 20)), kData},
    };
}

std::string rowName(const testing::TestParamInfo<BrokenImage>& info)
{
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

class Broken : public testing::TestWithParam<BrokenImage> {};

TEST_P(Broken, IsRefusedWithItsMessageInEitherByteOrder)
{
    const BrokenImage& row = GetParam();
    for (bool big : {false, true}) {
        coretest::CapturedLog log;
        Moc3Image image = writeMoc3(sampleModel(row.version), {.version = row.version, .bigEndian = big});
        ASSERT_EQ(mvxHasMocConsistency(Moc3Image(image).data(), image.size32()), 1) << "unbroken image";
        row.mutate(image);
        log.clear();
        EXPECT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 0) << (big ? "big-endian" : "little-endian");
        ASSERT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_EQ(log.lines()[0], row.expected) << (big ? "big-endian" : "little-endian");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRule, Broken, testing::ValuesIn(brokenImages()), rowName);

// Images that differ from what the writer makes but that the update reads safely: the check
// accepts them, and revival, model creation and updates over the whole parameter range work.
struct AcceptedImage {
    const char* name;
    int version;
    Mutation mutate;
};

std::vector<AcceptedImage> acceptedImages()
{
    using namespace Format;
    return {
        {"keyform count below the product of its keys", 3, setInt(artMeshKeyformCounts, 1, 1)},
        {"parameter binding keys no longer match the keyforms", 3, setInt(parameterBindingKeyCounts, 0, 2)},
        {"object without keyforms", 3, setInt(glueKeyformCounts, 0, 0)},
        {"triangle index count not a multiple of 3", 2, setInt(artMeshTriangleIndexCounts, 0, 5)},
        {"draw order group total that does not add up", 4,
         [](Moc3Image& i) {
             i.set<std::int32_t>(drawOrderGroupTotalCounts, 2, i.get<std::int32_t>(drawOrderGroupTotalCounts, 2) - 1);
         }},
        {"draw order group total above the render orders", 4,
         [](Moc3Image& i) {
             for (int g : {0, 1})
                 i.set<std::int32_t>(drawOrderGroupTotalCounts, g, i.get<std::int32_t>(drawOrderGroupTotalCounts, g) + 1);
             i.set<std::int32_t>(drawOrderGroupObjectTypes, 2, 0);
             i.set<std::int32_t>(drawOrderGroupObjectIndices, 2, 0);
         }},
        {"negative draw order group total", 4, setInt(drawOrderGroupTotalCounts, 1, -5)},
        {"draw order above its group's maximum", 4, setFloat(artMeshKeyformDrawOrders, 2, 521.0f)},
        {"draw order below its group's minimum", 4, setFloat(partKeyformDrawOrders, 1, 499.0f)},
        {"group minimum above its maximum", 4, setInt(drawOrderGroupMinimumDrawOrders, 3, 501)},
        {"empty group stored as authoring tools do", 4,
         [](Moc3Image& i) {
             i.set<std::int32_t>(drawOrderGroupMinimumDrawOrders, 0, 2147483647);
             i.set<std::int32_t>(drawOrderGroupMaximumDrawOrders, 0, -2147483647);
         }},
        {"odd glue point count", 5, setInt(gluePointCounts, 0, 1)},
        {"blend shape keyforms fewer than its keys", 4, setInt(blendShapeKeyformBindingKeyformCounts, 0, 1)},
        {"blend shape keyform grid past the position pool", 4,
         [](Moc3Image& i) {
             const std::int32_t k = i.get<std::int32_t>(blendShapeKeyformBindingKeyformBegins, 0) + 1;
             i.set<std::int32_t>(warpKeyformPositionBegins, k, i.count(keyformPositionCount) - 2);
         }},
        {"offscreen keyform run past the pool", 6,
         setIntToCount(partKeyformOffscreenKeyformIndices, 1, offscreenKeyformCount, -1)},
        {"offscreen colour run past the pool", 6,
         setIntToCount(offscreenKeyformMultiplyColorIndices, 0, keyformMultiplyColorCount, -1)},
        {"counts table after the slots revival writes for version 5", 5,
         [](Moc3Image& i) {
             // Slot 158 on holds sections of version 6 only; move the table there.
             std::vector<std::uint8_t> table(i.sectionData(countTable), i.sectionData(countTable) + 256);
             std::memcpy(i.data() + 1968, table.data(), table.size());
             i.setSectionOffset(countTable, 1968);
         }},
    };
}

std::string acceptedName(const testing::TestParamInfo<AcceptedImage>& info)
{
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

class Accepted : public testing::TestWithParam<AcceptedImage> {};

TEST_P(Accepted, ChecksRevivesAndUpdatesInEitherByteOrder)
{
    const AcceptedImage& row = GetParam();
    for (bool big : {false, true}) {
        coretest::CapturedLog log;
        Moc3Image image = writeMoc3(sampleModel(row.version), {.version = row.version, .bigEndian = big});
        row.mutate(image);
        ASSERT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1) << log.text();
        mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
        ASSERT_NE(moc, nullptr);
        const std::uint32_t size = mvxGetSizeofModel(moc);
        ASSERT_GT(size, 0u);
        AlignedBuffer memory(size);
        mvxModelHandle model = mvxInitializeModelInPlace(moc, memory.data(), size);
        ASSERT_NE(model, nullptr);
        const std::int32_t parameters = mvxGetParameterCount(model);
        const float* minima = mvxGetParameterMinimumValues(model);
        const float* maxima = mvxGetParameterMaximumValues(model);
        float* values = mvxGetParameterValues(model);
        for (float t : {0.0f, 0.5f, 1.0f, 0.25f}) {
            for (std::int32_t p = 0; p < parameters; ++p)
                values[p] = minima[p] + t * (maxima[p] - minima[p]);
            mvxUpdateModel(model);
            mvxResetDrawableDynamicFlags(model);
        }
        const std::int32_t drawables = mvxGetDrawableCount(model);
        const float* opacities = mvxGetDrawableOpacities(model);
        for (std::int32_t d = 0; d < drawables; ++d)
            EXPECT_TRUE(std::isfinite(opacities[d])) << d;
        EXPECT_TRUE(log.lines().empty()) << log.text();
    }
}

INSTANTIATE_TEST_SUITE_P(UpdateBoundsThem, Accepted, testing::ValuesIn(acceptedImages()), acceptedName);

// Files of every version as authoring tools lay them out: sections from 1984 on in versions
// 1 to 5, inside the runtime area but after the slots revival writes, and a draw order group
// for every part, the empty ones stored as (2147483647, -2147483647). They check, revive and
// update exactly like the writer's own layout.
TEST(ConsistencyCheck, AuthoringToolLayoutsLoadAndUpdateLikeTheWritersOwn)
{
    for (int version = 1; version <= 6; ++version) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << version << (big ? " big-endian" : ""));
            coretest::CapturedLog log;
            Model description = sampleModel(version);
            description.parts.push_back({.id = "PartWithoutChildren"});
            Moc3Image authored = writeMoc3(description, {.version = version,
                                                                  .bigEndian = big,
                                                                  .sectionsInRuntimeArea = true,
                                                                  .groupForEveryPart = true});
            Moc3Image plain = writeMoc3(description, {.version = version, .bigEndian = big});
            if (version <= 5) {
                EXPECT_EQ(authored.sectionOffset(Format::countTable), 1984);
            }
            bool emptyGroup = false;
            for (std::int32_t g = 0; g < authored.count(Format::drawOrderGroupCount); ++g)
                emptyGroup |= authored.get<std::int32_t>(Format::drawOrderGroupMinimumDrawOrders, g) == 2147483647 &&
                              authored.get<std::int32_t>(Format::drawOrderGroupMaximumDrawOrders, g) == -2147483647;
            EXPECT_TRUE(emptyGroup);
            std::vector<std::vector<float>> outputs[2];
            Moc3Image* images[2] = {&authored, &plain};
            for (int which = 0; which < 2; ++which) {
                Moc3Image& image = *images[which];
                ASSERT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1) << log.text();
                mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
                ASSERT_NE(moc, nullptr);
                const std::uint32_t size = mvxGetSizeofModel(moc);
                AlignedBuffer memory(size);
                mvxModelHandle model = mvxInitializeModelInPlace(moc, memory.data(), size);
                ASSERT_NE(model, nullptr);
                float* values = mvxGetParameterValues(model);
                const float* maxima = mvxGetParameterMaximumValues(model);
                for (std::int32_t p = 0; p < mvxGetParameterCount(model); ++p)
                    values[p] = maxima[p] * 0.7f;
                mvxUpdateModel(model);
                for (std::int32_t d = 0; d < mvxGetDrawableCount(model); ++d) {
                    const float* xy = &mvxGetDrawableVertexPositions(model)[d][0].X;
                    std::vector<float> drawable(xy, xy + 2 * mvxGetDrawableVertexCounts(model)[d]);
                    drawable.push_back(mvxGetDrawableOpacities(model)[d]);
                    drawable.push_back(static_cast<float>(mvxGetRenderOrders(model)[d]));
                    outputs[which].push_back(drawable);
                }
            }
            EXPECT_EQ(outputs[0], outputs[1]);
            EXPECT_TRUE(log.lines().empty()) << log.text();
        }
    }
}

TEST(ConsistencyCheck, ImagesBelowTheHeaderSizeAreRefusedFirst)
{
    coretest::CapturedLog log;
    AlignedBuffer tiny(64);
    std::memcpy(tiny.data(), "MOC3", 4);
    EXPECT_EQ(Vexalo::Morvex::Core::checkMocConsistency(tiny.data(), 32), 0);
    EXPECT_EQ(log.text(), kSize);
}

TEST(ConsistencyCheck, OnlyTheFirstBlendShapeBindingIsTested)
{
    for (bool big : {false, true}) {
        coretest::CapturedLog log;
        Moc3Image image = twoBlendShapes(4, big);
        Moc3Image first = image;
        ASSERT_EQ(mvxHasMocConsistency(Moc3Image(image).data(), image.size32()), 1) << log.text();
        // The first binding running past the warp keyforms is refused.
        first.set<std::int32_t>(Format::blendShapeKeyformBindingKeyformBegins, 0, first.count(Format::warpKeyformCount) - 1);
        EXPECT_EQ(mvxHasMocConsistency(first.data(), first.size32()), 0);
        EXPECT_EQ(log.text(), kData);
        // A later one is left to the update, which passes over keyforms outside the family.
        log.clear();
        image.set<std::int32_t>(Format::blendShapeKeyformBindingKeyformBegins, 1, image.count(Format::warpKeyformCount) - 1);
        ASSERT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1) << log.text();
        mvxMocHandle moc = mvxReviveMocInPlace(image.data(), image.size32());
        ASSERT_NE(moc, nullptr);
        AlignedBuffer memory(mvxGetSizeofModel(moc));
        mvxModelHandle model = mvxInitializeModelInPlace(moc, memory.data(), memory.size32());
        ASSERT_NE(model, nullptr);
        mvxGetParameterValues(model)[1] = 1.0f;
        mvxUpdateModel(model);
        EXPECT_TRUE(log.lines().empty()) << log.text();
    }
}

TEST(ConsistencyCheck, IdsOf63BytesAndEmptySectionsBetweenNeighboursPass)
{
    coretest::CapturedLog log;
    Model model = sampleModel(3);
    model.parameters[2].id = std::string(63, 'p');
    model.glues.clear();
    Moc3Image image = writeMoc3(model, {.version = 3});
    // An empty section may sit anywhere between its neighbours, aligned or not.
    const std::int32_t previousEnd = image.sectionOffset(Format::drawOrderGroupObjectGroupIndices) +
                                     static_cast<std::int32_t>(image.sectionLength(Format::drawOrderGroupObjectGroupIndices));
    image.setSectionOffset(Format::glueIdPointers, previousEnd + 1);
    image.setSectionOffset(Format::glueIds, previousEnd + 3);
    EXPECT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1) << log.text();
}

TEST(ConsistencyCheck, BigEndianImageThatPassesIsLeftLittleEndian)
{
    coretest::CapturedLog log;
    Moc3Image big = writeMoc3(sampleModel(5), {.version = 5, .bigEndian = true});
    Moc3Image little = writeMoc3(sampleModel(5), {.version = 5});
    ASSERT_EQ(mvxHasMocConsistency(big.data(), big.size32()), 1);
    EXPECT_EQ(big.data()[Format::kEndianOffset], 0);
    const std::vector<std::uint8_t> once(big.data(), big.data() + big.size());
    ASSERT_EQ(mvxHasMocConsistency(big.data(), big.size32()), 1);
    // A second check converts nothing.
    EXPECT_EQ(std::vector<std::uint8_t>(big.data(), big.data() + big.size()), once);
    // Outside the runtime record the converted image is its little-endian twin.
    ASSERT_EQ(mvxHasMocConsistency(little.data(), little.size32()), 1);
    const std::size_t area = Format::runtimeAreaOffset(5);
    EXPECT_EQ(std::memcmp(big.data() + 16, little.data() + 16, area - 16), 0);
    EXPECT_EQ(std::memcmp(big.data() + Format::minimumFileSize(5), little.data() + Format::minimumFileSize(5),
                          big.size() - Format::minimumFileSize(5)),
              0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(ConsistencyCheck, HeaderFailureRestoresTheBigEndianOffsetTable)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(sampleModel(6), {.version = 6, .bigEndian = true});
    image.setCount(Format::partCount, -1);
    const std::vector<std::uint8_t> before(image.data() + 64, image.data() + Format::runtimeAreaOffset(6));
    EXPECT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(image.data() + 64, image.data() + Format::runtimeAreaOffset(6)), before);
    EXPECT_NE(image.data()[Format::kEndianOffset], 0);
    EXPECT_EQ(log.text(), kHeader);
}

TEST(ConsistencyCheck, DataFailureStillLeavesTheImageLittleEndian)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(sampleModel(4), {.version = 4, .bigEndian = true});
    image.set<std::int32_t>(Format::deformerTypes, 0, 2);
    EXPECT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 0);
    EXPECT_EQ(image.data()[Format::kEndianOffset], 0);
    EXPECT_EQ(image.get<std::int32_t>(Format::deformerTypes, 0), 2);
    EXPECT_EQ(image.count(Format::partCount), 3);
    EXPECT_EQ(log.text(), kData);
}

} // namespace
