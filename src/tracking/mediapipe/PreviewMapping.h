#pragma once

#include <QSizeF>
#include <QTransform>

namespace Vexalo::Orvena::Viza {

// Image pixels to a preview item of `itemSize`: stretched to the item and mirrored left to
// right, so (x, y) lands at (w - x * w / W, y * h / H). Mapped point by point, so pens keep
// their widths.
inline QTransform previewMapping(const QSizeF& itemSize, const QSizeF& imageSize)
{
    QTransform transform;
    transform.translate(itemSize.width(), 0);
    transform.scale(-itemSize.width() / imageSize.width(), itemSize.height() / imageSize.height());
    return transform;
}

} // namespace Vexalo::Orvena::Viza
