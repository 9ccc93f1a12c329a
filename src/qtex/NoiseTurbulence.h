#pragma once
#include <vector>

#include <QPointF>
#include <QtQuickParticles/private/qquickparticleaffector_p.h>

namespace Vexalo::Orvena::QtEx {

// The particle system's turbulence, pushing each particle as Qt Quick's own Turbulence does:
// along the slope of the particle system's noise picture stretched over a square of
// max(width, height) from the affector's corner, times the strength, each frame. Qt's keeps that
// slope for every pixel of the square (24 bytes a pixel: 88 MB for a 1080p stage) and works it
// out on the window's thread when it starts and at each resize, so a preset of 64 systems held
// gigabytes and stopped the stage for over a minute. This one reads the noise's own values
// through the stretch's column and row of each cell (two small tables), which gives every
// particle the same push.
class NoiseTurbulence : public QQuickParticleAffector
{
    Q_OBJECT
    Q_PROPERTY(qreal strength READ strength WRITE setStrength NOTIFY strengthChanged)
public:
    explicit NoiseTurbulence(QQuickItem* parent = nullptr);
    ~NoiseTurbulence() override;

    qreal strength() const;
    void setStrength(qreal strength);

    void affectSystem(qreal dt) override;

    // The noise stretched over a square of `side`: which of the noise's columns and rows each
    // cell shows.
    struct Field
    {
        int side = 0;
        std::vector<int> columns;
        std::vector<int> rows;

        static Field of(int side);
        // The slope at cell (x, y), held to the square: the push of a strength of 1 for a second.
        QPointF slope(int x, int y) const;

    private:
        int value(int x, int y) const;
    };

signals:
    void strengthChanged(qreal strength);

private:
    qreal pushStrength = 0;
    Field field;
};

} // namespace Vexalo::Orvena::QtEx
