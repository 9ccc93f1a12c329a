#include "core/scene/Image.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/item/ItemBehavior.h"
#include "framework/loading/ImageLoadRequest.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "script/ScriptImage.h"

namespace Vexalo::Orvena::Viza {

struct Image::Impl
{
    QPointer<QObject> scene;
    QPointer<Framework::ItemBehavior> itemBehavior;
    QPointer<Framework::VizaSettings> vizaSettings;
    QPointer<Framework::ImageLoadRequest> loadRequest;
    bool locked = false;
    qint64 lastUpdateTime = 0;
};

Image::Image(QObject* scene, QObject* parent)
    : Framework::Image(parent)
    , d(std::make_unique<Impl>())
{
    d->scene = scene;
    d->itemBehavior = new Framework::ItemBehavior(Framework::ItemReference(static_cast<Framework::Image*>(this)));
    d->vizaSettings = new Framework::VizaSettings(this);
    d->loadRequest = new Framework::ImageLoadRequest(this);
    new Framework::ScriptImage(this, this);
}

Image::~Image() = default;

Scene* Image::scene() const
{
    return qobject_cast<Scene*>(d->scene.data());
}

bool Image::isLocked() const
{
    return d->locked;
}

void Image::setLocked(bool locked)
{
    d->locked = locked;
}

QString Image::name() const
{
    Framework::VizaSettings* settings = d->vizaSettings;
    if (!settings || !hasItemBehavior())
        return {};
    return settings->itemName();
}

QUrl Image::iconUrl() const
{
    Framework::VizaSettings* settings = d->vizaSettings;
    if (!settings || !hasItemBehavior())
        return {};
    const QString folder = homeDir();
    const QString icon = settings->itemIconPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || icon.isEmpty())
        return {};
    const QString file = QDir(folder).filePath(icon);
    if (!QFileInfo(file).isFile() || !QImageReader(file).canRead())
        return {};
    return QUrl::fromLocalFile(file);
}

Framework::VizaSettings* Image::vizaSettings() const
{
    return d->vizaSettings;
}

Framework::ItemBehavior* Image::itemBehavior() const
{
    return d->itemBehavior;
}

bool Image::hasItemBehavior() const
{
    return findChild<Framework::ItemBehavior*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

Model* Image::attachedModel() const
{
    const Framework::ItemBehavior* behavior = d->itemBehavior;
    if (!behavior || !behavior->attachment())
        return nullptr;
    return qobject_cast<Model*>(behavior->attachment()->host.data());
}

std::optional<Framework::AttachPoint> Image::attachTarget() const
{
    const Framework::ItemBehavior* behavior = d->itemBehavior;
    if (!behavior || !behavior->attachment())
        return std::nullopt;
    return behavior->attachment();
}

bool Image::isInScene() const
{
    const auto* owner = qobject_cast<const Scene*>(parent());
    return owner && owner->findObjectById(imageObjectId(qint64(id()))) == this;
}

void Image::resetTransform()
{
    resetTransformTo(mvpMatrix() * localMatrix().inverted());
}

void Image::resetTransformTo(const QMatrix4x4& view)
{
    Framework::InterpolatedTransform2D* t = transform();
    if (!t)
        return;
    const Framework::TransformWithAspect decomposed = Framework::Transform2D::fromMatrixWithAspect(view * t->matrix());
    // A view without an aspect (degenerate) keeps the picture's own proportions.
    const float aspect = std::isfinite(decomposed.aspect) && decomposed.aspect != 0.0f ? decomposed.aspect : 1.0f;
    QMatrix4x4 s;
    s.scale(1.0f / aspect, 1.0f);
    t->setTransform(Framework::Transform2D::fromMatrix(view.inverted() * s), 0.0f, QEasingCurve::Linear);
}

void Image::update(qint64 timeNs)
{
    if (d->lastUpdateTime == 0)
        d->lastUpdateTime = timeNs;
    advance(float((timeNs - d->lastUpdateTime) / 1000000));
    d->lastUpdateTime = timeNs;
}

} // namespace Vexalo::Orvena::Viza
