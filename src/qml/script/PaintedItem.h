#pragma once
#include <QImage>
#include <QList>

#include "script/ScriptPainterPanel.h"

namespace Vexalo::Orvena::Viza {

// The scripts' drawings over a scene window's canvas, refreshed ten times a second. A script's
// canvas has the size of the window of its own scene (a model script's model's scene, an
// application script's current scene); the other windows show it scaled to theirs, so windows of
// different sizes never clear each other's drawings. It repaints only when a canvas changed and
// shows nothing while there is no canvas.
class PaintedItem : public Framework::ScriptPainterPanel
{
    Q_OBJECT
    Q_PROPERTY(int layer READ layer WRITE setLayer)

public:
    explicit PaintedItem(QQuickItem* parent = nullptr);
    ~PaintedItem() override;

    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    // The scene the item's window shows; -1 for a window that is no scene window.
    qint64 windowSceneId() const;
    // Copies the canvases as they are now, each resized first when its script's scene is this
    // window's.
    void refresh();

    void paint(QPainter* painter) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_layer = 0;
    QList<QImage> m_images;
    // The item's size when m_images were last painted.
    QSizeF m_paintedSize;
};

} // namespace Vexalo::Orvena::Viza
