#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Viza {

// One phoneme of a spoken segment's timeline, which drives the mouth while the segment plays.
struct PhonemeEvent
{
    QString phoneme;
    // Seconds of played audio; events follow each other without gaps.
    double duration = 0.0;
};

} // namespace Vexalo::Orvena::Viza

Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::PhonemeEvent)
