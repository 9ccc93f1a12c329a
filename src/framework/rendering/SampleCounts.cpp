#include "framework/rendering/SampleCounts.h"

#include <algorithm>
#include <memory>

#include <QList>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

// The counts the OpenGL device of the windows offers (they all draw through it), or none.
QList<int> offeredSampleCounts()
{
    QRhiGles2InitParams params;
    params.format = QSurfaceFormat::defaultFormat();
    // A platform without OpenGL (the offscreen one, a display whose driver cannot make a
    // context) offers no count; asked through the QRhi it would warn of every context it could
    // not make, where a plain context fails quietly.
    QOpenGLContext probe;
    probe.setFormat(params.format);
    if (!probe.create())
        return {};
    const std::unique_ptr<QOffscreenSurface> surface(QRhiGles2InitParams::newFallbackSurface(params.format));
    params.fallbackSurface = surface.get();
    const std::unique_ptr<QRhi> rhi(QRhi::create(QRhi::OpenGLES2, &params));
    return rhi ? rhi->supportedSampleCounts() : QList<int>();
}

} // namespace

int supportedSampleCount(int wanted)
{
    static const QList<int> offered = offeredSampleCounts();
    int best = 1;
    for (const int count : offered) {
        if (count <= wanted)
            best = std::max(best, count);
    }
    return best;
}

} // namespace Vexalo::Orvena::Framework::Rendering
