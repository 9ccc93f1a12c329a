#include "qtex/ParticlePictures.h"

#include <QImageReader>
#include <QQmlEngine>

namespace Vexalo::Orvena::QtEx {

ParticlePictures::ParticlePictures(QObject* parent)
    : QObject(parent)
{}

QObject* ParticlePictures::create(QQmlEngine* engine, QJSEngine*)
{
    if (engine && !engine->imageProvider(QLatin1String(providerName)))
        engine->addImageProvider(QLatin1String(providerName), new ParticlePictureProvider);
    return new ParticlePictures;
}

QUrl ParticlePictures::bounded(const QUrl& picture) const
{
    if (picture.isEmpty())
        return {};
    return QUrl(QStringLiteral("image://%1/").arg(QLatin1String(providerName)) +
                QString::fromLatin1(QUrl::toPercentEncoding(picture.toString(QUrl::FullyEncoded))));
}

QImage ParticlePictures::read(const QUrl& picture)
{
    QString path;
    if (picture.isLocalFile())
        path = picture.toLocalFile();
    else if (picture.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + picture.path();
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (size.width() > maxSide || size.height() > maxSide) {
        const QSize fitted = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo({1, 1});
        // The reader scales before it turns the picture.
        reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90 ? fitted.transposed()
                                                                                               : fitted);
    }
    QImage image = reader.read();
    // A reader that cannot scale while it reads leaves it to us.
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

ParticlePictureProvider::ParticlePictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
{}

QImage ParticlePictureProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    const QImage image = ParticlePictures::read(QUrl(QUrl::fromPercentEncoding(id.toLatin1()), QUrl::StrictMode));
    if (size)
        *size = image.size();
    return image;
}

} // namespace Vexalo::Orvena::QtEx
