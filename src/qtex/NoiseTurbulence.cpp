#include "qtex/NoiseTurbulence.h"

#include <algorithm>
#include <utility>

#include <QImage>
#include <QRect>
#include <QtQuickParticles/private/qquickparticlesystem_p.h>

namespace Vexalo::Orvena::QtEx {

namespace {

// The particle system's own noise picture, as grey values by column and row.
struct Noise
{
    int width = 0;
    int height = 0;
    QImage::Format format = QImage::Format_Invalid;
    std::vector<int> grey;

    int at(int column, int row) const { return grey[std::size_t(row) * std::size_t(width) + std::size_t(column)]; }
};

const Noise& noise()
{
    static const Noise loaded = [] {
        Noise n;
        const QImage picture(QStringLiteral(":particleresources/noise.png"));
        if (picture.isNull())
            return n;
        n.width = picture.width();
        n.height = picture.height();
        n.format = picture.format();
        n.grey.resize(std::size_t(n.width) * std::size_t(n.height));
        for (int row = 0; row < n.height; ++row)
            for (int column = 0; column < n.width; ++column)
                n.grey[std::size_t(row) * std::size_t(n.width) + std::size_t(column)] =
                    qGray(picture.pixel(column, row));
        return n;
    }();
    return loaded;
}

// Which of `count` source pixels each of `side` pixels of the stretched picture shows: the
// pixel QImage::scaled picks when it stretches the noise without smoothing, found by stretching
// a line of the source's numbers in the noise's own format (the stretch of each side depends on
// that side alone).
std::vector<int> stretchedIndices(int count, int side, QImage::Format format, bool rows)
{
    std::vector<int> indices(std::size_t(std::max(side, 0)), 0);
    if (count <= 0 || side <= 0)
        return indices;
    // One grey level per source pixel where they fit, else the number in red and green.
    const bool grey = format == QImage::Format_Grayscale8 && count <= 256;
    QImage line(rows ? 1 : count, rows ? count : 1, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const int x = rows ? 0 : i, y = rows ? i : 0;
        if (grey)
            line.scanLine(y)[x] = uchar(i);
        else
            line.setPixel(x, y, qRgb(i & 0xff, (i >> 8) & 0xff, 0));
    }
    const QImage stretched = line.scaled(rows ? QSize(1, side) : QSize(side, 1));
    for (int i = 0; i < side; ++i) {
        const QRgb pixel = stretched.pixel(rows ? 0 : i, rows ? i : 0);
        indices[std::size_t(i)] = std::clamp(grey ? qRed(pixel) : qRed(pixel) | (qGreen(pixel) << 8), 0, count - 1);
    }
    return indices;
}

} // namespace

NoiseTurbulence::Field NoiseTurbulence::Field::of(int side)
{
    const Noise& n = noise();
    Field s;
    s.side = std::max(side, 0);
    s.columns = stretchedIndices(n.width, s.side, n.format, false);
    s.rows = stretchedIndices(n.height, s.side, n.format, true);
    return s;
}

int NoiseTurbulence::Field::value(int x, int y) const
{
    const int cx = std::clamp(x, 0, side - 1), cy = std::clamp(y, 0, side - 1);
    return noise().at(columns[std::size_t(cx)], rows[std::size_t(cy)]);
}

QPointF NoiseTurbulence::Field::slope(int x, int y) const
{
    if (side <= 0 || noise().grey.empty())
        return {};
    const int here = value(x, y);
    return {qreal(value(x - 1, y) - here), qreal(here - value(x, y - 1))};
}

NoiseTurbulence::NoiseTurbulence(QQuickItem* parent)
    : QQuickParticleAffector(parent)
{}

NoiseTurbulence::~NoiseTurbulence() = default;

qreal NoiseTurbulence::strength() const
{
    return pushStrength;
}

void NoiseTurbulence::setStrength(qreal strength)
{
    if (pushStrength == strength)
        return;
    pushStrength = strength;
    emit strengthChanged(strength);
}

void NoiseTurbulence::affectSystem(qreal dt)
{
    if (!m_system || !m_enabled)
        return;
    const int side = int(qMax(width(), height()));
    if (side != field.side)
        field = Field::of(side);
    if (field.side <= 0 || noise().grey.empty())
        return;
    updateOffsets();
    // Particles on the square's edge are left alone, as the stretch's rounding leaves them.
    const QRect square(0, 0, field.side, field.side);
    for (QQuickParticleGroupData* group : std::as_const(m_system->groupData)) {
        if (!activeGroup(group->index))
            continue;
        for (QQuickParticleData* datum : std::as_const(group->data)) {
            if (!shouldAffect(datum))
                continue;
            const QPoint cell = (QPointF(datum->curX(m_system), datum->curY(m_system)) - m_offset).toPoint();
            if (!square.contains(cell, true))
                continue;
            const QPointF push = field.slope(cell.x(), cell.y()) * pushStrength;
            if (push.x() != 0 || push.y() != 0) {
                datum->setInstantaneousVX(datum->curVX(m_system) + push.x() * dt, m_system);
                datum->setInstantaneousVY(datum->curVY(m_system) + push.y() * dt, m_system);
                m_system->needsReset << datum;
            }
        }
    }
}

} // namespace Vexalo::Orvena::QtEx
