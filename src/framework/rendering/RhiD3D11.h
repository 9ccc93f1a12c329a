#pragma once
// Direct3D 11 drawing with a QRhi. The QRhi runs on OpenGL; our Direct3D 11 layer draws on
// the QRhi's GL context, so the device and immediate context here stand for the QRhi's own
// Direct3D 11 native handles, and the QRhi's textures are seen as Direct3D textures of that
// device. Everything here is used on the thread that draws with the QRhi.

#include <functional>

#include "d3d11/D3D11.h"

class QRhi;
class QRhiCommandBuffer;
class QRhiResourceUpdateBatch;
class QRhiSwapChain;
class QRhiTexture;

namespace Vexalo::Orvena::Framework::Rendering {

struct RhiD3D11NativeHandles
{
    ID3D11Device* dev = nullptr;
    ID3D11DeviceContext* context = nullptr;
};

// The QRhi's device and immediate context, made on first use (with the QRhi's context made
// current) and released when the QRhi is destroyed. Null for a null QRhi, a QRhi of another
// graphics interface, or when no device can be made on its context.
const RhiD3D11NativeHandles* rhiD3D11NativeHandles(QRhi* rhi);

// The number of QRhis that have a device now.
int rhiD3D11DeviceCount();

// An RGBA8 texture of the QRhi as a Direct3D texture of its device, with one reference for
// the caller to release before the QRhi texture goes; null when the texture has no native
// object yet, has another format, or the QRhi has no device.
ID3D11Texture2D* rhiD3D11Texture(QRhi* rhi, QRhiTexture* texture);

// Records the updates on the swap chain's current frame, or, without a swap chain, in an
// offscreen frame of their own that has run when this returns. On a command buffer that is
// inside a native scope they run at once, before the native drawing that follows. False (and
// the updates dropped) when no command buffer can be had.
bool submitResourceUpdates(QRhi* rhi, QRhiSwapChain* swapChain, QRhiResourceUpdateBatch* updates);

// Runs the job (which releases GPU objects made with the QRhi) on the thread that draws with
// the QRhi, with its context current: at once when that is this thread, else at the start of
// the QRhi's next native scope or at its destruction, whichever comes first. Renderers
// destroyed on the GUI thread hand their objects over this way.
void runOnDrawingThread(QRhi* rhi, std::function<void()> job);

// Brackets native drawing among the QRhi's own commands on a command buffer: what the QRhi
// recorded so far runs first, and afterwards the QRhi finds the GL state it relies on. With
// no command buffer (no frame being recorded) it makes the QRhi's context current and hands
// the GL state back the same way. Scopes nest; only the outermost acts.
class RhiNativeScope
{
public:
    RhiNativeScope(QRhi* rhi, QRhiCommandBuffer* commandBuffer);
    ~RhiNativeScope();
    RhiNativeScope(const RhiNativeScope&) = delete;
    RhiNativeScope& operator=(const RhiNativeScope&) = delete;

private:
    QRhi* m_rhi = nullptr;
    QRhiCommandBuffer* m_commandBuffer = nullptr;
    bool m_outermost = false;
};

// What a frame's native drawing recorded, to be carried out later on the drawing thread (while
// the GUI thread goes on). It holds what the drawing named and wrote, so the objects that drew
// may change or go before it is drawn. Move-only.
class RecordedFrame
{
public:
    RecordedFrame() = default;
    RecordedFrame(RecordedFrame&& other) noexcept;
    RecordedFrame& operator=(RecordedFrame&& other) noexcept;
    RecordedFrame(const RecordedFrame&) = delete;
    RecordedFrame& operator=(const RecordedFrame&) = delete;
    ~RecordedFrame();

    bool isEmpty() const { return !m_list; }
    // Carries the frame out on the QRhi's device in a native scope of the command buffer (outside
    // a render pass), once: the frame is empty afterwards.
    void draw(QRhi* rhi, QRhiCommandBuffer* commandBuffer);
    void reset();

private:
    friend class RhiRecordingScope;
    explicit RecordedFrame(ID3D11CommandList* list)
        : m_list(list)
    {}
    ID3D11CommandList* m_list = nullptr;
};

// While it lives, the native drawing on this thread with the QRhi's device is recorded instead
// of drawn: the device's context (rhiD3D11NativeHandles) is its deferred context. Resources are
// still made at once. Scopes do not nest.
class RhiRecordingScope
{
public:
    explicit RhiRecordingScope(QRhi* rhi);
    ~RhiRecordingScope();
    RhiRecordingScope(const RhiRecordingScope&) = delete;
    RhiRecordingScope& operator=(const RhiRecordingScope&) = delete;

    // False when the QRhi has no device or none that can record: drawing then goes on directly.
    bool isRecording() const { return m_rhi != nullptr; }
    // What was drawn since the scope began; recording goes on into a new frame.
    RecordedFrame finish();

private:
    QRhi* m_rhi = nullptr;
};

} // namespace Vexalo::Orvena::Framework::Rendering
