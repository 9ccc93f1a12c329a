// Model instance size, layout and initial values for models of several shapes and versions.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MocTestSupport.h"
#include "ModelTestSupport.h"

namespace {

namespace moc3 = viza::moc3;
using coretest::LoadedModel;

bool inside(const void* address, const void* begin, std::size_t size)
{
    const auto* a = static_cast<const std::uint8_t*>(address);
    const auto* b = static_cast<const std::uint8_t*>(begin);
    return a >= b && a <= b + size;
}

bool aligned16(const void* address) { return reinterpret_cast<std::uintptr_t>(address) % 16 == 0; }

TEST(ModelInstance, SizeIsStableAndDependsOnlyOnTheDescription)
{
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        LoadedModel first(moc3::sampleModel(version), {.version = version});
        LoadedModel second(moc3::sampleModel(version), {.version = version});
        EXPECT_GT(first.size(), 0u);
        EXPECT_EQ(mvxGetSizeofModel(first.moc()), first.size());
        EXPECT_EQ(mvxGetSizeofModel(first.moc()), mvxGetSizeofModel(second.moc()));
    }
}

TEST(ModelInstance, ExactSizeSucceedsAndOneByteLessWritesNothing)
{
    coretest::CapturedLog log;
    LoadedModel loaded(moc3::sampleModel(6), {.version = 6});
    const std::uint32_t size = loaded.size();
    moc3::AlignedBuffer memory(size);
    std::memset(memory.data(), 0xCD, size);
    log.clear();
    EXPECT_EQ(mvxInitializeModelInPlace(loaded.moc(), memory.data(), size - 1), nullptr);
    EXPECT_EQ(log.text(), coretest::argumentError("mvxInitializeModelInPlace", "\"size\" is invalid"));
    for (std::uint32_t i = 0; i < size; ++i)
        ASSERT_EQ(memory.data()[i], 0xCD) << i;
    EXPECT_EQ(mvxInitializeModelInPlace(loaded.moc(), memory.data(), size),
              reinterpret_cast<mvxModelHandle>(memory.data()));
}

TEST(ModelInstance, InstanceArraysLieInsideTheBlockOnSixteenByteBoundaries)
{
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        LoadedModel loaded(moc3::sampleModel(version), {.version = version});
        mvxModelHandle model = loaded.model();
        const void* block = model;
        const std::size_t size = loaded.size();
        std::vector<const void*> arrays = {
            mvxGetParameterValues(model),       mvxGetPartOpacities(model),        mvxGetDrawableDynamicFlags(model),
            mvxGetDrawableDrawOrders(model),    mvxGetRenderOrders(model),         mvxGetDrawableOpacities(model),
            mvxGetDrawableMultiplyColors(model), mvxGetDrawableScreenColors(model), mvxGetDrawableVertexPositions(model),
        };
        if (version < 4)
            arrays.insert(arrays.end(), {mvxGetParameterTypes(model), mvxGetParameterKeyCounts(model),
                                         mvxGetParameterKeyValues(model)});
        if (version < 6)
            arrays.insert(arrays.end(), {mvxGetPartOffscreenIndices(model), mvxGetDrawableBlendModes(model)});
        else
            arrays.insert(arrays.end(), {mvxGetOffscreenOpacities(model), mvxGetOffscreenMultiplyColors(model),
                                         mvxGetOffscreenScreenColors(model)});
        for (const void* array : arrays) {
            EXPECT_TRUE(inside(array, block, size));
            EXPECT_TRUE(aligned16(array));
        }
        for (std::int32_t d = 0; d < mvxGetDrawableCount(model); ++d) {
            const mvxVector2* vertices = mvxGetDrawableVertexPositions(model)[d];
            EXPECT_TRUE(inside(vertices + mvxGetDrawableVertexCounts(model)[d], block, size));
            EXPECT_TRUE(aligned16(vertices));
        }
        // Static data stays in the moc image.
        const moc3::Moc3Image& image = loaded.image();
        for (const void* array : {static_cast<const void*>(mvxGetParameterIds(model)),
                                  static_cast<const void*>(mvxGetDrawableVertexCounts(model)),
                                  static_cast<const void*>(mvxGetDrawableVertexUvs(model))})
            EXPECT_TRUE(inside(array, image.data(), image.size()));
    }
}

TEST(ModelInstance, EveryFamilyTakesRoomInTheInstance)
{
    const auto base = [] {
        moc3::Model model;
        model.parameters.push_back({.id = "P"});
        model.parts.push_back({.id = "Root"});
        model.artMeshes.push_back(moc3::ArtMesh::quad("Mesh", "Root", 0.5f));
        return model;
    };
    const std::uint32_t baseSize = LoadedModel(base(), {.version = 2}).size();
    struct Case {
        const char* what;
        void (*grow)(moc3::Model&);
    };
    const Case cases[] = {
        {"parameter", [](moc3::Model& m) { m.parameters.push_back({.id = "Q"}); }},
        {"part", [](moc3::Model& m) { m.parts.push_back({.id = "Other", .parent = "Root"}); }},
        {"art mesh", [](moc3::Model& m) { m.artMeshes.push_back(moc3::ArtMesh::quad("Second", "Root", 0.5f)); }},
        {"warp", [](moc3::Model& m) { m.deformers.push_back(moc3::WarpDeformer{.id = "Warp", .parentPart = "Root"}); }},
        {"rotation",
         [](moc3::Model& m) { m.deformers.push_back(moc3::RotationDeformer{.id = "Turn", .parentPart = "Root"}); }},
        {"keyform axis", [](moc3::Model& m) {
             m.artMeshes[0].axes = {{"P", {0, 1}}};
             m.artMeshes[0].keyforms.push_back(m.artMeshes[0].keyforms[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moc3::Model grown = base();
        c.grow(grown);
        EXPECT_GT(LoadedModel(grown, {.version = 2}).size(), baseSize);
    }
}

TEST(ModelInstance, BlendModeWordsBeforeVersionSixComeFromTheConstantFlags)
{
    moc3::Model model;
    model.parts.push_back({.id = "Root"});
    const std::uint8_t flags[] = {0x03, 0x02, 0x00, 0x01, 0x04};
    for (int i = 0; i < 5; ++i) {
        moc3::ArtMesh mesh = moc3::ArtMesh::quad("Mesh" + std::to_string(i), "Root", 0.5f);
        mesh.constantFlags = flags[i];
        mesh.blendMode = 0x0203;
        model.artMeshes.push_back(mesh);
    }
    LoadedModel v3(model, {.version = 3});
    const int32_t* words = mvxGetDrawableBlendModes(v3.model());
    const int32_t expected[] = {1, 2, 0, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(words[i], expected[i]) << i;

    LoadedModel v6(model, {.version = 6});
    EXPECT_EQ(static_cast<const void*>(mvxGetDrawableBlendModes(v6.model())),
              v6.image().sectionData(moc3::Moc3Section::artMeshBlendModes));
    EXPECT_EQ(mvxGetDrawableBlendModes(v6.model())[0], 0x0203);
}

TEST(ModelInstance, TypesAndOffscreenIndicesBeforeTheirVersions)
{
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        LoadedModel loaded(moc3::sampleModel(version), {.version = version});
        mvxModelHandle model = loaded.model();
        const int32_t* types = mvxGetParameterTypes(model);
        int blendShapeParameters = 0;
        for (std::int32_t i = 0; i < mvxGetParameterCount(model); ++i)
            blendShapeParameters += types[i];
        EXPECT_EQ(blendShapeParameters, version >= 4 ? 1 : 0);
        const int32_t* offscreens = mvxGetPartOffscreenIndices(model);
        int owners = 0;
        for (std::int32_t i = 0; i < mvxGetPartCount(model); ++i) {
            EXPECT_GE(offscreens[i], -1);
            owners += offscreens[i] >= 0;
        }
        EXPECT_EQ(owners, version >= 6 ? mvxGetOffscreenCount(model) : 0);
        EXPECT_EQ(mvxGetOffscreenCount(model), version >= 6 ? 1 : 0);
    }
}

TEST(ModelInstance, KeyListsAreGatheredBeforeVersionFourAndReadFromTheMocAfter)
{
    moc3::Model model;
    model.parameters.push_back({.id = "Shared", .minimum = -1, .maximum = 1});
    model.parameters.push_back({.id = "Unused"});
    model.parts.push_back({.id = "Root"});
    for (const auto& [id, keys] : {std::pair<const char*, std::vector<float>>{"A", {0.0f, 1.0f}},
                                   {"B", {-1.0f, 0.5f, 1.0f}}}) {
        moc3::ArtMesh mesh = moc3::ArtMesh::quad(id, "Root", 0.5f);
        mesh.axes = {{"Shared", keys}};
        mesh.keyforms.resize(keys.size(), mesh.keyforms.front());
        model.artMeshes.push_back(mesh);
    }
    for (int version : {2, 4}) {
        SCOPED_TRACE(version);
        LoadedModel loaded(model, {.version = version});
        mvxModelHandle m = loaded.model();
        const int32_t* counts = mvxGetParameterKeyCounts(m);
        const float** keys = mvxGetParameterKeyValues(m);
        ASSERT_EQ(counts[0], 4);
        const float expected[] = {-1.0f, 0.0f, 0.5f, 1.0f};
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(keys[0][k], expected[k]);
        EXPECT_EQ(counts[1], 0);
        if (version < 4) {
            EXPECT_EQ(keys[1], nullptr);
        }
    }
}

TEST(ModelInstance, ReinitialisingTheSameMemoryStartsAfresh)
{
    LoadedModel loaded(moc3::sampleModel(5), {.version = 5});
    mvxModelHandle model = loaded.model();
    const std::vector<std::uint8_t> fresh(reinterpret_cast<const std::uint8_t*>(mvxGetDrawableDynamicFlags(model)),
                                          reinterpret_cast<const std::uint8_t*>(mvxGetDrawableDynamicFlags(model)) +
                                              mvxGetDrawableCount(model));
    mvxGetParameterValues(model)[0] = 17.0f;
    mvxGetPartOpacities(model)[0] = 0.25f;
    loaded.update();
    EXPECT_EQ(mvxInitializeModelInPlace(loaded.moc(), model, loaded.size()), model);
    EXPECT_FLOAT_EQ(mvxGetParameterValues(model)[0], mvxGetParameterDefaultValues(model)[0]);
    EXPECT_FLOAT_EQ(mvxGetPartOpacities(model)[0], 1.0f);
    for (std::int32_t d = 0; d < mvxGetDrawableCount(model); ++d)
        EXPECT_EQ(mvxGetDrawableDynamicFlags(model)[d], fresh[d]);
}

} // namespace

namespace {

TEST(ModelInstance, OffscreenGettersBelowVersionSixAnswerEmptySilently)
{
    LoadedModel loaded(moc3::sampleModel(5), {.version = 5});
    mvxModelHandle model = loaded.model();
    coretest::CapturedLog log;
    EXPECT_EQ(mvxGetOffscreenCount(model), 0);
    EXPECT_EQ(mvxGetOffscreenBlendModes(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenOpacities(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenOwnerIndices(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenMultiplyColors(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenScreenColors(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenMaskCounts(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenMasks(model), nullptr);
    EXPECT_EQ(mvxGetOffscreenConstantFlags(model), nullptr);
    EXPECT_EQ(log.text(), "");
}

} // namespace
