#pragma once
#include <QHash>
#include <QSet>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"

namespace Vexalo::Orvena::Framework {

// A device source's calibration per attribute: centre each value on the user's neutral value,
// wrap cyclic angles, stretch below and above the attribute's rest value, and keep the face
// positions inside [-1, 1]. Ids without an entry pass unchanged.
class SourceAdjuster
{
public:
    struct Entry
    {
        float defaultValue = 0.0f; // the user's neutral value (for "HandDistance": the neutral distance)
        float lowerScale = 1.0f;   // gain below the attribute's rest value
        float upperScale = 1.0f;   // gain above it
    };

    // Measurements that are absolute and never centred.
    static const QSet<QString>& absoluteIds();

    SourceParameters adjust(const SourceParameters& values) const;
    // The same on a row, in place.
    void adjust(SourceRow& row) const;
    SourceParameters adjustRelative(const SourceParameters& values) const;
    // Turns wanted values back into raw device values: the inverse of adjustRelative.
    SourceParameters unadjustRelative(const SourceParameters& values) const;

    static float adjustValue(float x, const QString& id, const Entry& entry);
    static float centreValue(float x, const QString& id, const Entry& entry);
    static float uncentreValue(float x, const QString& id, const Entry& entry);

    QHash<QString, Entry> entries;
};

} // namespace Vexalo::Orvena::Framework
