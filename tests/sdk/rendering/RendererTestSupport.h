#pragma once
// Small writer-made models drawn by the renderer on a headless device, and golden pictures
// to compare them with.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderingTestSupport.h"
#include "moc3writer/Moc3Writer.h"
#include "render/ModelScene.h"
#include "render/PngFile.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace RenderingTest {

using namespace Vexalo::Morvex::Framework;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderer_D3D11;
namespace moc3 = viza::moc3;

struct Rgba {
    std::uint8_t r, g, b, a;
};

inline constexpr std::uint8_t kDoubleSided = 0x04;
inline constexpr std::uint8_t kInvertedMask = 0x08;

// A textured rectangle from (x0, y0) to (x1, y1) in model units (the canvas spans -1..1).
struct Rect {
    std::string id;
    float x0, y0, x1, y1;
    int texture = 0;
    float drawOrder = 500.0f;
    std::vector<std::string> masks{};
    std::int32_t blendMode = 0;
    std::uint8_t constantFlags = kDoubleSided; // 0x08 added: the mask is inverted
    std::string part = "PartRoot";
    float opacity = 1.0f;
};

inline moc3::ArtMesh rectMesh(const Rect& rect)
{
    moc3::ArtMesh mesh;
    mesh.id = rect.id;
    mesh.parentPart = rect.part;
    mesh.textureIndex = rect.texture;
    mesh.blendMode = rect.blendMode;
    mesh.constantFlags = rect.constantFlags;
    mesh.masks = rect.masks;
    mesh.uvs = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    moc3::ArtMeshKeyform keyform;
    keyform.drawOrder = rect.drawOrder;
    keyform.opacity = rect.opacity;
    keyform.positions = {rect.x0, rect.y0, rect.x1, rect.y0, rect.x1, rect.y1, rect.x0, rect.y1};
    mesh.keyforms.push_back(keyform);
    return mesh;
}

// A canvas of 200 x 200 pixels at 100 pixels per unit, centred on the origin.
inline moc3::Model baseModel()
{
    moc3::Model model;
    model.canvas = {.pixelsPerUnit = 100.0f, .originX = 100.0f, .originY = 100.0f, .width = 200.0f, .height = 200.0f};
    model.parameters.push_back({.id = "ParamDummy", .minimum = 0.0f, .maximum = 1.0f});
    model.parts.push_back({.id = "PartRoot"});
    return model;
}

// A texture of one colour, straight alpha.
inline viza::render::Picture solid(Rgba colour, int side = 8)
{
    viza::render::Picture picture;
    picture.width = side;
    picture.height = side;
    for (int i = 0; i < side * side; ++i)
        picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return picture;
}

// A revived moc with one updated model.
class LoadedModel
{
public:
    explicit LoadedModel(const moc3::Model& description, int version = 6)
    {
        image = moc3::writeMoc3(description, {.version = version});
        moc = MorvexMoc::Create(image.data(), image.size32(), true);
        if (moc)
            model = moc->CreateModel();
        if (model)
            model->Update();
    }
    ~LoadedModel()
    {
        if (moc && model)
            moc->DeleteModel(model);
        MorvexMoc::Delete(moc);
    }
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;

    moc3::Moc3Image image;
    MorvexMoc* moc = nullptr;
    MorvexModel* model = nullptr;
};

// A started framework and a device; the device records go before the device does.
class RendererFixture : public DeviceFixture
{
protected:
    void TearDown() override
    {
        scenes.clear();
        MorvexRenderer_D3D11::ReleaseAllDeviceInfo();
        DeviceFixture::TearDown();
    }

    viza::render::ModelScene& makeScene(MorvexModel* model, const std::vector<viza::render::Picture>& textures,
                                        viza::render::SceneOptions options = {})
    {
        auto made = viza::render::ModelScene::create(device, context, model, textures, options);
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error());
        scenes.emplace_back(made ? *made : nullptr);
        return *scenes.back();
    }

    viza::render::Picture render(MorvexModel* model, const std::vector<viza::render::Picture>& textures,
                                 viza::render::SceneOptions options = {})
    {
        viza::render::ModelScene& scene = makeScene(model, textures, options);
        scene.draw();
        return scene.read();
    }

    std::vector<std::unique_ptr<viza::render::ModelScene>> scenes;
};

inline Rgba pixelAt(const viza::render::Picture& picture, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * picture.width + x) * 4;
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

// The picture must match the checked-in golden within the tolerance per channel. With
// VIZA_UPDATE_GOLDENS=1 the golden is written instead (look at it before checking it in).
inline void expectMatchesGolden(const viza::render::Picture& picture, const std::string& name, int tolerance = 3)
{
    const std::string path = std::string(VIZA_RENDERING_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("VIZA_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        const auto written = viza::render::writePng(path, picture);
        ASSERT_TRUE(written.has_value()) << written.error();
        return;
    }
    const auto golden = viza::render::readPng(path);
    ASSERT_TRUE(golden.has_value()) << golden.error() << " (run with VIZA_UPDATE_GOLDENS=1 to make it)";
    ASSERT_EQ(golden->width, picture.width);
    ASSERT_EQ(golden->height, picture.height);
    int worst = 0;
    int worstAt = -1;
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        const int difference = std::abs(int(picture.rgba[i]) - int(golden->rgba[i]));
        if (difference > worst) {
            worst = difference;
            worstAt = static_cast<int>(i / 4);
        }
    }
    EXPECT_LE(worst, tolerance) << name << ": largest channel difference " << worst << " at pixel ("
                                << (worstAt % picture.width) << ", " << (worstAt / picture.width) << ")";
}

} // namespace RenderingTest
