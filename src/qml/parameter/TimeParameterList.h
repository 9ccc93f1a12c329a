#pragma once
#include "qml/parameter/ControlParameterList.h"

namespace Vexalo::Orvena::Viza::Qml {

// The controls that follow the time of day (source "Time24h" for mode 0, "Time12h" for mode 1).
// Its source value is the fraction of the day (of half a day for the 12-hour clock), re-read at
// every tick of the context's clock and announced when it changed.
class TimeParameterList : public ControlParameterList
{
    Q_OBJECT
public:
    TimeParameterList(int mode, ParameterSettingsContext* context, QObject* parent = nullptr);
    ~TimeParameterList() override;

    int mode() const { return m_mode; }

    void append(const QString& ctrlParamId) override;
    void reconnect(const QString& ctrlParamId) override;
    bool match(const QString& keyword) const override;
    float sourceValue() const override;
    float normalizedSourceValue() const override;

private:
    void tick();

    int m_mode = 0;
    float m_lastValue = 0.0f;
};

} // namespace Vexalo::Orvena::Viza::Qml
