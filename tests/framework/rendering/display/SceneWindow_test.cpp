// The scene shown in a Qt Quick window through the scene texture item: the same picture as
// the scene drawn offscreen, render targets that do not pile up over resizes, and the
// viza-scene program run headless.

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "d3d11/D3D11OnGL.h"
#include "display/ModelTestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/loading/Archive.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/rendering/SceneTextureView.h"
#include "framework/scene/Scene.h"
#include "sdk/rendering/MorvexRenderer_D3D11.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;
namespace Fw = Vexalo::Orvena::Framework;

namespace {

constexpr int kSide = 256;

// A window showing a scene of the demo character.
struct SceneWindow
{
    SceneWindow()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::black);
        window->resize(kSide, kSide);
        scene = std::make_unique<Fw::Scene>();
        model = demoModel().release();
        if (model)
            scene->addModel(model);
        renderer = new SceneRenderer(scene.get());
        renderer->setScene(scene.get());
        item = new RhiTextureItem(window->contentItem());
        item->setSize(QSizeF(kSide, kSide));
        item->setSceneRenderer(renderer);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
    ~SceneWindow()
    {
        delete item.data();
        window.reset();
        scene.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void resize(int width, int height)
    {
        window->resize(width, height);
        item->setSize(QSizeF(width, height));
    }

    // The item repaints when asked to, as once per application frame in the program.
    QImage grab()
    {
        item->update();
        return window->grabWindow().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<Fw::Scene> scene;
    Fw::Model* model = nullptr;
    SceneRenderer* renderer = nullptr;
    QPointer<RhiTextureItem> item;
    bool exposed = false;
};

int coveredPixels(const QImage& picture)
{
    int covered = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Rgba p = pixel(picture, x, y);
            covered += (p.r + p.g + p.b) > 30;
        }
    return covered;
}

// The pixels of the program's picture that are not its window's colour.
int drawnPixels(const QImage& picture)
{
    const QRgb background = qRgb(58, 62, 70) & 0xffffff;
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += (picture.pixel(x, y) & 0xffffff) != background;
    return drawn;
}

class SceneWindowTest : public RhiTest
{
protected:
    void SetUp() override
    {
        RhiTest::SetUp();
        startFramework();
    }
};

TEST_F(SceneWindowTest, TheWindowShowsTheScenesPicture)
{
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    ASSERT_NE(shown.model, nullptr);
    QTest::qWait(100);
    const QImage grabbed = shown.grab();
    ASSERT_EQ(grabbed.size(), QSize(kSide, kSide));
    EXPECT_NE(shown.renderer->rhi(), nullptr);
    EXPECT_GT(coveredPixels(grabbed), kSide * kSide / 10);

    // The same scene drawn offscreen on the test's own QRhi, over black.
    Fw::Scene scene;
    Fw::Model* model = scene.addModel(demoModel().release());
    ASSERT_NE(model, nullptr);
    SceneRenderer offscreen;
    offscreen.setScene(&scene);
    offscreen.setViewportSize(QSizeF(kSide, kSide));
    offscreen.setRhi(rhi, nullptr);
    ASSERT_TRUE(offscreen.draw(QSize(kSide, kSide)));
    const QImage expected = read(offscreen.offscreenTexture());
    EXPECT_LT(meanDifference(grabbed, expected), 2.0);
    offscreen.releaseRhi();
}

// A view shows the item's picture elsewhere from the texture the scene is drawn into, also
// inside an offscreen layer (as in an effect stack), and the item's own place shows nothing
// meanwhile: the picture is not drawn twice. Without a view the item shows it again.
TEST_F(SceneWindowTest, AViewShowsTheItemsPictureInsideALayerAndTheItemsPlaceShowsNothing)
{
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    QTest::qWait(100);
    const QImage inPlace = shown.grab();
    ASSERT_GT(coveredPixels(inPlace), kSide * kSide / 10);

    auto* holder = new QQuickItem(shown.window->contentItem());
    holder->setSize(QSizeF(kSide, kSide));
    QObject* layer = holder->property("layer").value<QObject*>();
    ASSERT_TRUE(layer);
    layer->setProperty("enabled", true);
    auto* view = new SceneTextureView(holder);
    view->setSize(QSizeF(kSide, kSide));
    view->setSource(shown.item);
    EXPECT_EQ(view->source(), shown.item.data());
    EXPECT_EQ(shown.grab(), inPlace) << "the picture through the view and its layer";

    holder->setVisible(false);
    EXPECT_EQ(coveredPixels(shown.grab()), 0) << "the item's place shows nothing while a view shows it";
    holder->setVisible(true);

    // Later frames reach the view: a background colour set now shows through it.
    shown.renderer->setBackgroundColor(QColor(200, 40, 40));
    const QImage red = shown.grab();
    EXPECT_NE(red, inPlace);

    delete view;
    EXPECT_EQ(shown.grab(), red) << "without a view the item shows its picture in place";

    // A view whose item goes shows nothing, and a view on no item draws nothing.
    auto* orphan = new SceneTextureView(holder);
    orphan->setSize(QSizeF(kSide, kSide));
    orphan->setSource(shown.item);
    delete shown.item.data();
    EXPECT_EQ(orphan->source(), nullptr);
    EXPECT_EQ(coveredPixels(shown.window->grabWindow().convertToFormat(QImage::Format_RGBA8888_Premultiplied)), 0);
}

// A shader can read the scene's texture from a view, the view itself hidden: also inside a layer
// (as in an effect stack), where each new frame of the scene reaches the shader's picture.
TEST_F(SceneWindowTest, AShaderReadsTheViewsTextureAndEachNewFrameReachesItInsideALayer)
{
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    QTest::qWait(100);
    const QImage inPlace = shown.grab();
    ASSERT_GT(coveredPixels(inPlace), kSide * kSide / 10);

    auto* view = new SceneTextureView(shown.window->contentItem());
    view->setSize(QSizeF(kSide, kSide));
    view->setSource(shown.item);
    view->setVisible(false);
    EXPECT_TRUE(view->isTextureProvider());
    auto* holder = new QQuickItem(shown.window->contentItem());
    holder->setSize(QSizeF(kSide, kSide));
    QObject* layer = holder->property("layer").value<QObject*>();
    ASSERT_TRUE(layer);
    layer->setProperty("enabled", true);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The default shaders draw `source` as it is.
    component.setData("import QtQuick\nShaderEffect { property variant source: null }", QUrl());
    std::unique_ptr<QQuickItem> effect(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(effect) << component.errorString().toStdString();
    effect->setParentItem(holder);
    effect->setSize(QSizeF(kSide, kSide));
    effect->setProperty("source", QVariant::fromValue<QObject*>(view));
    EXPECT_EQ(shown.grab(), inPlace) << "the picture through the shader and its layer";

    // Each later colour shows through the layer, not only the first change.
    QImage before = inPlace;
    for (const QColor& colour : {QColor(200, 40, 40), QColor(40, 200, 40)}) {
        SCOPED_TRACE(colour.name().toStdString());
        shown.renderer->setBackgroundColor(colour);
        QDeadlineTimer deadline(5000);
        QImage now = shown.grab();
        while (now == before && !deadline.hasExpired())
            now = shown.grab();
        EXPECT_NE(now, before);
        before = now;
    }
    effect.reset();
    delete view;
}

// The model renderer's programs are made on the window's device once its first frame is shown,
// before a model is ever drawn there.
TEST_F(SceneWindowTest, TheWindowsDeviceHasTheModelProgramsBeforeAModelIsDrawn)
{
    using Vexalo::Morvex::Framework::Rendering::MorvexRenderer_D3D11;
    const int before = MorvexRenderer_D3D11::GetDeviceInfoCount();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickWindow window;
    window.resize(kSide, kSide);
    Fw::Scene scene;
    auto* renderer = new SceneRenderer(&scene);
    renderer->setScene(&scene);
    auto* item = new RhiTextureItem(window.contentItem());
    item->setSize(QSizeF(kSide, kSide));
    item->setSceneRenderer(renderer);
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { swapped = true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&swapped] { return swapped; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([before] { return MorvexRenderer_D3D11::GetDeviceInfoCount() == before + 1; }, 10000))
        << "programs made for " << MorvexRenderer_D3D11::GetDeviceInfoCount() - before << " devices";
    EXPECT_TRUE(scene.objects().isEmpty());
}

TEST_F(SceneWindowTest, ResizingTheWindowDoesNotPileUpRenderTargets)
{
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    QTest::qWait(100);
    ASSERT_FALSE(shown.grab().isNull());
    shown.grab();
    const UINT settled = D3D11GetLiveObjectCount();
    const QSize sizes[] = {{300, 200}, {180, 320}, {256, 256}, {400, 300}, {256, 256}};
    for (const QSize& size : sizes) {
        shown.resize(size.width(), size.height());
        QTest::qWait(50);
        const QImage picture = shown.grab();
        EXPECT_EQ(picture.size(), size * shown.window->effectiveDevicePixelRatio());
        shown.grab();
        EXPECT_EQ(D3D11GetLiveObjectCount(), settled) << size.width() << "x" << size.height();
    }
    EXPECT_GT(coveredPixels(shown.grab()), 1000);
}

TEST_F(SceneWindowTest, ClosingTheWindowReleasesWhatTheSceneHeldOnItsQRhi)
{
    const UINT before = D3D11GetLiveObjectCount();
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    QTest::qWait(100);
    ASSERT_GT(coveredPixels(shown.grab()), 1000);
    EXPECT_GT(D3D11GetLiveObjectCount(), before);
    QPointer<SceneRenderer> renderer = shown.renderer;
    shown.window.reset();
    // The item went with the window and asked for its renderer to be deleted later; by then
    // the renderer has let go of the window's QRhi and everything made on it.
    ASSERT_FALSE(renderer.isNull());
    EXPECT_EQ(renderer->rhi(), nullptr);
    EXPECT_EQ(renderer->offscreenTexture(), nullptr);
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(renderer.isNull());
}

TEST_F(SceneWindowTest, AnItemDeletedWhileTheWindowRendersHandsItsObjectsToTheRenderThread)
{
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    QTest::qWait(100);
    ASSERT_GT(coveredPixels(shown.grab()), 1000);
    shown.grab();
    const UINT oneScene = D3D11GetLiveObjectCount();

    // A second scene in the same window, over the left half.
    Fw::Scene second;
    ASSERT_NE(second.addModel(demoModel().release()), nullptr);
    auto* renderer = new SceneRenderer(&second);
    renderer->setScene(&second);
    QPointer<SceneRenderer> secondRenderer(renderer);
    auto* item = new RhiTextureItem(shown.window->contentItem());
    item->setSize(QSizeF(kSide / 2, kSide));
    item->setSceneRenderer(renderer);
    QTest::qWait(50);
    shown.grab();
    ASSERT_NE(renderer->offscreenTexture(), nullptr);
    EXPECT_GT(D3D11GetLiveObjectCount(), oneScene);

    // The first scene keeps the render thread busy while the second goes on the GUI thread.
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, shown.item, [&shown] { shown.item->update(); });
    frames.start(0);
    QTest::qWait(30);
    delete item;
    QTest::qWait(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(secondRenderer.isNull());
    QTest::qWait(100);
    frames.stop();
    const QImage after = shown.grab();
    shown.grab();
    // What the second scene made went at the first scene's next frames, on the render thread.
    EXPECT_EQ(D3D11GetLiveObjectCount(), oneScene);
    EXPECT_GT(coveredPixels(after), 1000);
}

TEST_F(SceneWindowTest, AnItemWithoutPixelsShowsNothingAndSaysSoOnce)
{
    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    const QColor windowColour(40, 80, 120);
    shown.window->setColor(windowColour);
    QTest::qWait(100);
    ASSERT_GT(coveredPixels(shown.grab()), 1000);
    QRhiTexture* target = shown.renderer->offscreenTexture();
    ASSERT_NE(target, nullptr);

    const auto showsOnlyTheWindow = [&](const QImage& picture) {
        for (int y = 0; y < picture.height(); y += 8)
            for (int x = 0; x < picture.width(); x += 8)
                if (!near(pixel(picture, x, y), Rgba{windowColour.red(), windowColour.green(), windowColour.blue(), 255}))
                    return false;
        return true;
    };
    for (const QSizeF& empty : {QSizeF(0, 0), QSizeF(kSide, 0)}) {
        WarningLog log;
        shown.item->setSize(empty);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_TRUE(showsOnlyTheWindow(shown.grab())) << empty.width() << "x" << empty.height();
        EXPECT_EQ(log.messages().size(), 1) << log.messages().join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("the item has no pixels")));
        // The scene's target waits for the item's next size.
        EXPECT_EQ(shown.renderer->offscreenTexture(), target);

        shown.item->setSize(QSizeF(kSide, kSide));
        EXPECT_GT(coveredPixels(shown.grab()), 1000);
        EXPECT_EQ(log.messages().size(), 1);
    }
}

// The window's very first frame draws the scene: the renderer takes the window's QRhi in that
// frame's synchronisation rather than after it. A scene with nothing in it, or an item whose
// renderer has no scene yet, is nothing to draw and no failure.
TEST_F(SceneWindowTest, TheFirstFrameDrawsTheModelAndNothingToDrawIsNoFailure)
{
    enum class Content { Model, EmptyScene, NoScene };
    const struct
    {
        Content content;
        const char* name;
    } cases[] = {{Content::Model, "a model"}, {Content::EmptyScene, "an empty scene"}, {Content::NoScene, "no scene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WarningLog log;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        auto window = std::make_unique<QQuickWindow>();
        window->resize(kSide, kSide);
        Fw::Scene scene;
        if (c.content == Content::Model) {
            ASSERT_NE(scene.addModel(demoModel().release()), nullptr);
        }
        auto* renderer = new SceneRenderer(&scene);
        if (c.content != Content::NoScene)
            renderer->setScene(&scene);
        auto* item = new RhiTextureItem(window->contentItem());
        item->setSize(QSizeF(kSide, kSide));
        item->setSceneRenderer(renderer);
        // Read on the render thread at the swap, of the frame just shown.
        std::atomic<int> firstFrameModels{-1};
        std::atomic<int> swaps{0};
        QObject::connect(
            window.get(), &QQuickWindow::frameSwapped, window.get(),
            [&] {
                if (swaps.fetch_add(1) == 0)
                    firstFrameModels = renderer->modelsDrawn();
            },
            Qt::DirectConnection);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return swaps.load() > 0; }, 10000));
        EXPECT_EQ(firstFrameModels.load(), c.content == Content::Model ? 1 : 0);
        // A few more frames, which change nothing of the above.
        for (int frame = 0; frame < 3; ++frame) {
            item->update();
            window->grabWindow();
        }
        window.reset();
        EXPECT_FALSE(log.contains(QStringLiteral("draw failed"))) << log.messages().join(QStringLiteral("; ")).toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("already has a QRhi")))
            << log.messages().join(QStringLiteral("; ")).toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The screen's scale comes from the environment when the application starts, so the dense
// screen is a run of this test in a process of its own, started by the test itself.
TEST_F(SceneWindowTest, OnADenseScreenTheTargetHasTheItemsDevicePixels)
{
    const char* childMark = "VIZA_TEST_DENSE_SCREEN";
    if (!qEnvironmentVariableIsSet(childMark)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
        environment.insert(QString::fromLatin1(childMark), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    SceneWindow shown;
    ASSERT_TRUE(shown.exposed);
    ASSERT_DOUBLE_EQ(shown.window->effectiveDevicePixelRatio(), 1.5);
    shown.item->setSize(QSizeF(300, 200));
    QTest::qWait(100);
    ASSERT_GT(coveredPixels(shown.grab()), 1000);
    QRhiTexture* target = shown.renderer->offscreenTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->pixelSize(), QSize(450, 300));
    EXPECT_EQ(shown.item->pixelSize(), QSize(450, 300));
    // The viewport is the item's logical size, or its pixels while the render size is fixed.
    EXPECT_EQ(shown.renderer->viewportSize(), QSizeF(300, 200));
    shown.item->setRenderSizeFixed(true);
    EXPECT_EQ(shown.renderer->viewportSize(), QSizeF(450, 300));
    // One more step: 67 x 67 units are 100.5 pixels, which round to 101.
    shown.item->setSize(QSizeF(67, 67));
    shown.grab();
    EXPECT_EQ(shown.renderer->offscreenTexture()->pixelSize(), QSize(101, 101));
}

#ifndef VIZA_SCENE_PROGRAM
#define VIZA_SCENE_PROGRAM ""
#define VIZA_SKIP_WITHOUT_SCENE_PROGRAM() GTEST_SKIP() << "the scene program is not built in this tree"
#else
#define VIZA_SKIP_WITHOUT_SCENE_PROGRAM() (void)0
#endif

TEST(SceneProgram, GrabsTheDemoCharacterAfterSomeFrames)
{
    VIZA_SKIP_WITHOUT_SCENE_PROGRAM();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("scene.png"));
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VIZA_SCENE_PROGRAM),
                  {QStringLiteral("--size"), QStringLiteral("320x360"), QStringLiteral("--frames"), QStringLiteral("5"),
                   QStringLiteral("--grab"), out});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QByteArray output = program.readAll();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    // The demo character's lip-sync settings find the motion-sync engine beside the program.
    EXPECT_FALSE(output.contains("[MVX][E]") || output.contains("[MVX][W]")) << output.toStdString();
    const QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(320, 360));
    EXPECT_GT(drawnPixels(picture), picture.width() * picture.height() / 10);
}

// The picture is taken after the frames asked for, while the model plays its idle motion: the
// demo character's head turns between them. Three counts, so that one picture that meets the
// motion's loop at its start pose cannot hide the turn.
TEST(SceneProgram, LaterFramesShowTheIdleMotionPlaying)
{
    VIZA_SKIP_WITHOUT_SCENE_PROGRAM();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<QImage> pictures;
    for (const int frames : {60, 90, 120}) {
        SCOPED_TRACE(frames);
        const QString out = folder.filePath(QStringLiteral("scene%1.png").arg(frames));
        QProcess program;
        program.start(QStringLiteral(VIZA_SCENE_PROGRAM), {QStringLiteral("--size"), QStringLiteral("240x270"),
                                                           QStringLiteral("--frames"), QString::number(frames),
                                                           QStringLiteral("--grab"), out});
        ASSERT_TRUE(program.waitForFinished(120000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        pictures.append(QImage(out).convertToFormat(QImage::Format_RGB32));
        ASSERT_GT(drawnPixels(pictures.last()), 240 * 270 / 10);
    }
    EXPECT_FALSE(pictures[0] == pictures[1] && pictures[1] == pictures[2]) << "the three pictures are the same";
}

TEST(SceneProgram, OnADenseScreenTheSceneIsDrawnInDevicePixels)
{
    VIZA_SKIP_WITHOUT_SCENE_PROGRAM();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("dense.png"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VIZA_SCENE_PROGRAM),
                  {QStringLiteral("--size"), QStringLiteral("200x240"), QStringLiteral("--frames"), QStringLiteral("3"),
                   QStringLiteral("--grab"), out});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QImage picture(out);
    ASSERT_EQ(picture.size(), QSize(300, 360));
    // The viewport is the item's logical size: the character's face fills the small window.
    EXPECT_GT(drawnPixels(picture), 300 * 360 / 2);
}

TEST(SceneProgram, AModelThatDoesNotLoadIsReportedWithExitCodeOne)
{
    VIZA_SKIP_WITHOUT_SCENE_PROGRAM();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess program;
    program.start(QStringLiteral(VIZA_SCENE_PROGRAM), {folder.filePath(QStringLiteral("missing.model3.json"))});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("viza-scene: "));
}

TEST(SceneProgram, AFileTheLoaderRefusesIsReportedWithItsReasonAndTheProgramEnds)
{
    VIZA_SKIP_WITHOUT_SCENE_PROGRAM();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir demo(QString::fromStdString(demoFolder().string()));
    // The demo character with a GIF for its texture.
    const QString gifModel = folder.filePath(QStringLiteral("gif"));
    QDirIterator it(demo.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = gifModel + QLatin1Char('/') + demo.relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).absolutePath());
        ASSERT_TRUE(QFile::copy(from, to));
    }
    const QString modelJson = gifModel + QLatin1Char('/') + demo.entryList({QStringLiteral("*.model3.json")}).value(0);
    QFile json(modelJson);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll();
    json.close();
    // The first texture the model names.
    const qsizetype texture = text.indexOf(".png\"");
    ASSERT_GT(texture, 0);
    const qsizetype start = text.lastIndexOf('"', texture) + 1;
    QFile gif(gifModel + QLatin1Char('/') + QString::fromUtf8(text.mid(start, texture + 4 - start)));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly | QIODevice::Truncate));
    gif.write(QByteArray("GIF89a\x01\0\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 29));
    gif.close();
    // An archive cut in half.
    QStringList files;
    for (const QString& name : demo.entryList(QDir::Files))
        files.append(demo.filePath(name));
    const QString whole = folder.filePath(QStringLiteral("whole.zip"));
    Fw::writeZipFile(files, whole);
    QFile zip(whole);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    const QString cut = folder.filePath(QStringLiteral("cut.zip"));
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(bytes.left(bytes.size() / 2));
    half.close();

    const struct
    {
        QString model;
        QByteArray reason;
    } cases[] = {
        {modelJson, "Texture is not a PNG file"},
        {cut, "Damaged archive"},
    };
    for (const auto& c : cases) {
        QProcess program;
        program.start(QStringLiteral(VIZA_SCENE_PROGRAM), {c.model});
        ASSERT_TRUE(program.waitForFinished(60000));
        const QByteArray errors = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.reason.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.reason)) << errors.toStdString();
    }
}

} // namespace
