#pragma once
#include <limits>

#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/model/Parameter.h"

namespace Vexalo::Orvena::Framework {

// One parameter of a model as its scripts see it. The script value is the wrapper's own: the
// live model applies a finite one at its next frame step and, with autoReset, forgets it after
// that step; NaN means none. The value layers write through to the parameter.
class ScriptParameter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(float value READ value WRITE setValue)
    Q_PROPERTY(float max READ max CONSTANT)
    Q_PROPERTY(float min READ min CONSTANT)
    Q_PROPERTY(float defaultValue READ defaultValue CONSTANT)
    Q_PROPERTY(QString parameterGroupId READ parameterGroupId CONSTANT)
    Q_PROPERTY(QString combinedParameterId READ combinedParameterId CONSTANT)
    Q_PROPERTY(int keyCount READ keyCount CONSTANT)
    Q_PROPERTY(bool autoReset READ autoReset WRITE setAutoReset)
    Q_PROPERTY(float baseValue READ baseValue WRITE setBaseValue)
    Q_PROPERTY(float overrideValue READ overrideValue WRITE setOverrideValue)
    Q_PROPERTY(float prePhysicsValue READ prePhysicsValue WRITE setPrePhysicsValue)
    Q_PROPERTY(float morvexValue READ morvexValue WRITE setMorvexValue)
    Q_PROPERTY(float scriptValue READ scriptValue WRITE setScriptValue)

public:
    ScriptParameter(Parameter* parameter, QObject* parent);
    ~ScriptParameter() override;

    Parameter* parameter() const { return m_parameter; }
    // The id the parameter had when the wrapper was made, for the frame step.
    const QString& parameterId() const { return m_id; }

    QString id() const;
    QString name() const;
    // The parameter's value in the model, never the script value.
    float value() const;
    void setValue(float value) { m_scriptValue = value; }
    float max() const;
    float min() const;
    float defaultValue() const;
    QString parameterGroupId() const;
    QString combinedParameterId() const;
    int keyCount() const;
    bool autoReset() const { return m_autoReset; }
    void setAutoReset(bool on) { m_autoReset = on; }
    // Each layer reads the current value while it is not set; NaN clears it.
    float baseValue() const;
    void setBaseValue(float value);
    float overrideValue() const;
    void setOverrideValue(float value);
    float prePhysicsValue() const;
    void setPrePhysicsValue(float value);
    float morvexValue() const { return value(); }
    // The model's value itself, clamped; NaN puts the default back.
    void setMorvexValue(float value);
    float scriptValue() const { return m_scriptValue; }
    void setScriptValue(float value) { m_scriptValue = value; }

    Q_INVOKABLE void reset() { m_scriptValue = std::numeric_limits<float>::quiet_NaN(); }
    // 0 for an index outside the keys.
    Q_INVOKABLE float keyValue(int keyIndex) const;

protected:
    bool event(QEvent* event) override;

private:
    // The parameter, or "Parameter is null" thrown.
    Parameter* guarded() const;

    bool m_autoReset = true;
    float m_scriptValue = std::numeric_limits<float>::quiet_NaN();
    QPointer<Parameter> m_parameter;
    QString m_id;
};

} // namespace Vexalo::Orvena::Framework
