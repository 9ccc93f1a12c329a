#pragma once
#include <optional>

#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

struct ModelData;

// One parameter of a loaded model. Its fixed data (id, range, default, keys) and its live
// value are read from the core at every access. Three optional values set from outside
// (base, pre-physics, override) reach the live value only through the model's per-frame
// update; only setValue and reset write the live value directly.
class Parameter : public QObject
{
    Q_OBJECT

public:
    Parameter(quint64 index, ModelData* data, QObject* parentModel);
    ~Parameter() override;

    QString id() const;
    quint64 index() const { return m_index; }
    float value() const;
    float defaultValue() const;
    float minimumValue() const;
    float maximumValue() const;
    int keyCount() const;
    // Throws std::runtime_error for an index outside the keys.
    float keyValue(int keyIndex) const;

    bool hasBaseValue() const { return m_baseValue.has_value(); }
    bool hasPrePhysicsValue() const { return m_prePhysicsValue.has_value(); }
    bool hasOverrideValue() const { return m_overrideValue.has_value(); }
    // Without a base value: a warning and 0.
    float baseValue() const;
    // Only while set (std::bad_optional_access otherwise).
    float prePhysicsValue() const { return m_prePhysicsValue.value(); }
    float overrideValue() const { return m_overrideValue.value(); }

    // Clamped into the range (a non-finite value becomes 0 with a warning); stored and
    // signalled only when it differs from what the slot holds.
    void setBaseValue(float value);
    void setPrePhysicsValue(float value);
    void setOverrideValue(float value);
    void resetBaseValue() { m_baseValue.reset(); }
    void resetPrePhysicsValue() { m_prePhysicsValue.reset(); }
    void resetOverrideValue() { m_overrideValue.reset(); }

    // Writes the live value, clamped; no signal.
    void setValue(float value);
    void reset();

    // From the model's display information; empty without it.
    QString name() const;
    QString displayName() const;
    QString groupId() const;
    bool hasDisplayInfo() const;
    QString combinedParameterId() const;

    bool isPhysicsOutput() const;
    float physicsWeight() const;
    void setPhysicsWeight(float weight);

signals:
    void baseValueChanged(float value);
    void prePhysicsValueChanged(float value);
    void overrideValueChanged(float value);

private:
    float clamped(float value) const;
    bool setSlot(std::optional<float>& slot, float value);

    quint64 m_index;
    ModelData* d;
    std::optional<float> m_baseValue;
    std::optional<float> m_prePhysicsValue;
    std::optional<float> m_overrideValue;
};

} // namespace Vexalo::Orvena::Framework
