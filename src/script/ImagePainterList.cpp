#include "script/ImagePainterList.h"

namespace Vexalo::Orvena::Framework {

ImagePainterList::ImagePainterList(QObject* parent)
    : QObject(parent)
{}

ImagePainterList::~ImagePainterList() = default;

void ImagePainterList::append(ImagePainter* painter)
{
    painters.append(painter);
}

QList<QImage> ImagePainterList::images() const
{
    QList<QImage> list;
    for (const QPointer<ImagePainter>& painter : painters) {
        if (painter)
            list.append(painter->canvas());
    }
    return list;
}

} // namespace Vexalo::Orvena::Framework
