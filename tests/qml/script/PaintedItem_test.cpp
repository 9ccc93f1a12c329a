// The scripts' painted layer of the scene windows: a script's canvas takes the size of the window
// of its own scene, and a window of another size shows it without clearing it.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

#include "core/CoreFixture.h"
#include "core/scene/Scene.h"
#include "qml/script/PaintedItem.h"
#include "qml/script/ScriptDelegate.h"
#include "script/ImagePainter.h"
#include "script/ScriptContext.h"
#include "script/ScriptManager.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

class PaintedItemTest : public FullCoreTest
{
protected:
    // A scene window's canvas of that size, with the painted layer over it.
    PaintedItem* layerOf(QQuickWindow& window, qint64 sceneId, int width, int height)
    {
        window.setObjectName(QStringLiteral("RootWindow%1").arg(sceneId));
        auto* canvas = new QQuickItem(window.contentItem());
        canvas->setSize({qreal(width), qreal(height)});
        return new PaintedItem(canvas);
    }
};

TEST_F(PaintedItemTest, ACanvasFollowsItsOwnScenesWindowAndOthersShowItUncleared)
{
    auto* scene = new Scene(core->sceneManager());
    core->setCurrentSceneId(scene->id());
    ScriptDelegate delegate(core.get(), nullptr);
    Framework::ScriptDelegateInterface::setInstance(&delegate);
    auto* script = new Framework::ApplicationScriptContext(nullptr, nullptr);
    core->scriptManager()->addContext(script);
    Framework::ImagePainter* painter = script->painter();
    ASSERT_NE(painter, nullptr);

    QQuickWindow own;
    QQuickWindow other;
    PaintedItem* ownLayer = layerOf(own, scene->id(), 400, 300);
    PaintedItem* otherLayer = layerOf(other, scene->id() + 1, 200, 100);
    EXPECT_EQ(ownLayer->windowSceneId(), scene->id());
    ownLayer->refresh();
    EXPECT_EQ(painter->canvas().size(), QSize(400, 300));

    painter->drawRect(10, 10, 50, 50);
    const QImage drawn = painter->canvas();
    for (int i = 0; i < 3; ++i) {
        otherLayer->refresh();
        ownLayer->refresh();
    }
    EXPECT_EQ(painter->canvas().size(), QSize(400, 300));
    EXPECT_EQ(painter->canvas(), drawn); // never cleared by the other window

    // A resized window of its own scene resizes the canvas at the next refresh.
    ownLayer->parentItem()->setSize({500, 320});
    EXPECT_EQ(ownLayer->size(), QSizeF(500, 320));
    ownLayer->refresh();
    EXPECT_EQ(painter->canvas().size(), QSize(500, 320));
    Framework::ScriptDelegateInterface::setInstance(nullptr);
}

// The layer counting its repaints.
class CountingLayer : public PaintedItem
{
public:
    using PaintedItem::PaintedItem;
    void paint(QPainter* painter) override
    {
        ++paints;
        PaintedItem::paint(painter);
    }
    std::atomic<int> paints = 0;
};

// A window-sized layer costs a fill, an upload and a blended quad each time it is drawn: it
// shows nothing while no script has a canvas, and repaints only for a canvas drawn on.
TEST_F(PaintedItemTest, TheLayerRepaintsOnlyForADrawnCanvasAndShowsNothingWithoutOne)
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    auto* scene = new Scene(core->sceneManager());
    core->setCurrentSceneId(scene->id());
    ScriptDelegate delegate(core.get(), nullptr);
    Framework::ScriptDelegateInterface::setInstance(&delegate);

    QQuickWindow window;
    window.setObjectName(QStringLiteral("RootWindow%1").arg(scene->id()));
    window.resize(320, 240);
    auto* canvas = new QQuickItem(window.contentItem());
    canvas->setSize({320, 240});
    auto* layer = new CountingLayer(canvas);
    EXPECT_FALSE(layer->isVisible()) << "hidden from the start: the window's first frame draws no empty layer";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    layer->refresh();
    EXPECT_FALSE(layer->isVisible()) << "no script has a canvas";

    auto* script = new Framework::ApplicationScriptContext(nullptr, nullptr);
    core->scriptManager()->addContext(script);
    Framework::ImagePainter* painter = script->painter();
    ASSERT_NE(painter, nullptr);
    layer->refresh();
    EXPECT_TRUE(layer->isVisible());
    painter->drawRect(10, 10, 50, 50);
    layer->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->paints > 0; }, 10000));
    // Two frames more: the repaints asked for so far are done.
    std::atomic<int> swapped = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { ++swapped; }, Qt::DirectConnection);
    for (int frames = 0; frames < 2; ++frames) {
        const int before = swapped;
        window.update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > before; }, 10000));
    }
    const int painted = layer->paints;
    for (int i = 0; i < 5; ++i) {
        layer->refresh();
        window.update();
        QTest::qWait(20);
    }
    EXPECT_EQ(layer->paints, painted) << "nothing was drawn on the canvas";

    painter->drawRect(20, 20, 50, 50);
    layer->refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer->paints > painted; }, 10000));
    EXPECT_EQ(window.grabWindow().pixelColor(30, 30).alpha() > 0, true) << "the drawing shows";
    Framework::ScriptDelegateInterface::setInstance(nullptr);
}

} // namespace
