#include "script/ImagePainter.h"

namespace Vexalo::Orvena::Framework {

struct ImagePainter::Impl
{
    QImage canvas{1024, 1024, QImage::Format_ARGB32};
};

ImagePainter::ImagePainter(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->canvas.fill(0);
}

ImagePainter::~ImagePainter() = default;

void ImagePainter::clear()
{
    d->canvas.fill(0);
    emit painted();
}

void ImagePainter::resize(const QSizeF& size)
{
    if (QSizeF(d->canvas.size()) == size)
        return;
    d->canvas = QImage(size.toSize(), QImage::Format_ARGB32);
    d->canvas.fill(0);
}

const QImage& ImagePainter::canvas() const
{
    return d->canvas;
}

} // namespace Vexalo::Orvena::Framework
