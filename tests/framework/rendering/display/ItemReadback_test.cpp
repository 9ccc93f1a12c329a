// An item's picture read back from the layer it is drawn into: frame after frame at the item's
// size and colours, as the outputs take it. The sanitized tree runs this too, where a read-back
// that touched its freed completion stops the run.

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "framework/rendering/ItemReadback.h"

using Vexalo::Orvena::Framework::Rendering::ItemReadback;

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

} // namespace
