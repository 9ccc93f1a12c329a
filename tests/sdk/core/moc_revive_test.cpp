// Revival: byte order, runtime record, address slots, mask cleaning and the V and winding
// flips, on images written by the moc3 writer.
#include <gtest/gtest.h>

#include "MocTestSupport.h"
#include "sdk/core/MocRuntime.h"

using namespace viza::moc3;
namespace Format = Vexalo::Morvex::Core::Moc3;
using Vexalo::Morvex::Core::section;

namespace {

const std::string kCorrupted = "[MVX] [E]mvxReviveMocInPlace is failed. Corrupted  moc3 file.\n";
const std::string kSize = "[MVX] [E]mvxReviveMocInPlace is failed. This moc3 size is invalid.\n";

mvxMocHandle revive(Moc3Image& image)
{
    return mvxReviveMocInPlace(image.data(), image.size32());
}

// One art mesh with the given UVs, triangles and mask list (masks name other meshes).
Model meshModel(std::vector<std::string> masks, std::uint8_t canvasFlags)
{
    Model model;
    model.canvas.flags = canvasFlags;
    for (const char* id : {"A", "B", "C", "D"})
        model.artMeshes.push_back(ArtMesh::quad(id, "", 1.0f));
    model.artMeshes[0].uvs = {0.25f, 0.25f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    model.artMeshes[0].masks = std::move(masks);
    return model;
}

TEST(Revival, LittleAndBigEndianTwinsReviveToTheSameSections)
{
    for (int version = 1; version <= 6; ++version) {
        coretest::CapturedLog log;
        Moc3Image little = writeMoc3(sampleModel(version), {.version = version});
        Moc3Image big = writeMoc3(sampleModel(version), {.version = version, .bigEndian = true});
        void* a = revive(little);
        void* b = revive(big);
        ASSERT_NE(a, nullptr) << log.text();
        ASSERT_NE(b, nullptr) << log.text();
        EXPECT_EQ(big.data()[Format::kEndianOffset], 0);
        for (int s = 0; s < Format::sectionsInVersion(version); ++s) {
            const std::size_t length = little.sectionLength(s);
            const auto* x = section<const std::uint8_t>(a, s);
            const auto* y = section<const std::uint8_t>(b, s);
            if (Format::kSections[s].element != Format::Element::Address) {
                EXPECT_EQ(std::memcmp(x, y, length), 0) << "v" << version << " " << Format::kSections[s].name;
                continue;
            }
            // Address slots point at the same places of each buffer; section 102 waits for a model.
            if (s == Format::parameterKeyValuePointers)
                continue;
            for (std::size_t i = 0; i < length / 8; ++i) {
                std::uintptr_t p;
                std::uintptr_t q;
                std::memcpy(&p, x + 8 * i, 8);
                std::memcpy(&q, y + 8 * i, 8);
                EXPECT_EQ(p - reinterpret_cast<std::uintptr_t>(little.data()),
                          q - reinterpret_cast<std::uintptr_t>(big.data()))
                    << "v" << version << " " << Format::kSections[s].name << " " << i;
            }
        }
    }
}

TEST(Revival, PlacesTheRecordAndFillsTheAddressSlots)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(sampleModel(6), {.version = 6});
    void* moc = revive(image);
    ASSERT_EQ(moc, image.data());
    auto* record = Vexalo::Morvex::Core::runtimeRecord(moc);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(record), image.data() + 1984);
    EXPECT_EQ(record->image, image.data());
    EXPECT_EQ(record->offsetTable, image.data() + 64);
    EXPECT_EQ(record->self, record);
    const char* const* meshIds = section<const char* const>(moc, Format::artMeshIdPointers);
    EXPECT_STREQ(meshIds[2], "ArtMeshMouth");
    const char* const* glueIds = section<const char* const>(moc, Format::glueIdPointers);
    EXPECT_STREQ(glueIds[0], "GlueMouth");
    const float* const* uvs = section<const float* const>(moc, Format::artMeshUvPointers);
    EXPECT_EQ(uvs[1], section<const float>(moc, Format::uvs) + image.get<std::int32_t>(Format::artMeshUvBegins, 1));
    const std::int32_t* const* masks = section<const std::int32_t* const>(moc, Format::offscreenMaskPointers);
    EXPECT_EQ(masks[0][0], 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Revival, RemovesNegativeMaskEntries)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(meshModel({"B", "C", "D"}, 0), {.version = 3});
    image.set<std::int32_t>(Format::maskIndices, 0, -1);
    image.set<std::int32_t>(Format::maskIndices, 2, -1);
    ASSERT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1);
    void* moc = revive(image);
    ASSERT_NE(moc, nullptr);
    EXPECT_EQ(section<const std::int32_t>(moc, Format::artMeshMaskCounts)[0], 1);
    EXPECT_EQ(section<const std::int32_t* const>(moc, Format::artMeshMaskPointers)[0][0], 2);
}

TEST(Revival, FlipsVAndWindingUnlessTheCanvasKeepsThem)
{
    for (std::uint8_t flags : {std::uint8_t{0}, std::uint8_t{1}}) {
        coretest::CapturedLog log;
        Moc3Image image = writeMoc3(meshModel({}, flags), {.version = 2});
        void* moc = revive(image);
        ASSERT_NE(moc, nullptr);
        const float* uv = section<const float* const>(moc, Format::artMeshUvPointers)[0];
        const std::uint16_t* triangle = section<const std::uint16_t* const>(moc, Format::artMeshTriangleIndexPointers)[0];
        EXPECT_EQ(uv[0], 0.25f);
        EXPECT_EQ(uv[1], flags ? 0.25f : 0.75f);
        EXPECT_EQ(std::vector<std::uint16_t>(triangle, triangle + 3),
                  flags ? (std::vector<std::uint16_t>{0, 1, 2}) : (std::vector<std::uint16_t>{2, 1, 0}));
        EXPECT_EQ(section<const std::uint8_t>(moc, Format::canvasInfo)[Format::kCanvasFlags], flags);
    }
}

TEST(Revival, ASecondRevivalFlipsAgain)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(meshModel({}, 0), {.version = 2});
    ASSERT_NE(revive(image), nullptr);
    void* moc = revive(image);
    const float* uv = section<const float* const>(moc, Format::artMeshUvPointers)[0];
    EXPECT_EQ(uv[1], 0.25f);
}

TEST(Revival, RefusesByHeaderMagicVersionAndSize)
{
    coretest::CapturedLog log;
    Moc3Image magic = writeMoc3(sampleModel(4), {.version = 4});
    magic.setMagic("MOCX");
    EXPECT_EQ(revive(magic), nullptr);
    Moc3Image newer = writeMoc3(sampleModel(6), {.version = 6});
    newer.setVersion(7);
    EXPECT_EQ(revive(newer), nullptr);
    Moc3Image small = writeMoc3(sampleModel(6), {.version = 6});
    small.resize(3328);
    EXPECT_EQ(revive(small), nullptr);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], kCorrupted);
    EXPECT_EQ(log.lines()[1],
              "[MVX] [E]mvxReviveMocInPlace is failed. The Core unsupport later than moc3 ver:[6]. This moc3 ver is [7].\n");
    EXPECT_EQ(log.lines()[2], kSize);
    // Every call printed the banner first.
    EXPECT_EQ(log.consoleLines().size(), 3u);
}

TEST(Revival, AVersion5ImageOf2112BytesPassesTheSizeStep)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(sampleModel(5), {.version = 5});
    image.resize(2112);
    EXPECT_EQ(revive(image), nullptr); // its sections no longer fit
    EXPECT_EQ(log.text(), kCorrupted);
}

TEST(Revival, VersionZeroIsRevivedWithTheVersion1Layout)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(sampleModel(1), {.version = 0});
    void* moc = revive(image);
    ASSERT_EQ(moc, image.data());
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(Vexalo::Morvex::Core::runtimeRecord(moc)), image.data() + 704);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

// The caller may skip the check; an image whose sections leave the buffer is still refused
// before anything is written through them, and a big-endian one keeps its offset table.
TEST(Revival, RefusesSectionsOutsideTheBuffer)
{
    for (bool big : {false, true}) {
        coretest::CapturedLog log;
        Moc3Image image = writeMoc3(sampleModel(4), {.version = 4, .bigEndian = big});
        image.setCount(Format::maskIndexCount, 1 << 24);
        const std::vector<std::uint8_t> table(image.data() + 64, image.data() + 704);
        EXPECT_EQ(revive(image), nullptr);
        EXPECT_EQ(log.text(), kCorrupted);
        EXPECT_EQ(std::vector<std::uint8_t>(image.data() + 64, image.data() + 704), table);
        EXPECT_EQ(image.bigEndian(), big);
    }
}

// Revival alone, without the check, takes sections that begin after the record slots it
// writes (as authoring tools place them in versions 1 to 5) and refuses one laid over a slot
// it would write, leaving the image as it was.
TEST(Revival, TakesSectionsAfterItsWrittenSlotsAndRefusesThoseOverThem)
{
    for (int version : {1, 4, 5}) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << version << (big ? " big-endian" : ""));
            coretest::CapturedLog log;
            Moc3Image authored =
                writeMoc3(sampleModel(version), {.version = version, .bigEndian = big, .sectionsInRuntimeArea = true});
            ASSERT_EQ(authored.sectionOffset(Format::countTable), 1984);
            EXPECT_NE(revive(authored), nullptr) << log.text();
            EXPECT_EQ(authored.count(Format::partCount), 3);

            Moc3Image over = writeMoc3(sampleModel(version), {.version = version, .bigEndian = big});
            over.setSectionOffset(Format::countTable, 1024);
            const std::vector<std::uint8_t> before(over.data() + 64, over.data() + 704);
            log.clear();
            EXPECT_EQ(revive(over), nullptr);
            EXPECT_EQ(log.text(), kCorrupted);
            EXPECT_EQ(std::vector<std::uint8_t>(over.data() + 64, over.data() + 704), before);
        }
    }
}

// Unchecked ranges in mask, triangle and UV lists are skipped, not followed.
TEST(Revival, LeavesListsOutsideTheirPoolsAlone)
{
    coretest::CapturedLog log;
    Moc3Image image = writeMoc3(meshModel({"B"}, 0), {.version = 3});
    image.set<std::int32_t>(Format::artMeshMaskBegins, 0, 1 << 20);
    image.set<std::int32_t>(Format::artMeshTriangleIndexBegins, 0, -3);
    image.set<std::int32_t>(Format::artMeshUvBegins, 0, 1 << 28);
    void* moc = revive(image);
    ASSERT_NE(moc, nullptr);
    EXPECT_EQ(section<const std::int32_t>(moc, Format::artMeshMaskCounts)[0], 1);
    // Mesh B, whose lists are sound, is flipped as usual.
    EXPECT_EQ(section<const float>(moc, Format::uvs)[9], 1.0f);
}

} // namespace

namespace {

// A model instance over a revived image, kept with its memory.
struct Instance {
    AlignedBuffer memory;
    mvxModelHandle model = nullptr;
};

Instance instantiate(Moc3Image& image)
{
    mvxMocHandle moc = revive(image);
    Instance instance;
    if (!moc)
        return instance;
    const std::uint32_t size = mvxGetSizeofModel(moc);
    instance.memory = AlignedBuffer(size);
    instance.model = mvxInitializeModelInPlace(moc, instance.memory.data(), size);
    return instance;
}

template <class T>
void expectSameArrays(const T* a, const T* b, std::int32_t n, const char* what)
{
    ASSERT_EQ(a == nullptr, b == nullptr) << what;
    for (std::int32_t i = 0; a && i < n; ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(T)), 0) << what << " " << i;
}

TEST(Revival, LittleAndBigEndianTwinsGiveTheSameGetterResults)
{
    for (int version = 1; version <= 6; ++version) {
        coretest::CapturedLog log;
        Moc3Image littleImage = writeMoc3(sampleModel(version), {.version = version});
        Moc3Image bigImage = writeMoc3(sampleModel(version), {.version = version, .bigEndian = true});
        Instance little = instantiate(littleImage);
        Instance big = instantiate(bigImage);
        ASSERT_NE(little.model, nullptr) << log.text();
        ASSERT_NE(big.model, nullptr) << log.text();
        // Move a parameter so the update does real work on both.
        mvxGetParameterValues(little.model)[0] = 12.5f;
        mvxGetParameterValues(big.model)[0] = 12.5f;
        mvxUpdateModel(little.model);
        mvxUpdateModel(big.model);
        mvxModelHandle a = little.model;
        mvxModelHandle b = big.model;
        const std::int32_t parameters = mvxGetParameterCount(a);
        ASSERT_EQ(parameters, mvxGetParameterCount(b));
        expectSameArrays(mvxGetParameterMinimumValues(a), mvxGetParameterMinimumValues(b), parameters, "minima");
        expectSameArrays(mvxGetParameterMaximumValues(a), mvxGetParameterMaximumValues(b), parameters, "maxima");
        expectSameArrays(mvxGetParameterDefaultValues(a), mvxGetParameterDefaultValues(b), parameters, "defaults");
        expectSameArrays(mvxGetParameterTypes(a), mvxGetParameterTypes(b), parameters, "types");
        expectSameArrays(mvxGetParameterRepeats(a), mvxGetParameterRepeats(b), parameters, "repeats");
        expectSameArrays(mvxGetParameterKeyCounts(a), mvxGetParameterKeyCounts(b), parameters, "key counts");
        for (std::int32_t p = 0; p < parameters; ++p) {
            EXPECT_STREQ(mvxGetParameterIds(a)[p], mvxGetParameterIds(b)[p]);
            expectSameArrays(mvxGetParameterKeyValues(a)[p], mvxGetParameterKeyValues(b)[p],
                             mvxGetParameterKeyCounts(a)[p], "keys");
        }
        const std::int32_t parts = mvxGetPartCount(a);
        ASSERT_EQ(parts, mvxGetPartCount(b));
        expectSameArrays(mvxGetPartOpacities(a), mvxGetPartOpacities(b), parts, "part opacities");
        expectSameArrays(mvxGetPartParentPartIndices(a), mvxGetPartParentPartIndices(b), parts, "part parents");
        expectSameArrays(mvxGetPartOffscreenIndices(a), mvxGetPartOffscreenIndices(b), parts, "part offscreens");
        const std::int32_t drawables = mvxGetDrawableCount(a);
        ASSERT_EQ(drawables, mvxGetDrawableCount(b));
        expectSameArrays(mvxGetDrawableConstantFlags(a), mvxGetDrawableConstantFlags(b), drawables, "constant flags");
        expectSameArrays(mvxGetDrawableDynamicFlags(a), mvxGetDrawableDynamicFlags(b), drawables, "dynamic flags");
        expectSameArrays(mvxGetDrawableBlendModes(a), mvxGetDrawableBlendModes(b), drawables, "blend modes");
        expectSameArrays(mvxGetDrawableTextureIndices(a), mvxGetDrawableTextureIndices(b), drawables, "textures");
        expectSameArrays(mvxGetDrawableDrawOrders(a), mvxGetDrawableDrawOrders(b), drawables, "draw orders");
        expectSameArrays(mvxGetDrawableOpacities(a), mvxGetDrawableOpacities(b), drawables, "opacities");
        expectSameArrays(mvxGetDrawableMaskCounts(a), mvxGetDrawableMaskCounts(b), drawables, "mask counts");
        expectSameArrays(mvxGetDrawableVertexCounts(a), mvxGetDrawableVertexCounts(b), drawables, "vertex counts");
        expectSameArrays(mvxGetDrawableIndexCounts(a), mvxGetDrawableIndexCounts(b), drawables, "index counts");
        expectSameArrays(mvxGetDrawableMultiplyColors(a), mvxGetDrawableMultiplyColors(b), drawables, "multiply");
        expectSameArrays(mvxGetDrawableScreenColors(a), mvxGetDrawableScreenColors(b), drawables, "screen");
        expectSameArrays(mvxGetDrawableParentPartIndices(a), mvxGetDrawableParentPartIndices(b), drawables, "parents");
        const std::int32_t offscreens = mvxGetOffscreenCount(a);
        ASSERT_EQ(offscreens, mvxGetOffscreenCount(b));
        expectSameArrays(mvxGetRenderOrders(a), mvxGetRenderOrders(b), drawables + offscreens, "render orders");
        for (std::int32_t d = 0; d < drawables; ++d) {
            EXPECT_STREQ(mvxGetDrawableIds(a)[d], mvxGetDrawableIds(b)[d]);
            const std::int32_t vertices = mvxGetDrawableVertexCounts(a)[d];
            expectSameArrays(mvxGetDrawableVertexPositions(a)[d], mvxGetDrawableVertexPositions(b)[d], vertices,
                             "positions");
            expectSameArrays(mvxGetDrawableVertexUvs(a)[d], mvxGetDrawableVertexUvs(b)[d], vertices, "uvs");
            expectSameArrays(mvxGetDrawableIndices(a)[d], mvxGetDrawableIndices(b)[d], mvxGetDrawableIndexCounts(a)[d],
                             "indices");
            expectSameArrays(mvxGetDrawableMasks(a)[d], mvxGetDrawableMasks(b)[d], mvxGetDrawableMaskCounts(a)[d],
                             "masks");
        }
        expectSameArrays(mvxGetOffscreenBlendModes(a), mvxGetOffscreenBlendModes(b), offscreens, "offscreen modes");
        expectSameArrays(mvxGetOffscreenOpacities(a), mvxGetOffscreenOpacities(b), offscreens, "offscreen opacities");
        expectSameArrays(mvxGetOffscreenOwnerIndices(a), mvxGetOffscreenOwnerIndices(b), offscreens, "owners");
        expectSameArrays(mvxGetOffscreenMultiplyColors(a), mvxGetOffscreenMultiplyColors(b), offscreens, "o multiply");
        expectSameArrays(mvxGetOffscreenScreenColors(a), mvxGetOffscreenScreenColors(b), offscreens, "o screen");
        expectSameArrays(mvxGetOffscreenMaskCounts(a), mvxGetOffscreenMaskCounts(b), offscreens, "o mask counts");
        expectSameArrays(mvxGetOffscreenConstantFlags(a), mvxGetOffscreenConstantFlags(b), offscreens, "o flags");
        mvxVector2 sizeA, originA, sizeB, originB;
        float unitA, unitB;
        mvxReadCanvasInfo(a, &sizeA, &originA, &unitA);
        mvxReadCanvasInfo(b, &sizeB, &originB, &unitB);
        EXPECT_EQ(sizeA.X, sizeB.X);
        EXPECT_EQ(originA.Y, originB.Y);
        EXPECT_EQ(unitA, unitB);
        EXPECT_TRUE(log.lines().empty()) << log.text();
    }
}

} // namespace
