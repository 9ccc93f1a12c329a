#pragma once
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>

class QJSEngine;
class QQmlEngine;

namespace Vexalo::Orvena::QtEx {

// The pictures particles are drawn with, no larger than a particle is ever drawn. Each particle
// system's painter makes a texture of its own from its picture, so a preset of 64 systems naming
// a picture of 4096 x 4096 held 64 textures of 64 MB; through here a picture larger than
// maxSide on a side is read scaled down to fit it, keeping its shape. Only local files and the
// program's own resources are read.
class ParticlePictures : public QObject
{
    Q_OBJECT
public:
    // The editors draw a particle at most 500 px with a variation of 500 px.
    static constexpr int maxSide = 1024;
    // The image provider's name in the engine ("image://particlepicture/...").
    static constexpr const char* providerName = "particlepicture";

    // The singleton of an engine; makes the engine's image provider.
    static QObject* create(QQmlEngine* engine, QJSEngine*);

    // The address to load the picture at through the provider (empty stays empty).
    Q_INVOKABLE QUrl bounded(const QUrl& picture) const;

    // The picture at the address, scaled down to fit maxSide; null where it cannot be read.
    static QImage read(const QUrl& picture);

private:
    explicit ParticlePictures(QObject* parent = nullptr);
};

// The provider behind ParticlePictures::bounded: the id is the picture's address.
class ParticlePictureProvider : public QQuickImageProvider
{
public:
    ParticlePictureProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace Vexalo::Orvena::QtEx
