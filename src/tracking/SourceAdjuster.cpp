#include "tracking/SourceAdjuster.h"

#include <algorithm>
#include <cmath>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {

const QString handDistance = QStringLiteral("HandDistance");

float wrapInto(float x, const SourceAttributes::Attribute& attribute)
{
    if (!attribute.repeat)
        return x;
    const float range = attribute.max - attribute.min;
    x -= attribute.min;
    x -= std::floor(x / range) * range;
    return x + attribute.min;
}

float neutralDistance(const SourceAdjuster::Entry& entry)
{
    return entry.defaultValue > 0.0f ? entry.defaultValue : 1.0f;
}

template <typename Apply>
SourceParameters walk(const QHash<QString, SourceAdjuster::Entry>& entries, const SourceParameters& values, Apply apply)
{
    SourceParameters result = values;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (values.contains(it.key()))
            result.insert(it.key(), apply(values.value(it.key()), it.key(), it.value()));
    return result;
}

} // namespace

const QSet<QString>& SourceAdjuster::absoluteIds()
{
    static const QSet<QString> ids = {
        "EyeOpenLeft",          "EyeOpenRight",         "MouthOpen",           "MouthSpread",
        "BrowYLeft",            "BrowYRight",           "EyeSmileLeft",        "EyeSmileRight",
        "EyeWide",              "MouthX",               "HandLeftOpen",        "HandLeftFingerThumb",
        "HandLeftFingerIndex",  "HandLeftFingerMiddle", "HandLeftFingerRing",  "HandLeftFingerPinky",
        "HandRightOpen",        "HandRightFingerThumb", "HandRightFingerIndex", "HandRightFingerMiddle",
        "HandRightFingerRing",  "HandRightFingerPinky", "FaceFound",           "HandLeftFound",
        "HandRightFound",       "HandBothFound",
    };
    return ids;
}

float SourceAdjuster::centreValue(float x, const QString& id, const Entry& entry)
{
    if (!absoluteIds().contains(id)) {
        if (id == handDistance)
            x = x / neutralDistance(entry) * 1.2f - 0.2f; // the neutral distance maps to 1
        else
            x -= entry.defaultValue;
    }
    return wrapInto(x, SourceAttributes::attribute(id));
}

float SourceAdjuster::uncentreValue(float x, const QString& id, const Entry& entry)
{
    if (!absoluteIds().contains(id)) {
        if (id == handDistance)
            x = (x + 0.2f) / 1.2f * neutralDistance(entry);
        else
            x += entry.defaultValue;
    }
    return wrapInto(x, SourceAttributes::attribute(id));
}

float SourceAdjuster::adjustValue(float x, const QString& id, const Entry& entry)
{
    x = centreValue(x, id, entry);
    const SourceAttributes::Attribute attribute = SourceAttributes::attribute(id);
    if (!attribute.repeat) {
        const float d = x - attribute.base;
        x = d * (d > 0.0f ? entry.upperScale : entry.lowerScale) + attribute.base;
    }
    if (id == QLatin1String("PositionX") || id == QLatin1String("PositionY") || id == QLatin1String("PositionZ"))
        x = std::clamp(x, -1.0f, 1.0f);
    return x;
}

SourceParameters SourceAdjuster::adjust(const SourceParameters& values) const
{
    return walk(entries, values, adjustValue);
}

void SourceAdjuster::adjust(SourceRow& row) const
{
    if (!row.layout())
        return;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const qsizetype column = row.layout()->columnOf(it.key());
        if (column >= 0 && !std::isnan(row.value(column)))
            row.set(column, adjustValue(row.value(column), it.key(), it.value()));
    }
}

SourceParameters SourceAdjuster::adjustRelative(const SourceParameters& values) const
{
    return walk(entries, values, centreValue);
}

SourceParameters SourceAdjuster::unadjustRelative(const SourceParameters& values) const
{
    return walk(entries, values, uncentreValue);
}

} // namespace Vexalo::Orvena::Framework
