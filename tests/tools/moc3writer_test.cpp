// The moc3 writer: what it derives from a description, what it refuses, and its mutation
// helpers in either byte order.
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "moc3writer/Moc3Writer.h"
#include "sdk/core/MorvexCore.h"

using namespace viza::moc3;
namespace Format = Vexalo::Morvex::Core::Moc3;

namespace {

void quiet(const char*) {}

struct Refusal {
    const char* name;
    int version;
    std::function<void(Model&)> breakIt;
    const char* messagePart;
};

std::vector<Refusal> refusals()
{
    return {
        {"keyforms fewer than the axes need", 4, [](Model& m) { m.artMeshes[1].keyforms.pop_back(); }, "keyforms"},
        {"unknown parent part", 4, [](Model& m) { m.parts[1].parent = "PartNowhere"; }, "unknown object"},
        {"parent after its child", 4, [](Model& m) { std::swap(m.parts[0], m.parts[1]); }, "before it"},
        {"deformer parent after its child", 4, [](Model& m) { std::swap(m.deformers[0], m.deformers[1]); },
         "before it"},
        {"triangle index at the vertex count", 4, [](Model& m) { m.artMeshes[0].triangles[0] = 4; }, "not a vertex"},
        {"triangles not in threes", 4, [](Model& m) { m.artMeshes[0].triangles.pop_back(); }, "threes"},
        {"positions not two per vertex", 4, [](Model& m) { m.artMeshes[0].keyforms[0].positions.pop_back(); },
         "position floats"},
        {"glue vertex outside its mesh", 4, [](Model& m) { m.glues[0].points[0].vertexB = 9; }, "vertex"},
        {"glue A-side vertex at its mesh's vertex count", 4,
         [](Model& m) {
             for (const ArtMesh& mesh : m.artMeshes)
                 if (mesh.id == m.glues[0].meshA)
                     m.glues[0].points[0].vertexA = static_cast<std::uint16_t>(mesh.uvs.size() / 2);
         },
         "vertex"},
        {"part that is its own parent", 4, [](Model& m) { m.parts[1].parent = m.parts[1].id; }, "before it"},
        {"id of 64 bytes", 4, [](Model& m) { m.parts[2].id = std::string(64, 'x'); }, "63 bytes"},
        {"id used twice", 4, [](Model& m) { m.parameters[1].id = m.parameters[0].id; }, "twice"},
        {"keys that do not ascend", 4, [](Model& m) { m.glues[0].axes[0].keys = {-30, -30, 30}; },
         "ascend"},
        {"axis on a blend shape parameter", 4, [](Model& m) { m.glues[0].axes[0].parameter = "ParamSmile"; },
         "blend shape parameter"},
        {"blend shape keyforms not one per key", 4, [](Model& m) { m.artMeshes[2].blendShapes[0].keyforms.pop_back(); },
         "one keyform per key"},
        {"blend shapes below version 4", 3,
         [](Model& m) {
             m.parameters.push_back({.id = "ParamSmile", .blendShape = true});
             m.artMeshes[2].blendShapes.push_back(
                 {.parameter = "ParamSmile", .keys = {0, 1}, .keyforms = {m.artMeshes[2].keyforms[0], m.artMeshes[2].keyforms[0]}});
         },
         "version 4"},
        {"offscreens below version 6", 5, [](Model& m) { m.offscreens.push_back({.ownerPart = "PartFace"}); },
         "version 6"},
        {"warp grid of the wrong size", 4, [](Model& m) { std::get<WarpDeformer>(m.deformers[0]).keyforms[0].grid.pop_back(); },
         "grid floats"},
    };
}

class WriterRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(WriterRefusal, ThrowsNamingTheProblem)
{
    const Refusal& r = GetParam();
    Model model = sampleModel(r.version);
    r.breakIt(model);
    try {
        writeMoc3(model, {.version = r.version});
        FAIL() << "written";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(r.messagePart), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Invariants, WriterRefusal, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(Writer, DropsWhatTheVersionLacksWhenAsked)
{
    mvxSetLogHandler(quiet);
    Moc3Image image = writeMoc3(sampleModel(6), {.version = 3, .dropUnsupported = true});
    EXPECT_EQ(mvxHasMocConsistency(image.data(), image.size32()), 1);
    EXPECT_EQ(image.count(Format::parameterCount), 4);
}

TEST(Writer, SharesBindingsAndOrdersKeyformsFirstAxisFastest)
{
    Model model;
    model.parameters = {{.id = "A", .minimum = 0, .maximum = 1}, {.id = "B", .minimum = 0, .maximum = 2}};
    const Axes axes{{"A", {0, 1}}, {"B", {0, 1, 2}}};
    for (const char* id : {"M0", "M1"}) {
        ArtMesh mesh = ArtMesh::quad(id, "", 1.0f);
        mesh.axes = axes;
        mesh.keyforms.clear();
        for (int b = 0; b < 3; ++b)
            for (int a = 0; a < 2; ++a) {
                ArtMeshKeyform k = ArtMesh::quad(id, "", 1.0f).keyforms[0];
                k.opacity = static_cast<float>(a + 2 * b) / 10.0f;
                mesh.keyforms.push_back(k);
            }
        model.artMeshes.push_back(mesh);
    }
    Moc3Image image = writeMoc3(model, {.version = 4});
    EXPECT_EQ(image.count(Format::keyformBindingCount), 1);
    EXPECT_EQ(image.count(Format::parameterBindingCount), 2);
    EXPECT_EQ(image.get<std::int32_t>(Format::artMeshKeyformBindingIndices, 1), 0);
    EXPECT_EQ(image.get<std::int32_t>(Format::keyformBindingParameterRefs, 0), 0); // A first
    EXPECT_EQ(image.get<std::int32_t>(Format::parameterBindingKeyCounts, 1), 3);
    EXPECT_EQ(image.get<float>(Format::artMeshKeyformOpacities, 3), 0.3f); // a = 1, b = 1
    // From version 4 each parameter stores its keys.
    EXPECT_EQ(image.get<std::int32_t>(Format::parameterKeyCounts, 1), 3);
}

TEST(Writer, DerivesDrawOrderGroupsFromThePartTree)
{
    Moc3Image image = writeMoc3(sampleModel(6), {.version = 6});
    // Root, PartRoot's children, PartFace's meshes, PartHidden's mesh.
    ASSERT_EQ(image.count(Format::drawOrderGroupCount), 4);
    const auto total = [&](int g) { return image.get<std::int32_t>(Format::drawOrderGroupTotalCounts, g); };
    EXPECT_EQ(total(0), 5); // four drawables and the offscreen of PartFace
    EXPECT_EQ(total(1), 5);
    EXPECT_EQ(total(2), 3);
    EXPECT_EQ(total(3), 1);
    EXPECT_EQ(image.get<std::int32_t>(Format::drawOrderGroupMinimumDrawOrders, 2), 500);
    EXPECT_EQ(image.get<std::int32_t>(Format::drawOrderGroupMaximumDrawOrders, 2), 520);
}

TEST(Moc3Image, MutationHelpersKeepTheImageByteOrder)
{
    for (bool big : {false, true}) {
        Moc3Image image = writeMoc3(sampleModel(5), {.version = 5, .bigEndian = big});
        image.set<std::int32_t>(Format::deformerTypes, 1, 7);
        image.set<float>(Format::parameterMaximumValues, 0, 42.5f);
        image.set<std::uint16_t>(Format::triangleIndices, 2, 0x0102);
        image.setCount(Format::glueCount, 3);
        image.setCanvasField(Format::kCanvasWidth, 640.0f);
        EXPECT_EQ(image.get<std::int32_t>(Format::deformerTypes, 1), 7);
        EXPECT_EQ(image.get<float>(Format::parameterMaximumValues, 0), 42.5f);
        EXPECT_EQ(image.get<std::uint16_t>(Format::triangleIndices, 2), 0x0102);
        EXPECT_EQ(image.count(Format::glueCount), 3);
        EXPECT_EQ(image.canvasField(Format::kCanvasWidth), 640.0f);
        const std::uint8_t* raw = image.sectionData(Format::deformerTypes) + 4;
        EXPECT_EQ(raw[big ? 3 : 0], 7);
        EXPECT_THROW(image.get<std::int16_t>(Format::deformerTypes, 0), std::invalid_argument);
        EXPECT_THROW(image.get<std::int32_t>(Format::deformerTypes, 1 << 20), std::out_of_range);
    }
}

TEST(AlignedBuffer, StaysAlignedThroughCopiesAndResizes)
{
    const char bytes[] = "MOC3 and more";
    AlignedBuffer padded = AlignedBuffer::copyPadded(bytes, sizeof bytes);
    EXPECT_EQ(padded.size(), 64u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(padded.data()) % 64, 0u);
    EXPECT_EQ(std::memcmp(padded.data(), bytes, sizeof bytes), 0);
    padded.resize(130);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(padded.data()) % 64, 0u);
    EXPECT_EQ(padded.data()[129], 0);
    AlignedBuffer moved = std::move(padded);
    EXPECT_EQ(moved.size(), 130u);
    EXPECT_EQ(padded.size(), 0u);
}

} // namespace
