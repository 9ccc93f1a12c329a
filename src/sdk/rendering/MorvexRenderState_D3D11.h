#pragma once
#include <cstdint>

#include "d3d11/D3D11.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::Rendering {

// The fixed-function states the renderer draws with, applied by small index numbers, with
// redundant device calls skipped and a stack of saved states. The application shares the
// immediate context, so a frame ends with its blend, rasterizer, depth-stencil, first pixel
// sampler and viewport state given back exactly.
class MorvexRenderState_D3D11
{
public:
    enum Blend : std::int32_t
    {
        Blend_Origin = 0,
        Blend_Zero,
        Blend_Normal,
        Blend_Add,
        Blend_Multiply,
        Blend_Overwrite,
        Blend_Mask,
        Blend_Composite,
        Blend_Max,
    };

    enum Cull : std::int32_t
    {
        Cull_Origin = 0,
        Cull_None,
        Cull_Back,
        // The same with the scissor test on: the renderer draws outside a box of the target
        // with them, one scissor rectangle at a time.
        Cull_NoneScissor,
        Cull_BackScissor,
        Cull_Max,
    };

    enum Depth : std::int32_t
    {
        Depth_Origin = 0,
        Depth_Disabled,
        Depth_Enabled,
        Depth_Max,
    };

    enum Sampler : std::int32_t
    {
        Sampler_Origin = 0,
        Sampler_Linear,
        Sampler_Point,
        Sampler_Anisotropic,
        Sampler_Max,
    };

    struct Stored
    {
        std::int32_t blendIndex = Blend_Zero;
        float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::uint32_t blendMask = 0xFFFFFFFFu;
        std::int32_t cullIndex = Cull_None;
        float viewportX = 0.0f;
        float viewportY = 0.0f;
        float viewportWidth = 0.0f;
        float viewportHeight = 0.0f;
        float viewportMinZ = 0.0f;
        float viewportMaxZ = 0.0f;
        std::int32_t depthIndex = Depth_Disabled;
        std::uint32_t stencilReference = 0;
        std::int32_t samplerIndex = Sampler_Linear;
        float anisotropy = 0.0f;
        // This kind of state went through the object since the flags were last cleared, so
        // the cached values describe the device.
        bool blendSet = false;
        bool viewportSet = false;
        bool depthSet = false;
        bool cullSet = false;
        bool samplerSet = false;
    };

    explicit MorvexRenderState_D3D11(ID3D11Device* device);
    ~MorvexRenderState_D3D11();
    MorvexRenderState_D3D11(const MorvexRenderState_D3D11&) = delete;
    MorvexRenderState_D3D11& operator=(const MorvexRenderState_D3D11&) = delete;

    void Create(ID3D11Device* device);

    void StartFrame(ID3D11DeviceContext* context);
    void Save();
    void Restore(ID3D11DeviceContext* context);
    void EndFrame(ID3D11DeviceContext* context);
    void ResetState();
    // Forgets what is current, so the next call of each setter reaches the context; the
    // saved state of the frame is kept.
    void ForgetCurrentState();

    void SetBlend(ID3D11DeviceContext* context, std::int32_t index, const float factor[4], std::uint32_t mask,
                  bool force = false);
    void SetCullMode(ID3D11DeviceContext* context, std::int32_t index, bool force = false);
    void SetViewport(ID3D11DeviceContext* context, float left, float top, float width, float height, float minZ,
                     float maxZ, bool force = false);
    void SetZEnable(ID3D11DeviceContext* context, std::int32_t index, std::uint32_t stencilReference,
                    bool force = false);
    void SetSampler(ID3D11DeviceContext* context, std::int32_t index, float anisotropy, ID3D11Device* device,
                    bool force = false);

    const Stored& GetCurrent() const { return _current; }
    int GetSavedCount() const { return _saved.Count(); }
    ID3D11SamplerState* GetSamplerState(std::int32_t index) const;
    // Whether the device made the rasterizer states with the scissor test.
    bool HasScissorStates() const;

private:
    Stored _current;
    mvxVector<Stored> _saved;
    mvxVector<ID3D11BlendState*> _blendStates;
    mvxVector<ID3D11RasterizerState*> _rasterizerStates;
    mvxVector<ID3D11DepthStencilState*> _depthStencilStates;
    mvxVector<ID3D11SamplerState*> _samplerStates;
};

} // namespace Vexalo::Morvex::Framework::Rendering
