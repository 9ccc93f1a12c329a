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

#include <cmath>
#include <mutex>
#include <utility>

#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneTextureShare.h"
#include "framework/rendering/SceneTextureView.h"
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

bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
}

// What the item's tree draws, as far as reading a scene's texture for it goes.
struct Drawn
{
    RhiTextureItem* scene = nullptr; // the scene whose picture is shown
    QQuickItem* shownBy = nullptr;   // the item that shows it: the scene item or a view
    bool other = false;              // anything else drawn, layered or clipped
};

void collect(QQuickItem* item, QQuickItem* root, Drawn& drawn)
{
    if (drawn.other || !item->isVisible() || item->opacity() <= 0.0)
        return; // draws nothing, nor does anything under it
    // The item's own layer is the fallback's (or holds the same picture as its tree): only a
    // layer or a clip further down changes what the item's picture is.
    // A view offers the scene's texture as it shows it: its picture is still that texture.
    auto* view = qobject_cast<SceneTextureView*>(item);
    if (item != root && ((item->isTextureProvider() && !view) || item->clip())) {
        drawn.other = true;
        return;
    }
    RhiTextureItem* shows = nullptr;
    if (auto* scene = qobject_cast<RhiTextureItem*>(item)) {
        // A scene item shown elsewhere draws nothing in its own place.
        if (scene->showsOwnPicture())
            shows = scene;
    } else if (view) {
        shows = view->source();
    } else if (item->flags() & QQuickItem::ItemHasContents) {
        drawn.other = true;
        return;
    }
    if (shows) {
        if (drawn.scene) {
            drawn.other = true;
            return;
        }
        drawn.scene = shows;
        drawn.shownBy = item;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, root, drawn);
}

// The scene item whose texture is the whole of the item's picture, or null: one scene picture in
// the item's tree, filling the item upright and opaque, and nothing else drawn. The window draws
// that texture one to one as the item's picture, so reading it reads what a layer would hold.
// Read on the GUI thread, or on the render thread while the GUI thread waits for the sync.
RhiTextureItem* scenePictureOf(QQuickItem* root)
{
    Drawn drawn;
    collect(root, root, drawn);
    if (drawn.other || !drawn.scene)
        return nullptr;
    QQuickItem* shown = drawn.shownBy;
    for (QQuickItem* up = shown; up && up != root; up = up->parentItem())
        if (up->opacity() < 1.0)
            return nullptr;
    const qreal w = shown->width();
    const qreal h = shown->height();
    const bool fills = near(shown->mapToItem(root, QPointF(0, 0)), QPointF(0, 0)) &&
                       near(shown->mapToItem(root, QPointF(w, 0)), QPointF(root->width(), 0)) &&
                       near(shown->mapToItem(root, QPointF(0, h)), QPointF(0, root->height()));
    return fills ? drawn.scene : nullptr;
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
    // The frame being rendered was synchronised while a frame was wanted, so its picture holds
    // the tree as it was at the request or later. A request made between a frame's sync and
    // its rendering is not for that frame: its layer still shows what the tree held before
    // (an item taken away just before the request still in it).
    bool armed = false;
    QSize size;                      // the picture's size: the item's, in logical pixels
    QPointer<QSGTextureProvider> provider; // render thread only
    // The scene whose texture is the item's picture this frame, while there is no layer.
    std::shared_ptr<SceneTextureShare> scene; // render thread only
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
    // What is read is taken while the GUI thread waits for the sync: the layer's texture
    // provider, or the scene, looked for again as the tree may have changed since the request.
    connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [shared] {
            std::lock_guard lock(shared->mutex);
            shared->armed = shared->wanted;
            shared->provider = shared->item && shared->layered && shared->item->isTextureProvider()
                                   ? shared->item->textureProvider()
                                   : nullptr;
            RhiTextureItem* scene =
                shared->item && !shared->layered && shared->wanted ? scenePictureOf(shared->item) : nullptr;
            shared->scene = scene ? scene->textureShare() : nullptr;
        },
        Qt::DirectConnection);
    // The layer or the scene was drawn in this frame's preparation and the window's pass has
    // ended: the read-back is recorded on the frame's command buffer and completes with it.
    connect(
        window, &QQuickWindow::afterRendering, this,
        [shared, window] {
            QPointer<QSGTextureProvider> provider;
            std::shared_ptr<SceneTextureShare> scene;
            QSize size;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->wanted || !shared->armed || (!shared->provider && !shared->scene))
                    return;
                shared->wanted = false;
                provider = shared->provider;
                scene = std::move(shared->scene);
                size = shared->size;
            }
            QRhi* rhi = rhiOf(window);
            QRhiCommandBuffer* cb = commandBufferOf(window);
            QRhiTexture* rhiTexture = nullptr;
            bool flip = false;
            if (provider) {
                QSGTexture* texture = provider->texture();
                rhiTexture = texture ? texture->rhiTexture() : nullptr;
                // The layer's rows are as the window shows them, bottom first where it is y-up.
                flip = rhi && rhi->isYUpInFramebuffer();
            } else if (scene) {
                // The scene is drawn first row at the top on every backend.
                rhiTexture = scene->rhiTexture();
            }
            if (!rhiTexture || !rhi || !cb) {
                std::lock_guard lock(shared->mutex);
                shared->wanted = true; // the next frame tries again
                return;
            }
            auto* result = new QRhiReadbackResult;
            result->completed = [result, flip, size, shared] {
                // Freeing the result frees this function and its captures with it, so what is
                // needed afterwards is taken out first and the result goes last; reading a
                // capture after it wrote through freed memory that other threads had taken.
                const std::shared_ptr<Shared> kept = shared;
                const std::unique_ptr<QRhiReadbackResult> done(result);
                const QImage::Format format = imageFormatOf(done->format);
                const QSize pixels = done->pixelSize;
                const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
                QImage image;
                if (format != QImage::Format_Invalid && !pixels.isEmpty() &&
                    done->data.size() >= rowBytes * pixels.height()) {
                    // The picture keeps the read-back's own bytes, uncopied; they go with its
                    // last holder. A layer of device pixels on a scaled screen is brought to the
                    // item's own size, the size the outputs have always been given.
                    auto* bytes = new QByteArray(std::move(done->data));
                    const QImage view(
                        reinterpret_cast<uchar*>(bytes->data()), pixels.width(), pixels.height(), rowBytes, format,
                        [](void* held) { delete static_cast<QByteArray*>(held); }, bytes);
                    if (size.isEmpty() || size == view.size())
                        image = flip ? view.mirrored(false, true) : view;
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

void ItemReadback::setLayered(bool on)
{
    if (m_layered == on)
        return;
    m_layered = on;
    setLayerEnabled(on);
}

void ItemReadback::requestFrame()
{
    if (!m_item || !m_window || m_item->window() != m_window)
        return;
    m_active = true;
    // Only a picture that is more than a scene's texture takes the layer and its pass.
    setLayered(!scenePictureOf(m_item));
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->layered = m_layered;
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
        m_shared->armed = false;
    }
    m_active = false;
    setLayered(false);
}

QQuickWindow* ItemReadback::window() const
{
    return m_window;
}

bool ItemReadback::isActive() const
{
    return m_active;
}

bool ItemReadback::isLayered() const
{
    return m_layered;
}

} // namespace Vexalo::Orvena::Framework::Rendering
