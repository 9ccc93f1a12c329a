#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include "script/ImagePainter.h"

namespace Vexalo::Orvena::Framework {

// Painters whose canvases are shown together, in order; a painter that goes drops out.
class ImagePainterList : public QObject
{
    Q_OBJECT
public:
    explicit ImagePainterList(QObject* parent = nullptr);
    ~ImagePainterList() override;

    void append(ImagePainter* painter);
    // Copies of the canvases of the painters still alive, in list order.
    QList<QImage> images() const;

signals:
    void painted();

private:
    QList<QPointer<ImagePainter>> painters;
};

} // namespace Vexalo::Orvena::Framework
