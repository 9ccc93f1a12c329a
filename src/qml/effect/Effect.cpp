#include "qml/effect/Effect.h"

#include <QJsonArray>

namespace Vexalo::Orvena::Viza::Qml {

Effect::Effect(QObject* parent)
    : QObject(parent),
      colors(new ColorCorrection(this)),
      shaders(new ShaderEffect(this))
{
    connect(colors, &ColorCorrection::colorEnabledChanged, this, [this] { emit enabledChanged(enabled()); });
    connect(shaders, &ShaderEffect::shaderEnabledChanged, this, [this] { emit enabledChanged(enabled()); });
}

Effect::~Effect() = default;

ColorCorrection* Effect::colorCorrection() const
{
    return colors;
}

ShaderEffect* Effect::shaderEffect() const
{
    return shaders;
}

bool Effect::enabled() const
{
    return (colors && colors->enabled()) || (shaders && shaders->enabled());
}

void Effect::reset()
{
    if (colors) {
        colors->reset();
        colors->setEnabled(false);
    }
    if (shaders) {
        shaders->resetShaders();
        shaders->setEnabled(false);
    }
}

QJsonObject Effect::exportObj() const
{
    QJsonObject obj;
    if (colors && colors->enabled())
        obj.insert(QStringLiteral("colorCorrection"), colors->exportArray());
    if (shaders && shaders->enabled())
        obj.insert(QStringLiteral("shaderEffect"), shaders->exportArray());
    return obj;
}

void Effect::importObj(const QJsonObject& obj)
{
    if (colors) {
        const QJsonValue colorCorrection = obj.value(QLatin1String("colorCorrection"));
        if (colorCorrection.isArray()) {
            colors->reset();
            colors->setEnabled(true);
            colors->importArray(colorCorrection.toArray());
        } else {
            colors->setEnabled(false);
            colors->reset();
        }
    }
    if (shaders) {
        const QJsonValue shaderEffect = obj.value(QLatin1String("shaderEffect"));
        if (shaderEffect.isArray()) {
            shaders->setEnabled(true);
            shaders->importArray(shaderEffect.toArray());
        } else {
            shaders->setEnabled(false);
            shaders->resetShaders();
        }
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
