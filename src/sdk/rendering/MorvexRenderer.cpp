#include "sdk/rendering/MorvexRenderer.h"

#include "sdk/framework/MorvexFramework.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

namespace {

const MorvexAllocationTag kTag;

float clampUnit(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace

MorvexRenderer* MorvexRenderer::Create(std::int32_t width, std::int32_t height)
{
    return MorvexFramework::CreateObject<MorvexRenderer_D3D11>(kTag, width, height);
}

void MorvexRenderer::Delete(MorvexRenderer* renderer)
{
    MorvexFramework::DeleteObject(renderer);
}

void MorvexRenderer::StaticRelease()
{
}

MorvexRenderer::MorvexRenderer(std::int32_t width, std::int32_t height)
    : _targetWidth(width), _targetHeight(height), _tint(1.0f, 1.0f, 1.0f, 1.0f)
{
    _mvp.LoadIdentity();
}

MorvexRenderer::~MorvexRenderer() = default;

void MorvexRenderer::Initialize(MorvexModel* model, std::int32_t maskBufferCount)
{
    (void)maskBufferCount;
    _model = model;
    // Blend modes composite against the model's own colour surface, which only the
    // per-object masks keep exact; the switch is only ever turned on here.
    if (model && model->UsesBlendModes()) {
        _highPrecisionMask = true;
        MorvexFramework::PrintLog(MorvexLogLevel_Info,
                                  "[MVX][I]This model uses a high-resolution mask because it operates in blend mode.\n");
    }
}

void MorvexRenderer::Initialize(MorvexModel* model)
{
    Initialize(model, 1);
}

void MorvexRenderer::Draw()
{
    if (!_model)
        return;
    SaveRenderState();
    RenderModel();
    RestoreRenderState();
}

void MorvexRenderer::SetTint(float r, float g, float b, float a)
{
    _tint.R = clampUnit(r);
    _tint.G = clampUnit(g);
    _tint.B = clampUnit(b);
    _tint.A = clampUnit(a);
}

MorvexRenderer::MorvexTextureColor MorvexRenderer::GetTintWithOpacity(float opacity) const
{
    MorvexTextureColor color = _tint;
    color.A *= opacity;
    if (_premultipliedAlpha) {
        color.R *= color.A;
        color.G *= color.A;
        color.B *= color.A;
    }
    return color;
}

} // namespace Vexalo::Morvex::Framework::Rendering
