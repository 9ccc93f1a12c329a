#include "qml/effect/ColorCorrection.h"

#include <QJsonObject>

#include "qml/effect/EffectLayerFactory.h"

namespace Vexalo::Orvena::Viza::Qml {

ColorCorrection::ColorCorrection(QObject* parent)
    : EffectGroup(parent)
{
    colorizeLayer = createEffectLayer(QStringLiteral("Colorize"), switchedOn && !blendColorOn, this);
    blendColorLayer = createEffectLayer(QStringLiteral("BlendColor"), switchedOn && blendColorOn, this);
    brightnessLayer = createEffectLayer(QStringLiteral("Brightness"), switchedOn, this);
    saturationLayer = createEffectLayer(QStringLiteral("Saturation"), switchedOn, this);
}

ColorCorrection::~ColorCorrection() = default;

bool ColorCorrection::enabled() const
{
    return switchedOn;
}

void ColorCorrection::setEnabled(bool on)
{
    if (switchedOn == on)
        return;
    switchedOn = on;
    for (EffectLayer* layer : {blendColor(), colorize(), brightness(), saturation()}) {
        if (layer)
            layer->setSubGroupEnabled(on);
    }
    applyChoice();
    emit colorEnabledChanged();
}

bool ColorCorrection::blendColorEnabled() const
{
    return blendColorOn;
}

void ColorCorrection::setBlendColorEnabled(bool on)
{
    if (blendColorOn == on)
        return;
    blendColorOn = on;
    applyChoice();
    emit blendColorEnabledChanged();
}

void ColorCorrection::applyChoice()
{
    if (blendColorLayer)
        blendColorLayer->setEnabled(switchedOn && blendColorOn);
    if (colorizeLayer)
        colorizeLayer->setEnabled(switchedOn && !blendColorOn);
}

EffectLayer* ColorCorrection::blendColor() const
{
    return blendColorLayer;
}

EffectLayer* ColorCorrection::colorize() const
{
    return colorizeLayer;
}

EffectLayer* ColorCorrection::brightness() const
{
    return brightnessLayer;
}

EffectLayer* ColorCorrection::saturation() const
{
    return saturationLayer;
}

void ColorCorrection::reset()
{
    setBlendColorEnabled(false);
    for (EffectLayer* layer : {blendColor(), colorize(), brightness(), saturation()}) {
        if (layer)
            layer->resetParameters();
    }
    emit colorReset();
}

QJsonArray ColorCorrection::exportArray() const
{
    QJsonArray array;
    for (EffectLayer* layer : {blendColorOn ? blendColor() : colorize(), brightness(), saturation()}) {
        if (!layer)
            continue;
        // The correction's layers are switched by the correction, so they store no switch.
        QJsonObject element = layer->exportObj();
        element.remove(QStringLiteral("enabled"));
        array.append(element);
    }
    return array;
}

void ColorCorrection::importArray(const QJsonArray& array)
{
    for (const QJsonValue& item : array) {
        const QJsonObject element = item.toObject();
        if (element.isEmpty())
            continue;
        const QString id = element.value(QLatin1String("id")).toString();
        const QJsonObject values = element.value(QLatin1String("value")).toObject();
        if (blendColorLayer && id == blendColorLayer->shaderId()) {
            setBlendColorEnabled(true);
            blendColorLayer->importObj(values);
        }
        if (colorizeLayer && id == colorizeLayer->shaderId())
            colorizeLayer->importObj(values);
        if (brightnessLayer && id == brightnessLayer->shaderId())
            brightnessLayer->importObj(values);
        if (saturationLayer && id == saturationLayer->shaderId())
            saturationLayer->importObj(values);
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
