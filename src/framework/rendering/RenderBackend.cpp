#include "framework/rendering/RenderBackend.h"

#include <atomic>

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

std::atomic<RenderBackend> g_backend{RenderBackend::D3D11};

} // namespace

RenderBackend renderBackend()
{
    return g_backend.load();
}

void setRenderBackend(RenderBackend backend)
{
    g_backend.store(backend);
}

} // namespace Vexalo::Orvena::Framework::Rendering
