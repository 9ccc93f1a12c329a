#pragma once
// Reads a Qt Quick item's picture back from the texture it is drawn into. Where the item's whole
// picture is a scene's texture (a scene item or a view of one filling it, nothing else drawn),
// that texture is read as the window has just drawn it: no pass is added. Otherwise, while a
// picture is wanted, the item is drawn into a layer of its own, which the window then shows.
// After the window has rendered a frame asked for, the render thread reads the texture out
// once, and the picture is handed on in the read-back's own bytes (a layer on a y-up
// framebuffer takes one flip), so the item is never drawn a second time for it and nothing is
// converted on the GUI thread.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace Vexalo::Orvena::Framework::Rendering {

class ItemReadback : public QObject
{
    Q_OBJECT

public:
    explicit ItemReadback(QQuickItem* item, QObject* parent = nullptr);
    ~ItemReadback() override;

    // Asks for the picture of the next frame the window renders, giving the item its layer
    // first if it needs one and has none (and taking it away where it no longer needs one).
    void requestFrame();
    // Takes any layer away again: the item is drawn straight into the window, nothing is read.
    void stop();
    // Whether the item is drawn into a layer for the read-back now.
    bool isLayered() const;
    bool isActive() const;
    // The window whose frames are read: the item's when this object was made.
    QQuickWindow* window() const;

signals:
    // On the thread of this object: premultiplied RGBA, first row at the top, at the item's size
    // in logical pixels.
    void frameReady(const QImage& image);

private:
    struct Shared;
    void setLayerEnabled(bool on);
    void setLayered(bool on);

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<Shared> m_shared;
    bool m_active = false;
    bool m_layered = false;
};

} // namespace Vexalo::Orvena::Framework::Rendering
