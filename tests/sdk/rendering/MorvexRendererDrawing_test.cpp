// Whole writer-made models drawn by the renderer, compared with golden pictures (made by
// this code and checked by eye) and with values worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RendererTestSupport.h"

namespace {

using namespace RenderingTest;

constexpr Rgba kRed{230, 40, 40, 255};
constexpr Rgba kBlue{40, 60, 220, 255};
constexpr Rgba kMaskColour{0, 0, 0, 255};
const viza::render::SceneOptions kSmall{.width = 32, .height = 32};

void expectNear(Rgba actual, Rgba expected, int tolerance = 3)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// A large red square clipped by an invisible window in the middle (opacity 0: it is only a
// mask). With the inverted mask the window is cut out instead.
moc3::Model maskedModel(bool inverted)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "Window", .x0 = -0.5f, .y0 = -0.25f, .x1 = 0.5f, .y1 = 0.5f,
                                        .texture = 1, .opacity = 0.0f}));
    model.artMeshes.push_back(rectMesh({.id = "Big", .x0 = -0.875f, .y0 = -0.875f, .x1 = 0.875f, .y1 = 0.875f,
                                        .texture = 0, .drawOrder = 600.0f, .masks = {"Window"},
                                        .constantFlags = std::uint8_t(kDoubleSided | (inverted ? kInvertedMask : 0))}));
    return model;
}

TEST_F(RendererFixture, MaskedDrawableShowsOnlyInsideItsMask)
{
    LoadedModel loaded(maskedModel(false));
    ASSERT_NE(loaded.model, nullptr);
    const auto picture = render(loaded.model, {solid(kRed), solid(kMaskColour)}, kSmall);
    expectMatchesGolden(picture, "masked");
    expectNear(pixelAt(picture, 16, 16), kRed);           // inside the window
    expectNear(pixelAt(picture, 4, 4), {255, 255, 255, 255}); // on the square, outside the window
}

TEST_F(RendererFixture, InvertedMaskCutsTheMaskOut)
{
    LoadedModel loaded(maskedModel(true));
    ASSERT_NE(loaded.model, nullptr);
    const auto picture = render(loaded.model, {solid(kRed), solid(kMaskColour)}, kSmall);
    expectMatchesGolden(picture, "masked-inverted");
    expectNear(pixelAt(picture, 16, 16), {255, 255, 255, 255});
    expectNear(pixelAt(picture, 4, 4), kRed);
}

// Two overlapping opaque squares in a part drawn as one offscreen at half opacity: the group
// fades as one picture, so where they overlap only the upper one shows, at half strength.
TEST_F(RendererFixture, OffscreenGroupFadesAsOnePicture)
{
    moc3::Model model = baseModel();
    model.parts.push_back({.id = "PartGroup", .parent = "PartRoot"});
    model.artMeshes.push_back(rectMesh({.id = "Lower", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.25f, .y1 = 0.25f,
                                        .texture = 1, .part = "PartGroup"}));
    model.artMeshes.push_back(rectMesh({.id = "Upper", .x0 = -0.25f, .y0 = -0.25f, .x1 = 0.75f, .y1 = 0.75f,
                                        .texture = 0, .drawOrder = 600.0f, .part = "PartGroup"}));
    model.offscreens.push_back({.ownerPart = "PartGroup", .constantFlags = kDoubleSided, .keyforms = {{.opacity = 0.5f}}});
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    const auto picture = render(loaded.model, {solid(kRed), solid(kBlue)}, kSmall);
    expectMatchesGolden(picture, "offscreen-group");
    const auto half = [](Rgba c) {
        return Rgba{std::uint8_t((c.r + 255) / 2), std::uint8_t((c.g + 255) / 2), std::uint8_t((c.b + 255) / 2), 255};
    };
    expectNear(pixelAt(picture, 16, 16), half(kRed)); // the overlap: red alone over white
    expectNear(pixelAt(picture, 6, 6), half(kBlue));
    expectNear(pixelAt(picture, 26, 26), half(kRed));
}

struct BlendCase {
    const char* name;
    std::int32_t blendMode;
};

class BlendFamilies : public RendererFixture, public testing::WithParamInterface<BlendCase>
{
};

// A backdrop square and a half-transparent source square over half of it, one picture per
// family: the fixed-function modes, separable and non-separable colour blends, and the alpha
// compositing modes.
TEST_P(BlendFamilies, MatchGolden)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "Backdrop", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.25f, .y1 = 0.75f,
                                        .texture = 1}));
    model.artMeshes.push_back(rectMesh({.id = "Source", .x0 = -0.25f, .y0 = -0.5f, .x1 = 0.75f, .y1 = 0.5f,
                                        .texture = 0, .drawOrder = 600.0f, .blendMode = GetParam().blendMode}));
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    const auto picture = render(loaded.model, {solid({60, 160, 220, 200}), solid({200, 120, 40, 255})}, kSmall);
    expectMatchesGolden(picture, std::string("blend-") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Renderer, BlendFamilies,
                         testing::Values(BlendCase{"AddCompatible", 0x0001}, BlendCase{"MultiplyCompatible", 0x0002},
                                         BlendCase{"Add", 0x0003}, BlendCase{"Multiply", 0x0006},
                                         BlendCase{"Screen", 0x000A}, BlendCase{"Overlay", 0x000C},
                                         BlendCase{"Hue", 0x0010}, BlendCase{"Color", 0x0011},
                                         BlendCase{"NormalAtop", 0x0100}, BlendCase{"NormalOut", 0x0200},
                                         BlendCase{"NormalDisjointOver", 0x0400}),
                         [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// Multiply over an opaque backdrop: the product where they overlap, the source over white
// (premultiplied "over") where it is alone.
TEST_F(RendererFixture, MultiplyGivesTheProductOverTheBackdrop)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "Backdrop", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.25f, .y1 = 0.75f,
                                        .texture = 1}));
    model.artMeshes.push_back(rectMesh({.id = "Source", .x0 = -0.25f, .y0 = -0.5f, .x1 = 0.75f, .y1 = 0.5f,
                                        .texture = 0, .drawOrder = 600.0f, .blendMode = 0x0006}));
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    const auto picture = render(loaded.model, {solid({100, 200, 50, 255}), solid({200, 120, 40, 255})}, kSmall);
    expectNear(pixelAt(picture, 14, 16), {100 * 200 / 255, 200 * 120 / 255, 50 * 40 / 255, 255});
    expectNear(pixelAt(picture, 26, 16), {100, 200, 50, 255});
    expectNear(pixelAt(picture, 6, 16), {200, 120, 40, 255});
}

// Files as authoring tools lay them out (sections inside the runtime area after the slots
// revival writes, a group for every part with empty ones stored as an empty range) draw the
// same picture as the writer's own layout, in every version.
TEST_F(RendererFixture, AuthoringToolLayoutsDrawLikeTheWritersOwn)
{
    viza::render::Picture gradient;
    gradient.width = gradient.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            gradient.rgba.insert(gradient.rgba.end(), {std::uint8_t(x * 16), std::uint8_t(y * 16), 128, 255});
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        moc3::Model description = moc3::sampleModel(version);
        description.parts.push_back({.id = "PartWithoutChildren"});
        std::vector<std::uint8_t> pictures[2];
        for (bool authored : {false, true}) {
            moc3::Moc3Image image = moc3::writeMoc3(
                description, {.version = version, .sectionsInRuntimeArea = authored, .groupForEveryPart = authored});
            MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), true);
            ASSERT_NE(moc, nullptr);
            MorvexModel* model = moc->CreateModel();
            ASSERT_NE(model, nullptr);
            model->SetParameterValue(0, 10.0f);
            model->Update();
            pictures[authored] = render(model, {gradient}, {.width = 48, .height = 48}).rgba;
            scenes.clear();
            moc->DeleteModel(model);
            MorvexMoc::Delete(moc);
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 255), static_cast<long>(pictures[0].size()))
            << "something is drawn";
    }
}

// The tint of a blend-mode model is applied once, by the final composite.
TEST_F(RendererFixture, TintOfABlendModeModelIsAppliedByTheComposite)
{
    moc3::Model model = baseModel();
    model.artMeshes.push_back(rectMesh({.id = "Square", .x0 = -0.75f, .y0 = -0.75f, .x1 = 0.75f, .y1 = 0.75f,
                                        .texture = 0, .blendMode = 0x0003}));
    LoadedModel loaded(model);
    ASSERT_NE(loaded.model, nullptr);
    viza::render::SceneOptions options = kSmall;
    options.background[0] = options.background[1] = options.background[2] = 0.0f;
    viza::render::ModelScene& scene = makeScene(loaded.model, {solid({255, 255, 255, 255})}, options);
    scene.renderer().SetTint(1.0f, 0.5f, 0.5f, 0.5f);
    scene.draw();
    // Add over a transparent backdrop is the source; the composite scales it by the tint
    // (colour times alpha) over black.
    expectNear(pixelAt(scene.read(), 16, 16), {128, 64, 64, 255});
}

} // namespace
