#pragma once
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include "qml/effect/ColorCorrection.h"
#include "qml/effect/ShaderEffect.h"

namespace Vexalo::Orvena::Viza::Qml {

// The effects of one target of a scene (its background, its models and items, or the whole
// picture): a colour correction and a list of shader layers. It is enabled while either group
// is switched on.
class Effect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ColorCorrection* colorCorrection READ colorCorrection CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShaderEffect* shaderEffect READ shaderEffect CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    explicit Effect(QObject* parent = nullptr);
    ~Effect() override;

    ColorCorrection* colorCorrection() const;
    ShaderEffect* shaderEffect() const;
    bool enabled() const;

    // Both groups back to their defaults and switched off; the shader layers removed.
    void reset();
    // The target's part of an effect document: "colorCorrection" and "shaderEffect", each only
    // while its group is on (an empty object when neither is).
    QJsonObject exportObj() const;
    // Applies a target's part: a group that the object does not hold as an array is reset and
    // switched off.
    void importObj(const QJsonObject& obj);

signals:
    // On every change of either group's switch, also when the effect's own state stays.
    void enabledChanged(bool enabled);

private:
    QPointer<ColorCorrection> colors;
    QPointer<ShaderEffect> shaders;
};

} // namespace Vexalo::Orvena::Viza::Qml
