#pragma once
// One model drawn headlessly by the Direct3D 11 renderer into a picture: its textures on
// the device, a colour target of the chosen size, the renderer, and the read-back.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "d3d11/D3D11Headless.h"
#include "render/PngFile.h"
#include "sdk/framework/Math/MorvexMatrix44.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

namespace viza::render {

struct SceneOptions {
    int width = 512;
    int height = 512;
    bool premultipliedAlpha = false;
    // Straight RGBA the target is cleared to before the model is drawn.
    float background[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int bufferSets = 1;
    // Mask textures per buffer set; 0: as many as there are buffer sets.
    int maskBuffers = 0;
    bool highPrecisionMask = false;
    // The device the renderer makes its own objects on (a fault-injecting one in tests); the
    // scene's target and textures always come from the scene's device.
    ID3D11Device* rendererDevice = nullptr;
};

// A matrix that shows the whole canvas centred in a target of that size, keeping its aspect.
Vexalo::Morvex::Framework::MorvexMatrix44 canvasMatrix(const Vexalo::Morvex::Framework::MorvexModel& model, int width,
                                                       int height);

class ModelScene {
public:
    using Renderer = Vexalo::Morvex::Framework::Rendering::MorvexRenderer_D3D11;

    // The framework must be started; the device and the model outlive the scene. The
    // textures are uploaded as they are (premultiplied first when the option says so).
    static std::expected<ModelScene*, std::string> create(ID3D11Device* device, ID3D11DeviceContext* context,
                                                          Vexalo::Morvex::Framework::MorvexModel* model,
                                                          const std::vector<Picture>& textures,
                                                          const SceneOptions& options);
    ~ModelScene();
    ModelScene(const ModelScene&) = delete;
    ModelScene& operator=(const ModelScene&) = delete;

    // One frame with the canvas matrix (or the given one) into the colour target.
    void draw();
    void draw(const Vexalo::Morvex::Framework::MorvexMatrix44& mvp);
    // Clears the colour target to the background, binds it and sets its viewport, as a frame
    // does before the model is drawn.
    void clear();
    // The colour target as straight RGBA.
    Picture read();
    // The same into a picture the scene keeps, through a staging texture it keeps: a frame
    // loop reads back without allocating.
    const Picture& readBack();

    Renderer& renderer() { return *m_renderer; }
    ID3D11Texture2D* target() const { return m_target.texture.get(); }

private:
    ModelScene() = default;

    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
    Vexalo::Morvex::Framework::MorvexModel* m_model = nullptr;
    SceneOptions m_options;
    std::vector<d3d11headless::Com<ID3D11ShaderResourceView>> m_textures;
    d3d11headless::RenderTarget m_target;
    d3d11headless::Com<ID3D11Texture2D> m_staging;
    Picture m_readBack;
    Renderer* m_renderer = nullptr;
};

} // namespace viza::render
