// An item's picture read back: frame after frame at the item's size and colours, as the outputs
// take it; from the scene's own texture where that is the whole picture, else from a layer the
// item is drawn into. The sanitized tree runs this too, where a read-back that touched its freed
// completion stops the run.

#include <QColor>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "display/ModelTestSupport.h"
#include "framework/rendering/ItemReadback.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/rendering/SceneTextureView.h"
#include "framework/scene/Scene.h"

using namespace Vexalo::Orvena::Framework::Rendering;
namespace Fw = Vexalo::Orvena::Framework;

namespace {

TEST(ItemReadback, EveryFrameAskedForComesBackAtTheItemsSizeAndColours)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(200, 160);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Rectangle { x: 20; y: 10; width: 64; height: 48; color: '#ff0000'\n"
                      "  Rectangle { width: 32; height: 48; color: '#0000ff' } }\n",
                      QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    item->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ItemReadback readback(item.get());
    QSignalSpy frames(&readback, &ItemReadback::frameReady);
    for (int frame = 0; frame < 6; ++frame) {
        readback.requestFrame();
        ASSERT_TRUE(frames.wait(10000)) << "frame " << frame << " never came back";
        const QImage image = frames.takeFirst().at(0).value<QImage>();
        ASSERT_EQ(image.size(), QSize(64, 48));
        // The left half blue, the right half red, whatever way up the framebuffer is.
        EXPECT_EQ(QColor(image.pixel(8, 4)), QColor(0, 0, 255)) << "frame " << frame;
        EXPECT_EQ(QColor(image.pixel(56, 44)), QColor(255, 0, 0)) << "frame " << frame;
    }
    readback.stop();
    EXPECT_FALSE(readback.isActive());
}

// A window with the demo character's scene, and an item in it whose picture is read.
struct SceneStage
{
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 160;
    static constexpr QRect kArea{20, 10, 128, 96};

    SceneStage()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::black);
        window->resize(kWidth, kHeight);
        scene = std::make_unique<Fw::Scene>();
        if (auto model = scenerender_test::demoModel())
            scene->addModel(model.release());
        renderer = new SceneRenderer(scene.get());
        renderer->setScene(scene.get());
        area = new QQuickItem(window->contentItem());
        area->setPosition(kArea.topLeft());
        area->setSize(kArea.size());
        sceneItem = new RhiTextureItem(area);
        sceneItem->setSize(kArea.size());
        sceneItem->setSceneRenderer(renderer);
    }
    ~SceneStage()
    {
        readback.reset();
        delete sceneItem.data();
        window.reset();
        scene.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // The next picture of the area, the scene drawn again for it.
    QImage read()
    {
        if (!readback)
            readback = std::make_unique<ItemReadback>(area);
        QSignalSpy frames(readback.get(), &ItemReadback::frameReady);
        sceneItem->update();
        readback->requestFrame();
        if (!frames.wait(10000))
            return {};
        return frames.takeFirst().at(0).value<QImage>();
    }

    // The area as the window shows it now, and the picture as it shows over the window's black.
    QImage shown() const { return window->grabWindow().copy(kArea).convertToFormat(QImage::Format_RGB32); }
    static QImage onBlack(const QImage& picture)
    {
        QImage out(picture.size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        painter.drawImage(0, 0, picture);
        return out;
    }

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<Fw::Scene> scene;
    SceneRenderer* renderer = nullptr;
    QQuickItem* area = nullptr;
    QPointer<RhiTextureItem> sceneItem;
    std::unique_ptr<ItemReadback> readback;
};

class ItemReadbackOfAScene : public testing::Test
{
protected:
    void SetUp() override { scenerender_test::startFramework(); }
};

QQuickItem* rectangle(QQmlEngine& engine, QQuickItem* parent, const char* qml)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\n") + qml, QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (item) {
        item->setParent(parent);
        item->setParentItem(parent);
    }
    return item;
}

// Whatever the area holds, its picture is what the window shows there; only a picture that is
// more than the scene's texture, one to one, costs the item a layer (and the window a pass).
TEST_F(ItemReadbackOfAScene, ThePictureIsWhatTheWindowShowsAndOnlyMoreThanTheScenesTextureTakesALayer)
{
    QQmlEngine engine;
    struct Case
    {
        const char* name;
        std::function<void(SceneStage&)> arrange;
        bool layered;
    };
    const Case cases[] = {
        {"the scene item filling the area", [](SceneStage&) {}, false},
        {"a view of the scene filling the area, the scene item outside it",
         [](SceneStage& stage) {
             stage.sceneItem->setParentItem(stage.window->contentItem());
             stage.sceneItem->setPosition(QPointF(0, 0));
             auto* view = new SceneTextureView(stage.area);
             view->setSize(stage.area->size());
             view->setSource(stage.sceneItem);
         },
         false},
        {"hidden items beside the scene",
         [&engine](SceneStage& stage) {
             rectangle(engine, stage.area, "Rectangle { width: 30; height: 30; color: 'red'; visible: false }");
             rectangle(engine, stage.area, "Rectangle { width: 30; height: 30; color: 'red'; opacity: 0 }");
         },
         false},
        {"a rectangle drawn over the scene",
         [&engine](SceneStage& stage) {
             rectangle(engine, stage.area, "Rectangle { x: 10; y: 8; width: 30; height: 20; color: '#00ff00' }");
         },
         true},
        {"the scene at half the area's width",
         [](SceneStage& stage) { stage.sceneItem->setWidth(SceneStage::kArea.width() / 2); }, true},
        {"the scene turned upside down",
         [](SceneStage& stage) {
             stage.sceneItem->setTransformOrigin(QQuickItem::Center);
             stage.sceneItem->setRotation(180);
         },
         true},
        {"the scene half transparent", [](SceneStage& stage) { stage.sceneItem->setOpacity(0.5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneStage stage;
        c.arrange(stage);
        ASSERT_TRUE(stage.show());
        for (int frame = 0; frame < 3; ++frame) {
            const QImage picture = stage.read();
            ASSERT_EQ(picture.size(), SceneStage::kArea.size()) << "frame " << frame;
            EXPECT_EQ(stage.readback->isLayered(), c.layered);
            const QImage shown = stage.shown();
            EXPECT_NE(shown.pixel(0, 0), shown.pixel(64, 40)) << "the window shows no character";
            EXPECT_EQ(SceneStage::onBlack(picture), shown) << "frame " << frame;
        }
    }
}

// The way of reading follows what the area holds from one picture to the next.
TEST_F(ItemReadbackOfAScene, AnItemDrawnOverTheSceneLaterIsInTheNextPictureAndTheLayerGoesWithIt)
{
    QQmlEngine engine;
    SceneStage stage;
    ASSERT_TRUE(stage.show());
    ASSERT_FALSE(stage.read().isNull());
    EXPECT_FALSE(stage.readback->isLayered());

    std::unique_ptr<QQuickItem> mark(
        rectangle(engine, stage.area, "Rectangle { x: 4; y: 4; width: 12; height: 12; color: '#00ff00' }"));
    ASSERT_TRUE(mark);
    const QImage marked = stage.read();
    ASSERT_FALSE(marked.isNull());
    EXPECT_TRUE(stage.readback->isLayered());
    EXPECT_EQ(QColor(marked.pixel(10, 10)), QColor(0, 255, 0));

    mark.reset();
    const QImage plain = stage.read();
    ASSERT_FALSE(plain.isNull());
    EXPECT_FALSE(stage.readback->isLayered());
    EXPECT_EQ(SceneStage::onBlack(plain), stage.shown());
    QObject* layer = stage.area->property("layer").value<QObject*>();
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->property("enabled").toBool());

    stage.readback->stop();
    EXPECT_FALSE(stage.readback->isActive());
}

// A frame synchronised before the request holds the tree as it was then; a picture asked for
// while that frame is still rendering comes from a later one, else an item just taken away
// (an overlay the outputs should no longer show) is still in it.
TEST_F(ItemReadbackOfAScene, AFrameOnItsWayWhenThePictureIsAskedForIsNotThePicture)
{
    QQmlEngine engine;
    SceneStage stage;
    ASSERT_TRUE(stage.show());
    std::unique_ptr<QQuickItem> mark(
        rectangle(engine, stage.area, "Rectangle { x: 4; y: 4; width: 12; height: 12; color: '#00ff00' }"));
    ASSERT_TRUE(mark);
    const QImage marked = stage.read();
    ASSERT_FALSE(marked.isNull());
    ASSERT_EQ(QColor(marked.pixel(10, 10)), QColor(0, 255, 0));

    // The next frame's rendering waits, its sync done with the mark in the tree, while the GUI
    // thread takes the mark away and asks for a picture. The render thread must not wait for the
    // GUI thread without bound: a GUI thread that meanwhile began the next frame's sync waits
    // for the render thread in turn. Such a try is let go, its work left undone, and made again.
    QSignalSpy frames(stage.readback.get(), &ItemReadback::frameReady);
    // 0 waiting for a frame, 1 a frame waits, 2 asked in it, 3 let go, 4 no render thread
    std::atomic<int> state{0};
    QObject hook;
    QObject::connect(
        stage.window.get(), &QQuickWindow::beforeRendering, &hook,
        [&] {
            int expected = 0;
            if (!state.compare_exchange_strong(expected, 1))
                return;
            if (QThread::currentThread() == qApp->thread()) {
                state = 4;
                return;
            }
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    int waiting = 1;
                    if (!state.compare_exchange_strong(waiting, 2))
                        return;
                    mark.reset();
                    stage.readback->requestFrame();
                },
                Qt::QueuedConnection);
            QElapsedTimer waited;
            waited.start();
            while (state == 1 && waited.elapsed() < 2000)
                QThread::msleep(1);
            int waiting = 1;
            state.compare_exchange_strong(waiting, 3);
        },
        Qt::DirectConnection);
    for (int attempt = 0; attempt < 20 && (state == 0 || state == 3); ++attempt) {
        state = 0;
        stage.sceneItem->update();
        stage.window->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state != 0 && state != 1; }, 10000)) << "no frame was rendered";
    }
    if (state == 4)
        GTEST_SKIP() << "the window renders on the GUI thread: no frame is on its way at a request";
    ASSERT_EQ(state, 2) << "the GUI thread was never free while a frame waited";
    ASSERT_TRUE(frames.wait(10000)) << "the picture never came back";
    const QImage plain = frames.takeFirst().at(0).value<QImage>();
    EXPECT_NE(QColor(plain.pixel(10, 10)), QColor(0, 255, 0)) << "the mark taken away is in the picture";
    EXPECT_EQ(SceneStage::onBlack(plain), stage.shown());
}

} // namespace
