#pragma once
#include <cstdint>

#include "sdk/framework/Math/MorvexMatrix44.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxVector.h"
#include "sdk/rendering/MorvexTextureColor.h"
#include "sdk/rendering/mvxRectF.h"

namespace Vexalo::Morvex::Framework::Rendering {

// Groups the objects of one kind (drawables or offscreens) by identical mask sets, packs the
// sets into the colour channels of the mask textures and computes per set the matrix that
// draws its masks and the one with which the clipped objects find them. The graphics
// interface adds the mask drawing.
template <typename TContext, typename TRenderTarget>
class MorvexClippingManager
{
public:
    // Object kinds, numbered as the render order's entry kinds.
    static constexpr std::int32_t kDrawables = 0;
    static constexpr std::int32_t kOffscreens = 2;

    MorvexClippingManager()
    {
        static const MorvexAllocationTag tag;
        _channelFlags.Append(MorvexFramework::CreateObject<MorvexTextureColor>(tag, 1.0f, 0.0f, 0.0f, 0.0f));
        _channelFlags.Append(MorvexFramework::CreateObject<MorvexTextureColor>(tag, 0.0f, 1.0f, 0.0f, 0.0f));
        _channelFlags.Append(MorvexFramework::CreateObject<MorvexTextureColor>(tag, 0.0f, 0.0f, 1.0f, 0.0f));
        _channelFlags.Append(MorvexFramework::CreateObject<MorvexTextureColor>(tag, 0.0f, 0.0f, 0.0f, 1.0f));
    }
    MorvexClippingManager(const MorvexClippingManager&) = delete;
    MorvexClippingManager& operator=(const MorvexClippingManager&) = delete;

    virtual ~MorvexClippingManager()
    {
        for (int i = 0; i < _contexts.Count(); ++i)
            MorvexFramework::DeleteObject(_contexts[i]);
        _contexts.ReleaseAll();
        _drawableContexts.ReleaseAll();
        _offscreenContexts.ReleaseAll();
        for (int i = 0; i < _channelFlags.Count(); ++i)
            MorvexFramework::DeleteObject(_channelFlags[i]);
        _channelFlags.ReleaseAll();
        _clearedTextures.ReleaseAll();
    }

    void Initialize(MorvexModel& model, std::int32_t textureCount, std::int32_t kind)
    {
        _kind = kind;
        _textureCount = textureCount;
        for (std::int32_t i = 0; i < textureCount; ++i)
            _clearedTextures.Append(false);

        const bool offscreens = kind == kOffscreens;
        const std::int32_t count = offscreens ? model.GetOffscreenCount() : model.GetDrawableCount();
        const std::int32_t* maskCounts = offscreens ? model.GetOffscreenMaskCounts() : model.GetDrawableMaskCounts();
        const std::int32_t** masks = offscreens ? model.GetOffscreenMasks() : model.GetDrawableMasks();
        mvxVector<TContext*>& perObject = offscreens ? _offscreenContexts : _drawableContexts;
        if (offscreens)
            _partInfos = model.GetPartInfos();
        _drawableCount = model.GetDrawableCount();

        static const MorvexAllocationTag tag;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t maskCount = maskCounts && masks ? maskCounts[i] : 0;
            if (maskCount <= 0) {
                perObject.Append(nullptr);
                continue;
            }
            TContext* context = FindContextWithSameMasks(masks[i], maskCount);
            if (!context) {
                context = MorvexFramework::CreateObject<TContext>(tag, static_cast<typename TContext::Manager*>(this),
                                                                  masks[i], maskCount);
                if (context && !context->IsComplete()) {
                    MorvexFramework::DeleteObject(context);
                    context = nullptr;
                }
                if (context)
                    _contexts.Append(context);
            }
            if (context)
                (offscreens ? context->_clippedOffscreens : context->_clippedDrawables)->Append(i);
            perObject.Append(context);
        }
    }

    // Order does not matter: {3, 5} and {5, 3} are the same set.
    TContext* FindContextWithSameMasks(const std::int32_t* maskIndices, std::int32_t count) const
    {
        for (int i = 0; i < _contexts.Count(); ++i) {
            TContext* context = _contexts[i];
            if (context->_maskCount != count)
                continue;
            std::int32_t same = 0;
            for (std::int32_t j = 0; j < context->_maskCount; ++j) {
                for (std::int32_t k = 0; k < count; ++k) {
                    if (context->_maskIndices[j] == maskIndices[k]) {
                        ++same;
                        break;
                    }
                }
            }
            if (same == count)
                return context;
        }
        return nullptr;
    }

    void ComputeClippedBounds(const MorvexModel& model, TContext& context, std::int32_t kind)
    {
        float minX = 3.402823466e+38f, minY = 3.402823466e+38f;
        float maxX = -3.402823466e+38f, maxY = -3.402823466e+38f;
        bool added = false;
        auto measure = [&](std::int32_t drawable) {
            if (drawable < 0 || drawable >= _drawableCount)
                return;
            const std::int32_t vertexCount = model.GetDrawableVertexCount(drawable);
            const float* positions = model.GetDrawableVertexFloats(drawable);
            if (vertexCount <= 0 || !positions)
                return;
            for (std::int32_t k = 0; k < vertexCount; ++k) {
                const float x = positions[2 * k];
                const float y = positions[2 * k + 1];
                minX = x < minX ? x : minX;
                minY = y < minY ? y : minY;
                maxX = x > maxX ? x : maxX;
                maxY = y > maxY ? y : maxY;
            }
            added = true;
        };

        if (kind == kOffscreens) {
            const std::int32_t* owners = model.GetOffscreenOwnerIndices();
            for (int i = 0; owners && i < context._clippedOffscreens->Count(); ++i) {
                const std::int32_t part = owners[(*context._clippedOffscreens)[i]];
                if (part < 0 || part >= _partInfos.Count())
                    continue;
                // The descendant list already reaches through the nested offscreens' parts.
                const mvxVector<unsigned int>& drawables = _partInfos[part].descendantDrawables;
                for (int j = 0; j < drawables.Count(); ++j)
                    measure(static_cast<std::int32_t>(drawables[j]));
            }
        } else {
            for (int i = 0; i < context._clippedDrawables->Count(); ++i)
                measure((*context._clippedDrawables)[i]);
        }

        if (!added) {
            *context._clippedBounds = mvxRectF(0.0f, 0.0f, 0.0f, 0.0f);
            context._inUse = false;
        } else {
            *context._clippedBounds = mvxRectF(minX, minY, maxX - minX, maxY - minY);
            context._inUse = true;
        }
    }

    // Hands the sets in use their channel, texture and region. Only sets in use take part:
    // a set left out this frame must not push an in-use set out of the layout, which would
    // keep that set on a stale region another set now draws into.
    void LayoutMasks(std::int32_t usingCount)
    {
        const std::int32_t textures = _textureCount;
        const std::int32_t limit = textures <= 1 ? 36 : 32 * textures;
        if (usingCount <= 0 || usingCount > limit) {
            if (usingCount > limit) {
                MorvexFramework::PrintLog(MorvexLogLevel_Error,
                                          "[MVX][E]not supported mask count : %d\n[Details] render texture count: "
                                          "%d\n, mask count : %d\n",
                                          usingCount - limit, textures, usingCount);
            }
            for (int i = 0; i < _contexts.Count(); ++i) {
                TContext* context = _contexts[i];
                context->_channel = 0;
                *context->_maskRegion = mvxRectF(0.0f, 0.0f, 1.0f, 1.0f);
                context->_textureIndex = 0;
            }
            return;
        }

        const std::int32_t perTexture = (usingCount + textures - 1) / textures;
        const std::int32_t quotient = perTexture / 4;
        const std::int32_t remainder = perTexture % 4;
        const std::int32_t fullTextures = usingCount % textures;
        const std::int32_t reducedChannel = quotient >= 1 ? remainder : remainder - 1;

        int next = 0; // running position over _contexts
        for (std::int32_t texture = 0; texture < textures; ++texture) {
            for (std::int32_t channel = 0; channel < 4; ++channel) {
                std::int32_t inChannel = quotient + (channel < remainder ? 1 : 0);
                if (channel == reducedChannel && fullTextures > 0 && texture >= fullTextures)
                    --inChannel;
                for (std::int32_t i = 0; i < inChannel; ++i) {
                    while (next < _contexts.Count() && !_contexts[next]->_inUse)
                        ++next;
                    if (next >= _contexts.Count())
                        return;
                    TContext* context = _contexts[next++];
                    context->_channel = channel;
                    context->_textureIndex = texture;
                    *context->_maskRegion = CellOf(i, inChannel, textures);
                }
            }
        }
    }

    void BuildMaskMatrices(bool rightHanded, const mvxRectF& region, float scaleX, float scaleY)
    {
        _workMatrix.LoadIdentity();
        _workMatrix.ApplyTranslation(-1.0f, -1.0f);
        _workMatrix.ApplyScale(2.0f, 2.0f);
        _workMatrix.ApplyTranslation(region.X, region.Y);
        _workMatrix.ApplyScale(scaleX, scaleY);
        _workMatrix.ApplyTranslation(-_workBounds.X, -_workBounds.Y);
        _builtMaskMatrix = _workMatrix;

        _workMatrix.LoadIdentity();
        _workMatrix.ApplyTranslation(region.X, rightHanded ? -region.Y : region.Y);
        _workMatrix.ApplyScale(scaleX, rightHanded ? -scaleY : scaleY);
        _workMatrix.ApplyTranslation(-_workBounds.X, -_workBounds.Y);
        _builtDrawMatrix = _workMatrix;
    }

    // High-precision mode: every set over the whole texture, at one texel per model pixel
    // when the clipped objects fit, else fitted with a margin.
    void PrepareHighPrecisionMatrices(const MorvexModel& model, bool rightHanded, std::int32_t kind,
                                      const MorvexMatrix44& matrix)
    {
        if (_contexts.Count() == 0)
            return;
        if (ComputeAllBounds(model, kind) == 0)
            return;
        LayoutMasks(0);
        ResetClearedTextures();

        const float pixelsPerUnit = model.GetPixelsPerUnit();
        for (int i = 0; i < _contexts.Count(); ++i) {
            TContext* context = _contexts[i];
            const mvxRectF& region = *context->_maskRegion;
            _workBounds.SetRect(context->_clippedBounds);
            float scaleX;
            float scaleY;
            if (pixelsPerUnit * _workBounds.Width > _maskTextureWidth * region.Width) {
                _workBounds.Expand(context->_clippedBounds->Width * 0.05f, 0.0f);
                scaleX = region.Width / _workBounds.Width;
            } else {
                scaleX = pixelsPerUnit / (_maskTextureWidth * region.Width);
            }
            if (pixelsPerUnit * _workBounds.Height > _maskTextureHeight * region.Height) {
                _workBounds.Expand(0.0f, context->_clippedBounds->Height * 0.05f);
                scaleY = region.Height / _workBounds.Height;
            } else {
                scaleY = pixelsPerUnit / (_maskTextureHeight * region.Height);
            }
            BuildMaskMatrices(rightHanded, region, scaleX, scaleY);
            context->_maskMatrix = _builtMaskMatrix;
            context->_drawMatrix = _builtDrawMatrix;
            if (kind == kOffscreens)
                context->_drawMatrix.PreMultiply(matrix.ComputeInverse());
        }
    }

    // Bounds of every set; the number of sets in use.
    std::int32_t ComputeAllBounds(const MorvexModel& model, std::int32_t kind)
    {
        std::int32_t inUse = 0;
        for (int i = 0; i < _contexts.Count(); ++i) {
            ComputeClippedBounds(model, *_contexts[i], kind);
            if (_contexts[i]->_inUse)
                ++inUse;
        }
        return inUse;
    }

    void ResetClearedTextures()
    {
        if (_clearedTextures.Count() != _textureCount) {
            _clearedTextures.ReleaseAll();
            for (std::int32_t i = 0; i < _textureCount; ++i)
                _clearedTextures.Append(false);
        } else {
            for (int i = 0; i < _clearedTextures.Count(); ++i)
                _clearedTextures[i] = false;
        }
    }

    void GetMaskTextureSize(float* width, float* height) const
    {
        *width = _maskTextureWidth;
        *height = _maskTextureHeight;
    }
    void SetMaskTextureSize(float width, float height)
    {
        _maskTextureWidth = width;
        _maskTextureHeight = height;
    }
    std::int32_t GetMaskTextureCount() const { return _textureCount; }

    // The set of an object, null when it has no masks or the index is outside the lists.
    TContext* GetDrawableContext(std::int32_t index) const
    {
        return index >= 0 && index < _drawableContexts.Count() ? _drawableContexts[index] : nullptr;
    }
    TContext* GetOffscreenContext(std::int32_t index) const
    {
        return index >= 0 && index < _offscreenContexts.Count() ? _offscreenContexts[index] : nullptr;
    }
    const mvxVector<TContext*>& GetContexts() const { return _contexts; }
    const MorvexTextureColor* GetChannelFlag(std::int32_t channel) const
    {
        return channel >= 0 && channel < _channelFlags.Count() ? _channelFlags[channel] : nullptr;
    }

protected:
    static mvxRectF CellOf(std::int32_t i, std::int32_t inChannel, std::int32_t textures)
    {
        (void)textures;
        if (inChannel <= 1)
            return mvxRectF(0.0f, 0.0f, 1.0f, 1.0f);
        if (inChannel == 2)
            return mvxRectF(static_cast<float>(i % 2) * 0.5f, 0.0f, 0.5f, 1.0f);
        if (inChannel <= 4)
            return mvxRectF(static_cast<float>(i % 2) * 0.5f, static_cast<float>(i / 2) * 0.5f, 0.5f, 0.5f);
        const float third = 1.0f / 3.0f;
        return mvxRectF(static_cast<float>(i % 3) / 3.0f, static_cast<float>(i / 3) / 3.0f, third, third);
    }

    TRenderTarget* _currentMaskTarget = nullptr;
    mvxVector<bool> _clearedTextures;
    mvxVector<MorvexTextureColor*> _channelFlags;
    mvxVector<TContext*> _contexts;
    mvxVector<TContext*> _drawableContexts;
    mvxVector<TContext*> _offscreenContexts;
    float _maskTextureWidth = 256.0f;
    float _maskTextureHeight = 256.0f;
    std::int32_t _textureCount = 0;
    MorvexMatrix44 _workMatrix;
    MorvexMatrix44 _builtMaskMatrix;
    MorvexMatrix44 _builtDrawMatrix;
    mvxRectF _workBounds{0.0f, 0.0f, 0.0f, 0.0f};
    // Kept from Initialize so the per-frame bounds need no copy of the model's part tree.
    mvxVector<MorvexModelPartInfo> _partInfos;
    std::int32_t _drawableCount = 0;
    std::int32_t _kind = kDrawables;
};

} // namespace Vexalo::Morvex::Framework::Rendering
