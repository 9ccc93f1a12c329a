// The particle effects' turbulence: the push it gives at each cell is the one Qt Quick's own
// Turbulence works out for the whole square, and it speeds up the particles inside its square
// only while it is on and has a strength.
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqml.h>
#include <QtQuickParticles/private/qquickparticlesystem_p.h>
#include <gtest/gtest.h>

#include "qtex/NoiseTurbulence.h"

using Vexalo::Orvena::QtEx::NoiseTurbulence;

namespace {

// The slope Qt Quick's Turbulence keeps for a cell: the noise stretched over the square, the
// grey of the cell to the left less its own across, its own less the one above it down, each
// cell held to the square.
QPointF qtSlope(const QImage& stretched, int x, int y)
{
    const int side = stretched.width();
    const auto grey = [&](int cx, int cy) {
        return qreal(qGray(stretched.pixel(std::clamp(cx, 0, side - 1), std::clamp(cy, 0, side - 1))));
    };
    return {grey(x - 1, y) - grey(x, y), grey(x, y) - grey(x, y - 1)};
}

} // namespace

TEST(NoiseTurbulenceTest, PushesEachCellAsQtQuicksTurbulenceDoesOverItsWholeSquare)
{
    const QImage noise(QStringLiteral(":particleresources/noise.png"));
    ASSERT_FALSE(noise.isNull()) << "the particle system's noise picture";
    // Squares smaller and larger than the noise, at its size and next to it, and the stages'.
    for (const int side : {1, 2, 100, 255, 256, 257, 1080, 1920, 3840}) {
        SCOPED_TRACE(side);
        const QImage stretched = noise.scaled(QSize(side, side));
        const NoiseTurbulence::Field field = NoiseTurbulence::Field::of(side);
        // Every cell of the small squares; of the large ones a lattice, their edges and beyond.
        const int step = side <= 300 ? 1 : 7;
        int differing = 0, pushed = 0;
        for (int x = -1; x <= side; x += (x < 1 || x >= side - 2) ? 1 : step) {
            for (int y = -1; y <= side; y += (y < 1 || y >= side - 2) ? 1 : step) {
                const QPointF want = qtSlope(stretched, x, y);
                const QPointF got = field.slope(x, y);
                differing += got != want;
                pushed += got != QPointF();
            }
        }
        EXPECT_EQ(differing, 0);
        if (side > 1) {
            EXPECT_GT(pushed, 0) << "the noise pushes";
        }
    }
}

TEST(NoiseTurbulenceTest, SpeedsUpParticlesOnlyWhileOnAndStrong)
{
    const struct
    {
        const char* what;
        double strength;
        bool enabled;
        bool pushes;
    } cases[] = {
        {"on and strong", 200, true, true},
        {"without strength", 0, true, false},
        {"off", 200, false, false},
    };
    // The program's resources register it; this test stands without them.
    qmlRegisterType<NoiseTurbulence>("VizaParticles", 1, 0, "NoiseTurbulence");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Still particles all over a square: only the turbulence can move them.
        component.setData(QStringLiteral(R"(
import QtQuick
import QtQuick.Particles
import VizaParticles
Item {
    width: 400; height: 300
    ParticleSystem { id: system; objectName: "system"; anchors.fill: parent }
    Emitter { system: system; anchors.fill: parent; emitRate: 400; lifeSpan: 5000 }
    NoiseTurbulence { system: system; anchors.fill: parent; strength: %1; enabled: %2 }
})")
                              .arg(c.strength)
                              .arg(c.enabled ? "true" : "false")
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/NoiseTurbulenceTest.qml")));
        std::unique_ptr<QObject> root(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        auto* system = root->findChild<QQuickParticleSystem*>("system");
        ASSERT_TRUE(system);

        // The count of live particles that move, once a good many live.
        const auto count = [&](bool moving) {
            int n = 0;
            for (QQuickParticleGroupData* group : std::as_const(system->groupData))
                for (QQuickParticleData* d : std::as_const(group->data))
                    if (d->stillAlive(system) && (d->curVX(system) != 0 || d->curVY(system) != 0) == moving)
                        ++n;
            return n;
        };
        QElapsedTimer clock;
        clock.start();
        while (count(false) + count(true) < 100 && clock.elapsed() < 30000)
            QTest::qWait(20);
        ASSERT_GE(count(false) + count(true), 100) << "the emitter made particles";
        // Where the stretched noise is flat a particle stays still; about half of the cells of a
        // square this size have a slope.
        if (c.pushes) {
            EXPECT_GE(count(true) * 4, count(false) + count(true)) << "the turbulence moves the particles";
        } else {
            EXPECT_EQ(count(true), 0);
        }
    }
}
