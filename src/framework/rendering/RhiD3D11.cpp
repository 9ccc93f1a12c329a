#include "framework/rendering/RhiD3D11.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

#ifndef GL_DEPTH_CLAMP
#define GL_DEPTH_CLAMP 0x864F
#endif

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

using Vexalo::Morvex::Framework::MorvexFramework;
using Vexalo::Morvex::Framework::Rendering::MorvexRenderer_D3D11;

struct Device
{
    // While a frame is recorded, handles.context is the deferred context.
    RhiD3D11NativeHandles handles;
    ID3D11DeviceContext* immediate = nullptr;
    ID3D11DeviceContext* deferred = nullptr;
    std::vector<std::function<void()>> pendingJobs;
};

struct Registry
{
    std::mutex mutex;
    std::unordered_map<QRhi*, std::unique_ptr<Device>> devices;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Runs where the QRhi is destroyed, after the renderers' own cleanup callbacks (registered
// earlier) have dropped what they made on the device.
std::vector<std::function<void()>> takePendingJobs(QRhi* rhi)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.devices.find(rhi);
    if (it == r.devices.end())
        return {};
    return std::exchange(it->second->pendingJobs, {});
}

void runPendingJobs(QRhi* rhi)
{
    // A job may hand over more work; run until none is left.
    for (auto jobs = takePendingJobs(rhi); !jobs.empty(); jobs = takePendingJobs(rhi)) {
        for (auto& job : jobs)
            job();
    }
}

bool contextIsCurrent(QRhi* rhi)
{
    const auto* native = static_cast<const QRhiGles2NativeHandles*>(rhi->nativeHandles());
    return native && native->context && QOpenGLContext::currentContext() == native->context;
}

void releaseDevice(QRhi* rhi)
{
    rhi->makeThreadLocalNativeContextCurrent();
    runPendingJobs(rhi);
    std::unique_ptr<Device> device;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.devices.find(rhi);
        if (it == r.devices.end())
            return;
        device = std::move(it->second);
        r.devices.erase(it);
    }
    for (auto& job : device->pendingJobs)
        job();
    // The SDK keeps shaders and states per device; a later device may get the same address.
    if (MorvexFramework::HasStartedUp())
        MorvexRenderer_D3D11::ReleaseDeviceInfo(device->handles.dev);
    if (device->deferred)
        device->deferred->Release();
    device->immediate->Release();
    device->handles.dev->Release();
}

struct ActiveScope
{
    QRhiCommandBuffer* commandBuffer = nullptr;
    int depth = 0;
};
thread_local ActiveScope t_scope;

// Clears the layer has put off must reach the QRhi's textures before it reads them itself.
void applyPendingClears(QRhi* rhi)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto it = r.devices.find(rhi); it != r.devices.end())
        D3D11ApplyPendingClears(it->second->immediate);
}

Device* deviceOf(QRhi* rhi)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.devices.find(rhi);
    return it != r.devices.end() ? it->second.get() : nullptr;
}

// The GL state our layer leaves behind that the QRhi does not set again itself: sampler
// objects override the texture parameters the QRhi samples with, and the QRhi uploads rows
// assuming the default pixel-store alignment.
void handBackGLState()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    QOpenGLExtraFunctions* f = context->extraFunctions();
    GLint units = 0;
    f->glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    for (GLint unit = 0; unit < std::min(units, 32); ++unit)
        f->glBindSampler(static_cast<GLuint>(unit), 0);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindVertexArray(0);
    f->glUseProgram(0);
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    f->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (!context->isOpenGLES())
        f->glDisable(GL_DEPTH_CLAMP);
}

} // namespace

const RhiD3D11NativeHandles* rhiD3D11NativeHandles(QRhi* rhi)
{
    if (!rhi || rhi->backend() != QRhi::OpenGLES2)
        return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto it = r.devices.find(rhi); it != r.devices.end())
        return &it->second->handles;
    if (!rhi->makeThreadLocalNativeContextCurrent())
        return nullptr;
    auto device = std::make_unique<Device>();
    if (FAILED(D3D11CreateDeviceOnCurrentGLContext(&device->handles.dev, &device->handles.context)))
        return nullptr;
    device->immediate = device->handles.context;
    const RhiD3D11NativeHandles* made = &device->handles;
    r.devices.emplace(rhi, std::move(device));
    rhi->addCleanupCallback(releaseDevice);
    return made;
}

int rhiD3D11DeviceCount()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return static_cast<int>(r.devices.size());
}

ID3D11Texture2D* rhiD3D11Texture(QRhi* rhi, QRhiTexture* texture)
{
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(rhi);
    if (!handles || !texture || texture->format() != QRhiTexture::RGBA8)
        return nullptr;
    const quint64 name = texture->nativeTexture().object;
    const QSize size = texture->pixelSize();
    if (name == 0 || name > 0xffffffffu || size.isEmpty())
        return nullptr;
    const QRhiTexture::Flags flags = texture->flags();
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = static_cast<UINT>(size.width());
    desc.Height = static_cast<UINT>(size.height());
    desc.MipLevels = flags.testFlag(QRhiTexture::MipMapped) ? 0 : 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (flags.testFlag(QRhiTexture::RenderTarget))
        desc.BindFlags |= D3D11_BIND_RENDER_TARGET;
    ID3D11Texture2D* adopted = nullptr;
    if (FAILED(D3D11CreateTexture2DOnGLTexture(handles->dev, static_cast<UINT>(name), &desc, &adopted)))
        return nullptr;
    return adopted;
}

void runOnDrawingThread(QRhi* rhi, std::function<void()> job)
{
    if (!job)
        return;
    if (rhi && !contextIsCurrent(rhi)) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (const auto it = r.devices.find(rhi); it != r.devices.end()) {
            it->second->pendingJobs.push_back(std::move(job));
            return;
        }
    }
    job();
}

bool submitResourceUpdates(QRhi* rhi, QRhiSwapChain* swapChain, QRhiResourceUpdateBatch* updates)
{
    if (!rhi || !updates)
        return false;
    if (swapChain) {
        QRhiCommandBuffer* commandBuffer = swapChain->currentFrameCommandBuffer();
        if (!commandBuffer) {
            updates->release();
            return false;
        }
        if (commandBuffer == t_scope.commandBuffer) {
            // Leave native drawing for a moment so the QRhi runs the updates now.
            applyPendingClears(rhi);
            handBackGLState();
            commandBuffer->endExternal();
            commandBuffer->resourceUpdate(updates);
            commandBuffer->beginExternal();
        } else {
            commandBuffer->resourceUpdate(updates);
        }
        return true;
    }
    QRhiCommandBuffer* commandBuffer = nullptr;
    if (rhi->beginOffscreenFrame(&commandBuffer) != QRhi::FrameOpSuccess || !commandBuffer) {
        updates->release();
        return false;
    }
    commandBuffer->resourceUpdate(updates);
    rhi->endOffscreenFrame();
    return true;
}

RhiNativeScope::RhiNativeScope(QRhi* rhi, QRhiCommandBuffer* commandBuffer)
    : m_rhi(rhi), m_commandBuffer(commandBuffer)
{
    if (t_scope.depth++ > 0)
        return;
    m_outermost = true;
    t_scope.commandBuffer = commandBuffer;
    if (commandBuffer)
        commandBuffer->beginExternal();
    else if (rhi)
        rhi->makeThreadLocalNativeContextCurrent();
    if (rhi)
        runPendingJobs(rhi);
}

RhiNativeScope::~RhiNativeScope()
{
    --t_scope.depth;
    if (!m_outermost)
        return;
    t_scope.commandBuffer = nullptr;
    if (m_rhi) {
        applyPendingClears(m_rhi);
        handBackGLState();
    }
    if (m_commandBuffer)
        m_commandBuffer->endExternal();
}

RecordedFrame::RecordedFrame(RecordedFrame&& other) noexcept
    : m_list(std::exchange(other.m_list, nullptr))
{}

RecordedFrame& RecordedFrame::operator=(RecordedFrame&& other) noexcept
{
    if (this != &other) {
        reset();
        m_list = std::exchange(other.m_list, nullptr);
    }
    return *this;
}

RecordedFrame::~RecordedFrame()
{
    reset();
}

void RecordedFrame::reset()
{
    if (ID3D11CommandList* list = std::exchange(m_list, nullptr))
        list->Release();
}

void RecordedFrame::draw(QRhi* rhi, QRhiCommandBuffer* commandBuffer)
{
    ID3D11CommandList* list = std::exchange(m_list, nullptr);
    if (!list)
        return;
    Device* device = rhi ? deviceOf(rhi) : nullptr;
    if (device) {
        RhiNativeScope native(rhi, commandBuffer);
        device->immediate->ExecuteCommandList(list, FALSE);
    }
    // Dropped at once, so the device records the next frame into the same storage.
    list->Release();
}

RhiRecordingScope::RhiRecordingScope(QRhi* rhi)
{
    if (!rhi || !rhiD3D11NativeHandles(rhi))
        return;
    Device* device = deviceOf(rhi);
    if (!device || device->handles.context != device->immediate)
        return;
    if (!device->deferred && FAILED(device->handles.dev->CreateDeferredContext(0, &device->deferred)))
        return;
    device->handles.context = device->deferred;
    m_rhi = rhi;
}

RhiRecordingScope::~RhiRecordingScope()
{
    if (!m_rhi)
        return;
    // What was recorded and not taken is dropped.
    finish();
    if (Device* device = deviceOf(m_rhi))
        device->handles.context = device->immediate;
}

RecordedFrame RhiRecordingScope::finish()
{
    Device* device = m_rhi ? deviceOf(m_rhi) : nullptr;
    ID3D11CommandList* list = nullptr;
    if (!device || !device->deferred || FAILED(device->deferred->FinishCommandList(FALSE, &list)))
        return {};
    return RecordedFrame(list);
}

} // namespace Vexalo::Orvena::Framework::Rendering
