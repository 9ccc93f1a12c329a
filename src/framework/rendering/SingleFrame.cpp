#include "framework/rendering/SingleFrame.h"

#include <QPainter>

namespace Vexalo::Orvena::Framework::Rendering {

QImage fitImageToCanvas(const QImage& image, const QSize& canvasSize)
{
    if (image.isNull() || canvasSize.isEmpty())
        return {};
    QImage canvas(canvasSize, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage scaled = image.scaled(canvasSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage(QPoint((canvasSize.width() - scaled.width()) / 2, (canvasSize.height() - scaled.height()) / 2),
                      scaled);
    painter.end();
    return canvas;
}

} // namespace Vexalo::Orvena::Framework::Rendering
