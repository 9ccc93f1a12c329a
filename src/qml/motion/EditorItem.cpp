#include "qml/motion/EditorItem.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <optional>

#include "tracking/control/VexaloControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

struct EditorItem::Impl
{
    QPointer<VexaloControlParameter> parameter;
    float expressionValue = 0.0f;
    float fileValue = 0.0f;
    int blendTypeIndex = Overwrite;
    bool isOutput = false;
    // The parameter value last told through paramValueChanged.
    std::optional<float> toldValue;
};

EditorItem::EditorItem(VexaloControlParameter* parameter, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->parameter = parameter;
    d->expressionValue = parameter ? parameter->defaultValue() : 0.0f;
    d->fileValue = d->expressionValue;
    emit expressionValueChanged(d->expressionValue);
}

EditorItem::~EditorItem()
{
    // An editor that goes while a row previews would leave the parameter held at the preview.
    if (d->isOutput) {
        if (VexaloControlParameter* parameter = d->parameter)
            parameter->resetValue();
    }
}

QString EditorItem::name() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->name() : QString();
}

float EditorItem::paramValue() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->value() : 0.0f;
}

float EditorItem::defaultValue() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->defaultValue() : 0.0f;
}

float EditorItem::max() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->maximumValue() : 0.0f;
}

float EditorItem::min() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->minimumValue() : 0.0f;
}

int EditorItem::keyCount() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->keyCount() : 0;
}

QVariantList EditorItem::keyValues() const
{
    QVariantList values;
    const VexaloControlParameter* parameter = d->parameter;
    if (!parameter)
        return values;
    try {
        const int count = parameter->keyCount();
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(parameter->keyValue(i));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[EditorItem::keyValues]" << e.what();
    }
    return values;
}

QString EditorItem::parameterId() const
{
    const VexaloControlParameter* parameter = d->parameter;
    return parameter ? parameter->controlId() : QString();
}

VexaloControlParameter* EditorItem::parameter() const
{
    return d->parameter;
}

float EditorItem::expressionValue() const
{
    return d->expressionValue;
}

void EditorItem::setExpressionValue(float value)
{
    d->expressionValue = value;
    recomputeFileValue();
    emit expressionValueChanged(value);
}

bool EditorItem::isOutput() const
{
    return d->isOutput;
}

void EditorItem::setIsOutput(bool output)
{
    if (output == d->isOutput)
        return;
    if (output) {
        recomputeFileValue();
        emit expressionValueChanged(d->expressionValue);
    } else if (VexaloControlParameter* parameter = d->parameter) {
        // The parameter follows its other inputs again.
        parameter->resetValue();
    }
    d->isOutput = output;
    emit isOutputChanged(output);
}

int EditorItem::blendTypeIndex() const
{
    return d->blendTypeIndex;
}

void EditorItem::setBlendTypeIndex(int index)
{
    d->blendTypeIndex = index;
    recomputeFileValue();
    emit blendTypeIndexChanged(index);
}

float EditorItem::fileValue() const
{
    return d->fileValue;
}

void EditorItem::recomputeFileValue()
{
    const VexaloControlParameter* parameter = d->parameter;
    if (!parameter)
        return;
    d->fileValue = d->blendTypeIndex == Add ? d->expressionValue - parameter->defaultValue() : d->expressionValue;
}

void EditorItem::refresh()
{
    VexaloControlParameter* parameter = d->parameter;
    if (!parameter)
        return;
    if (d->isOutput) {
        float target = 0.0f;
        switch (d->blendTypeIndex) {
        case Add:
            target = parameter->baseValue() + d->fileValue;
            break;
        case Multiply:
            target = parameter->baseValue() * d->fileValue;
            break;
        case Overwrite:
            target = d->fileValue;
            break;
        default:
            break;
        }
        parameter->setValue(target);
    }
    // A value the panel shows is told only when it changed.
    const float value = parameter->value();
    if (!d->toldValue || *d->toldValue != value) {
        d->toldValue = value;
        emit paramValueChanged(value);
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
