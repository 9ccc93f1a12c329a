#pragma once
#include <cstdint>
#include <unordered_set>

#include "d3d11/D3D11.h"
#include "sdk/framework/Type/mvxMap.h"
#include "sdk/framework/Type/mvxVector.h"
#include "sdk/rendering/MorvexBlendMode.h"
#include "sdk/rendering/MorvexClippingManager_D3D11.h"
#include "sdk/rendering/MorvexDeviceInfo_D3D11.h"
#include "sdk/rendering/MorvexOffscreenRenderTarget_D3D11.h"
#include "sdk/rendering/MorvexRenderTarget_D3D11.h"
#include "sdk/rendering/MorvexRenderer.h"

namespace Vexalo::Morvex::Framework::Rendering {

// The Direct3D 11 model renderer: per-drawable buffers in rotating buffer sets, the
// clipping masks, the offscreen groups, the blend modes with the model's own colour
// surfaces, and the final composite onto the caller's target. Device-wide records (shader
// sets, render state, surface pool) are shared by every renderer on the device.
class MorvexRenderer_D3D11 : public MorvexRenderer
{
public:
    using IMorvexOffscreenRenderTarget_D3D11 =
        IMorvexOffscreenRenderTarget<ID3D11Device, MorvexRenderTarget_D3D11, MorvexOffscreenManager_D3D11>;

    // Shared settings: the number of buffer sets and the device to use.
    static void SetContextNumAndDevice(std::int32_t count, ID3D11Device* device);
    static std::int32_t GetContextNum() { return ContextNum; }
    static ID3D11Device* GetCurrentDevice() { return Device; }
    // The device's record, made on first use. It stays where it is until it is released.
    static MorvexDeviceInfo_D3D11* GetDeviceInfo(ID3D11Device* device);
    static void ReleaseAllDeviceInfo();
    static void ReleaseDeviceInfo(ID3D11Device* device);
    static int GetDeviceInfoCount();

    MorvexRenderer_D3D11(std::int32_t width, std::int32_t height);
    ~MorvexRenderer_D3D11() override;

    void Initialize(MorvexModel* model, std::int32_t maskBufferCount) override;
    void Initialize(MorvexModel* model) override;
    void RenderModel() override;
    void SaveRenderState() override;
    void RestoreRenderState() override;
    void BeginModelRenderTarget() override;
    void EndModelRenderTarget() override;

    bool UpdateDevice();
    void SetDeviceContext(ID3D11DeviceContext* context);
    void ClearDeviceContext();
    // The view stays the caller's and must stay valid while the renderer draws.
    void SetTextureView(std::int32_t textureIndex, ID3D11ShaderResourceView* view);

    // The frame cut in three, so the caller can draw between ranges of the model's objects.
    // What the caller draws between ranges lands in the surface the model draws into, as if
    // it were the target (same viewport, same pixels), and is composited with the model; a
    // caller that draws nothing between them says so, and the surfaces then only cover the
    // model, as in a whole frame.
    void BeginDrawModel(bool othersDrawBetweenRanges = true);
    void DrawObjectRange(std::int32_t first, std::int32_t end, const std::unordered_set<int>& hidden);
    void EndDrawModel();

    bool IsDrawingMask() const { return _maskContext != nullptr; }

    void GetMaskTextureSize(float* width, float* height) const;
    void GetOffscreenMaskTextureSize(float* width, float* height) const;
    std::int32_t GetMaskTextureCount() const;
    std::int32_t GetOffscreenMaskTextureCount() const;
    MorvexRenderTarget_D3D11* GetMaskRenderTarget(std::int32_t bufferSet, std::int32_t index);
    MorvexRenderTarget_D3D11* GetOffscreenMaskRenderTarget(std::int32_t bufferSet, std::int32_t index);
    void SetMaskTextureSize(float width, float height);
    void SetOffscreenMaskTextureSize(float width, float height);

    // Read access for tools and tests.
    ID3D11Device* GetDevice() const { return _device; }
    MorvexDeviceInfo_D3D11* GetCurrentDeviceInfo() const { return _deviceInfo; }
    std::int32_t GetBufferSetIndex() const { return _bufferSetIndex; }
    std::uint32_t GetBufferSetCount() const { return _bufferSetCount; }
    MorvexClippingManager_D3D11* GetDrawableMaskManager() const { return _drawableMaskManager; }
    MorvexClippingManager_D3D11* GetOffscreenMaskManager() const { return _offscreenMaskManager; }
    const mvxVector<MorvexRenderTarget_D3D11>& GetModelRenderTargets() const { return _modelRenderTargets; }
    const mvxVector<MorvexOffscreenRenderTarget_D3D11>& GetOffscreenTargets() const { return _offscreenTargets; }
    // The target pixels the model's own surfaces and its offscreens stand for this frame:
    // what its visible drawables can cover. Those surfaces are only as large as this.
    const D3D11_BOX& GetSurfaceBounds() const { return _surfaceBounds; }
    // A buffer set's vertices of every drawable, written once a frame; the indices of every
    // drawable, written once; a buffer set's constants of every draw, written once a frame.
    ID3D11Buffer* GetVertexBuffer(std::int32_t bufferSet) const;
    ID3D11Buffer* GetIndexBuffer() const { return _indexBuffer; }
    ID3D11Buffer* GetConstantBuffer(std::int32_t bufferSet) const;

private:
    friend class MorvexClippingManager_D3D11;

    void SetMaskContext(MorvexClippingContext_D3D11* context) { _maskContext = context; }

    void ReleaseBuilt();
    void ReleaseDrawableBuffers();
    void ReleaseSharedBuffers();
    bool CreateDrawableBuffers(std::uint32_t bufferSetCount);
    void CreateSharedBuffers();
    // Numbers the draws' constant slots (the mask sets are made again when their textures
    // change size) and sizes the frame's constant buffers to them.
    void EnsureConstantSlots();
    void CreateMaskTargets(MorvexClippingManager_D3D11*& manager, mvxVector<mvxVector<MorvexRenderTarget_D3D11>>& targets,
                           std::int32_t count, std::int32_t kind);
    void LinkOffscreenParents(const MorvexModel& model);
    MorvexClippingManager_D3D11* MakeMaskManager(MorvexModel& model, std::int32_t count, std::int32_t kind, float width,
                                                 float height);

    void ResetDrawState();
    // The frame's masks: laid out with their matrices, the frame's vertices and constants
    // written, then the masks drawn (in high-precision mode each before what it clips).
    void PrepareFrame();
    void LayOutMasks(MorvexClippingManager_D3D11* manager, mvxVector<mvxVector<MorvexRenderTarget_D3D11>>& targets,
                     std::int32_t kind, const MorvexMatrix44& matrix);
    // Writes every drawable's vertices and every draw's constants into this buffer set's
    // buffers, one write each.
    void WriteFrameBuffers();
    // Binds the constants of a draw (its slot in the frame's constant buffer) to both stages.
    void BindConstantSlot(std::int32_t slot);
    std::int32_t MaskSlot(const MorvexClippingContext_D3D11* clip) const;
    void ApplyFrameFilter();
    void RemoveFrameFilter();
    void BuildSortedObjects();
    void DrawAllObjects();
    void DrawObject(std::int32_t index, DrawableObjectType type);
    void DrawDrawable(std::int32_t index);
    void DrawMesh(std::int32_t index);
    void DrawMaskMesh(std::int32_t index, std::int32_t indexCount);
    void DrawHighPrecisionMasks(MorvexClippingContext_D3D11* clip, MorvexRenderTarget_D3D11* surface);
    void ForgetDrawnMasks();
    // The caller may bind shaders and constant buffers between frames and ranges.
    void ForgetBoundShaders();
    void BeginOffscreen(std::int32_t index);
    void FinishOffscreen(MorvexOffscreenRenderTarget_D3D11* target);
    void CloseCurrentOffscreen();
    void FinishAllOffscreens();
    bool PartLiesUnder(std::int32_t part, std::int32_t ancestor) const;
    // Whether this pass walks past the offscreen (and all it holds) without drawing it.
    bool PassedOver(const IMorvexOffscreenRenderTarget_D3D11* offscreen) const;
    // Whether the split frame draws the offscreen once and composites it in two shares.
    bool IsSplitOffscreen(const IMorvexOffscreenRenderTarget_D3D11* offscreen) const;

    // The split frame: only the boxes of the target that blends other than "over" onto the
    // model's own pixels can reach (`_surfaceBoxes`, inside `_surfaceRegion`) go through the
    // model's surface; the rest is drawn straight into the target by a second pass over the
    // same objects, outside them. Decides whether this frame splits and where its boxes lie.
    void PlanSplitSurface();
    // Adds a box of target pixels to the split frame's boxes, merged with those it meets (so
    // that they stay apart from each other) and, when there are too many, with the one it
    // adds the least area to.
    void AddSurfaceBox(D3D11_BOX box);
    bool MeetsSurfaceBox(const D3D11_BOX& box) const;
    bool InsideASurfaceBox(const D3D11_BOX& box) const;
    // The pieces (target pixels) of `box` that lie inside the boxes, or outside all of them,
    // into `_drawPieces`. False when the box meets none of them.
    bool PiecesInsideBoxes(const D3D11_BOX& box);
    bool PiecesOutsideBoxes(const D3D11_BOX& box);
    // The second pass: the objects of the first, drawn into the target outside the boxes.
    void DrawDirectPass();
    // Draws the bound mesh once per piece, each under its scissor rectangle.
    void DrawIndexedInPieces(UINT indexCount, UINT firstIndex, INT baseVertex);

    // Binds the blend state of a blend mode; true when its shader needs the backdrop.
    bool BindBlendState(const MorvexBlendMode& blendMode);
    // Copies the box (target pixels) of the current surface as the backdrop.
    ID3D11ShaderResourceView* CopyBackdrop(const D3D11_BOX& box);
    // Copies the box (pixels of the surface, which stands for the region) to the top left of
    // the backdrop surface and tells the blend programs where it came from; the view of the
    // backdrop, null when there is none.
    ID3D11ShaderResourceView* CopyToBackdrop(const MorvexRenderTarget_D3D11& source, const D3D11_BOX& box);
    // The backdrop surface, made the first time a blend needs it (most models never do) and
    // grown to hold the largest box a blend has read.
    MorvexRenderTarget_D3D11* BackdropSurface(std::uint32_t width, std::uint32_t height);
    // The target pixels the visible drawables can cover, and the size the surfaces that
    // stand for them must have.
    void ComputeSurfaceBounds();
    // The target pixels an offscreen's group can cover (inside the model's), and the size
    // its surface must have.
    const D3D11_BOX& ComputeOffscreenRegion(std::int32_t index);
    // The viewport of the whole target, shifted by the top left of the region the bound
    // surface stands for (none: the caller's target), so that every pixel lands where it
    // would on the target.
    void SetDrawViewport(const D3D11_BOX* region);
    void SetCurrentViewport();
    bool DrawingIntoOwnSurface();
    // The region the surface drawn into now stands for.
    const D3D11_BOX& CurrentRegion() const;
    // A box of target pixels as pixels of a surface that stands for the region, inside it.
    D3D11_BOX SurfaceBox(const D3D11_BOX& box, const D3D11_BOX& region, const MorvexRenderTarget_D3D11& surface) const;
    // The target pixels a drawable can cover: its vertices through the model matrix, rounded
    // out with pixels to spare and kept inside the target. False when they cannot be bounded.
    bool DrawableTargetBounds(std::int32_t index, D3D11_BOX& box) const;
    // Widens the box of what the current surface (an offscreen or the model's own) holds.
    void AddDrawnBounds(const D3D11_BOX& box);
    // A quad over the box (target pixels) that reads the same pixels of one of the
    // renderer's own surfaces: the composites cost what was drawn.
    void DrawBoxQuad(ID3D11Buffer* vertexBuffer, const D3D11_BOX& box, bool vUpwards,
                     const MorvexRenderTarget_D3D11& source, const D3D11_BOX& region);
    // The shaders of a set; with `untinted`, the set's untinted pixel shader where it has one.
    void BindShaderSet(int set, bool untinted = false);
    void BindQuadAndDraw(ID3D11Buffer* vertexBuffer);
    // The constants of one draw, into its slot of the frame's staging copy.
    void WriteConstants(std::int32_t slot, const MorvexMatrix44* project, const MorvexMatrix44* clip,
                        const MorvexTextureColor& base, const MorvexTextureColor* multiply,
                        const MorvexTextureColor* screen, const MorvexTextureColor* channel);
    MorvexRenderTarget_D3D11* CurrentDrawSurface();
    MorvexRenderState_D3D11* RenderState() const { return _deviceInfo ? _deviceInfo->_renderState : nullptr; }
    std::int32_t ObjectCount() const;

    // Set by the thread that makes a renderer, just before it initializes it: each window makes
    // its renderers on a render thread of its own, so each thread keeps its own.
    static thread_local std::int32_t ContextNum;
    static thread_local ID3D11Device* Device;

    ID3D11Device* _device = nullptr;
    MorvexDeviceInfo_D3D11* _deviceInfo = nullptr;
    ID3D11DeviceContext* _context = nullptr;
    // The context's range binding of constant buffers; without it each draw's constants are
    // written into `_drawConstantBuffer` before the draw.
    ID3D11DeviceContext1* _context1 = nullptr;
    // Per buffer set: every drawable's vertices, and every draw's constants in slots of 256
    // bytes: the drawables', then the mask sets' (drawable sets, then offscreen sets), the
    // offscreens' composites, and the model's composite.
    mvxVector<ID3D11Buffer*> _frameVertexBuffers;
    mvxVector<ID3D11Buffer*> _frameConstantBuffers;
    ID3D11Buffer* _indexBuffer = nullptr;
    mvxVector<std::uint32_t> _vertexStarts;
    mvxVector<std::uint32_t> _indexStarts;
    std::uint32_t _vertexTotal = 0;
    mvxVector<float> _frameConstants;
    std::int32_t _slotCount = 0;
    std::int32_t _offscreenSlotBase = 0;
    std::int32_t _compositeSlot = 0;
    std::int32_t _boundSlot = -1;
    ID3D11Buffer* _drawConstantBuffer = nullptr;
    ID3D11Buffer* _offscreenVertexBuffer = nullptr;
    ID3D11Buffer* _copyVertexBuffer = nullptr;
    ID3D11Buffer* _copyIndexBuffer = nullptr;
    ID3D11Buffer* _backdropConstantBuffer = nullptr;
    std::uint32_t _drawableCount = 0;
    std::uint32_t _bufferSetCount = 0;
    std::int32_t _bufferSetIndex = 0;
    mvxVector<std::int32_t> _sortedObjectIndices;
    mvxVector<DrawableObjectType> _sortedObjectTypes;
    mvxMap<std::int32_t, ID3D11ShaderResourceView*> _textureViews;
    mvxVector<MorvexRenderTarget_D3D11> _modelRenderTargets;
    mvxVector<mvxVector<MorvexRenderTarget_D3D11>> _maskRenderTargets;
    mvxVector<mvxVector<MorvexRenderTarget_D3D11>> _offscreenMaskRenderTargets;
    MorvexClippingManager_D3D11* _drawableMaskManager = nullptr;
    MorvexClippingManager_D3D11* _offscreenMaskManager = nullptr;
    MorvexClippingContext_D3D11* _maskContext = nullptr;
    MorvexClippingContext_D3D11* _drawableClipContext = nullptr;
    MorvexClippingContext_D3D11* _offscreenClipContext = nullptr;
    mvxVector<MorvexOffscreenRenderTarget_D3D11> _offscreenTargets;
    IMorvexOffscreenRenderTarget_D3D11* _currentOffscreen = nullptr;
    // In high-precision mode: the mask sets whose masks the drawable and the offscreen mask
    // surfaces hold now, so the next object with the same set does not draw them again.
    MorvexClippingContext_D3D11* _drawnDrawableMasks = nullptr;
    MorvexClippingContext_D3D11* _drawnOffscreenMasks = nullptr;
    // The shaders and the constants (slot 0 of both stages) this renderer bound last.
    ID3D11VertexShader* _boundVertexShader = nullptr;
    ID3D11PixelShader* _boundPixelShader = nullptr;
    bool _shadersKnown = false;
    bool _constantBufferKnown = false;
    // What the model's own surfaces stand for this frame (their top left is its top left),
    // and the size they are made at: it only grows, with room to spare, so a model that
    // moves does not make new surfaces every frame.
    D3D11_BOX _surfaceBounds{};
    std::uint32_t _surfaceWidth = 0;
    std::uint32_t _surfaceHeight = 0;
    // This frame's surfaces span the whole target: the caller draws into them between ranges.
    bool _wholeTargetSurfaces = false;
    bool _rangeDrawn = false;
    // Target pixels drawn this frame into the model's colour surface and into each offscreen.
    D3D11_BOX _modelBounds{};
    mvxVector<D3D11_BOX> _offscreenBounds;
    // Per offscreen: the target pixels its surface stands for this frame, and the size it
    // asks of the pool (grown like the model's own).
    struct SurfaceSize
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    mvxVector<D3D11_BOX> _offscreenRegions;
    // This frame's target box of each drawable, known once the surface bounds are.
    mvxVector<D3D11_BOX> _drawableBoxes;
    bool _drawableBoxesKnown = false;
    mvxVector<SurfaceSize> _offscreenSizes;
    // The split frame. `_surfaceBoxes` are the parts of the target that go through the
    // model's surface, apart from each other; `_surfaceRegion` is what the surface stands
    // for: all the boxes in a split frame, else the surface bounds. In the first pass the
    // top-level objects that miss the boxes are left out; in the direct pass the ones
    // inside one are, and those that reach over their edges are drawn in pieces.
    static constexpr int kMaxSurfaceBoxes = 4;
    D3D11_BOX _surfaceBoxes[kMaxSurfaceBoxes]{};
    std::int32_t _surfaceBoxCount = 0;
    bool _splitSurface = false;
    bool _directPass = false;
    bool _modelSurfaceBound = false;
    D3D11_BOX _surfaceRegion{};
    bool _offscreenRegionsKnown = false;
    // Per offscreen: its region lies inside a box (drawn in the first pass), it reaches over
    // a box's edge (drawn in the first pass, composited inside the boxes there and outside
    // them by the direct pass, its surface kept in between), and whether the pass now
    // running walks past it.
    mvxVector<std::uint8_t> _offscreenInSurface;
    mvxVector<std::uint8_t> _offscreenSplit;
    mvxVector<std::uint8_t> _offscreenPassedOver;
    // Per drawable: it lies in an offscreen's part, so a blend reads that offscreen's surface,
    // never the model's.
    mvxVector<std::uint8_t> _drawableInOffscreen;
    // The objects the first pass was given, in order: a drawable's index, or -1 - index
    // for an offscreen. Sized with the model, so a frame does not allocate.
    mvxVector<std::int32_t> _passObjects;
    // The current top-level drawable is drawn only inside these pieces (target pixels): its
    // share of the boxes in the first pass, what lies outside them in the direct pass. A box
    // cut by the edges of the boxes it meets falls into at most this many pieces.
    static constexpr int kMaxDrawPieces = (2 * kMaxSurfaceBoxes + 1) * (kMaxSurfaceBoxes + 1);
    D3D11_BOX _drawPieces[kMaxDrawPieces]{};
    std::int32_t _drawPieceCount = 0;
    bool _drawInPieces = false;
    // The caller's scissor rectangles, given back at the end of a split frame.
    D3D11_RECT _callerScissors[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE]{};
    UINT _callerScissorCount = 0;
    bool _callerScissorsSaved = false;
    // One list per drawable mask set, swapped in while the frame filter shows only what is
    // visible this frame; kept from frame to frame so the filter allocates nothing.
    mvxVector<mvxVector<std::int32_t>*> _filterLists;
};

} // namespace Vexalo::Morvex::Framework::Rendering
