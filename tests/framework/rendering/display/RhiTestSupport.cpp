#include "display/RhiTestSupport.h"

#include <cstdlib>
#include <ostream>

namespace scenerender_test {

namespace {
WarningLog* g_log = nullptr;
}

WarningLog::WarningLog()
{
    g_log = this;
    m_previous = qInstallMessageHandler(handler);
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(m_previous);
    g_log = nullptr;
}

bool WarningLog::contains(const QString& text) const
{
    for (const QString& message : m_messages) {
        if (message.contains(text))
            return true;
    }
    return false;
}

void WarningLog::handler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (g_log && (type == QtWarningMsg || type == QtCriticalMsg))
        g_log->m_messages.append(message);
}

void RhiTest::SetUp()
{
    surface.reset(QRhiGles2InitParams::newFallbackSurface());
    QRhiGles2InitParams params;
    params.fallbackSurface = surface.get();
    rhi = QRhi::create(QRhi::OpenGLES2, &params);
    ASSERT_NE(rhi, nullptr) << "no OpenGL QRhi (is there a display?)";
    ASSERT_NE(Vexalo::Orvena::Framework::Rendering::rhiD3D11NativeHandles(rhi), nullptr);
}

void RhiTest::TearDown()
{
    delete rhi;
    rhi = nullptr;
    surface.reset();
}

ID3D11Device* RhiTest::device() const
{
    return Vexalo::Orvena::Framework::Rendering::rhiD3D11NativeHandles(rhi)->dev;
}

ID3D11DeviceContext* RhiTest::context() const
{
    return Vexalo::Orvena::Framework::Rendering::rhiD3D11NativeHandles(rhi)->context;
}

QImage RhiTest::read(QRhiTexture* texture)
{
    if (!texture)
        return {};
    QRhiCommandBuffer* cb = nullptr;
    if (rhi->beginOffscreenFrame(&cb) != QRhi::FrameOpSuccess)
        return {};
    QRhiReadbackResult result;
    QRhiResourceUpdateBatch* updates = rhi->nextResourceUpdateBatch();
    updates->readBackTexture(QRhiReadbackDescription(texture), &result);
    cb->resourceUpdate(updates);
    rhi->endOffscreenFrame();
    const QImage wrapped(reinterpret_cast<const uchar*>(result.data.constData()), result.pixelSize.width(),
                         result.pixelSize.height(), QImage::Format_RGBA8888_Premultiplied);
    return wrapped.copy();
}

Rgba pixel(const QImage& image, int x, int y)
{
    const QImage rgba = image.format() == QImage::Format_RGBA8888_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uchar* p = rgba.constScanLine(y) + 4 * x;
    return Rgba{p[0], p[1], p[2], p[3]};
}

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

bool near(const Rgba& a, const Rgba& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

double meanDifference(const QImage& a, const QImage& b)
{
    double total = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = pixel(a, x, y);
            const Rgba q = pixel(b, x, y);
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return total / (3.0 * a.width() * a.height());
}

} // namespace scenerender_test
