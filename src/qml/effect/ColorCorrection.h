#pragma once
#include <QJsonArray>
#include <QPointer>

#include "qml/effect/EffectGroup.h"
#include "qml/effect/EffectLayer.h"

namespace Vexalo::Orvena::Viza::Qml {

// The fixed colour correction of one target: a colorize layer (or, with the blend-colour
// option, the blend-colour layer in its place), then brightness and saturation. The four layers
// live as long as the correction.
class ColorCorrection : public EffectGroup
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY colorEnabledChanged)
    Q_PROPERTY(bool blendColorEnabled READ blendColorEnabled WRITE setBlendColorEnabled NOTIFY blendColorEnabledChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::EffectLayer* blendColor READ blendColor CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::EffectLayer* colorize READ colorize CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::EffectLayer* brightness READ brightness CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::EffectLayer* saturation READ saturation CONSTANT)

public:
    explicit ColorCorrection(QObject* parent = nullptr);
    ~ColorCorrection() override;

    bool enabled() const override;
    void setEnabled(bool on) override;
    bool blendColorEnabled() const;
    void setBlendColorEnabled(bool on);
    EffectLayer* blendColor() const;
    EffectLayer* colorize() const;
    EffectLayer* brightness() const;
    EffectLayer* saturation() const;

    // The option off and every layer's defaults back; the switch stays.
    void reset();
    // Three objects {"id", "value"}: blend colour or colorize, brightness, saturation.
    QJsonArray exportArray() const;
    // Applies the elements by their id; a blend-colour element turns the option on.
    void importArray(const QJsonArray& array);

signals:
    void colorEnabledChanged();
    void blendColorEnabledChanged();
    void colorReset();

private:
    // The two layers of which the option chooses one follow the switch and the option.
    void applyChoice();

    bool blendColorOn = false;
    QPointer<EffectLayer> colorizeLayer;
    QPointer<EffectLayer> blendColorLayer;
    QPointer<EffectLayer> brightnessLayer;
    QPointer<EffectLayer> saturationLayer;
};

} // namespace Vexalo::Orvena::Viza::Qml
