#pragma once
// An OpenGL QRhi of the test's own (it needs a display), the read-back of its textures, and
// the capture of Qt warnings.

#include <QImage>
#include <QOffscreenSurface>
#include <QStringList>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "framework/rendering/RhiD3D11.h"

// Sizes in failure messages (found by argument-dependent lookup, so beside Qt's own types).
inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QSizeF& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

namespace scenerender_test {

// Collects the warnings Qt logs while it lives.
class WarningLog
{
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    const QStringList& messages() const { return m_messages; }
    bool contains(const QString& text) const;
    void clear() { m_messages.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

class RhiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Level 0 of an RGBA8 texture as premultiplied RGBA, row 0 at the top; null on failure.
    QImage read(QRhiTexture* texture);
    ID3D11Device* device() const;
    ID3D11DeviceContext* context() const;

    std::unique_ptr<QOffscreenSurface> surface;
    QRhi* rhi = nullptr;
};

// The pixel as premultiplied RGBA bytes.
struct Rgba
{
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
Rgba pixel(const QImage& image, int x, int y);
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// True when every channel lies within the tolerance.
bool near(const Rgba& a, const Rgba& b, int tolerance = 2);

// The mean difference of the colour channels of two pictures of one size, 0 to 255.
double meanDifference(const QImage& a, const QImage& b);

} // namespace scenerender_test
