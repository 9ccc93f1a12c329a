#pragma once
#include <QImage>
#include <QObject>

namespace Vexalo::Orvena::Framework {

// A model's icon picture, as a child of the model; a null image when none could be read.
class Icon : public QObject
{
    Q_OBJECT

public:
    explicit Icon(QObject* parentModel) : QObject(parentModel) {}

    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }

private:
    QImage m_image;
};

} // namespace Vexalo::Orvena::Framework
