// The live path end to end: the demo character loads through the core into a scene shown in a
// Qt Quick window, synthetic tracking values drive it for a few frames, and the window's
// picture shows the pose that the same parameter values give the model drawn on its own.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "display/ModelTestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/model/Parameter.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/scene/Scene.h"
#include "tracking/TrackingClock.h"

using namespace Vexalo::Orvena;
using namespace scenerender_test;
namespace Fw = Vexalo::Orvena::Framework;
namespace Rendering = Vexalo::Orvena::Framework::Rendering;

namespace {

constexpr int kSide = 256;
constexpr qint64 kFrameMs = 16;

class LiveSceneWindowTest : public RhiTest
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        RhiTest::SetUp();
        scenerender_test::startFramework();
        previous = Fw::TrackingClock::setSource([this] { return now; });
    }
    void TearDown() override
    {
        Fw::TrackingClock::setSource(previous);
        RhiTest::TearDown();
    }

    // The model alone with the parameter values given, drawn offscreen over black.
    QImage drawnAlone(const QHash<QString, float>& values)
    {
        Fw::Scene scene;
        Fw::Model* model = scene.addModel(demoModel().release());
        EXPECT_NE(model, nullptr);
        if (!model)
            return {};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (Fw::Parameter* p = model->parameter(it.key()))
                p->setBaseValue(it.value());
        }
        model->update(0, 60.0f);
        Rendering::SceneRenderer offscreen;
        offscreen.setScene(&scene);
        offscreen.setViewportSize(QSizeF(kSide, kSide));
        offscreen.setRhi(rhi, nullptr);
        EXPECT_TRUE(offscreen.draw(QSize(kSide, kSide)));
        const QImage picture = read(offscreen.offscreenTexture());
        offscreen.releaseRhi();
        return picture;
    }

    qint64 now = 1'700'000'000'000LL * 10000;
    Fw::TrackingClock::Source previous;
};

} // namespace

TEST_F(LiveSceneWindowTest, TrackedValuesPoseTheModelInTheWindow)
{
    QNetworkAccessManager network;
    Viza::VizaCore core(&network);
    core.settings()->setAutoBlinkEnabled(false);
    auto* scene = new Viza::Scene(core.sceneManager());

    // A copy, since the scene writes the model's first viza.json beside it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString from = QString::fromStdString(demoFolder().string());
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = QDir(home.path()).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
    const QStringList found = QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
    ASSERT_FALSE(found.isEmpty());
    const QString modelJson = home.filePath(found.first());
    auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
    ASSERT_TRUE(added.has_value());
    Viza::Model* model = *added;

    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(kSide, kSide);
    // The scene's own renderer, which it made with itself.
    Rendering::SceneRenderer* renderer = scene->renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->parent(), scene);
    QPointer<Rendering::RhiTextureItem> item = new Rendering::RhiTextureItem(window.contentItem());
    item->setSize(QSizeF(kSide, kSide));
    item->setSceneRenderer(renderer);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Head turned, eyes closed, mouth open, for a second of frames.
    qint64 frameNs = 1;
    for (int i = 0; i < 60; ++i) {
        model->pushSourceValuesNow(QStringLiteral("Face0"), {{"FaceFound", 1.0f},
                                                             {"Yaw", 25.0f},
                                                             {"EyeOpenLeft", 0.0f},
                                                             {"EyeOpenRight", 0.0f},
                                                             {"MouthOpen", 1.0f}});
        now += kFrameMs * 10000;
        frameNs += kFrameMs * 1'000'000;
        core.update(frameNs);
    }
    ASSERT_GT(model->parameter("ParamAngleX")->baseValue(), 5.0f);
    ASSERT_LT(model->parameter("ParamEyeLOpen")->baseValue(), 0.3f);
    ASSERT_GT(model->parameter("ParamMouthOpenY")->baseValue(), 0.5f);

    item->update();
    QTest::qWait(100);
    item->update();
    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    ASSERT_EQ(grabbed.size(), QSize(kSide, kSide));

    QHash<QString, float> posed;
    for (Fw::Parameter* p : model->parameters())
        posed.insert(p->id(), p->baseValue());
    const QImage expected = drawnAlone(posed);
    const QImage rest = drawnAlone({});
    ASSERT_FALSE(expected.isNull());
    const double toPose = meanDifference(grabbed, expected);
    const double toRest = meanDifference(grabbed, rest);
    // Only the hair, which the live model's physics swings, may differ from the posed picture.
    EXPECT_LT(toPose, 2.0);
    EXPECT_GT(toRest, 4.0 * toPose);

    delete item.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
