#pragma once
#include <cstdint>

#include "sdk/framework/Math/MorvexMatrix44.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/rendering/MorvexTextureColor.h"

namespace Vexalo::Morvex::Framework::Rendering {

// The model renderer independent of the graphics interface: target size, matrix, tint,
// culling, premultiplied alpha, anisotropy, the attached model and the high-precision-mask
// switch, and the order in which a concrete renderer draws a frame.
class MorvexRenderer
{
public:
    using MorvexTextureColor = Rendering::MorvexTextureColor;

    // The kind of an entry in the render order.
    enum class DrawableObjectType : std::int32_t
    {
        Drawable = 0,
        Offscreen = 2,
    };

    // A Direct3D 11 renderer of that target size; null without memory.
    static MorvexRenderer* Create(std::int32_t width, std::int32_t height);
    static void Delete(MorvexRenderer* renderer);
    static void StaticRelease();

    MorvexRenderer(const MorvexRenderer&) = delete;
    MorvexRenderer& operator=(const MorvexRenderer&) = delete;

    virtual void Initialize(MorvexModel* model, std::int32_t maskBufferCount);
    virtual void Initialize(MorvexModel* model);
    virtual ~MorvexRenderer();
    virtual void RenderModel() = 0;
    virtual void SaveRenderState() = 0;
    virtual void RestoreRenderState() = 0;
    virtual void BeginModelRenderTarget() = 0;
    virtual void EndModelRenderTarget() = 0;

    // Saves the caller's state, draws the whole model and gives the state back; nothing
    // without a model.
    void Draw();

    void SetMvp(const MorvexMatrix44& matrix) { _mvp = matrix; }
    MorvexMatrix44 GetMvp() const { return _mvp; }
    void SetTint(float r, float g, float b, float a);
    MorvexTextureColor GetTint() const { return _tint; }
    MorvexTextureColor GetTintWithOpacity(float opacity) const;
    void SetCulling(bool culling) { _culling = culling; }
    bool GetCulling() const { return _culling; }
    void SetPremultipliedAlpha(bool enable) { _premultipliedAlpha = enable; }
    bool GetPremultipliedAlpha() const { return _premultipliedAlpha; }
    void SetMaxAnisotropy(float value) { _maxAnisotropy = value; }
    float GetMaxAnisotropy() const { return _maxAnisotropy; }
    void SetHighPrecisionMask(bool enable) { _highPrecisionMask = enable; }
    bool IsHighPrecisionMask() const { return _highPrecisionMask; }
    // Surfaces follow lazily, at the next draw.
    void SetTargetSize(std::int32_t width, std::int32_t height)
    {
        _targetWidth = width;
        _targetHeight = height;
    }
    std::int32_t GetTargetWidth() const { return _targetWidth; }
    std::int32_t GetTargetHeight() const { return _targetHeight; }
    MorvexModel* GetAttachedModel() const { return _model; }

protected:
    MorvexRenderer(std::int32_t width, std::int32_t height);

    std::int32_t _targetWidth;
    std::int32_t _targetHeight;
    MorvexMatrix44 _mvp;
    MorvexTextureColor _tint;
    bool _culling = false;
    bool _premultipliedAlpha = false;
    float _maxAnisotropy = 0.0f;
    MorvexModel* _model = nullptr;
    bool _highPrecisionMask = false;
};

} // namespace Vexalo::Morvex::Framework::Rendering
