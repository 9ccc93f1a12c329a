#pragma once
#include <memory>

#include <QImage>
#include <QObject>
#include <QSizeF>

namespace Vexalo::Orvena::Framework {

// A script's drawing surface: an off-screen canvas the script's paint callback draws on and the
// scene view shows over the scene.
class ImagePainter : public QObject
{
    Q_OBJECT
public:
    explicit ImagePainter(QObject* parent = nullptr);
    ~ImagePainter() override;

    // Every pixel transparent, then painted().
    Q_INVOKABLE void clear();

    // A new transparent canvas of that size (whole pixels); nothing when the size is the same.
    void resize(const QSizeF& size);
    const QImage& canvas() const;

signals:
    void painted();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework
