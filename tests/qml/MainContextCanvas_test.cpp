// A main window's canvas over a live core, in a window of its own: the display item, the frame
// grab and screenshots, hit tests and outlines, moving, rotating and zooming the selection,
// and attaching an item by dropping it on a model. Two copies of the demo character stand side
// by side.
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/ImageProvider.h"
#include "core/CoreFixture.h"
#include "core/scene/Item.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "framework/model/Drawable.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "output/PipeManager.h"
#include "output/SyphonManager.h"
#include "output/VCam.h"
#include "qml/MainContext.h"
#include "qml/sceneobject/SceneObjectList.h"
#include "qtex/Dialogs.h"
#include "tracking/SourceParameters.h"
#include "vcam/testing/RecordingKit.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::MainContext;
using Viza::Qml::SceneObjectList;
namespace Fw = Vexalo::Orvena::Framework;

ModelId mid(const Model* model)
{
    return static_cast<ModelId>(model->id());
}

constexpr int kWidth = 480;
constexpr int kHeight = 360;

class MainContextCanvasTest : public CoreTest
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "needs a display";
        CoreTest::SetUp();
        // The virtual camera of this process is a recording one.
        kit = std::make_shared<platform::vcam::testing::RecordingKit>();
        VCam::VCam::setKitBinderForTesting([this] {
            return platform::vcam::Binding{platform::vcam::Binding::Status::Bound, kit};
        });
        ASSERT_TRUE(leftHome.isValid() && rightHome.isValid() && shots.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), leftHome.path());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), rightHome.path());
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
        core->settings()->setAutoBlinkEnabled(false);
        // The settings file outlives a test; each starts from the same values.
        core->settings()->setObsPluginEnabled(false);
        core->settings()->setVirtualCameraOnStartUp(false);
        core->settings()->setMoveDelayMs(100);
        core->settings()->setScreenshotDir(shots.path());
        scene = core->createScene();
        left = scene->addModel(QUrl::fromLocalFile(QDir(leftHome.path()).filePath("Nori.model3.json"))).value_or(nullptr);
        right = scene->addModel(QUrl::fromLocalFile(QDir(rightHome.path()).filePath("Nori.model3.json"))).value_or(nullptr);
        ASSERT_TRUE(left && right);
        place(left, -0.45f);
        place(right, 0.45f);
        context = new MainContext(core.get(), scene->id(), nullptr, nullptr);

        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::black);
        window->resize(kWidth, kHeight);
        container = new QQuickItem(window->contentItem());
        container->setSize(QSizeF(kWidth, kHeight));
        context->createRhiTextureItem(container);
        context->setCaptureItems(container, container);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        frames(5);
    }
    void TearDown() override
    {
        QtEx::setMessageBoxPresenter(nullptr);
        delete context.data();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VCam::VCam::setKitBinderForTesting({});
        CoreTest::TearDown();
    }

    static void place(Model* model, float x)
    {
        Fw::Transform2D t;
        t.scale = 0.5f;
        t.x = x;
        model->transform().setTransform(t);
    }
    // Frames of the core, each followed by a repaint of the window.
    void frames(int n, qint64 ms = 16)
    {
        for (int i = 0; i < n; ++i) {
            nowNs += ms * 1'000'000;
            core->update(nowNs);
            QTest::qWait(1);
        }
        QCoreApplication::processEvents();
    }
    // A view point where the model shows a drawable and the other model none.
    static std::optional<QPointF> pointOn(const Model* model, const Model* other = nullptr)
    {
        for (float y = 0.9f; y > -0.9f; y -= 0.05f)
            for (float x = -0.95f; x < 0.95f; x += 0.05f) {
                const QVector2D p(x, y);
                const auto on = [&p](const Model* m) {
                    return m->topmostDrawableAt(m->mapFromView(p), false, true, true) != nullptr;
                };
                if (on(model) && (!other || !on(other)))
                    return QPointF(x, y);
            }
        return std::nullopt;
    }
    // Waits for the frame grab that the pending requests cause.
    bool grabbed(QSignalSpy& spy, int count)
    {
        for (int i = 0; i < 100 && spy.count() < count; ++i)
            frames(1);
        return spy.count() >= count;
    }
    QStringList screenshotFiles() const
    {
        return QDir(shots.path()).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    }
    static double meanLevel(const QImage& image)
    {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                sum += qRed(c) + qGreen(c) + qBlue(c);
            }
        return sum / (3.0 * image.width() * image.height());
    }
    static bool uniform(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    }
    QVector2D translation(const Model* model) const
    {
        const Fw::Transform2D t = model->transform().currentTransform();
        return {t.x, t.y};
    }

    std::shared_ptr<platform::vcam::testing::RecordingKit> kit;
    QTemporaryDir leftHome;
    QTemporaryDir rightHome;
    QTemporaryDir shots;
    QStringList boxes;
    Scene* scene = nullptr;
    Model* left = nullptr;
    Model* right = nullptr;
    QPointer<MainContext> context;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* container = nullptr;
    qint64 nowNs = 1;
};

} // namespace

// --- The display item ------------------------------------------------------------------------

TEST_F(MainContextCanvasTest, TheSceneViewportIsTheTruncatedRenderSizeAndFollowsTheContainer)
{
    auto* item = container->findChild<Fw::Rendering::RhiTextureItem*>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parentItem(), container);
    EXPECT_EQ(scene->size(), QSize(kWidth, kHeight));

    container->setSize(QSizeF(800.7, 600.2));
    EXPECT_EQ(item->size(), QSizeF(800.7, 600.2));
    EXPECT_EQ(scene->size(), QSize(800, 600));

    // The fixed render size is the item's pixel size, taken at once without a resize.
    QSignalSpy fixed(context.data(), &MainContext::renderSizeFixedChanged);
    context->setRenderSizeFixed(true);
    context->setRenderSizeFixed(true);
    EXPECT_EQ(fixed.count(), 2);
    EXPECT_TRUE(item->isRenderSizeFixed());
    EXPECT_EQ(scene->size(), item->renderSize().toSize());
    EXPECT_EQ(scene->size(), QSize(801, 600));
}

TEST_F(MainContextCanvasTest, AContextWithoutSceneBuildsNoDisplayItemAndSaysWhy)
{
    MainContext orphan(core.get(), 9999, nullptr, nullptr);
    QQuickItem box(window->contentItem());
    FrameworkTest::LogCapture log;
    orphan.createRhiTextureItem(&box);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to setup RhiTextureItem! No scene!"));
    EXPECT_TRUE(box.childItems().isEmpty());
}

// --- Capture and screenshots -----------------------------------------------------------------

TEST_F(MainContextCanvasTest, NoFrameIsGrabbedWithoutAConsumerAndOneGrabServesEveryRequestInOrder)
{
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);
    frames(10);
    EXPECT_EQ(captured.count(), 0);

    context->captureImage();
    context->captureImage();
    ASSERT_TRUE(grabbed(captured, 2));
    frames(5);
    ASSERT_EQ(captured.count(), 2);
    EXPECT_EQ(captured.at(0).at(0).toInt(), 1);
    EXPECT_EQ(captured.at(1).at(0).toInt(), 2);
    const QImage first = captured.at(0).at(1).value<QImage>();
    EXPECT_EQ(first, captured.at(1).at(1).value<QImage>());
    // As the render thread read it back: premultiplied, not converted on the GUI thread.
    EXPECT_EQ(first.pixelFormat().premultiplied(), QPixelFormat::Premultiplied);
    EXPECT_EQ(first.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(first.devicePixelRatio(), 1.0);
    EXPECT_FALSE(context->frameConsumerAttached());

    // The OBS link switched on is no reader: the frames go on without a grab.
    core->settings()->setObsPluginEnabled(true);
    QSignalSpy updates(context.data(), &MainContext::afterSceneUpdating);
    frames(3);
    EXPECT_EQ(updates.count(), 3);
    EXPECT_FALSE(context->frameConsumerAttached());
    context->captureImage();
    EXPECT_TRUE(context->frameConsumerAttached());
    ASSERT_TRUE(grabbed(captured, 3));
    EXPECT_FALSE(context->frameConsumerAttached());
}

// While a consumer wants frames the texture the window shows is what is read back: the picture
// is the window's own, pixel for pixel. The canvas holds nothing but the scene, whose own texture
// is that picture: it takes no layer, before, during or after the grab.
TEST_F(MainContextCanvasTest, TheGrabReadsBackTheTextureTheWindowShowsOnlyWhileAConsumerWantsIt)
{
    QObject* layer = container->property("layer").value<QObject*>();
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->property("enabled").toBool());
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);

    // No scene update between the read-back and the window's own picture: both show one state.
    context->captureImage();
    context->requestSceneGrab();
    EXPECT_FALSE(layer->property("enabled").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return captured.count() == 1; }, 10000));
    EXPECT_FALSE(layer->property("enabled").toBool());
    const QImage shot = captured.at(0).at(1).value<QImage>();
    ASSERT_EQ(shot.size(), QSize(kWidth, kHeight));
    EXPECT_FALSE(uniform(shot));
    QImage onBlack(shot.size(), QImage::Format_RGB32);
    onBlack.fill(Qt::black);
    QPainter painter(&onBlack);
    painter.drawImage(0, 0, shot);
    painter.end();
    const QImage shown = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), onBlack.size());
    EXPECT_EQ(shown, onBlack);

    frames(3);
    EXPECT_FALSE(layer->property("enabled").toBool()) << "no consumer is left";
    EXPECT_EQ(captured.count(), 1);
}

TEST_F(MainContextCanvasTest, AKeptScreenshotShowsTheDrawnSceneAndIsCroppedCopiedSavedAndRemoved)
{
    QSignalSpy kept(context.data(), &MainContext::screenshotCaptured);
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);
    context->captureImage();
    ASSERT_TRUE(grabbed(captured, 1));
    ASSERT_EQ(kept.count(), 1);
    const QString key = kept.at(0).at(0).toString();
    EXPECT_EQ(key, QStringLiteral("screenshot/%1/1").arg(scene->id()));
    const QImage image = core->imageProvider()->image(key);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    // The texture path gives the drawn characters over the black window, not an empty picture.
    EXPECT_FALSE(uniform(image));
    EXPECT_GT(meanLevel(image), 5.0);

    struct Crop
    {
        float x, y, w, h;
        QSize size;
    };
    for (const Crop& crop : {Crop{0, 0, 1, 1, {kWidth, kHeight}}, Crop{0.25f, 0.5f, 0.5f, 0.5f, {240, 180}},
                             Crop{0.5f, 0, 0.6f, 1, {kWidth, kHeight}}, Crop{-0.1f, 0, 0.5f, 0.5f, {kWidth, kHeight}}}) {
        ASSERT_TRUE(context->copyCaptureImage(key, crop.x, crop.y, crop.w, crop.h));
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), crop.size) << crop.x << " " << crop.w;
    }
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(image.format()), image);

    context->saveCaptureImage(key, 0.25f, 0.5f, 0.5f, 0.5f);
    const QStringList files = screenshotFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^orvena VIZA \\d{4}-\\d\\d-\\d\\d \\d{9}\\.png$"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();
    const QImage saved(QDir(shots.path()).filePath(files.first()));
    EXPECT_EQ(saved.size(), QSize(240, 180));
    EXPECT_EQ(context->userMessageLink(), QUrl::fromLocalFile(shots.path()).toString());
    EXPECT_TRUE(boxes.isEmpty());

    context->removeCaptureImage(key);
    EXPECT_TRUE(core->imageProvider()->image(key).isNull());
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(context->copyCaptureImage(key, 0, 0, 1, 1));
    context->saveCaptureImage(key, 0, 0, 1, 1);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to copy image! Image is null."));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to save image! Image is null."));
    EXPECT_EQ(screenshotFiles().size(), 1);
}

TEST_F(MainContextCanvasTest, AQuickScreenshotIsSavedAtOnceAndAFailedSaveShowsItsBoxAndLeavesNoFile)
{
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);
    context->quickCaptureImage();
    ASSERT_TRUE(grabbed(captured, 1));
    ASSERT_EQ(screenshotFiles().size(), 1);
    const QImage saved(QDir(shots.path()).filePath(screenshotFiles().first()));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              captured.at(0).at(1).value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    // A folder below a plain file cannot be made, nor anything in the file's place.
    QFile plain(QDir(shots.path()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QImage picture = captured.at(0).at(1).value<QImage>();
    struct Case
    {
        QString folder;
        QString code;
    };
    for (const Case& c : {Case{plain.fileName() + "/sub", "[S002]"}, Case{"/proc/self", "[S003]"}}) {
        boxes.clear();
        core->settings()->setScreenshotDir(c.folder);
        QGuiApplication::clipboard()->clear();
        EXPECT_FALSE(context->saveScreenshotFile(picture)) << c.folder.toStdString();
        ASSERT_EQ(boxes.size(), 1) << c.folder.toStdString();
        EXPECT_TRUE(boxes.first().startsWith(c.code)) << boxes.first().toStdString();
        // The clipboard has the picture even though the file failed.
        EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    }
    EXPECT_EQ(QDir(shots.path()).entryList(QDir::Files).size(), 2); // the first shot and the plain file
}

TEST_F(MainContextCanvasTest, TheOutputsGetTheGrabbedPictureWhileTheyWantIt)
{
    VCam::VCam* vcam = context->vcam();
    ASSERT_TRUE(vcam && vcam->isInstalled());
    frames(5);
    EXPECT_TRUE(kit->callsOf("SendRgb32Frame").empty());

    // The virtual camera alone makes the window grab its scene, and gets it upside down.
    vcam->setActive(true);
    for (int i = 0; i < 100 && kit->callsOf("SendRgb32Frame").empty(); ++i)
        frames(1);
    const auto sent = kit->callsOf("SendRgb32Frame");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].numbers, (std::vector<int>{kWidth, kHeight, 0}));
    // The camera sends the latest grab at its own rate, and a grab replaced before its frame was
    // due never goes. So the capture is asked for while the scene stands still: a grab still on
    // its way from the frames above, or one more after the capture, shows the same scene, and
    // the camera's latest frame is the captured picture, its last row first. The camera takes
    // blue first rows; the grab reads red first.
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);
    context->captureImage();
    context->requestSceneGrab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return captured.count() == 1; }, 10000));
    const QImage shot =
        captured.at(0).at(1).value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied).mirrored(false, true);
    const auto cameraShowsTheShot = [&] {
        const auto sentFrames = kit->callsOf("SendRgb32Frame");
        const auto& last = sentFrames.back();
        return last.pixels.size() == std::size_t(shot.sizeInBytes()) &&
               std::memcmp(last.pixels.data(), shot.constBits(), last.pixels.size()) == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(cameraShowsTheShot, 10000)) << "the camera never sent the captured picture";

    // Closing the window keeps whether it ran for the next start.
    context->saveVCamActive();
    EXPECT_TRUE(core->settings()->virtualCameraOnStartUp());
    vcam->setActive(false);
    context->saveVCamActive();
    EXPECT_FALSE(core->settings()->virtualCameraOnStartUp());

    // With the OBS plug-in's setting on, a reader of the scene's socket gets the same picture.
    core->settings()->setObsPluginEnabled(true);
    const QByteArray path = QFile::encodeName(PipeManager::socketPath(static_cast<qint64>(scene->id())));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int reader = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(reader, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct timeval wait
    {
        0, 20000
    };
    ::setsockopt(reader, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    QByteArray record;
    const qsizetype whole = 8 + qsizetype(kWidth) * kHeight * 4;
    char buffer[65536];
    for (int i = 0; i < 300 && record.size() < whole; ++i) {
        frames(1);
        for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
            record.append(buffer, got);
    }
    ::close(reader);
    ASSERT_GE(record.size(), whole);
    qint32 size[2];
    std::memcpy(size, record.constData(), 8);
    EXPECT_EQ(size[0], kWidth);
    EXPECT_EQ(size[1], kHeight);
    const QImage streamed(reinterpret_cast<const uchar*>(record.constData()) + 8, kWidth, kHeight,
                          QImage::Format_ARGB32_Premultiplied);
    EXPECT_NEAR(meanLevel(streamed), meanLevel(shot.mirrored(false, true)), 8.0);
}

TEST_F(MainContextCanvasTest, TheFirstWindowTurnsTheVirtualCameraOnWhenItRanAtTheLastClose)
{
    core->settings()->setVirtualCameraOnStartUp(true);
    auto first = std::make_unique<MainContext>(core.get(), 0, nullptr, nullptr);
    EXPECT_TRUE(first->vcam()->isActive());
    MainContext later(core.get(), 7, nullptr, nullptr);
    EXPECT_FALSE(later.vcam()->isActive());
    EXPECT_FALSE(later.vcam()->isAvailable());
    first.reset();
    EXPECT_TRUE(later.vcam()->isAvailable());
}

TEST_F(MainContextCanvasTest, TheCaptureAreaIsOfferedToTheTextureSendersUnderTheSceneName)
{
    const QString name = QStringLiteral("orvena VIZA %1").arg(scene->id());
    EXPECT_TRUE(core->syphonManager()->captureItemNames().contains(name));
    FrameworkTest::LogCapture log;
    context->setCaptureItems(nullptr, container);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to set capture item!"));
    // This platform shares no textures with other programs, which is no fault.
    EXPECT_FALSE(log.has(QtWarningMsg, "Failed to add capture item to Spout2!"));
    EXPECT_TRUE(log.contains(QtInfoMsg, "Texture sharing is not available here"));
    EXPECT_FALSE(log.has(QtWarningMsg, "Failed to add capture item to Syphon!"));
}

// --- Hit tests and outlines ------------------------------------------------------------------

TEST_F(MainContextCanvasTest, AHitPreSelectsTheModelUnderThePointAndAMissClearsThePreSelection)
{
    const std::optional<QPointF> onLeft = pointOn(left, right);
    const std::optional<QPointF> onRight = pointOn(right, left);
    ASSERT_TRUE(onLeft && onRight);
    EXPECT_TRUE(context->hitTest(*onLeft));
    EXPECT_EQ(scene->preSelectedModelIds(), QList<ModelId>{mid(left)});
    EXPECT_TRUE(context->hitTest(*onRight));
    EXPECT_EQ(scene->preSelectedModelIds(), QList<ModelId>{mid(right)});

    // A press on a model of the selection keeps the whole selection pre-selected.
    scene->setModelSelection({mid(left), mid(right)});
    EXPECT_TRUE(context->hitTest(*onRight));
    EXPECT_EQ(scene->preSelectedModelIds(), (QList<ModelId>{mid(left), mid(right)}));

    EXPECT_FALSE(context->hitTest(QPointF(0.99, 0.99)));
    EXPECT_TRUE(scene->preSelectedModelIds().isEmpty());
    EXPECT_TRUE(scene->preSelectedItemIds().isEmpty());

    // Where both stand on each other, the one drawn in front is hit.
    place(right, -0.45f);
    frames(1);
    const std::optional<QPointF> onBoth = pointOn(left);
    ASSERT_TRUE(onBoth);
    const Model* front = left->drawOrder() > right->drawOrder() ? left : right;
    scene->setModelSelection({});
    ASSERT_TRUE(context->hitTest(*onBoth));
    EXPECT_EQ(scene->preSelectedModelIds(), QList<ModelId>{mid(front)});
}

TEST_F(MainContextCanvasTest, DrawableHitsFindTheCurrentModelsDrawablesFrontMostFirst)
{
    scene->setCurrentModel(left);
    const std::optional<QPointF> onLeft = pointOn(left, right);
    ASSERT_TRUE(onLeft);
    const QStringList all = context->hitTestDrawables(*onLeft);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(context->hitTestDrawable(*onLeft), all.first());
    for (int i = 1; i < all.size(); ++i)
        EXPECT_GE(left->drawable(all[i - 1])->renderOrder(), left->drawable(all[i])->renderOrder());
    for (const QString& id : all)
        EXPECT_FALSE(id.startsWith("HitArea"));
    // The other model's drawables are not the current model's.
    const std::optional<QPointF> onRight = pointOn(right, left);
    ASSERT_TRUE(onRight);
    EXPECT_TRUE(context->hitTestDrawable(*onRight).isEmpty());
    EXPECT_TRUE(context->hitTestDrawables(*onRight).isEmpty());
}

TEST_F(MainContextCanvasTest, OutlinesAreSvgPathsInPixelsAroundTheModel)
{
    const QString outline = context->polygonEdgesSvg(static_cast<int>(mid(left)));
    ASSERT_FALSE(outline.isEmpty());
    const QRegularExpression command(QStringLiteral("([ML])(-?[0-9.e+-]+) (-?[0-9.e+-]+)"));
    double minX = 1e9, maxX = -1e9;
    int moves = 0;
    qsizetype covered = 0;
    for (auto it = command.globalMatch(outline); it.hasNext();) {
        const auto m = it.next();
        covered += m.capturedLength();
        moves += m.captured(1) == "M";
        minX = std::min(minX, m.captured(2).toDouble());
        maxX = std::max(maxX, m.captured(2).toDouble());
    }
    EXPECT_EQ(covered, outline.size());
    EXPECT_GE(moves, 1);
    // The left character stands in the left half of the picture.
    EXPECT_LT((minX + maxX) / 2, kWidth * 0.5);
    EXPECT_GT(maxX, 0.0);
    EXPECT_GT(maxX - minX, 10.0);
    EXPECT_LT(maxX - minX, kWidth * 0.75);

    const QString withoutHitAreas = context->allHitAreaEdgesSvg(static_cast<int>(mid(left)));
    EXPECT_FALSE(withoutHitAreas.isEmpty());
    EXPECT_LE(withoutHitAreas.size(), outline.size() + 64);
    EXPECT_FALSE(context->allDrawablesEdgesSvg(static_cast<int>(mid(left))).isEmpty());
    const QString id = left->drawables().first()->id();
    EXPECT_EQ(context->drawablesEdgesSvg(static_cast<int>(mid(left)), {id, "NoSuchDrawable"}),
              context->drawablesEdgesSvg(static_cast<int>(mid(left)), {id}));
    for (int invalid : {9999, 30000, -1, 19999})
        EXPECT_TRUE(context->polygonEdgesSvg(invalid).isEmpty()) << invalid;
    EXPECT_TRUE(context->highlightPolygonEdgesSvg().isEmpty());
    scene->setHighlightObjectId(modelObjectId(mid(left)));
    EXPECT_EQ(context->highlightObject(), QString::number(mid(left)));
    EXPECT_EQ(context->highlightPolygonEdgesSvg(), outline);
    QSignalSpy highlight(context.data(), &MainContext::highlightObjectChanged);
    context->resetHighlightObject();
    EXPECT_EQ(highlight.count(), 1);
    EXPECT_TRUE(context->highlightObject().isEmpty());
}

// --- Moving, rotating, zooming ---------------------------------------------------------------

TEST_F(MainContextCanvasTest, TheSelectedModelMovesTurnsAndZoomsOverTheMoveDelayWithAnEasedStart)
{
    struct Case
    {
        int delayMs;
        // The share of the change done halfway through: OutQuad gives 1 - (1 - 0.5)^2.
        float halfway;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{200, 0.75f}}) {
        core->settings()->setMoveDelayMs(c.delayMs);
        place(left, -0.45f);
        frames(1);
        scene->setModelSelection({mid(left)});
        const QVector2D start = translation(left);
        context->move(QPointF(0.2, 0.1), QPointF(0.0, 0.0));
        const QVector2D target(left->transform().targetTransform().x, left->transform().targetTransform().y);
        EXPECT_GT((target - start).length(), 0.05f);
        EXPECT_NEAR(translation(right).x(), 0.45f, 1e-5f); // not selected
        if (c.delayMs > 0) {
            EXPECT_TRUE(left->transform().isAnimating());
            frames(1, c.delayMs / 2);
        }
        const QVector2D half = translation(left);
        EXPECT_NEAR((half - start).length() / (target - start).length(), c.halfway, 0.02f) << c.delayMs;
        frames(2, 200);
        EXPECT_NEAR((translation(left) - target).length(), 0.0f, 1e-5f);

        const float angle = left->transform().currentTransform().angle;
        context->rotate(5.0f, QPointF(0, 0));
        frames(2, 200);
        EXPECT_NEAR(left->transform().currentTransform().angle - angle, 0.08726646f, 1e-5f);
        const float scale = left->transform().currentTransform().scale;
        context->zoom(1.05f);
        frames(2, 200);
        EXPECT_NEAR(left->transform().currentTransform().scale / scale, 1.05f, 1e-5f);
    }

    // A locked selected item keeps the selected models still as well.
    QTemporaryDir pictures;
    const QString path = QDir(pictures.path()).filePath("star.png");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(path));
    Item* item = scene->addItem(QUrl::fromLocalFile(path)).value_or(nullptr);
    ASSERT_NE(item, nullptr);
    item->setLocked(true);
    scene->setItemSelection({item->sceneObjectId()});
    const QVector2D before = translation(left);
    const QMatrix4x4 itemBefore = item->transformMatrix();
    context->move(QPointF(0.5, 0.5), QPointF(0, 0));
    frames(2, 200);
    EXPECT_EQ(translation(left), before);
    EXPECT_EQ(item->transformMatrix(), itemBefore);
}

TEST_F(MainContextCanvasTest, PanningAndZoomingTheSceneChangeItsOwnTransformAtOnce)
{
    QSignalSpy changed(scene, &Fw::Scene::localMatrixChanged);
    const QVector2D before = scene->mapFromView(QVector2D(0, 0));
    context->moveScene(QPointF(0.2, 0), QPointF(0, 0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GT((scene->mapFromView(QVector2D(0, 0)) - before).length(), 0.01f);
    context->zoomScene(2.0f);
    EXPECT_EQ(changed.count(), 2);
    context->resetAll();
    EXPECT_EQ(scene->localMatrix(), QMatrix4x4());
    EXPECT_EQ(left->transform().targetTransform(), Fw::Transform2D());
}

// --- Selection and attaching -----------------------------------------------------------------

TEST_F(MainContextCanvasTest, AnItemDroppedOnAModelIsAttachedAndDetachedWhenDraggedAgain)
{
    QTemporaryDir pictures;
    const QString path = QDir(pictures.path()).filePath("star.png");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(path));
    Item* item = scene->addItem(QUrl::fromLocalFile(path)).value_or(nullptr);
    ASSERT_NE(item, nullptr);
    frames(1);
    scene->setItemSelection({item->sceneObjectId()});
    QSignalSpy attachChanges(context.data(), &MainContext::itemAttachChanged);
    SceneObjectList* layers = context->sceneObjectContext()->sceneObjectList();
    layers->reset();
    const int row = layers->indexOf(item->sceneObjectId());
    ASSERT_GE(row, 0);
    QSignalSpy rowsTold(layers, &QAbstractItemModel::dataChanged);
    const auto toldAttachment = [&] {
        for (const QList<QVariant>& change : rowsTold)
            if (change.at(2).value<QList<int>>().contains(SceneObjectList::AttachedRole))
                return true;
        return false;
    };

    // Over empty canvas it stays free.
    context->updateItemAttach(QPointF(0.0, -0.99));
    EXPECT_EQ(scene->attachedToModel(item->sceneObjectId()), nullptr);

    const std::optional<QPointF> onRight = pointOn(right, left);
    ASSERT_TRUE(onRight);
    context->updateItemAttach(*onRight);
    EXPECT_EQ(scene->attachedToModel(item->sceneObjectId()), right);
    EXPECT_EQ(attachChanges.count(), 1);
    // The layer list shows it at once.
    EXPECT_TRUE(toldAttachment());
    EXPECT_TRUE(layers->data(layers->index(row), SceneObjectList::AttachedRole).toBool());

    // A press detaches the selected items so the drag takes it away again.
    context->detachSelectedItems();
    EXPECT_EQ(scene->attachedToModel(item->sceneObjectId()), nullptr);
    EXPECT_EQ(attachChanges.count(), 2);

    // Locked or hidden, a release neither attaches nor detaches it.
    for (const bool locked : {true, false}) {
        item->setLocked(locked);
        item->setVisible(locked);
        context->updateItemAttach(*onRight);
        EXPECT_EQ(scene->attachedToModel(item->sceneObjectId()), nullptr) << locked;
    }
}

TEST_F(MainContextCanvasTest, APressOnEmptyCanvasSelectsTheCurrentModelAndAHitIsCommitted)
{
    scene->setModelSelection({});
    scene->setCurrentModel(right);
    EXPECT_FALSE(context->hitTest(QPointF(0.99, 0.99)));
    context->selectCurrentModel();
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{mid(right)});

    const std::optional<QPointF> onLeft = pointOn(left, right);
    ASSERT_TRUE(onLeft);
    ASSERT_TRUE(context->hitTest(*onLeft));
    context->updateSelection();
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{mid(left)});
    context->clearItemSelection();
    EXPECT_TRUE(scene->selectedItemIds().isEmpty());
}

TEST_F(MainContextCanvasTest, ItemsArePointedAtUpToTheirBorderUnlessHiddenAndALockedAttachedItemPointsAtItsModel)
{
    QTemporaryDir pictures;
    const QString path = QDir(pictures.path()).filePath("star.png");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(path));
    Item* item = scene->addItem(QUrl::fromLocalFile(path)).value_or(nullptr);
    ASSERT_NE(item, nullptr);
    frames(1);
    const auto view = [item](float x, float y) { return item->mapToView(QVector2D(x, y)).toPointF(); };

    struct Case
    {
        QPointF point;
        bool hit;
    };
    for (const Case& c : {Case{view(0, 0), true}, Case{view(0.999f, 0.0f), true}, Case{view(0.0f, -0.999f), true},
                          Case{view(1.05f, 0.0f), false}}) {
        scene->clearPreSelection();
        context->hitTest(c.point);
        EXPECT_EQ(scene->preSelectedItemIds().contains(item->sceneObjectId()), c.hit) << c.point.x() << " " << c.point.y();
    }

    item->setVisible(false);
    context->hitTest(view(0, 0));
    EXPECT_FALSE(scene->preSelectedItemIds().contains(item->sceneObjectId()));
    item->setVisible(true);

    // Pinned to the right model and locked, a click on it points at that model.
    const std::optional<QPointF> onRight = pointOn(right, left);
    ASSERT_TRUE(onRight);
    scene->setItemSelection({item->sceneObjectId()});
    context->updateItemAttach(*onRight);
    ASSERT_EQ(scene->attachedToModel(item->sceneObjectId()), right);
    frames(2);
    item->setLocked(true);
    ASSERT_TRUE(context->hitTest(item->mapToView(QVector2D(0, 0)).toPointF()));
    EXPECT_EQ(scene->preSelectedModelIds(), QList<ModelId>{mid(right)});
    EXPECT_TRUE(scene->preSelectedItemIds().isEmpty());
}

TEST_F(MainContextCanvasTest, MovingTheScalingCentreLeavesTheItemWhereItIsAndMouseValuesReachEveryModel)
{
    const std::optional<QPointF> onLeft = pointOn(left, right);
    ASSERT_TRUE(onLeft);
    Item* item = scene->restoreItem(QUrl::fromLocalFile(QDir(leftHome.path()).filePath("Nori.model3.json")),
                                    QMatrix4x4(), 7)
                     .value_or(nullptr);
    ASSERT_NE(item, nullptr);
    frames(1);
    scene->setItemSelection({item->sceneObjectId()});
    const QVector2D shown = item->mapToView(QVector2D(0.1f, 0.2f));
    context->updateItemScalingCenter(QPointF(0.3, -0.2));
    EXPECT_NE(item->scalingCenter(), QVector2D(0, 0));
    frames(1);
    EXPECT_NEAR((item->mapToView(QVector2D(0.1f, 0.2f)) - shown).length(), 0.0f, 1e-4f);

    context->setNormalizedMouseX(0.25);
    context->setNormalizedMouseY(-0.5);
    frames(2);
    for (Model* model : {left, right, item->model()}) {
        const Fw::SourceParameters values = model->sourceValues();
        ASSERT_TRUE(values.contains("MouseX") && values.contains("MouseY"));
        EXPECT_NEAR(values.value("MouseX"), 0.25f, 1e-5f);
        EXPECT_NEAR(values.value("MouseY"), -0.5f, 1e-5f);
    }
}

TEST_F(MainContextCanvasTest, FramesDrawnWhileAFailedScreenshotsBoxIsOpenShowNoSecondBox)
{
    core->settings()->setScreenshotDir(QStringLiteral("/proc/self"));
    QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
        boxes.append(request.text);
        // The box is modal: frames go on behind it.
        frames(10);
        return QMessageBox::Ok;
    });
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);
    context->quickCaptureImage();
    ASSERT_TRUE(grabbed(captured, 1));
    frames(10);
    EXPECT_EQ(captured.count(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("[S003]"));
}

TEST_F(MainContextCanvasTest, AnObjectDrawnAmongTheDrawablesOfAModelThatIsNotThereIsNeverPointedAt)
{
    QTemporaryDir pictures;
    const QString path = QDir(pictures.path()).filePath("star.png");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(path));
    Item* item = scene->addItem(QUrl::fromLocalFile(path)).value_or(nullptr);
    ASSERT_NE(item, nullptr);
    frames(1);
    const QPointF centre = item->mapToView(QVector2D(0, 0)).toPointF();
    context->hitTest(centre);
    ASSERT_TRUE(scene->preSelectedItemIds().contains(item->sceneObjectId()));
    for (const qint64 target : {qint64(19999), static_cast<qint64>(right->id())}) {
        // Into a model that does not exist, or into one that is itself drawn into another.
        if (target == static_cast<qint64>(right->id()))
            right->setInterlayerTargetModelId(static_cast<qint64>(left->id()));
        item->setInterlayerTargetModelId(target);
        context->hitTest(centre);
        EXPECT_FALSE(scene->preSelectedItemIds().contains(item->sceneObjectId())) << target;
    }
}

TEST_F(MainContextCanvasTest, ResetAllPlacesFreeItemsAtHalfScaleAndLeavesAttachedOnesWhereTheyAre)
{
    QTemporaryDir pictures;
    QList<Item*> items;
    for (int i = 0; i < 2; ++i) {
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("p%1.png").arg(i));
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        ASSERT_TRUE(picture.save(path));
        items.append(scene->addItem(QUrl::fromLocalFile(path)).value_or(nullptr));
        ASSERT_NE(items.last(), nullptr);
    }
    frames(1);
    Item* free = items[0];
    Item* pinned = items[1];
    const std::optional<QPointF> onRight = pointOn(right, left);
    ASSERT_TRUE(onRight);
    scene->setItemSelection({pinned->sceneObjectId()});
    context->updateItemAttach(*onRight);
    ASSERT_EQ(scene->attachedToModel(pinned->sceneObjectId()), right);
    Fw::Transform2D moved;
    moved.scale = 1.7f;
    moved.x = 0.3f;
    free->transform()->setTransform(moved);
    const QMatrix4x4 pinnedBefore = pinned->transformMatrix();
    context->moveScene(QPointF(0.2, 0), QPointF(0, 0));

    context->resetAll();
    EXPECT_EQ(scene->localMatrix(), QMatrix4x4());
    for (const Model* model : {left, right})
        EXPECT_EQ(model->transform().targetTransform(), Fw::Transform2D());
    const Fw::Transform2D half = free->transform()->currentTransform();
    EXPECT_FLOAT_EQ(half.scale, 0.5f);
    EXPECT_FLOAT_EQ(half.x, 0.0f);
    EXPECT_FLOAT_EQ(half.y, 0.0f);
    EXPECT_EQ(pinned->transformMatrix(), pinnedBefore);

    // reset: the selected models go back to their placement in the view.
    scene->setItemSelection({});
    scene->setModelSelection({mid(left)});
    context->move(QPointF(0.3, 0), QPointF(0, 0));
    frames(3, 200);
    const Fw::Transform2D awayLeft = left->transform().currentTransform();
    context->reset();
    frames(3, 200);
    EXPECT_NE(left->transform().currentTransform(), awayLeft);
    EXPECT_EQ(right->transform().targetTransform(), Fw::Transform2D());
}

TEST_F(MainContextCanvasTest, AScreenshotAskedForWhileTheWindowIsHiddenComesWithTheFirstFrameAfterItShows)
{
    QSignalSpy captured(context.data(), &MainContext::imageCaptured);
    window->hide();
    context->captureImage();
    frames(20);
    EXPECT_EQ(captured.count(), 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(grabbed(captured, 1));
    EXPECT_EQ(captured.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(uniform(captured.at(0).at(1).value<QImage>()));
}
