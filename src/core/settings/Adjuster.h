#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>

#include "tracking/SourceAdjuster.h"

namespace Vexalo::Orvena::Viza {

namespace Adjuster {

// One adjusted tracking value: its id and the three numbers a source adjuster applies to it.
struct Parameter : Framework::SourceAdjuster::Entry
{
    QString id;

    Parameter() = default;
    explicit Parameter(const QString& id, float defaultValue = 0.0f, float lowerScale = 1.0f, float upperScale = 1.0f)
        : Framework::SourceAdjuster::Entry{defaultValue, lowerScale, upperScale}
        , id(id)
    {
    }

    friend bool operator==(const Parameter& a, const Parameter& b)
    {
        return a.id == b.id && a.defaultValue == b.defaultValue && a.lowerScale == b.lowerScale
               && a.upperScale == b.upperScale;
    }
};

} // namespace Adjuster

// What the settings keep for one pair of tracking name and device name: the adjusted values in
// the order they were first set (each id once) and the tracker's calibration document.
struct AdjusterEntry
{
    QList<Adjuster::Parameter> parameters;
    QJsonObject json;
};

} // namespace Vexalo::Orvena::Viza
