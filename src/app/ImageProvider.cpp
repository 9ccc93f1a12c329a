#include "app/ImageProvider.h"

#include <QMutexLocker>

namespace Vexalo::Orvena::Viza {

ImageProvider::ImageProvider(QObject* parent)
    : QQuickImageProvider(QQuickImageProvider::Image)
{
    setParent(parent);
}

ImageProvider::~ImageProvider() = default;

void ImageProvider::setImage(const QString& id, const QImage& image, QObject* owner)
{
    {
        QMutexLocker lock(&mutex);
        images.insert(id, image);
        // Only the owner of the current picture takes it along: a replaced picture's former
        // owner must not remove its successor.
        if (owner)
            owners.insert(id, owner);
        else
            owners.remove(id);
    }
    if (owner)
        connect(owner, &QObject::destroyed, this, &ImageProvider::removeOwned, Qt::UniqueConnection);
}

QImage ImageProvider::image(const QString& id) const
{
    QMutexLocker lock(&mutex);
    return images.value(id);
}

bool ImageProvider::removeImage(const QString& id)
{
    QMutexLocker lock(&mutex);
    owners.remove(id);
    return images.remove(id) > 0;
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QImage stored = image(id);
    if (size)
        *size = stored.size();
    if (stored.isNull() || requestedSize == QSize(0, 0))
        return stored;
    const int width = requestedSize.width() > 0 ? requestedSize.width() : stored.width();
    const int height = requestedSize.height() > 0 ? requestedSize.height() : stored.height();
    if (QSize(width, height) == stored.size())
        return stored;
    return stored.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void ImageProvider::removeOwned(QObject* owner)
{
    QMutexLocker lock(&mutex);
    for (auto it = owners.begin(); it != owners.end();) {
        if (it.value() == owner) {
            images.remove(it.key());
            it = owners.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Vexalo::Orvena::Viza
