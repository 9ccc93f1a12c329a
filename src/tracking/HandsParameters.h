#pragma once
#include <array>
#include <memory>

#include <QMetaType>
#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"

namespace Vexalo::Orvena::Framework {

// The 28 hand values of one analysed frame: 13 of the left hand, 13 of the right hand, and two
// about both. The enumerator names are the attribute names of the values.
class HandsParameters
{
    Q_GADGET
public:
    enum Type
    {
        HandLeftFound,
        HandLeftAngleX,
        HandLeftAngleY,
        HandLeftAngleZ,
        HandLeftPositionX,
        HandLeftPositionY,
        HandLeftPositionZ,
        HandLeftOpen,
        HandLeftFingerThumb,
        HandLeftFingerIndex,
        HandLeftFingerMiddle,
        HandLeftFingerRing,
        HandLeftFingerPinky,
        HandRightFound,
        HandRightAngleX,
        HandRightAngleY,
        HandRightAngleZ,
        HandRightPositionX,
        HandRightPositionY,
        HandRightPositionZ,
        HandRightOpen,
        HandRightFingerThumb,
        HandRightFingerIndex,
        HandRightFingerMiddle,
        HandRightFingerRing,
        HandRightFingerPinky,
        HandBothFound,
        HandDistance,
        None,
    };
    Q_ENUM(Type)

    static constexpr int Count = None;

    float& operator[](int type) { return values.at(static_cast<std::size_t>(checked(type))); }
    float operator[](int type) const { return values.at(static_cast<std::size_t>(checked(type))); }

    // The enumerator's key; a type above 27 throws std::out_of_range.
    static QString typeName(int type);

    // The groups the values are pushed in, each with its own weight: the left hand's 13 values,
    // the right hand's 13 and the two about both, each group's found value first.
    enum Group
    {
        LeftHand,
        RightHand,
        BothHands,
        GroupCount,
    };
    // The fixed layout of a group's row, made once.
    static const std::shared_ptr<const SourceLayout>& layout(Group group);
    // The values of a named set as the three rows; an id a row has no value for is absent from
    // it, and ids that are not hand values are left out.
    static std::array<SourceRow, GroupCount> toSourceRows(const SourceParameters& values);

    std::array<float, Count> values{};

private:
    static int checked(int type);
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::HandsParameters)
