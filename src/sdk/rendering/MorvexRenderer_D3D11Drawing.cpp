// The drawing of one model by the Direct3D 11 renderer: the frame, the walk over the render
// order with nesting offscreens, single drawables and masks, and the final composite.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

namespace Vexalo::Morvex::Framework::Rendering {

namespace {

bool isEmptyBox(const D3D11_BOX& box)
{
    return box.left >= box.right || box.top >= box.bottom;
}

void uniteBox(D3D11_BOX& into, const D3D11_BOX& box)
{
    if (isEmptyBox(box))
        return;
    if (isEmptyBox(into)) {
        into = box;
        return;
    }
    into.left = std::min(into.left, box.left);
    into.top = std::min(into.top, box.top);
    into.right = std::max(into.right, box.right);
    into.bottom = std::max(into.bottom, box.bottom);
}

D3D11_BOX intersectBox(const D3D11_BOX& a, const D3D11_BOX& b)
{
    D3D11_BOX out{std::max(a.left, b.left), std::max(a.top, b.top), 0,
                  std::min(a.right, b.right), std::min(a.bottom, b.bottom), 1};
    if (isEmptyBox(out))
        return D3D11_BOX{};
    return out;
}

// The size of a surface that must hold `needed` pixels: the current one while it does and
// fits the target. The first is made at the need; one that grows gets an eighth to spare,
// in steps of 64 pixels, so that a model that moves or sways keeps its surfaces.
std::uint32_t grownSize(std::uint32_t current, std::uint32_t needed, std::uint32_t limit)
{
    if (limit == 0)
        return 0;
    needed = std::clamp(needed, 1u, limit);
    if (current >= needed && current <= limit)
        return current;
    if (current == 0)
        return std::min((needed + 15u) / 16u * 16u, limit);
    const std::uint32_t wanted = (needed + needed / 8u + 63u) / 64u * 64u;
    return std::min(wanted, limit);
}

const MorvexAllocationTag kTag;
constexpr UINT kVertexStride = 16;
const float kNoBlendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// The constant buffer every built-in program reads.
struct ShaderConstants
{
    float projectMatrix[16];
    float clipMatrix[16];
    float baseColor[4];
    float multiplyColor[4];
    float screenColor[4];
    float channelFlag[4];
};
static_assert(sizeof(ShaderConstants) == 192);
// A draw's slot in the frame's constant buffer: 16 constants of 16 bytes.
constexpr int kSlotFloats = 64;
static_assert(sizeof(ShaderConstants) <= kSlotFloats * sizeof(float));

// A shader row is a matrix column.
void writeTransposed(float* out, const MorvexMatrix44& matrix)
{
    const float* e = matrix.GetElements();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = e[c * 4 + r];
    }
}

void writeColor(float* out, const MorvexRenderer::MorvexTextureColor& color)
{
    out[0] = color.R;
    out[1] = color.G;
    out[2] = color.B;
    out[3] = color.A;
}

// A multiply colour of white and a screen colour of black leave a texel as it is.
bool isNeutralTint(const MorvexRenderer::MorvexTextureColor& multiply, const MorvexRenderer::MorvexTextureColor& screen)
{
    return multiply.R == 1.0f && multiply.G == 1.0f && multiply.B == 1.0f && screen.R == 0.0f && screen.G == 0.0f &&
           screen.B == 0.0f;
}

// The plain "over" blend: drawn onto a target that holds the pixels beneath, it gives
// what the model's surface composited over them gives. Every other mode needs the surface.
bool drawsOver(const MorvexBlendMode& mode)
{
    return mode.GetColorBlendType() == MorvexColorBlendType_Normal &&
           mode.GetAlphaBlendType() == MorvexAlphaBlendType_Over;
}

bool sameBox(const D3D11_BOX& a, const D3D11_BOX& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool isFixedFunction(const MorvexBlendMode& mode)
{
    const std::int32_t color = mode.GetColorBlendType();
    return (color == MorvexColorBlendType_Normal && mode.GetAlphaBlendType() == MorvexAlphaBlendType_Over) ||
           color == MorvexColorBlendType_AddCompatible || color == MorvexColorBlendType_MultiplyCompatible;
}

} // namespace

std::int32_t MorvexRenderer_D3D11::ObjectCount() const
{
    if (!_model)
        return 0;
    const std::int32_t count = _model->GetDrawableCount() + _model->GetOffscreenCount();
    // The lists were sized at Initialize; never walk past them.
    return count < _sortedObjectIndices.Count() ? count : _sortedObjectIndices.Count();
}

void MorvexRenderer_D3D11::ResetDrawState()
{
    MorvexRenderState_D3D11* state = RenderState();
    if (!state)
        return;
    state->SetZEnable(_context, MorvexRenderState_D3D11::Depth_Disabled, 0);
    SetCurrentViewport();
}

void MorvexRenderer_D3D11::SetDrawViewport(const D3D11_BOX* region)
{
    MorvexRenderState_D3D11* state = RenderState();
    if (!state)
        return;
    const float x = region ? -static_cast<float>(region->left) : 0.0f;
    const float y = region ? -static_cast<float>(region->top) : 0.0f;
    state->SetViewport(_context, x, y, static_cast<float>(_targetWidth), static_cast<float>(_targetHeight), 0.0f,
                       1.0f);
}

void MorvexRenderer_D3D11::SetCurrentViewport()
{
    SetDrawViewport(DrawingIntoOwnSurface() ? &CurrentRegion() : nullptr);
}

const D3D11_BOX& MorvexRenderer_D3D11::CurrentRegion() const
{
    if (_currentOffscreen) {
        const std::int32_t o = _currentOffscreen->GetOffscreenIndex();
        if (o >= 0 && o < _offscreenRegions.Count())
            return _offscreenRegions[o];
    }
    return _surfaceRegion;
}

bool MorvexRenderer_D3D11::DrawingIntoOwnSurface()
{
    const MorvexRenderTarget_D3D11* surface = CurrentDrawSurface();
    return surface && surface->IsValid();
}

void MorvexRenderer_D3D11::ForgetDrawnMasks()
{
    _drawnDrawableMasks = nullptr;
    _drawnOffscreenMasks = nullptr;
}

void MorvexRenderer_D3D11::ForgetBoundShaders()
{
    _shadersKnown = false;
    _constantBufferKnown = false;
}

void MorvexRenderer_D3D11::RenderModel()
{
    if (!_model)
        return;
    _wholeTargetSurfaces = false;
    ForgetDrawnMasks();
    ForgetBoundShaders();
    BeginModelRenderTarget();
    ResetDrawState();
    PrepareFrame();
    DrawAllObjects();
    EndModelRenderTarget();
    // The direct pass draws from this frame's buffer set too.
    DrawDirectPass();
    if (_bufferSetCount > 0)
        _bufferSetIndex = static_cast<std::int32_t>((static_cast<std::uint32_t>(_bufferSetIndex) + 1) % _bufferSetCount);
}

void MorvexRenderer_D3D11::BeginDrawModel(bool othersDrawBetweenRanges)
{
    if (!_model)
        return;
    _wholeTargetSurfaces = othersDrawBetweenRanges;
    _rangeDrawn = false;
    SaveRenderState();
    ForgetDrawnMasks();
    ForgetBoundShaders();
    BeginModelRenderTarget();
    ResetDrawState();
    PrepareFrame();
    BuildSortedObjects();
}

void MorvexRenderer_D3D11::DrawObjectRange(std::int32_t first, std::int32_t end, const std::unordered_set<int>& hidden)
{
    if (!_model)
        return;
    const std::int32_t count = ObjectCount();
    if (first < 0)
        first = 0;
    if (end > count)
        end = count;
    // The caller may have drawn since the last range: nothing the state cache remembers can
    // be trusted, and the viewport and depth test are set again.
    if (MorvexRenderState_D3D11* state = RenderState())
        state->ForgetCurrentState();
    ForgetDrawnMasks();
    ForgetBoundShaders();
    ResetDrawState();
    // Whatever the caller drew since the last range is in the surface now bound, anywhere.
    if (_wholeTargetSurfaces && _rangeDrawn && DrawingIntoOwnSurface())
        AddDrawnBounds(D3D11_BOX{0, 0, 0, static_cast<UINT>(std::max(_targetWidth, 0)),
                                 static_cast<UINT>(std::max(_targetHeight, 0)), 1});
    _rangeDrawn = true;
    for (std::int32_t i = first; i < end; ++i) {
        const std::int32_t index = _sortedObjectIndices[i];
        const DrawableObjectType type = _sortedObjectTypes[i];
        if (type == DrawableObjectType::Drawable &&
            (index < 0 || hidden.contains(index) || !_model->IsDrawableVisible(index)))
            continue;
        DrawObject(index, type);
    }
}

void MorvexRenderer_D3D11::EndDrawModel()
{
    if (!_model)
        return;
    ForgetBoundShaders();
    FinishAllOffscreens();
    EndModelRenderTarget();
    DrawDirectPass();
    if (_bufferSetCount > 0)
        _bufferSetIndex = static_cast<std::int32_t>((static_cast<std::uint32_t>(_bufferSetIndex) + 1) % _bufferSetCount);
    RestoreRenderState();
}

void MorvexRenderer_D3D11::PrepareFrame()
{
    EnsureConstantSlots();
    MorvexMatrix44 identity;
    LayOutMasks(_drawableMaskManager, _maskRenderTargets, MorvexClippingManager_D3D11::kDrawables, identity);
    LayOutMasks(_offscreenMaskManager, _offscreenMaskRenderTargets, MorvexClippingManager_D3D11::kOffscreens, _mvp);
    // What every draw of the frame reads is known now: one write of it before the first.
    WriteFrameBuffers();
    if (_highPrecisionMask)
        return;
    if (_drawableMaskManager)
        _drawableMaskManager->DrawMasksForFrame(_context, RenderState(), *_model, this, _bufferSetIndex,
                                                MorvexClippingManager_D3D11::kDrawables);
    if (_offscreenMaskManager)
        _offscreenMaskManager->DrawMasksForFrame(_context, RenderState(), *_model, this, _bufferSetIndex,
                                                 MorvexClippingManager_D3D11::kOffscreens);
    SetCurrentViewport();
}

void MorvexRenderer_D3D11::LayOutMasks(MorvexClippingManager_D3D11* manager,
                                       mvxVector<mvxVector<MorvexRenderTarget_D3D11>>& targets, std::int32_t kind,
                                       const MorvexMatrix44& matrix)
{
    if (!manager)
        return;
    float width = 0.0f;
    float height = 0.0f;
    manager->GetMaskTextureSize(&width, &height);
    const auto w = static_cast<std::uint32_t>(static_cast<std::int32_t>(width));
    const auto h = static_cast<std::uint32_t>(static_cast<std::int32_t>(height));
    if (_bufferSetIndex >= 0 && _bufferSetIndex < targets.Count()) {
        mvxVector<MorvexRenderTarget_D3D11>& surfaces = targets[_bufferSetIndex];
        for (std::int32_t i = 0; i < manager->GetMaskTextureCount() && i < surfaces.Count(); ++i) {
            if (surfaces[i].GetBufferWidth() != w || surfaces[i].GetBufferHeight() != h)
                surfaces[i].CreateRenderTarget(_device, w, h);
        }
    }

    const bool drawables = kind == MorvexClippingManager_D3D11::kDrawables;
    if (drawables)
        ApplyFrameFilter();
    if (_highPrecisionMask)
        manager->PrepareHighPrecisionMatrices(*_model, true, kind, matrix);
    else
        manager->LayOutMasksForFrame(*_model, *this, kind);
    if (drawables)
        RemoveFrameFilter();
}

void MorvexRenderer_D3D11::WriteFrameBuffers()
{
    if (!_context)
        return;
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ID3D11Buffer* vertices = GetVertexBuffer(_bufferSetIndex);
    const std::int32_t drawables = std::min(_model->GetDrawableCount(), _vertexStarts.Count());
    if (vertices && SUCCEEDED(_context->Map(vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
        auto* out = static_cast<float*>(mapped.pData);
        for (std::int32_t d = 0; d < drawables; ++d) {
            const std::int32_t count = _model->GetDrawableVertexCount(d);
            const MorvexVec2* positions = _model->GetDrawableVertexPositions(d);
            const MorvexVec2* uvs = _model->GetDrawableVertexUvs(d);
            if (count <= 0 || !positions || !uvs)
                continue;
            float* to = out + static_cast<std::size_t>(_vertexStarts[d]) * 4;
            for (std::int32_t k = 0; k < count; ++k) {
                to[4 * k + 0] = positions[k].x;
                to[4 * k + 1] = positions[k].y;
                to[4 * k + 2] = uvs[k].x;
                to[4 * k + 3] = uvs[k].y;
            }
        }
        _context->Unmap(vertices, 0);
    }

    if (_slotCount <= 0)
        return;
    const MorvexModelMultiplyAndScreenColor& colors = _model->GetColorOverrides();
    for (std::int32_t d = 0; d < drawables && d < _slotCount; ++d) {
        if (!_model->IsDrawableVisible(d))
            continue;
        MorvexClippingContext_D3D11* clip =
            _drawableMaskManager ? _drawableMaskManager->GetDrawableContext(d) : nullptr;
        const MorvexTextureColor multiply = colors.GetDrawableMultiplyColor(d);
        const MorvexTextureColor screen = colors.GetDrawableScreenColor(d);
        const float opacity = _model->GetDrawableOpacity(d);
        MorvexTextureColor base;
        if (_model->UsesBlendModes()) {
            // The tint is applied once, by the final composite.
            base = _premultipliedAlpha ? MorvexTextureColor(opacity, opacity, opacity, opacity)
                                       : MorvexTextureColor(1.0f, 1.0f, 1.0f, opacity);
        } else {
            base = GetTintWithOpacity(opacity);
        }
        WriteConstants(d, &_mvp, clip ? &clip->_drawMatrix : nullptr, base, &multiply, &screen,
                       clip ? clip->GetClippingManager()->GetChannelFlag(clip->_channel) : nullptr);
    }
    for (MorvexClippingManager_D3D11* manager : {_drawableMaskManager, _offscreenMaskManager}) {
        const std::int32_t sets = manager ? manager->GetContexts().Count() : 0;
        for (std::int32_t i = 0; i < sets; ++i) {
            MorvexClippingContext_D3D11* clip = manager->GetContexts()[i];
            const mvxRectF& region = *clip->_maskRegion;
            const MorvexTextureColor bounds(2.0f * region.X - 1.0f, 2.0f * region.Y - 1.0f,
                                            2.0f * (region.X + region.Width) - 1.0f,
                                            2.0f * (region.Y + region.Height) - 1.0f);
            WriteConstants(MaskSlot(clip), &clip->_maskMatrix, nullptr, bounds, nullptr, nullptr,
                           manager->GetChannelFlag(clip->_channel));
        }
    }
    MorvexMatrix44 identity;
    for (std::int32_t o = 0; o < _offscreenTargets.Count(); ++o) {
        MorvexClippingContext_D3D11* clip = _offscreenMaskManager ? _offscreenMaskManager->GetOffscreenContext(o) : nullptr;
        const float opacity = _model->GetOffscreenOpacity(o);
        const MorvexTextureColor multiply = colors.GetOffscreenMultiplyColor(o);
        const MorvexTextureColor screen = colors.GetOffscreenScreenColor(o);
        WriteConstants(_offscreenSlotBase + o, &identity, clip ? &clip->_drawMatrix : nullptr,
                       MorvexTextureColor(opacity, opacity, opacity, opacity), &multiply, &screen,
                       clip ? clip->GetClippingManager()->GetChannelFlag(clip->_channel) : nullptr);
    }
    const MorvexTextureColor tint(_tint.R * _tint.A, _tint.G * _tint.A, _tint.B * _tint.A, _tint.A);
    WriteConstants(_compositeSlot, &identity, nullptr, tint, nullptr, nullptr, nullptr);

    ID3D11Buffer* constants = GetConstantBuffer(_bufferSetIndex);
    if (_context1 && constants && SUCCEEDED(_context->Map(constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
        std::memcpy(mapped.pData, _frameConstants.GetPtr(), static_cast<std::size_t>(_frameConstants.Count()) * 4);
        _context->Unmap(constants, 0);
    }
}

std::int32_t MorvexRenderer_D3D11::MaskSlot(const MorvexClippingContext_D3D11* clip) const
{
    return clip ? clip->_constantSlot : -1;
}

void MorvexRenderer_D3D11::ApplyFrameFilter()
{
    if (!_drawableMaskManager)
        return;
    const mvxVector<MorvexClippingContext_D3D11*>& contexts = _drawableMaskManager->GetContexts();
    while (_filterLists.Count() < contexts.Count()) {
        mvxVector<std::int32_t>* list = MorvexFramework::CreateObject<mvxVector<std::int32_t>>(kTag);
        if (!list)
            return;
        const int before = _filterLists.Count();
        _filterLists.Append(list);
        if (_filterLists.Count() == before) {
            MorvexFramework::DeleteObject(list);
            return;
        }
    }
    for (int i = 0; i < contexts.Count(); ++i) {
        MorvexClippingContext_D3D11* clip = contexts[i];
        mvxVector<std::int32_t>* visible = _filterLists[i];
        visible->ResizeTo(0);
        const mvxVector<std::int32_t>& all = *clip->_clippedDrawables;
        for (int j = 0; j < all.Count(); ++j) {
            const std::int32_t drawable = all[j];
            if (_model->IsDrawableVisible(drawable) && _model->GetDrawableOpacity(drawable) > 0.0f)
                visible->Append(drawable);
        }
        _filterLists[i] = clip->_clippedDrawables;
        clip->_clippedDrawables = visible;
    }
}

void MorvexRenderer_D3D11::RemoveFrameFilter()
{
    if (!_drawableMaskManager)
        return;
    const mvxVector<MorvexClippingContext_D3D11*>& contexts = _drawableMaskManager->GetContexts();
    for (int i = 0; i < contexts.Count() && i < _filterLists.Count(); ++i) {
        mvxVector<std::int32_t>* saved = _filterLists[i];
        _filterLists[i] = contexts[i]->_clippedDrawables;
        contexts[i]->_clippedDrawables = saved;
    }
}

void MorvexRenderer_D3D11::BuildSortedObjects()
{
    _currentOffscreen = nullptr;
    const std::int32_t count = ObjectCount();
    const std::int32_t drawables = _model->GetDrawableCount();
    const std::int32_t* renderOrders = _model->GetRenderOrders();
    for (std::int32_t p = 0; p < count; ++p)
        _sortedObjectIndices[p] = -1;
    if (!renderOrders)
        return;
    for (std::int32_t j = 0; j < count; ++j) {
        const std::int32_t position = renderOrders[j];
        // A render order from outside must never reach past the list; such an entry and
        // any position left empty are not drawn.
        if (position < 0 || position >= count)
            continue;
        if (j < drawables) {
            _sortedObjectIndices[position] = j;
            _sortedObjectTypes[position] = DrawableObjectType::Drawable;
        } else {
            _sortedObjectIndices[position] = j - drawables;
            _sortedObjectTypes[position] = DrawableObjectType::Offscreen;
        }
    }
}

void MorvexRenderer_D3D11::DrawAllObjects()
{
    BuildSortedObjects();
    const std::int32_t count = ObjectCount();
    for (std::int32_t i = 0; i < count; ++i) {
        if (_sortedObjectIndices[i] >= 0)
            DrawObject(_sortedObjectIndices[i], _sortedObjectTypes[i]);
    }
    FinishAllOffscreens();
}

void MorvexRenderer_D3D11::DrawObject(std::int32_t index, DrawableObjectType type)
{
    // The direct pass walks the same objects again.
    if (_splitSurface && !_directPass && index >= 0)
        _passObjects.Append(type == DrawableObjectType::Offscreen ? -1 - index : index);
    switch (type) {
    case DrawableObjectType::Drawable:
        DrawDrawable(index);
        break;
    case DrawableObjectType::Offscreen:
        BeginOffscreen(index);
        break;
    default:
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Unknown drawable type: %d\n",
                                  static_cast<int>(type));
        break;
    }
}

bool MorvexRenderer_D3D11::PassedOver(const IMorvexOffscreenRenderTarget_D3D11* offscreen) const
{
    const std::int32_t o = offscreen->GetOffscreenIndex();
    return _splitSurface && o >= 0 && o < _offscreenPassedOver.Count() && _offscreenPassedOver[o] != 0;
}

bool MorvexRenderer_D3D11::PartLiesUnder(std::int32_t part, std::int32_t ancestor) const
{
    const std::int32_t partCount = _model->GetPartCount();
    for (std::int32_t steps = 0; part >= 0 && part < partCount && steps <= partCount; ++steps) {
        if (part == ancestor)
            return true;
        part = _model->GetPartParentPartIndex(part);
    }
    return false;
}

void MorvexRenderer_D3D11::CloseCurrentOffscreen()
{
    IMorvexOffscreenRenderTarget_D3D11* open = _currentOffscreen;
    if (PassedOver(open)) {
        _currentOffscreen = open->GetOldOffscreen();
        // The share outside the boxes of one drawn by the first pass, from the surface kept.
        if (IsSplitOffscreen(open) && _directPass && open->GetRenderTarget())
            FinishOffscreen(static_cast<MorvexOffscreenRenderTarget_D3D11*>(open));
        return;
    }
    if (MorvexRenderTarget_D3D11* surface = open->GetRenderTarget())
        surface->EndDraw(_context);
    FinishOffscreen(static_cast<MorvexOffscreenRenderTarget_D3D11*>(open));
    _currentOffscreen = open->GetOldOffscreen();
}

void MorvexRenderer_D3D11::FinishAllOffscreens()
{
    while (_currentOffscreen)
        CloseCurrentOffscreen();
}

void MorvexRenderer_D3D11::DrawDrawable(std::int32_t index)
{
    if (index < 0 || index >= _model->GetDrawableCount() || !_model->IsDrawableVisible(index))
        return;

    const std::int32_t* owners = _model->GetOffscreenOwnerIndices();
    while (_currentOffscreen && owners) {
        const std::int32_t owner = owners[_currentOffscreen->GetOffscreenIndex()];
        if (PartLiesUnder(_model->GetDrawableParentPartIndex(index), owner))
            break;
        CloseCurrentOffscreen();
    }

    // In a split frame each pass draws its share of the top-level drawables: the first what
    // lies inside the model surface's boxes, the direct pass what lies outside them. A
    // drawable inside one box is drawn whole by the first pass alone.
    bool inPieces = false;
    if (_currentOffscreen) {
        if (PassedOver(_currentOffscreen))
            return;
    } else if (_splitSurface && index < _drawableBoxes.Count()) {
        const D3D11_BOX& box = _drawableBoxes[index];
        const bool inside = InsideASurfaceBox(box);
        if (_directPass) {
            if (isEmptyBox(box) || inside)
                return;
            inPieces = PiecesOutsideBoxes(box);
        } else if (!inside) {
            if (!PiecesInsideBoxes(box))
                return;
            inPieces = true;
        }
    }

    MorvexClippingContext_D3D11* clip = _drawableMaskManager ? _drawableMaskManager->GetDrawableContext(index) : nullptr;
    // Every set is drawn over the same whole surface, so the masks drawn for the previous
    // clipped drawable are still there when this one shares its set.
    if (_highPrecisionMask && clip && clip->_inUse && clip != _drawnDrawableMasks) {
        DrawHighPrecisionMasks(clip, GetMaskRenderTarget(_bufferSetIndex, clip->_textureIndex));
        _drawnDrawableMasks = clip;
    }

    _drawableClipContext = clip;
    SetCulling(_model->GetDrawableCulling(index) != 0);
    _drawInPieces = inPieces;
    DrawMesh(index);
    _drawInPieces = false;
}

void MorvexRenderer_D3D11::DrawHighPrecisionMasks(MorvexClippingContext_D3D11* clip, MorvexRenderTarget_D3D11* surface)
{
    MorvexRenderState_D3D11* state = RenderState();
    if (!state || !surface)
        return;
    float width = 0.0f;
    float height = 0.0f;
    clip->GetClippingManager()->GetMaskTextureSize(&width, &height);
    state->SetViewport(_context, 0.0f, 0.0f, width, height, 0.0f, 1.0f);
    surface->BeginDraw(_context);
    surface->Clear(_context, 1.0f, 1.0f, 1.0f, 1.0f);
    for (std::int32_t m = 0; m < clip->_maskCount; ++m) {
        const std::int32_t mask = clip->_maskIndices[m];
        if (mask < 0 || mask >= _model->GetDrawableCount() || !_model->DidDrawableVertexPositionsChange(mask))
            continue;
        SetCulling(_model->GetDrawableCulling(mask) != 0);
        _maskContext = clip;
        DrawMesh(mask);
    }
    surface->EndDraw(_context);
    _maskContext = nullptr;
    ResetDrawState();
}

void MorvexRenderer_D3D11::DrawMesh(std::int32_t index)
{
    MorvexRenderState_D3D11* state = RenderState();
    const std::int32_t indexCount = _model->GetDrawableIndexCount(index);
    const std::int32_t textureIndex = _model->GetDrawableTextureIndex(index);
    ID3D11ShaderResourceView* texture = nullptr;
    if (_device && _context && state && indexCount > 0 && (_maskContext || _model->GetDrawableOpacity(index) > 0.0f) &&
        textureIndex >= 0)
        texture = _textureViews.ValueFor(textureIndex);
    if (!texture) {
        _drawableClipContext = nullptr;
        _maskContext = nullptr;
        return;
    }

    state->SetCullMode(_context, _culling ? MorvexRenderState_D3D11::Cull_Back : MorvexRenderState_D3D11::Cull_None);

    // The frame's vertices and constants were written before its first draw.
    ID3D11Buffer* vertexBuffer = GetVertexBuffer(_bufferSetIndex);
    const bool anisotropic = _maxAnisotropy >= 1.0f;
    const std::int32_t sampler =
        anisotropic ? MorvexRenderState_D3D11::Sampler_Anisotropic : MorvexRenderState_D3D11::Sampler_Linear;

    if (_maskContext) {
        MorvexClippingContext_D3D11* clip = _maskContext;
        state->SetBlend(_context, MorvexRenderState_D3D11::Blend_Mask, kNoBlendFactor, 0xFFFFFFFFu);
        ID3D11ShaderResourceView* const views[3] = {texture, nullptr, nullptr};
        _context->PSSetShaderResources(0, 3, views);
        state->SetSampler(_context, sampler, _maxAnisotropy, anisotropic ? _device : nullptr);
        BindShaderSet(MorvexShader_D3D11::kSetupMaskSet);
        BindConstantSlot(MaskSlot(clip));
    } else {
        MorvexClippingContext_D3D11* clip = _drawableClipContext;
        const MorvexBlendMode blendMode = _model->GetDrawableBlendMode(index);
        const bool backdrop = BindBlendState(blendMode);
        ID3D11ShaderResourceView* views[3] = {texture, nullptr, nullptr};
        if (clip) {
            if (MorvexRenderTarget_D3D11* mask = GetMaskRenderTarget(_bufferSetIndex, clip->_textureIndex))
                views[1] = mask->GetTextureView();
        }
        // What the drawable can cover: the backdrop it samples and the surface it adds to.
        // Drawn straight into the caller's target, nothing needs to know.
        if (backdrop || _currentOffscreen || (_modelRenderTargets.Count() > 0 && !_directPass)) {
            D3D11_BOX box{0, 0, 0, static_cast<UINT>(_targetWidth), static_cast<UINT>(_targetHeight), 1};
            if (_drawableBoxesKnown && index < _drawableBoxes.Count())
                box = _drawableBoxes[index];
            else
                DrawableTargetBounds(index, box);
            // The surfaces hold nothing outside their bounds.
            box = intersectBox(box, CurrentRegion());
            if (backdrop)
                views[2] = CopyBackdrop(box);
            AddDrawnBounds(box);
        }
        _context->PSSetShaderResources(0, 3, views);
        state->SetSampler(_context, sampler, _maxAnisotropy, anisotropic ? _device : nullptr);

        const MorvexModelMultiplyAndScreenColor& colors = _model->GetColorOverrides();
        const MorvexTextureColor multiply = colors.GetDrawableMultiplyColor(index);
        const MorvexTextureColor screen = colors.GetDrawableScreenColor(index);
        const int maskOffset = !clip ? 0
                               : _model->IsDrawableMaskInverted(index) ? MorvexShader_D3D11::kMaskedInvertedOffset
                                                                       : MorvexShader_D3D11::kMaskedOffset;
        BindShaderSet(MorvexShader_D3D11::GetShaderSetBase(blendMode) + maskOffset +
                          (_premultipliedAlpha ? MorvexShader_D3D11::kPremultipliedOffset : 0),
                      isNeutralTint(multiply, screen));
        BindConstantSlot(index);
    }

    _context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const UINT stride = kVertexStride;
    const UINT offset = 0;
    _context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    _context->IASetIndexBuffer(_indexBuffer, DXGI_FORMAT_R16_UINT, 0);
    const UINT firstIndex = index < _indexStarts.Count() ? _indexStarts[index] : 0;
    const INT baseVertex = index < _vertexStarts.Count() ? static_cast<INT>(_vertexStarts[index]) : 0;
    if (_drawInPieces && !_maskContext)
        DrawIndexedInPieces(static_cast<UINT>(indexCount), firstIndex, baseVertex);
    else
        _context->DrawIndexed(static_cast<UINT>(indexCount), firstIndex, baseVertex);

    _drawableClipContext = nullptr;
    _maskContext = nullptr;
}

void MorvexRenderer_D3D11::BeginOffscreen(std::int32_t index)
{
    if (index < 0 || index >= _offscreenTargets.Count())
        return;
    MorvexOffscreenRenderTarget_D3D11* target = &_offscreenTargets[index];
    if (_currentOffscreen == target)
        return;
    while (_currentOffscreen && _currentOffscreen != target && _currentOffscreen != target->GetOldOffscreen())
        CloseCurrentOffscreen();

    MorvexRenderState_D3D11* state = RenderState();
    if (!_deviceInfo || !state)
        return;
    // The per-offscreen lists are sized with the offscreens; a failed allocation left them short.
    if (index >= _offscreenBounds.Count() || index >= _offscreenRegions.Count() || index >= _offscreenSizes.Count())
        return;
    // In a split frame a top-level offscreen is drawn by one pass only, and what it holds
    // with it; the other walks past them all (past one drawn in two shares, it composites
    // the share that is left).
    if (_splitSurface) {
        const bool passedOver = _currentOffscreen        ? PassedOver(_currentOffscreen)
                                : _offscreenSplit[index] ? _directPass
                                                         : (_offscreenInSurface[index] != 0) == _directPass;
        _offscreenPassedOver[index] = passedOver ? 1 : 0;
        if (passedOver) {
            _currentOffscreen = target;
            return;
        }
    }
    // The offscreen's surface stands only for what its group can cover.
    const D3D11_BOX& region = _offscreenRegionsKnown ? _offscreenRegions[index] : ComputeOffscreenRegion(index);
    const SurfaceSize& size = _offscreenSizes[index];
    target->SetOffscreenRenderTarget(_device, &_deviceInfo->_offscreenManager, size.width, size.height);
    if (MorvexRenderTarget_D3D11* surface = target->GetRenderTarget()) {
        surface->BeginDraw(_context);
        SetDrawViewport(surface->IsValid() ? &region : nullptr);
        surface->Clear(_context, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    _offscreenBounds[index] = D3D11_BOX{};
    _currentOffscreen = target;
}

void MorvexRenderer_D3D11::FinishOffscreen(MorvexOffscreenRenderTarget_D3D11* target)
{
    const std::int32_t offscreen = target->GetOffscreenIndex();
    const bool split = IsSplitOffscreen(target);
    MorvexClippingContext_D3D11* clip =
        _offscreenMaskManager ? _offscreenMaskManager->GetOffscreenContext(offscreen) : nullptr;
    if (_highPrecisionMask && clip && clip->_inUse && clip != _drawnOffscreenMasks) {
        DrawHighPrecisionMasks(clip, GetOffscreenMaskRenderTarget(_bufferSetIndex, clip->_textureIndex));
        _drawnOffscreenMasks = clip;
    }

    _offscreenClipContext = clip;
    SetCulling(_model->GetOffscreenCulling(offscreen) != 0);

    MorvexRenderState_D3D11* state = RenderState();
    MorvexRenderTarget_D3D11* surface = target->GetRenderTarget();
    if (_device && _context && state && surface) {
        // The copy is a full-target quad that is never mirrored: culling it could only erase
        // the group, so it is drawn with culling off whatever the offscreen's own culling.
        state->SetCullMode(_context, MorvexRenderState_D3D11::Cull_None);
        const MorvexBlendMode blendMode = _model->GetOffscreenBlendMode(offscreen);
        const bool backdrop = BindBlendState(blendMode);

        ID3D11ShaderResourceView* views[3] = {surface->GetTextureView(), nullptr, nullptr};
        if (clip) {
            if (MorvexRenderTarget_D3D11* mask = GetOffscreenMaskRenderTarget(_bufferSetIndex, clip->_textureIndex))
                views[1] = mask->GetTextureView();
        }
        // The backdrop is what the offscreen lands on: its parent's surface, else the
        // model's own colour surface.
        MorvexRenderTarget_D3D11* landing = nullptr;
        if (IMorvexOffscreenRenderTarget_D3D11* parent = target->GetOldOffscreen())
            landing = parent->GetRenderTarget();
        if (!landing && _modelRenderTargets.Count() > 0 && !_directPass)
            landing = &_modelRenderTargets[0];
        // The region the landing surface stands for; the direct pass lands in the target.
        const D3D11_BOX* landingRegion = _directPass ? &_surfaceBounds : &_surfaceRegion;
        if (IMorvexOffscreenRenderTarget_D3D11* parent = target->GetOldOffscreen()) {
            const std::int32_t p = parent->GetOffscreenIndex();
            if (parent->GetRenderTarget() && p >= 0 && p < _offscreenRegions.Count())
                landingRegion = &_offscreenRegions[p];
        }
        SetDrawViewport(landing && landing->IsValid() ? landingRegion : nullptr);
        // Only what the group drew is composited, so only that much backdrop is needed.
        const D3D11_BOX& ownRegion = offscreen < _offscreenRegions.Count() ? _offscreenRegions[offscreen] : _surfaceBounds;
        const D3D11_BOX drawn = offscreen < _offscreenBounds.Count()
                                    ? intersectBox(intersectBox(_offscreenBounds[offscreen], ownRegion), *landingRegion)
                                    : D3D11_BOX{};
        if (backdrop && landing)
            views[2] = CopyToBackdrop(*landing, SurfaceBox(drawn, *landingRegion, *landing));
        _context->PSSetShaderResources(0, 3, views);
        state->SetSampler(_context, MorvexRenderState_D3D11::Sampler_Point, 0.0f, nullptr);

        const int maskOffset = !clip ? 3 : _model->IsOffscreenMaskInverted(offscreen) ? 5 : 4;
        BindShaderSet(MorvexShader_D3D11::GetShaderSetBase(blendMode) + maskOffset);

        BindConstantSlot(_offscreenSlotBase + offscreen);
        // Outside what the group drew its surface is transparent, which changes nothing.
        if (split && !isEmptyBox(drawn)) {
            // Its share inside the boxes into the model's surface, the rest into the target
            // (all of it when what it drew misses the boxes).
            if (!_directPass) {
                PiecesInsideBoxes(drawn);
            } else if (!PiecesOutsideBoxes(drawn)) {
                _drawPieces[0] = drawn;
                _drawPieceCount = 1;
            }
            for (std::int32_t p = 0; p < _drawPieceCount; ++p) {
                DrawBoxQuad(_offscreenVertexBuffer, _drawPieces[p], true, *surface, ownRegion);
                if (!_directPass)
                    uniteBox(_modelBounds, _drawPieces[p]);
            }
        } else if (!isEmptyBox(drawn)) {
            DrawBoxQuad(_offscreenVertexBuffer, drawn, true, *surface, ownRegion);
            if (auto* parent = target->GetOldOffscreen()) {
                const std::int32_t p = parent->GetOffscreenIndex();
                if (p >= 0 && p < _offscreenBounds.Count())
                    uniteBox(_offscreenBounds[p], drawn);
            } else {
                uniteBox(_modelBounds, drawn);
            }
        }
    }

    // One composited in two shares keeps its surface for the direct pass.
    if (!split || _directPass)
        target->StopUsingRenderTarget(_deviceInfo ? &_deviceInfo->_offscreenManager : nullptr);
    _offscreenClipContext = nullptr;
    _maskContext = nullptr;
}

bool MorvexRenderer_D3D11::IsSplitOffscreen(const IMorvexOffscreenRenderTarget_D3D11* offscreen) const
{
    const std::int32_t o = offscreen ? offscreen->GetOffscreenIndex() : -1;
    return _splitSurface && o >= 0 && o < _offscreenSplit.Count() && _offscreenSplit[o] != 0;
}

void MorvexRenderer_D3D11::BeginModelRenderTarget()
{
    _splitSurface = false;
    _directPass = false;
    _modelSurfaceBound = false;
    _drawInPieces = false;
    _offscreenRegionsKnown = false;
    _passObjects.ResizeTo(0);
    if (!_model || (_modelRenderTargets.Count() == 0 && _offscreenTargets.Count() == 0))
        return;
    ComputeSurfaceBounds();
    PlanSplitSurface();
    // Both passes of a split frame may set scissor rectangles; the caller's come back after.
    if (_splitSurface && _context) {
        _callerScissorCount = 0;
        _context->RSGetScissorRects(&_callerScissorCount, nullptr);
        _callerScissorCount =
            std::min<UINT>(_callerScissorCount, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
        _context->RSGetScissorRects(&_callerScissorCount, _callerScissors);
        _callerScissorsSaved = true;
    }
    _modelBounds = D3D11_BOX{};
    // A split frame in which nothing needs the surface draws straight into the target.
    if (_modelRenderTargets.Count() == 0 || _directPass)
        return;
    const auto width = static_cast<std::uint32_t>(std::max(_targetWidth, 0));
    const auto height = static_cast<std::uint32_t>(std::max(_targetHeight, 0));
    _surfaceWidth = grownSize(_surfaceWidth, _surfaceRegion.right - _surfaceRegion.left, width);
    _surfaceHeight = grownSize(_surfaceHeight, _surfaceRegion.bottom - _surfaceRegion.top, height);
    MorvexRenderTarget_D3D11& surface = _modelRenderTargets[0];
    // An empty target has nothing to make a surface for.
    if (_surfaceWidth > 0 && _surfaceHeight > 0 &&
        (!surface.IsValid() || surface.GetBufferWidth() != _surfaceWidth || surface.GetBufferHeight() != _surfaceHeight))
        surface.CreateRenderTarget(_device, _surfaceWidth, _surfaceHeight);
    _modelRenderTargets[0].BeginDraw(_context);
    _modelRenderTargets[0].Clear(_context, 0.0f, 0.0f, 0.0f, 0.0f);
    _modelSurfaceBound = true;
}

void MorvexRenderer_D3D11::EndModelRenderTarget()
{
    if (_modelRenderTargets.Count() == 0 || !_modelSurfaceBound)
        return;
    _modelSurfaceBound = false;
    _modelRenderTargets[0].EndDraw(_context);

    MorvexRenderState_D3D11* state = RenderState();
    if (!_context || !state)
        return;
    SetDrawViewport(nullptr);
    state->SetBlend(_context, MorvexRenderState_D3D11::Blend_Composite, kNoBlendFactor, 0xFFFFFFFFu);
    // The last drawable's cull mode is still set; the composite's quad must never be culled.
    state->SetCullMode(_context, MorvexRenderState_D3D11::Cull_None);
    ID3D11ShaderResourceView* const views[3] = {_modelRenderTargets[0].GetTextureView(), nullptr, nullptr};
    _context->PSSetShaderResources(0, 3, views);
    state->SetSampler(_context, MorvexRenderState_D3D11::Sampler_Point, 0.0f, nullptr);
    BindShaderSet(MorvexShader_D3D11::kCopySet);
    BindConstantSlot(_compositeSlot);
    // Outside what the model drew its surface is transparent, which changes nothing; in a
    // split frame only the boxes hold what the target does not get straight.
    if (!_splitSurface) {
        if (!isEmptyBox(_modelBounds))
            DrawBoxQuad(_copyVertexBuffer, _modelBounds, false, _modelRenderTargets[0], _surfaceRegion);
        return;
    }
    for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
        const D3D11_BOX part = intersectBox(_surfaceBoxes[b], _modelBounds);
        if (!isEmptyBox(part))
            DrawBoxQuad(_copyVertexBuffer, part, false, _modelRenderTargets[0], _surfaceRegion);
    }
}

void MorvexRenderer_D3D11::PlanSplitSurface()
{
    _surfaceRegion = _surfaceBounds;
    _surfaceBoxCount = 0;
    MorvexRenderState_D3D11* state = RenderState();
    const std::int32_t drawables = _model->GetDrawableCount();
    const std::int32_t offscreens = _model->GetOffscreenCount();
    // The composite applies the tint to the whole surface at once, which drawing each
    // drawable into the target would not give; the caller drawing between ranges draws
    // into the surface.
    const bool plainTint = _tint.R == 1.0f && _tint.G == 1.0f && _tint.B == 1.0f && _tint.A == 1.0f;
    if (_wholeTargetSurfaces || _modelRenderTargets.Count() == 0 || !_drawableBoxesKnown || !plainTint || !state ||
        !state->HasScissorStates() || _drawableBoxes.Count() != drawables ||
        _drawableInOffscreen.Count() != drawables || _offscreenRegions.Count() != offscreens ||
        _offscreenSizes.Count() != offscreens || _offscreenInSurface.Count() != offscreens ||
        _offscreenSplit.Count() != offscreens || _offscreenPassedOver.Count() != offscreens ||
        _offscreenTargets.Count() != offscreens)
        return;

    // The boxes: what the drawables and offscreens that blend other than "over" onto the
    // model's own pixels can reach. Those in an offscreen blend onto its surface instead,
    // and so do offscreens in another one.
    for (std::int32_t i = 0; i < drawables; ++i) {
        if (_drawableInOffscreen[i] == 0 && !drawsOver(_model->GetDrawableBlendMode(i)))
            AddSurfaceBox(_drawableBoxes[i]);
    }
    for (std::int32_t o = 0; o < offscreens; ++o) {
        ComputeOffscreenRegion(o);
        if (!_offscreenTargets[o].GetOldOffscreen() && !drawsOver(_model->GetOffscreenBlendMode(o)))
            AddSurfaceBox(_offscreenRegions[o]);
    }
    // With masks drawn before each drawable they clip, a clipped drawable drawn by both
    // passes would draw its masks twice and send the target to the mask surfaces and back:
    // one that reaches over a box's edge goes into the boxes whole.
    for (bool grown = _highPrecisionMask && _drawableMaskManager; grown;) {
        grown = false;
        for (std::int32_t i = 0; i < drawables; ++i) {
            const D3D11_BOX& box = _drawableBoxes[i];
            if (_drawableInOffscreen[i] == 0 && _drawableMaskManager->GetDrawableContext(i) && MeetsSurfaceBox(box) &&
                !InsideASurfaceBox(box)) {
                AddSurfaceBox(box);
                grown = true;
            }
        }
    }
    _offscreenRegionsKnown = true;
    D3D11_BOX region{};
    for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
        _surfaceBoxes[b] = intersectBox(_surfaceBoxes[b], _surfaceBounds);
        uniteBox(region, _surfaceBoxes[b]);
    }
    // An offscreen inside a box is drawn by the first pass alone, one apart from them all by
    // the direct pass alone. One drawn "over" that reaches over a box's edge is drawn once and
    // composited in two shares, as each share of a drawable is drawn.
    for (std::int32_t o = 0; o < offscreens; ++o) {
        const D3D11_BOX& own = _offscreenRegions[o];
        const bool inside = InsideASurfaceBox(own);
        _offscreenInSurface[o] = inside ? 1 : 0;
        _offscreenSplit[o] = !inside && !_offscreenTargets[o].GetOldOffscreen() &&
                                     drawsOver(_model->GetOffscreenBlendMode(o)) && MeetsSurfaceBox(own)
                                 ? 1
                                 : 0;
        _offscreenPassedOver[o] = 0;
    }
    _surfaceRegion = region;
    _splitSurface = true;
    _directPass = isEmptyBox(_surfaceRegion);
}

namespace {

std::uint64_t boxArea(const D3D11_BOX& box)
{
    return isEmptyBox(box) ? 0 : std::uint64_t(box.right - box.left) * std::uint64_t(box.bottom - box.top);
}

bool boxesMeet(const D3D11_BOX& a, const D3D11_BOX& b)
{
    return !isEmptyBox(intersectBox(a, b));
}

} // namespace

void MorvexRenderer_D3D11::AddSurfaceBox(D3D11_BOX box)
{
    if (isEmptyBox(box))
        return;
    for (;;) {
        std::int32_t met = -1;
        for (std::int32_t b = 0; b < _surfaceBoxCount && met < 0; ++b) {
            if (boxesMeet(box, _surfaceBoxes[b]))
                met = b;
        }
        if (met < 0 && _surfaceBoxCount < kMaxSurfaceBoxes) {
            _surfaceBoxes[_surfaceBoxCount++] = box;
            return;
        }
        if (met < 0) {
            std::uint64_t least = ~std::uint64_t{0};
            for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
                D3D11_BOX joined = box;
                uniteBox(joined, _surfaceBoxes[b]);
                const std::uint64_t added = boxArea(joined) - boxArea(_surfaceBoxes[b]);
                if (added < least) {
                    least = added;
                    met = b;
                }
            }
        }
        // The joined box may meet others now: it is added again.
        uniteBox(box, _surfaceBoxes[met]);
        _surfaceBoxes[met] = _surfaceBoxes[--_surfaceBoxCount];
    }
}

bool MorvexRenderer_D3D11::MeetsSurfaceBox(const D3D11_BOX& box) const
{
    for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
        if (boxesMeet(box, _surfaceBoxes[b]))
            return true;
    }
    return false;
}

bool MorvexRenderer_D3D11::InsideASurfaceBox(const D3D11_BOX& box) const
{
    if (isEmptyBox(box))
        return false;
    for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
        if (sameBox(intersectBox(box, _surfaceBoxes[b]), box))
            return true;
    }
    return false;
}

bool MorvexRenderer_D3D11::PiecesInsideBoxes(const D3D11_BOX& box)
{
    _drawPieceCount = 0;
    for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
        const D3D11_BOX piece = intersectBox(box, _surfaceBoxes[b]);
        if (!isEmptyBox(piece))
            _drawPieces[_drawPieceCount++] = piece;
    }
    return _drawPieceCount > 0;
}

bool MorvexRenderer_D3D11::PiecesOutsideBoxes(const D3D11_BOX& box)
{
    _drawPieceCount = 0;
    D3D11_BOX met[kMaxSurfaceBoxes]{};
    std::int32_t metCount = 0;
    for (std::int32_t b = 0; b < _surfaceBoxCount; ++b) {
        const D3D11_BOX part = intersectBox(box, _surfaceBoxes[b]);
        if (!isEmptyBox(part))
            met[metCount++] = part;
    }
    if (metCount == 0)
        return false;
    // Bands between the boxes' top and bottom edges; in each, the spans between the boxes
    // that cross the whole band (the boxes lie apart, so their spans do not overlap). A piece
    // that continues the one of the band above with the same span is one piece.
    UINT edges[2 * kMaxSurfaceBoxes + 2];
    std::int32_t edgeCount = 0;
    edges[edgeCount++] = box.top;
    edges[edgeCount++] = box.bottom;
    for (std::int32_t m = 0; m < metCount; ++m) {
        edges[edgeCount++] = met[m].top;
        edges[edgeCount++] = met[m].bottom;
    }
    // A handful of values: sorted in place, each kept once.
    std::int32_t distinct = 0;
    for (std::int32_t e = 0; e < edgeCount; ++e) {
        const UINT edge = edges[e];
        std::int32_t at = distinct;
        while (at > 0 && edges[at - 1] > edge)
            --at;
        if (at > 0 && edges[at - 1] == edge)
            continue;
        for (std::int32_t k = distinct; k > at; --k)
            edges[k] = edges[k - 1];
        edges[at] = edge;
        ++distinct;
    }
    edgeCount = distinct;
    for (std::int32_t e = 0; e + 1 < edgeCount; ++e) {
        const UINT top = edges[e];
        const UINT bottom = edges[e + 1];
        // The boxes that cross the band, from left to right.
        D3D11_BOX spans[kMaxSurfaceBoxes]{};
        std::int32_t spanCount = 0;
        for (std::int32_t m = 0; m < metCount; ++m) {
            if (met[m].top > top || met[m].bottom < bottom)
                continue;
            std::int32_t at = spanCount;
            while (at > 0 && spans[at - 1].left > met[m].left) {
                spans[at] = spans[at - 1];
                --at;
            }
            spans[at] = met[m];
            ++spanCount;
        }
        const std::int32_t bandStart = _drawPieceCount;
        UINT left = box.left;
        for (std::int32_t k = 0; k <= spanCount; ++k) {
            const UINT right = k < spanCount ? spans[k].left : box.right;
            if (right > left) {
                const D3D11_BOX piece{left, top, 0, right, bottom, 1};
                bool continued = false;
                for (std::int32_t p = 0; p < bandStart && !continued; ++p) {
                    D3D11_BOX& above = _drawPieces[p];
                    if (above.bottom == top && above.left == left && above.right == right) {
                        above.bottom = bottom;
                        continued = true;
                    }
                }
                if (!continued)
                    _drawPieces[_drawPieceCount++] = piece;
            }
            if (k < spanCount)
                left = std::max(left, spans[k].right);
        }
    }
    return true;
}

void MorvexRenderer_D3D11::DrawDirectPass()
{
    MorvexRenderState_D3D11* state = RenderState();
    if (_splitSurface && !_directPass && _context && state) {
        _directPass = true;
        ResetDrawState();
        for (int i = 0; i < _passObjects.Count(); ++i) {
            const std::int32_t object = _passObjects[i];
            if (object >= 0)
                DrawObject(object, DrawableObjectType::Drawable);
            else
                DrawObject(-1 - object, DrawableObjectType::Offscreen);
        }
        FinishAllOffscreens();
    }
    // A kept surface the direct pass did not reach goes back to the pool all the same.
    for (std::int32_t o = 0; _splitSurface && o < _offscreenTargets.Count() && o < _offscreenSplit.Count(); ++o) {
        if (_offscreenSplit[o] != 0 && _offscreenTargets[o].GetRenderTarget() && _deviceInfo)
            _offscreenTargets[o].StopUsingRenderTarget(&_deviceInfo->_offscreenManager);
        _offscreenSplit[o] = 0;
    }
    if (_callerScissorsSaved && _context)
        _context->RSSetScissorRects(_callerScissorCount, _callerScissors);
    _callerScissorsSaved = false;
    _splitSurface = false;
    _directPass = false;
    _drawInPieces = false;
    _offscreenRegionsKnown = false;
    _surfaceRegion = _surfaceBounds;
    _surfaceBoxCount = 0;
}

void MorvexRenderer_D3D11::DrawIndexedInPieces(UINT indexCount, UINT firstIndex, INT baseVertex)
{
    MorvexRenderState_D3D11* state = RenderState();
    using State = MorvexRenderState_D3D11;
    state->SetCullMode(_context, _culling ? State::Cull_BackScissor : State::Cull_NoneScissor);
    // The pieces are target pixels; a surface of the model's own stands for its region.
    const D3D11_BOX* region = DrawingIntoOwnSurface() ? &CurrentRegion() : nullptr;
    for (std::int32_t p = 0; p < _drawPieceCount; ++p) {
        const D3D11_BOX& piece = _drawPieces[p];
        const LONG dx = region ? static_cast<LONG>(region->left) : 0;
        const LONG dy = region ? static_cast<LONG>(region->top) : 0;
        const D3D11_RECT rect{static_cast<LONG>(piece.left) - dx, static_cast<LONG>(piece.top) - dy,
                              static_cast<LONG>(piece.right) - dx, static_cast<LONG>(piece.bottom) - dy};
        _context->RSSetScissorRects(1, &rect);
        _context->DrawIndexed(indexCount, firstIndex, baseVertex);
    }
}

void MorvexRenderer_D3D11::ComputeSurfaceBounds()
{
    const auto width = static_cast<std::uint32_t>(std::max(_targetWidth, 0));
    const auto height = static_cast<std::uint32_t>(std::max(_targetHeight, 0));
    const D3D11_BOX whole{0, 0, 0, width, height, 1};
    D3D11_BOX bounds = _wholeTargetSurfaces ? whole : D3D11_BOX{};
    const std::int32_t count = _wholeTargetSurfaces ? 0 : _model->GetDrawableCount();
    // Each drawable's box is kept for the frame: the offscreens and the drawing need it again.
    if (count > 0 && _drawableBoxes.Count() != count)
        _drawableBoxes.ResizeTo(count, D3D11_BOX{});
    _drawableBoxesKnown = count > 0 && _drawableBoxes.Count() == count;
    for (std::int32_t i = 0; i < count; ++i) {
        D3D11_BOX box{};
        if (_model->IsDrawableVisible(i) && _model->GetDrawableVertexCount(i) > 0 &&
            _model->GetDrawableIndexCount(i) > 0 && !DrawableTargetBounds(i, box))
            box = whole;
        uniteBox(bounds, box);
        if (_drawableBoxesKnown)
            _drawableBoxes[i] = box;
    }
    _surfaceBounds = bounds;
}

const D3D11_BOX& MorvexRenderer_D3D11::ComputeOffscreenRegion(std::int32_t index)
{
    const std::int32_t* owners = _model->GetOffscreenOwnerIndices();
    const std::int32_t owner = owners ? owners[index] : -1;
    D3D11_BOX bounds = _wholeTargetSurfaces ? _surfaceBounds : D3D11_BOX{};
    const std::int32_t count = _wholeTargetSurfaces ? 0 : _model->GetDrawableCount();
    for (std::int32_t i = 0; i < count; ++i) {
        if (!_model->IsDrawableVisible(i) || _model->GetDrawableVertexCount(i) <= 0 ||
            _model->GetDrawableIndexCount(i) <= 0 || !PartLiesUnder(_model->GetDrawableParentPartIndex(i), owner))
            continue;
        D3D11_BOX box{};
        if (_drawableBoxesKnown && i < _drawableBoxes.Count())
            box = _drawableBoxes[i];
        else if (!DrawableTargetBounds(i, box))
            box = _surfaceBounds;
        uniteBox(bounds, box);
    }
    _offscreenRegions[index] = intersectBox(bounds, _surfaceBounds);
    const D3D11_BOX& region = _offscreenRegions[index];
    SurfaceSize& size = _offscreenSizes[index];
    // An offscreen the direct pass draws lies outside the model surface's box: its limit is
    // the target.
    const auto width = static_cast<std::uint32_t>(std::max(_targetWidth, 0));
    const auto height = static_cast<std::uint32_t>(std::max(_targetHeight, 0));
    size.width = grownSize(size.width, region.right - region.left, width);
    size.height = grownSize(size.height, region.bottom - region.top, height);
    return region;
}

D3D11_BOX MorvexRenderer_D3D11::SurfaceBox(const D3D11_BOX& box, const D3D11_BOX& region,
                                           const MorvexRenderTarget_D3D11& surface) const
{
    const D3D11_BOX inside = intersectBox(box, region);
    if (isEmptyBox(inside))
        return D3D11_BOX{};
    const UINT width = surface.GetBufferWidth();
    const UINT height = surface.GetBufferHeight();
    const D3D11_BOX out{std::min(inside.left - region.left, width), std::min(inside.top - region.top, height), 0,
                        std::min(inside.right - region.left, width), std::min(inside.bottom - region.top, height), 1};
    return isEmptyBox(out) ? D3D11_BOX{} : out;
}

void MorvexRenderer_D3D11::AddDrawnBounds(const D3D11_BOX& box)
{
    if (_currentOffscreen) {
        const std::int32_t o = _currentOffscreen->GetOffscreenIndex();
        if (o >= 0 && o < _offscreenBounds.Count())
            uniteBox(_offscreenBounds[o], box);
        return;
    }
    uniteBox(_modelBounds, box);
}

void MorvexRenderer_D3D11::DrawBoxQuad(ID3D11Buffer* vertexBuffer, const D3D11_BOX& box, bool vUpwards,
                                       const MorvexRenderTarget_D3D11& source, const D3D11_BOX& region)
{
    const D3D11_BOX inside = intersectBox(box, region);
    if (!vertexBuffer || _targetWidth <= 0 || _targetHeight <= 0 || isEmptyBox(inside) || source.GetBufferWidth() == 0 ||
        source.GetBufferHeight() == 0)
        return;
    const float width = static_cast<float>(_targetWidth);
    const float height = static_cast<float>(_targetHeight);
    const float x0 = 2.0f * static_cast<float>(inside.left) / width - 1.0f;
    const float x1 = 2.0f * static_cast<float>(inside.right) / width - 1.0f;
    const float y0 = 1.0f - 2.0f * static_cast<float>(inside.top) / height;
    const float y1 = 1.0f - 2.0f * static_cast<float>(inside.bottom) / height;
    // The source's top left is the top left of its region.
    const float sourceWidth = static_cast<float>(source.GetBufferWidth());
    const float sourceHeight = static_cast<float>(source.GetBufferHeight());
    const float u0 = static_cast<float>(inside.left - region.left) / sourceWidth;
    const float u1 = static_cast<float>(inside.right - region.left) / sourceWidth;
    const float t0 = static_cast<float>(inside.top - region.top) / sourceHeight;
    const float t1 = static_cast<float>(inside.bottom - region.top) / sourceHeight;
    const float v0 = vUpwards ? 1.0f - t0 : t0;
    const float v1 = vUpwards ? 1.0f - t1 : t1;
    // Top left, top right, bottom left, bottom right, as the whole-surface quads have them.
    const float quad[16] = {x0, y0, u0, v0, x1, y0, u1, v0, x0, y1, u0, v1, x1, y1, u1, v1};
    _context->UpdateSubresource(vertexBuffer, 0, nullptr, quad, 0, 0);
    BindQuadAndDraw(vertexBuffer);
}

bool MorvexRenderer_D3D11::BindBlendState(const MorvexBlendMode& blendMode)
{
    MorvexRenderState_D3D11* state = RenderState();
    std::int32_t blend = MorvexRenderState_D3D11::Blend_Overwrite;
    if (blendMode.GetColorBlendType() == MorvexColorBlendType_AddCompatible)
        blend = MorvexRenderState_D3D11::Blend_Add;
    else if (blendMode.GetColorBlendType() == MorvexColorBlendType_MultiplyCompatible)
        blend = MorvexRenderState_D3D11::Blend_Multiply;
    else if (isFixedFunction(blendMode))
        blend = MorvexRenderState_D3D11::Blend_Normal;
    if (state)
        state->SetBlend(_context, blend, kNoBlendFactor, 0xFFFFFFFFu);
    return !isFixedFunction(blendMode);
}

MorvexRenderTarget_D3D11* MorvexRenderer_D3D11::CurrentDrawSurface()
{
    if (_currentOffscreen) {
        if (PassedOver(_currentOffscreen))
            return nullptr;
        if (_currentOffscreen->GetRenderTarget())
            return _currentOffscreen->GetRenderTarget();
    }
    if (_directPass)
        return nullptr;
    return _modelRenderTargets.Count() > 0 ? &_modelRenderTargets[0] : nullptr;
}

bool MorvexRenderer_D3D11::DrawableTargetBounds(std::int32_t index, D3D11_BOX& box) const
{
    const std::int32_t vertexCount = _model->GetDrawableVertexCount(index);
    const MorvexVec2* positions = _model->GetDrawableVertexPositions(index);
    if (vertexCount <= 0 || !positions || _targetWidth <= 0 || _targetHeight <= 0)
        return false;
    const float* e = _mvp.GetElements();
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (std::int32_t k = 0; k < vertexCount; ++k) {
        const float x = positions[k].x;
        const float y = positions[k].y;
        const float w = e[3] * x + e[7] * y + e[15];
        if (!(w > 0.0f))
            return false;
        // Where the rasteriser puts the vertex: D3D's viewport, y downwards.
        const float px = (0.5f * (e[0] * x + e[4] * y + e[12]) / w + 0.5f) * static_cast<float>(_targetWidth);
        const float py = (0.5f - 0.5f * (e[1] * x + e[5] * y + e[13]) / w) * static_cast<float>(_targetHeight);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return false;
    constexpr float kSpare = 2.0f;
    const auto clampTo = [](float value, std::int32_t limit) {
        return static_cast<UINT>(std::clamp(value, 0.0f, static_cast<float>(limit)));
    };
    box.left = clampTo(std::floor(left - kSpare), _targetWidth);
    box.right = clampTo(std::ceil(right + kSpare), _targetWidth);
    box.top = clampTo(std::floor(top - kSpare), _targetHeight);
    box.bottom = clampTo(std::ceil(bottom + kSpare), _targetHeight);
    box.front = 0;
    box.back = 1;
    return true;
}

ID3D11ShaderResourceView* MorvexRenderer_D3D11::CopyBackdrop(const D3D11_BOX& box)
{
    const MorvexRenderTarget_D3D11* current = CurrentDrawSurface();
    if (!current)
        return nullptr;
    return CopyToBackdrop(*current, SurfaceBox(box, CurrentRegion(), *current));
}

ID3D11ShaderResourceView* MorvexRenderer_D3D11::CopyToBackdrop(const MorvexRenderTarget_D3D11& source,
                                                              const D3D11_BOX& box)
{
    MorvexRenderTarget_D3D11* copy = BackdropSurface(box.right - box.left, box.bottom - box.top);
    if (!copy)
        return nullptr;
    if (!isEmptyBox(box))
        MorvexRenderTarget_D3D11::CopyRegion(_context, source, *copy, box, 0, 0);
    const float origin[4] = {static_cast<float>(box.left), static_cast<float>(box.top), 0.0f, 0.0f};
    if (_backdropConstantBuffer) {
        _context->UpdateSubresource(_backdropConstantBuffer, 0, nullptr, origin, 0, 0);
        _context->PSSetConstantBuffers(1, 1, &_backdropConstantBuffer);
    }
    return copy->GetTextureView();
}

MorvexRenderTarget_D3D11* MorvexRenderer_D3D11::BackdropSurface(std::uint32_t width, std::uint32_t height)
{
    if (_modelRenderTargets.Count() < 2)
        return nullptr;
    MorvexRenderTarget_D3D11& copy = _modelRenderTargets[1];
    const std::uint32_t current = copy.IsValid() ? copy.GetBufferWidth() : 0;
    const std::uint32_t currentHeight = copy.IsValid() ? copy.GetBufferHeight() : 0;
    // A blend reads the surface it draws into: the model's own or an offscreen's, which may
    // reach past the model's. The largest of them bounds the backdrop.
    std::uint32_t limitWidth = _surfaceWidth;
    std::uint32_t limitHeight = _surfaceHeight;
    for (const SurfaceSize& size : _offscreenSizes) {
        limitWidth = std::max(limitWidth, size.width);
        limitHeight = std::max(limitHeight, size.height);
    }
    const std::uint32_t wantedWidth = grownSize(current, width, limitWidth);
    const std::uint32_t wantedHeight = grownSize(currentHeight, height, limitHeight);
    if (wantedWidth > 0 && wantedHeight > 0 && (!copy.IsValid() || wantedWidth != current || wantedHeight != currentHeight))
        copy.CreateRenderTarget(_device, wantedWidth, wantedHeight);
    return copy.IsValid() ? &copy : nullptr;
}

void MorvexRenderer_D3D11::BindShaderSet(int set, bool untinted)
{
    const MorvexShader_D3D11& shader = _deviceInfo->_shader;
    ID3D11VertexShader* vertex = shader.GetVertexShader(set);
    ID3D11PixelShader* pixel = untinted ? shader.GetUntintedPixelShader(set) : nullptr;
    if (!pixel)
        pixel = shader.GetPixelShader(set);
    // Within a frame nothing but this renderer binds shaders, so what it bound last is bound.
    if (!_shadersKnown || vertex != _boundVertexShader)
        _context->VSSetShader(vertex, nullptr, 0);
    if (!_shadersKnown || pixel != _boundPixelShader)
        _context->PSSetShader(pixel, nullptr, 0);
    _boundVertexShader = vertex;
    _boundPixelShader = pixel;
    _shadersKnown = true;
}

void MorvexRenderer_D3D11::BindQuadAndDraw(ID3D11Buffer* vertexBuffer)
{
    _context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    const UINT stride = kVertexStride;
    const UINT offset = 0;
    _context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    _context->IASetIndexBuffer(_copyIndexBuffer, DXGI_FORMAT_R16_UINT, 0);
    _context->DrawIndexed(6, 0, 0);
}

void MorvexRenderer_D3D11::WriteConstants(std::int32_t slot, const MorvexMatrix44* project,
                                          const MorvexMatrix44* clip, const MorvexTextureColor& base,
                                          const MorvexTextureColor* multiply, const MorvexTextureColor* screen,
                                          const MorvexTextureColor* channel)
{
    if (slot < 0 || slot >= _slotCount)
        return;
    ShaderConstants constants;
    std::memset(&constants, 0, sizeof constants);
    if (project)
        writeTransposed(constants.projectMatrix, *project);
    if (clip)
        writeTransposed(constants.clipMatrix, *clip);
    writeColor(constants.baseColor, base);
    if (multiply)
        writeColor(constants.multiplyColor, *multiply);
    if (screen)
        writeColor(constants.screenColor, *screen);
    if (channel)
        writeColor(constants.channelFlag, *channel);
    std::memcpy(&_frameConstants[slot * kSlotFloats], &constants, sizeof constants);
}

void MorvexRenderer_D3D11::BindConstantSlot(std::int32_t slot)
{
    if (slot < 0 || slot >= _slotCount || (_constantBufferKnown && slot == _boundSlot))
        return;
    ID3D11Buffer* buffer = GetConstantBuffer(_bufferSetIndex);
    if (_context1 && buffer) {
        const UINT first = static_cast<UINT>(slot) * (kSlotFloats / 4);
        const UINT count = kSlotFloats / 4;
        _context1->VSSetConstantBuffers1(0, 1, &buffer, &first, &count);
        _context1->PSSetConstantBuffers1(0, 1, &buffer, &first, &count);
    } else {
        if (_drawConstantBuffer)
            _context->UpdateSubresource(_drawConstantBuffer, 0, nullptr, &_frameConstants[slot * kSlotFloats], 0, 0);
        _context->VSSetConstantBuffers(0, 1, &_drawConstantBuffer);
        _context->PSSetConstantBuffers(0, 1, &_drawConstantBuffer);
    }
    _boundSlot = slot;
    _constantBufferKnown = true;
}

} // namespace Vexalo::Morvex::Framework::Rendering
