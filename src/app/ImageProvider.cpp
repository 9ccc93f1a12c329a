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
        owners.insert(id, owner);
    }
    if (owner)
        connect(owner, &QObject::destroyed, this, &ImageProvider::removeOwned, Qt::UniqueConnection);
}

QImage ImageProvider::image(const QString& id) const
{
    QMutexLocker lock(&mutex);
    return images.value(id);
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage result = image(id);
    if (size)
        *size = result.size();
    if (!result.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        result = result.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return result;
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
