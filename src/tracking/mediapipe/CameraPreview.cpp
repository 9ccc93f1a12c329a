#include "tracking/mediapipe/CameraPreview.h"

#include <QPainter>
#include <QPointer>

#include "tracking/mediapipe/ParentFiller.h"

namespace Vexalo::Orvena::Viza {

struct CameraPreview::Impl {
    QImage image;
    QString status;
    QPointer<ParentFiller> filler;
};

CameraPreview::CameraPreview(QQuickItem* parent) : QQuickPaintedItem(parent), d(std::make_unique<Impl>())
{
    d->filler = new ParentFiller(this);
}

CameraPreview::~CameraPreview() = default;

void CameraPreview::setImage(const QImage& image) { d->image = image; }
void CameraPreview::setStatus(const QString& status) { d->status = status; }

void CameraPreview::paint(QPainter* painter)
{
    painter->save();
    painter->translate(width(), 0);
    painter->scale(-1, 1);
    if (!d->image.isNull()) {
        painter->save();
        painter->scale(width() / d->image.width(), height() / d->image.height());
        painter->drawImage(QPointF(0, 0), d->image);
        painter->restore();
    }
    painter->restore();
    if (d->status.isEmpty() || d->status == QLatin1String("Ok"))
        return;
    painter->save();
    painter->setPen(Qt::black);
    painter->drawText(QPointF(10, 50), QStringLiteral("status: %1").arg(d->status));
    painter->restore();
}

} // namespace Vexalo::Orvena::Viza
