#include "qml/parameter/TimeParameterList.h"

#include <cmath>

#include "core/model/Model.h"
#include "core/model/WallClock.h"
#include "core/settings/DayFraction.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/QmlBoundary.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

TimeParameterList::TimeParameterList(int mode, ParameterSettingsContext* context, QObject* parent)
    : ControlParameterList(mode == 1 ? QStringLiteral("Time12h") : QStringLiteral("Time24h"), context, parent)
    , m_mode(mode)
{
    m_lastValue = normalizedSourceValue();
    if (context)
        connect(context, &ParameterSettingsContext::timeTick, this, &TimeParameterList::tick);
}

TimeParameterList::~TimeParameterList() = default;

void TimeParameterList::tick()
{
    const float value = normalizedSourceValue();
    // A NaN on either side counts as a change.
    if (value == m_lastValue)
        return;
    m_lastValue = value;
    emit sourceValueChanged();
}

float TimeParameterList::sourceValue() const
{
    return normalizedSourceValue();
}

float TimeParameterList::normalizedSourceValue() const
{
    ParameterSettingsContext* owner = context();
    if (!owner)
        return 0.0f;
    const qint64 seconds = WallClock::nowMs() / 1000;
    const float day = dayFraction(seconds, owner->timeOffsetHours());
    return m_mode == 1 ? std::fmod(2.0f * day, 1.0f) : day;
}

void TimeParameterList::append(const QString& ctrlParamId)
{
    atBoundary("TimeParameterList::append", [&] {
        ControlParameter* control = chosenControl(ctrlParamId, {QStringLiteral("[E301]Failed to append(time)."),
                                                                QStringLiteral("[E301]Failed to append(time). Invalid parameter.")});
        if (!control)
            return;
        insertConnection(control, [&] { model()->addTimeConnection(control->controlId(), m_mode); });
    });
}

void TimeParameterList::reconnect(const QString& ctrlParamId)
{
    atBoundary("TimeParameterList::reconnect", [&] {
        QPointer<ControlParameter> control =
            chosenControl(ctrlParamId, {QStringLiteral("[E301]Failed to reconnect(time)."),
                                        QStringLiteral("[E301]Failed to reconnect(time). Invalid parameter.")});
        if (!control)
            return;
        if (!removeFromOtherLists(control)) {
            refuse(QStringLiteral("[E301]Failed to reconnect(time). Can not remove"));
            return;
        }
        if (!control || !model())
            return;
        insertConnection(control, [&] { model()->addTimeConnection(control->controlId(), m_mode); });
    });
}

bool TimeParameterList::match(const QString&) const
{
    return true;
}

} // namespace Vexalo::Orvena::Viza::Qml
