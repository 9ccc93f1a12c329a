#include "tracking/mediapipe/FacePreview.h"

#include <QPainter>
#include <QPointer>

#include "tracking/mediapipe/ParentFiller.h"
#include "tracking/mediapipe/PreviewMapping.h"

namespace Vexalo::Orvena::Viza {

struct FacePreview::Impl {
    QSizeF imageSize{-1, -1};
    QList<QPointF> points;
    QList<QLineF> lines;
    QPointer<ParentFiller> filler;
};

FacePreview::FacePreview(QQuickItem* parent) : QQuickPaintedItem(parent), d(std::make_unique<Impl>())
{
    d->filler = new ParentFiller(this);
}

FacePreview::~FacePreview() = default;

void FacePreview::setImageSize(const QSizeF& size) { d->imageSize = size; }
void FacePreview::setPoints(const QList<QPointF>& points) { d->points = points; }
void FacePreview::setLines(const QList<QLineF>& lines) { d->lines = lines; }

void FacePreview::clear()
{
    d->imageSize = QSizeF(-1, -1);
    d->points.clear();
    d->lines.clear();
    update(QRect());
}

void FacePreview::paint(QPainter* painter)
{
    painter->save();
    if (!d->imageSize.isEmpty()) {
        const QTransform mirror = previewMapping(QSizeF(width(), height()), d->imageSize);
        painter->setPen(QPen(Qt::red, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawPoints(mirror.map(QPolygonF(d->points)));
        painter->setPen(QPen(Qt::red));
        for (const QLineF& line : d->lines)
            painter->drawLine(mirror.map(line));
    }
    painter->restore();
}

} // namespace Vexalo::Orvena::Viza
