// One paint of the curve area for a 16-key-frame Bezier curve of a live model's connection into
// a 346 x 331 image, beside drawing the same background, grid and one precomputed polyline of
// the same curve samples in the same run. The full paint (labels, key frames, handles, the
// curve sampled anew from the live settings) should stay within 1.5 times the plain drawing.
#include <cmath>
#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPolygonF>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/ModelFiles.h"
#include "framework/vizasettings/VizaSettings.h"
#include "moc3writer/Moc3Writer.h"
#include "qml/parameter/CurveEditor.h"
#include "qml/parameter/CurvePainter.h"
#include "support/SolidPng.h"
#include "tracking/control/VexaloControlParameter.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace Viza = Vexalo::Orvena::Viza;

// A live model whose ParamEyeOpen follows a Bezier curve through 16 key frames.
struct LiveCurve
{
    LiveCurve()
    {
        QStandardPaths::setTestModeEnabled(true);
        Fw::startFramework();
        core = std::make_unique<Viza::VizaCore>(&network);
        scene = new Viza::Scene(core->sceneManager());
        model = new Viza::Model(scene, false, scene);
        const viza::moc3::Moc3Image image = viza::moc3::writeMoc3(viza::moc3::sampleModel(6), {.version = 6});
        Fw::ModelFiles files;
        files.moc = "small.moc3";
        files.textures = {"small.png"};
        files.home = "/models/small/";
        files.url = QUrl::fromLocalFile("/models/small/small.model3.json");
        files.entries.insert("small.moc3", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
        files.entries.insert("small.png", solidPngBytes());
        if (model->setModelFiles(files))
            qFatal("The writer-made model did not load");

        Fw::TrackingConnection connection;
        connection.sourceId = "EyeOpenLeft";
        connection.controlId = "ParamEyeOpen";
        for (int i = 1; i < 15; ++i)
            connection.curve.addPoint(QVector2D(float(i) / 15.0f, 0.5f + 0.4f * std::sin(float(i))));
        for (Fw::Curve::Keyframe& keyframe : connection.curve.keyframes)
            if (&keyframe != &connection.curve.keyframes.last())
                keyframe.type = Fw::Curve::InterpolationType::Bezier;
        Fw::ParameterSettings connections;
        connections.add(connection);
        model->vizaSettings()->setParameterSettings(connections);
        control = new Viza::VexaloControlParameter("ParamEyeOpen", model);
        painter.setInterface(Viza::Qml::createCurvePainterInterface(control));

        // The same samples the curve's drawing takes: every 1/128 in x, and each anchor.
        const Fw::Curve& curve = model->vizaSettings()->curve("ParamEyeOpen");
        for (qsizetype i = 0; i + 1 < curve.keyframes.size(); ++i) {
            const QVector2D a = curve.keyframes[i].point;
            const QVector2D b = curve.keyframes[i + 1].point;
            samples << painter.curveTransform().map(QPointF(a.x(), a.y()));
            for (float x = a.x() + 0.0078125f; x < b.x(); x += 0.0078125f)
                samples << painter.curveTransform().map(QPointF(x, curve.evaluate(x)));
        }
        const QVector2D end = curve.keyframes.last().point;
        samples << painter.curveTransform().map(QPointF(end.x(), end.y()));
    }
    ~LiveCurve()
    {
        delete scene;
        core.reset();
        Fw::disposeFramework();
    }

    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    Viza::Model* model = nullptr;
    Viza::ControlParameter* control = nullptr;
    Viza::CurvePainter painter;
    QPolygonF samples;
};

// Made on first use and gone before the application object.
std::unique_ptr<LiveCurve> liveCurve;

LiveCurve& live()
{
    if (!liveCurve)
        liveCurve = std::make_unique<LiveCurve>();
    return *liveCurve;
}

QImage& target()
{
    static QImage image(Viza::CurvePainter::areaWidth, Viza::CurvePainter::areaHeight,
                        QImage::Format_ARGB32_Premultiplied);
    return image;
}

void BM_PlainDrawing(benchmark::State& state)
{
    LiveCurve& curve = live();
    const QTransform& t = curve.painter.curveTransform();
    for (auto _ : state) {
        target().fill(Qt::transparent);
        QPainter p(&target());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x22, 0x22, 0x22));
        p.drawRoundedRect(QRectF(0, 0, 346, 331), 4, 4);
        p.setBrush(QColor(0x34, 0x34, 0x34));
        p.drawRect(t.mapRect(QRectF(0, 0, 1, 1)));
        for (int i = 0; i <= 8; ++i) {
            p.setPen(QPen(QColor(0, 0, 0, i % 2 ? 95 : 191), i % 2 ? 1 : 2));
            const double b = i * 0.125;
            p.drawLine(t.map(QPointF(b, 0)), t.map(QPointF(b, 1)));
            p.drawLine(t.map(QPointF(0, b)), t.map(QPointF(1, b)));
        }
        p.setPen(QPen(Qt::white, 1));
        p.drawPolyline(curve.samples);
        benchmark::DoNotOptimize(target().constBits());
    }
}

void BM_CurvePainterPaint(benchmark::State& state)
{
    LiveCurve& curve = live();
    for (auto _ : state) {
        target().fill(Qt::transparent);
        QPainter p(&target());
        curve.painter.paint(&p);
        benchmark::DoNotOptimize(target().constBits());
    }
}

BENCHMARK(BM_PlainDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurvePainterPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    liveCurve.reset();
    return 0;
}
