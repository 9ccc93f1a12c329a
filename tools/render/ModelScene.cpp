#include "render/ModelScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdk/framework/Model/MorvexModel.h"

namespace viza::render {

using namespace Vexalo::Morvex::Framework;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderer;

MorvexMatrix44 canvasMatrix(const MorvexModel& model, int width, int height)
{
    mvxVector2 size{};
    mvxVector2 origin{};
    float pixelsPerUnit = 0.0f;
    mvxReadCanvasInfo(model.GetModel(), &size, &origin, &pixelsPerUnit);
    MorvexMatrix44 matrix;
    if (pixelsPerUnit <= 0.0f || size.X <= 0.0f || size.Y <= 0.0f || width <= 0 || height <= 0)
        return matrix;
    // The canvas in model units: x from the origin to the right, y upwards from it.
    const float left = -origin.X / pixelsPerUnit;
    const float right = (size.X - origin.X) / pixelsPerUnit;
    const float bottom = (origin.Y - size.Y) / pixelsPerUnit;
    const float top = origin.Y / pixelsPerUnit;
    const float unitsWide = right - left;
    const float unitsHigh = top - bottom;
    // Target pixels per model unit, so that the whole canvas fits.
    const float scale = std::min(static_cast<float>(width) / unitsWide, static_cast<float>(height) / unitsHigh);
    const float sx = 2.0f * scale / static_cast<float>(width);
    const float sy = 2.0f * scale / static_cast<float>(height);
    // Centre the canvas, then scale it; the last transform applied runs first on a point.
    MorvexMatrix44 combined;
    combined.ApplyScale(sx, sy);
    combined.ApplyTranslation(-(left + right) / 2.0f, -(bottom + top) / 2.0f);
    return combined;
}

std::expected<ModelScene*, std::string> ModelScene::create(ID3D11Device* device, ID3D11DeviceContext* context,
                                                           MorvexModel* model, const std::vector<Picture>& textures,
                                                           const SceneOptions& options)
{
    if (!device || !context || !model)
        return std::unexpected(std::string("no device or no model"));
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxPictureSide ||
        options.height > kMaxPictureSide)
        return std::unexpected("target size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                               " is outside 1.." + std::to_string(kMaxPictureSide));

    auto* scene = new ModelScene();
    scene->m_device = device;
    scene->m_context = context;
    scene->m_model = model;
    scene->m_options = options;

    for (const Picture& picture : textures) {
        // Only premultiplication needs a copy of the texels; straight ones go up as they are.
        std::vector<std::uint8_t> premultiplied;
        if (options.premultipliedAlpha) {
            premultiplied = picture.rgba;
            for (std::size_t i = 0; i + 3 < premultiplied.size(); i += 4) {
                const unsigned alpha = premultiplied[i + 3];
                for (int c = 0; c < 3; ++c)
                    premultiplied[i + c] = static_cast<std::uint8_t>((premultiplied[i + c] * alpha + 127) / 255);
            }
        }
        const std::uint8_t* texels = options.premultipliedAlpha ? premultiplied.data() : picture.rgba.data();
        scene->m_textures.push_back(d3d11headless::createTexture(device, static_cast<UINT>(picture.width),
                                                             static_cast<UINT>(picture.height),
                                                             DXGI_FORMAT_R8G8B8A8_UNORM, texels));
    }

    scene->m_target =
        d3d11headless::createRenderTarget(device, static_cast<UINT>(options.width), static_cast<UINT>(options.height));
    if (!scene->m_target.view) {
        delete scene;
        return std::unexpected(std::string("cannot create the colour target"));
    }

    Renderer::SetContextNumAndDevice(options.bufferSets, options.rendererDevice ? options.rendererDevice : device);
    MorvexRenderer* renderer = MorvexRenderer::Create(options.width, options.height);
    if (!renderer) {
        delete scene;
        return std::unexpected(std::string("no memory for the renderer"));
    }
    scene->m_renderer = static_cast<Renderer*>(renderer);
    scene->m_renderer->SetPremultipliedAlpha(options.premultipliedAlpha);
    scene->m_renderer->SetHighPrecisionMask(options.highPrecisionMask);
    scene->m_renderer->Initialize(model, options.maskBuffers > 0 ? options.maskBuffers : options.bufferSets);
    if (!scene->m_renderer->GetAttachedModel()) {
        delete scene;
        return std::unexpected(std::string("the renderer refused the model"));
    }
    for (std::size_t i = 0; i < scene->m_textures.size(); ++i)
        scene->m_renderer->SetTextureView(static_cast<std::int32_t>(i), scene->m_textures[i].get());
    return scene;
}

ModelScene::~ModelScene()
{
    MorvexRenderer::Delete(m_renderer);
}

void ModelScene::draw()
{
    draw(canvasMatrix(*m_model, m_options.width, m_options.height));
}

void ModelScene::draw(const MorvexMatrix44& mvp)
{
    clear();
    m_renderer->SetTargetSize(m_options.width, m_options.height);
    m_renderer->SetMvp(mvp);
    m_renderer->SetDeviceContext(m_context);
    m_renderer->Draw();
    m_renderer->ClearDeviceContext();
}

void ModelScene::clear()
{
    ID3D11RenderTargetView* view = m_target.view.get();
    m_context->OMSetRenderTargets(1, &view, nullptr);
    const D3D11_VIEWPORT viewport{0.0f, 0.0f, static_cast<float>(m_options.width),
                                  static_cast<float>(m_options.height), 0.0f, 1.0f};
    m_context->RSSetViewports(1, &viewport);
    const float* b = m_options.background;
    const float clear[4] = {b[0] * b[3], b[1] * b[3], b[2] * b[3], b[3]};
    m_context->ClearRenderTargetView(view, clear);
    m_renderer->SetTargetSize(m_options.width, m_options.height);
    m_renderer->SetMvp(canvasMatrix(*m_model, m_options.width, m_options.height));
}

namespace {

// The target holds premultiplied colour; PNG wants it straight.
void toStraightAlpha(std::vector<std::uint8_t>& rgba)
{
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>(std::min(255u, (rgba[i + c] * 255u + alpha / 2) / alpha));
    }
}

} // namespace

Picture ModelScene::read()
{
    Picture picture;
    picture.width = m_options.width;
    picture.height = m_options.height;
    picture.rgba = d3d11headless::readPixels(m_device, m_context, m_target.texture.get());
    toStraightAlpha(picture.rgba);
    return picture;
}

const Picture& ModelScene::readBack()
{
    m_readBack.width = m_options.width;
    m_readBack.height = m_options.height;
    const std::size_t row = static_cast<std::size_t>(m_options.width) * 4;
    m_readBack.rgba.resize(row * static_cast<std::size_t>(m_options.height));
    if (!m_staging) {
        D3D11_TEXTURE2D_DESC desc{};
        m_target.texture->GetDesc(&desc);
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        if (FAILED(m_device->CreateTexture2D(&desc, nullptr, &m_staging)))
            return m_readBack;
    }
    m_context->CopyResource(m_staging.get(), m_target.texture.get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(m_context->Map(m_staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
        return m_readBack;
    for (int y = 0; y < m_options.height; ++y)
        std::memcpy(m_readBack.rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(mapped.pData) + mapped.RowPitch * static_cast<std::size_t>(y), row);
    m_context->Unmap(m_staging.get(), 0);
    toStraightAlpha(m_readBack.rgba);
    return m_readBack;
}

} // namespace viza::render
