#include "qtex/FloatSlider.h"

namespace Vexalo::Orvena::QtEx {

FloatSlider::FloatSlider(QWidget* parent) : QSlider(parent), divisor(100)
{
    connect(this, &QSlider::valueChanged, this, [this](int) { emit floatValueChanged(floatValue()); });
}

float FloatSlider::floatValue() const { return float(value()) / float(divisor); }

} // namespace Vexalo::Orvena::QtEx
