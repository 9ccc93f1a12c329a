#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Mobile {

// The order of the face values inside phone messages. The key texts name the values in the
// tracking sets, so both enumerations are registered with the meta-object system.
class Index : public QObject
{
    Q_OBJECT
public:
    // The 52 ARKit face blend shapes in the phone's order.
    enum class BlendShape
    {
        EyeBlinkLeft,
        EyeLookDownLeft,
        EyeLookInLeft,
        EyeLookOutLeft,
        EyeLookUpLeft,
        EyeSquintLeft,
        EyeWideLeft,
        EyeBlinkRight,
        EyeLookDownRight,
        EyeLookInRight,
        EyeLookOutRight,
        EyeLookUpRight,
        EyeSquintRight,
        EyeWideRight,
        JawForward,
        JawLeft,
        JawRight,
        JawOpen,
        MouthClose,
        MouthFunnel,
        MouthPucker,
        MouthLeft,
        MouthRight,
        MouthSmileLeft,
        MouthSmileRight,
        MouthFrownLeft,
        MouthFrownRight,
        MouthDimpleLeft,
        MouthDimpleRight,
        MouthStretchLeft,
        MouthStretchRight,
        MouthRollLower,
        MouthRollUpper,
        MouthShrugLower,
        MouthShrugUpper,
        MouthPressLeft,
        MouthPressRight,
        MouthLowerDownLeft,
        MouthLowerDownRight,
        MouthUpperUpLeft,
        MouthUpperUpRight,
        BrowDownLeft,
        BrowDownRight,
        BrowInnerUp,
        BrowOuterUpLeft,
        BrowOuterUpRight,
        CheekPuff,
        CheekSquintLeft,
        CheekSquintRight,
        NoseSneerLeft,
        NoseSneerRight,
        TongueOut,
        None,
    };
    Q_ENUM(BlendShape)

    // The values the phone app computes itself.
    enum class Parameter
    {
        NormalizedX,
        NormalizedY,
        NormalizedZ,
        AngleX,
        AngleY,
        AngleZ,
        EyeLOpen,
        EyeROpen,
        EyeBallX,
        EyeBallY,
        EyeBallForm,
        EyeLSmile,
        EyeRSmile,
        BrowLForm,
        BrowRForm,
        MouthOpenY,
        MouthForm,
        TongueOut,
        None,
    };
    Q_ENUM(Parameter)

    static constexpr int blendShapes = int(BlendShape::None);
    static constexpr int parameters = int(Parameter::None);

    // The key text of a value, empty for one outside the enumeration.
    static QString blendShapeKey(int value);
    static QString parameterKey(int value);
};

} // namespace Vexalo::Orvena::Mobile
