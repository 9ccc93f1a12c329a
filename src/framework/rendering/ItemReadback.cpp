#include "framework/rendering/ItemReadback.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <private/qrhi_p.h>

#include <mutex>

#include "framework/rendering/WindowRhi.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

QImage::Format imageFormatOf(QRhiTexture::Format format)
{
    switch (format) {
    case QRhiTexture::RGBA8: return QImage::Format_RGBA8888_Premultiplied;
    case QRhiTexture::BGRA8: return QImage::Format_ARGB32_Premultiplied;
    default: return QImage::Format_Invalid;
    }
}

} // namespace

// What the GUI thread and the render thread share. The render thread's callbacks hold it, so
// a read-back that completes after this object went finds it still there.
struct ItemReadback::Shared
{
    std::mutex mutex;
    QQuickItem* item = nullptr;      // set and cleared on the GUI thread, read while it waits
    bool layered = false;            // the item's layer is on
    bool wanted = false;             // a frame is asked for and not yet read
    QSize size;                      // the picture's size: the item's, in logical pixels
    QPointer<QSGTextureProvider> provider; // render thread only
    QPointer<ItemReadback> owner;
};

ItemReadback::ItemReadback(QQuickItem* item, QObject* parent)
    : QObject(parent)
    , m_item(item)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->item = item;
    m_shared->owner = this;
    QQuickWindow* window = item ? item->window() : nullptr;
    m_window = window;
    if (!window)
        return;
    const std::shared_ptr<Shared> shared = m_shared;
    connect(item, &QObject::destroyed, this, [shared] {
        std::lock_guard lock(shared->mutex);
        shared->item = nullptr;
        shared->layered = false;
    });
    // The texture provider of the layer is taken while the GUI thread waits for the sync.
    connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [shared] {
            std::lock_guard lock(shared->mutex);
            shared->provider = shared->item && shared->layered && shared->item->isTextureProvider()
                                   ? shared->item->textureProvider()
                                   : nullptr;
        },
        Qt::DirectConnection);
    // The layer was drawn in this frame's preparation and the window's pass has ended: the
    // read-back is recorded on the frame's command buffer and completes with it.
    connect(
        window, &QQuickWindow::afterRendering, this,
        [shared, window] {
            QPointer<QSGTextureProvider> provider;
            QSize size;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->wanted || !shared->provider)
                    return;
                shared->wanted = false;
                provider = shared->provider;
                size = shared->size;
            }
            QSGTexture* texture = provider ? provider->texture() : nullptr;
            QRhiTexture* rhiTexture = texture ? texture->rhiTexture() : nullptr;
            QRhi* rhi = rhiOf(window);
            QRhiCommandBuffer* cb = commandBufferOf(window);
            if (!rhiTexture || !rhi || !cb) {
                std::lock_guard lock(shared->mutex);
                shared->wanted = true; // the next frame tries again
                return;
            }
            auto* result = new QRhiReadbackResult;
            const bool flip = rhi->isYUpInFramebuffer();
            result->completed = [result, flip, size, shared] {
                // Freeing the result frees this function and its captures with it, so what is
                // needed afterwards is taken out first and the result goes last; reading a
                // capture after it wrote through freed memory that other threads had taken.
                const std::shared_ptr<Shared> kept = shared;
                const std::unique_ptr<QRhiReadbackResult> done(result);
                const QImage::Format format = imageFormatOf(done->format);
                QImage image;
                if (format != QImage::Format_Invalid && !done->pixelSize.isEmpty()) {
                    // The one copy: the bytes stay the read-back's until here. A layer of device
                    // pixels on a scaled screen is brought to the item's own size, the size the
                    // outputs have always been given.
                    const QImage view(reinterpret_cast<const uchar*>(done->data.constData()),
                                      done->pixelSize.width(), done->pixelSize.height(), format);
                    if (size.isEmpty() || size == view.size())
                        image = flip ? view.mirrored(false, true) : view.copy();
                    else if (flip)
                        image = view.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(false, true);
                    else
                        image = view.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                } else {
                    qWarning() << "ItemReadback: a texture of an unexpected format was read back";
                }
                if (!image.isNull()) {
                    std::lock_guard lock(kept->mutex);
                    if (ItemReadback* owner = kept->owner.data())
                        QMetaObject::invokeMethod(owner, [owner, image] { emit owner->frameReady(image); },
                                                  Qt::QueuedConnection);
                }
            };
            QRhiResourceUpdateBatch* batch = rhi->nextResourceUpdateBatch();
            batch->readBackTexture(QRhiReadbackDescription(rhiTexture), result);
            cb->resourceUpdate(batch);
        },
        Qt::DirectConnection);
}

ItemReadback::~ItemReadback()
{
    stop();
    std::lock_guard lock(m_shared->mutex);
    m_shared->item = nullptr;
    m_shared->owner = nullptr;
}

void ItemReadback::setLayerEnabled(bool on)
{
    if (!m_item)
        return;
    QObject* layer = m_item->property("layer").value<QObject*>();
    if (!layer) {
        qWarning() << "ItemReadback: the item has no layer to draw into";
        return;
    }
    if (on) {
        // Rows as the window shows them; the read-back turns them where the framebuffer is y-up.
        layer->setProperty("textureMirroring", 0);
        layer->setProperty("smooth", true);
    }
    layer->setProperty("enabled", on);
}

void ItemReadback::requestFrame()
{
    if (!m_item || !m_window || m_item->window() != m_window)
        return;
    if (!m_active) {
        m_active = true;
        setLayerEnabled(true);
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->layered = true;
        m_shared->wanted = true;
        m_shared->size = m_item->size().toSize();
    }
    m_window->update();
}

void ItemReadback::stop()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->layered = false;
        m_shared->wanted = false;
    }
    if (!m_active)
        return;
    m_active = false;
    setLayerEnabled(false);
}

QQuickWindow* ItemReadback::window() const
{
    return m_window;
}

bool ItemReadback::isActive() const
{
    return m_active;
}

} // namespace Vexalo::Orvena::Framework::Rendering
