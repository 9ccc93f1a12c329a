#pragma once
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

namespace Vexalo::Orvena::Viza {

// The "livecore" image provider: images stored under an id by their owner object, which QML
// asks for as "image://livecore/<id>". An image goes when it is removed, replaced, or its owner
// (the one it was last stored with) is destroyed.
class ImageProvider : public QQuickImageProvider
{
    Q_OBJECT
public:
    explicit ImageProvider(QObject* parent = nullptr);
    ~ImageProvider() override;

    void setImage(const QString& id, const QImage& image, QObject* owner);
    QImage image(const QString& id) const;
    // True when the id was stored.
    bool removeImage(const QString& id);

    // The stored picture at exactly the requested size (nearest neighbour, aspect ignored); an
    // axis that is not above 0 keeps the stored extent, and 0 by 0 returns the picture as is.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    void removeOwned(QObject* owner);

    // The QML engine asks from its loader threads.
    mutable QMutex mutex;
    QHash<QString, QImage> images;
    QHash<QString, QObject*> owners;
};

} // namespace Vexalo::Orvena::Viza
