#pragma once
#include <array>

#include <QMetaType>
#include <QObject>
#include <QString>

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

    std::array<float, Count> values{};

private:
    static int checked(int type);
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::HandsParameters)
