#pragma once

#include <QSlider>

namespace Vexalo::Orvena::QtEx {

// A slider that also reports its position in hundredths: an integer position of 37 is 0.37.
class FloatSlider : public QSlider
{
    Q_OBJECT
public:
    explicit FloatSlider(QWidget* parent = nullptr);

    float floatValue() const;

signals:
    void floatValueChanged(float value);

private:
    quint32 divisor;
};

} // namespace Vexalo::Orvena::QtEx
