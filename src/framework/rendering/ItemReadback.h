#pragma once
// Reads a Qt Quick item's picture back from the texture it is drawn into. While a picture is
// wanted the item is drawn into a layer of its own, which the window then shows; after the window
// has rendered a frame asked for, the render thread copies that texture out once (a read-back
// and, where the framebuffer is y-up, one flip), so the item is never drawn a second time for
// it and nothing is converted on the GUI thread.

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
    // first if it has none.
    void requestFrame();
    // Takes the layer away again: the item is drawn straight into the window, nothing is read.
    void stop();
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

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<Shared> m_shared;
    bool m_active = false;
};

} // namespace Vexalo::Orvena::Framework::Rendering
