#include "tracking/mediapipe/HandsPreview.h"

#include <QPainter>
#include <QPointer>

#include "tracking/mediapipe/ParentFiller.h"
#include "tracking/mediapipe/PreviewMapping.h"

namespace Vexalo::Orvena::Viza {

namespace {
struct Hand {
    QList<QPointF> polygon;
    QList<QPointF> points;
    QList<QLineF> lines;
};

void paintHand(QPainter* painter, const QTransform& mirror, const Hand& hand, Qt::GlobalColor colour)
{
    painter->setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawPoints(mirror.map(QPolygonF(hand.points)));
    painter->setPen(QPen(colour));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(mirror.map(QPolygonF(hand.polygon)), Qt::OddEvenFill);
    for (const QLineF& line : hand.lines)
        painter->drawLine(mirror.map(line));
}
} // namespace

struct HandsPreview::Impl {
    QSizeF imageSize{-1, -1};
    Hand left, right;
    QPointer<ParentFiller> filler;
};

HandsPreview::HandsPreview(QQuickItem* parent) : QQuickPaintedItem(parent), d(std::make_unique<Impl>())
{
    d->filler = new ParentFiller(this);
}

HandsPreview::~HandsPreview() = default;

void HandsPreview::setImageSize(const QSizeF& size) { d->imageSize = size; }
void HandsPreview::setLeftPolygon(const QList<QPointF>& polygon) { d->left.polygon = polygon; }
void HandsPreview::setLeftPoints(const QList<QPointF>& points) { d->left.points = points; }
void HandsPreview::setLeftLines(const QList<QLineF>& lines) { d->left.lines = lines; }
void HandsPreview::setRightPolygon(const QList<QPointF>& polygon) { d->right.polygon = polygon; }
void HandsPreview::setRightPoints(const QList<QPointF>& points) { d->right.points = points; }
void HandsPreview::setRightLines(const QList<QLineF>& lines) { d->right.lines = lines; }

void HandsPreview::clear()
{
    d->imageSize = QSizeF(-1, -1);
    d->left = Hand{};
    d->right = Hand{};
    update(QRect());
}

void HandsPreview::paint(QPainter* painter)
{
    painter->save();
    if (!d->imageSize.isEmpty()) {
        const QTransform mirror = previewMapping(QSizeF(width(), height()), d->imageSize);
        paintHand(painter, mirror, d->left, Qt::magenta);
        paintHand(painter, mirror, d->right, Qt::yellow);
    }
    painter->restore();
}

} // namespace Vexalo::Orvena::Viza
