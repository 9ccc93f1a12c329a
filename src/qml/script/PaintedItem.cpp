#include "qml/script/PaintedItem.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>

#include "script/ImagePainter.h"
#include "script/ScriptContext.h"
#include "script/ScriptDelegateInterface.h"
#include "script/ScriptManager.h"
#include "script/ScriptScene.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int refreshMs = 100;

// The scene whose window a script draws for; -1 when none is known.
qint64 sceneOfScript(const Framework::ScriptContext& context)
{
    Framework::ScriptDelegateInterface* delegate = Framework::ScriptDelegateInterface::instance();
    if (!delegate)
        return -1;
    try {
        if (const std::optional<Framework::SceneId> model = context.modelId()) {
            const auto* wrapper = qobject_cast<const Framework::ScriptScene*>(delegate->scriptSceneOfModel(*model));
            const Framework::Scene* scene = wrapper ? wrapper->scene() : nullptr;
            return scene ? qint64(scene->id()) : -1;
        }
        return qint64(delegate->currentSceneId());
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

PaintedItem::PaintedItem(QQuickItem* parent)
    : ScriptPainterPanel(parent)
{
    if (parent) {
        setSize(parent->size());
        connect(parent, &QQuickItem::widthChanged, this, [this, parent] { setWidth(parent->width()); });
        connect(parent, &QQuickItem::heightChanged, this, [this, parent] { setHeight(parent->height()); });
    }
    startTimer(refreshMs, Qt::CoarseTimer);
    // Shown from the start only with a canvas to show: an empty layer in the window's first frame
    // would fill, paint and upload a window-sized picture while the window waits for that frame.
    refresh();
}

PaintedItem::~PaintedItem() = default;

qint64 PaintedItem::windowSceneId() const
{
    const QQuickWindow* shown = window();
    const QString name = shown ? shown->objectName() : QString();
    const QLatin1String prefix("RootWindow");
    if (!name.startsWith(prefix))
        return -1;
    bool ok = false;
    const qint64 id = name.mid(prefix.size()).toLongLong(&ok);
    return ok ? id : -1;
}

void PaintedItem::refresh()
{
    QList<QImage> images;
    ScriptManager* manager = ScriptManager::instance();
    const qint64 own = windowSceneId();
    const QSizeF size(width(), height());
    if (manager) {
        for (const QPointer<Framework::ScriptContext>& context : manager->contexts()) {
            if (!context)
                continue;
            Framework::ImagePainter* painter = context->painter();
            if (!painter)
                continue;
            // A script with no scene of its own follows the window that asks.
            const qint64 scene = sceneOfScript(*context);
            if ((scene == own || scene < 0) && !size.isEmpty())
                painter->resize(size);
            images.append(painter->canvas());
        }
    }
    // A repaint fills and uploads a window-sized texture: only for a canvas drawn on (a drawn
    // canvas is a new image, with a key of its own) or another size.
    const auto sameKeys = [](const QList<QImage>& a, const QList<QImage>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const QImage& x, const QImage& y) { return x.cacheKey() == y.cacheKey(); });
    };
    if (!sameKeys(images, m_images) || size != m_paintedSize) {
        m_images = images;
        m_paintedSize = size;
        update();
    }
    // Without a canvas the layer has nothing to show, and so no window-sized quad to blend.
    setVisible(!m_images.isEmpty());
}

void PaintedItem::timerEvent(QTimerEvent*)
{
    refresh();
}

void PaintedItem::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    for (const QImage& image : std::as_const(m_images)) {
        if (QSizeF(image.size()) == area.size())
            painter->drawImage(0, 0, image);
        else
            painter->drawImage(area, image);
    }
}

} // namespace Vexalo::Orvena::Viza
