#include "tracking/NonFrontalBlink.h"

#include <algorithm>
#include <cmath>

namespace Vexalo::Orvena::Framework {

namespace {

const QString eyeLeft = QStringLiteral("EyeOpenLeft");
const QString eyeRight = QStringLiteral("EyeOpenRight");
const QString browLeft = QStringLiteral("BrowYLeft");
const QString browRight = QStringLiteral("BrowYRight");
const QString yawId = QStringLiteral("Yaw");
const QString pitchId = QStringLiteral("Pitch");
const QString rollId = QStringLiteral("Roll");

bool turned(float yaw, float pitch, float roll)
{
    return std::abs(yaw) >= 17.5f || std::abs(pitch) >= 5.5f || std::abs(roll) >= 5.5f;
}

// The named set and the row, as the two steps read and write them: by id, an absent value
// reading as 0.
class Named
{
public:
    explicit Named(SourceParameters& values)
        : m_values(values)
    {}
    bool contains(const QString& id) const { return m_values.contains(id); }
    float value(const QString& id) const { return m_values.value(id); }
    void insert(const QString& id, float value) { m_values.insert(id, value); }

private:
    SourceParameters& m_values;
};

class ByLayout
{
public:
    explicit ByLayout(SourceRow& row)
        : m_row(row)
    {}
    bool contains(const QString& id) const
    {
        const qsizetype column = columnOf(id);
        return column >= 0 && !std::isnan(m_row.value(column));
    }
    float value(const QString& id) const { return contains(id) ? m_row.value(columnOf(id)) : 0.0f; }
    void insert(const QString& id, float value)
    {
        if (const qsizetype column = columnOf(id); column >= 0)
            m_row.set(column, value);
    }

private:
    qsizetype columnOf(const QString& id) const { return m_row.layout() ? m_row.layout()->columnOf(id) : -1; }
    SourceRow& m_row;
};

template <class Values>
void simplify(Values values, NonFrontalBlinkState& state, std::int64_t now)
{
    if (!values.contains(eyeLeft) || !values.contains(eyeRight) || !values.contains(yawId)
        || !values.contains(pitchId))
        return;
    const bool headTurned = turned(values.value(yawId), values.value(pitchId), values.value(rollId));
    const float left = values.value(eyeLeft);
    const float right = values.value(eyeRight);
    const float closedLeft = 1.0f - left;
    const float closedRight = 1.0f - right;

    if (!state.initialized) {
        state.initialized = true;
    } else {
        const double dt = double(now - state.lastTime) / 1e9;
        if (dt > 0 && dt <= 0.2 && headTurned && !state.blinking) {
            const double speedLeft = (closedLeft - state.previousClosedLeft) / dt;
            const double speedRight = (closedRight - state.previousClosedRight) / dt;
            if (speedLeft >= 8.65 || speedRight >= 8.65) {
                state.blinking = true;
                state.blinkStart = now;
            }
        }
        if (!headTurned) {
            state.blinking = false;
        } else {
            float open = 1.0f;
            if (state.blinking) {
                // Closes over 112.5 ms, stays closed until 187.5 ms and opens again by 300 ms.
                const double o = double(now - state.blinkStart) / 1e6 / 150.0;
                if (o < 2) {
                    const double r = o < 1 ? (o - 0.75) / -0.75 : (o - 1.25) / 0.75;
                    open = float(std::clamp(r, 0.0, 1.0));
                } else {
                    state.blinking = false;
                }
            }
            if (open < 1.0f) {
                values.insert(eyeLeft, std::min(open, left));
                values.insert(eyeRight, std::min(open, right));
            } else {
                values.insert(eyeLeft, 1.0f);
                values.insert(eyeRight, 1.0f);
            }
        }
    }
    state.previousClosedLeft = closedLeft;
    state.previousClosedRight = closedRight;
    state.lastTime = now;
}

template <class Values>
void sync(Values values)
{
    if (!values.contains(eyeLeft) || !values.contains(eyeRight))
        return;
    const float left = values.value(eyeLeft);
    const float right = values.value(eyeRight);
    const float yaw = values.value(yawId);
    bool useLeft;
    if (yaw <= -17.5f)
        useLeft = true;
    else if (yaw >= 17.5f)
        useLeft = false;
    else if (std::abs(values.value(pitchId)) >= 5.5f || std::abs(values.value(rollId)) >= 5.5f)
        useLeft = !(left < right); // the more open eye; left on a tie
    else
        return;
    const float eye = useLeft ? left : right;
    values.insert(eyeLeft, eye);
    values.insert(eyeRight, eye);
    if (values.contains(browLeft) && values.contains(browRight)) {
        const float brow = useLeft ? values.value(browLeft) : values.value(browRight);
        values.insert(browLeft, brow);
        values.insert(browRight, brow);
    }
}

} // namespace

void simplifyNonFrontalBlink(SourceParameters& values, NonFrontalBlinkState& state, std::int64_t nowNs)
{
    simplify(Named(values), state, nowNs);
}

void simplifyNonFrontalBlink(SourceRow& row, NonFrontalBlinkState& state, std::int64_t nowNs)
{
    simplify(ByLayout(row), state, nowNs);
}

void syncNonFrontalBlink(SourceParameters& values)
{
    sync(Named(values));
}

void syncNonFrontalBlink(SourceRow& row)
{
    sync(ByLayout(row));
}

} // namespace Vexalo::Orvena::Framework
