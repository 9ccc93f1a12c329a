#pragma once
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

namespace Vexalo::Orvena::Viza {

// The "livecore" image provider: images stored under an id by their owner object, which QML
// asks for as "image://livecore/<id>". An image goes when its owner is destroyed.
class ImageProvider : public QQuickImageProvider
{
    Q_OBJECT
public:
    explicit ImageProvider(QObject* parent = nullptr);
    ~ImageProvider() override;

    void setImage(const QString& id, const QImage& image, QObject* owner);
    QImage image(const QString& id) const;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    void removeOwned(QObject* owner);

    // The QML engine asks from its loader threads.
    mutable QMutex mutex;
    QHash<QString, QImage> images;
    QHash<QString, QObject*> owners;
};

} // namespace Vexalo::Orvena::Viza
