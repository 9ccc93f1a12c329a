#pragma once

#include <memory>

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

namespace Vexalo::Orvena::Viza {

// A camera picture, mirrored and stretched to the item, with a status line unless the status
// is empty or "Ok".
class CameraPreview : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit CameraPreview(QQuickItem* parent = nullptr);
    ~CameraPreview() override;

    void setImage(const QImage& image);
    void setStatus(const QString& status);

    void paint(QPainter* painter) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
