#pragma once
#include <array>

#include <QMetaEnum>
#include <QObject>
#include <QString>

#include "online/collaboration/CommonData.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza::Collaboration {

// The 78 tracking values a collaborator shares in their fixed order; each key is also the name
// of the tracking attribute whose value its position carries.
class TrackingData
{
    Q_GADGET
public:
    enum Type {
        Yaw,
        Pitch,
        Roll,
        PositionX,
        PositionY,
        PositionZ,
        BrowYLeft,
        BrowYRight,
        EyeOpenLeft,
        EyeOpenRight,
        EyeLookX,
        EyeLookY,
        MouthOpen,
        MouthSpread,
        EyeSmileLeft,
        EyeSmileRight,
        EyeWide,
        MouthX,
        ARKitEyeBlinkLeft,
        ARKitEyeLookDownLeft,
        ARKitEyeLookInLeft,
        ARKitEyeLookOutLeft,
        ARKitEyeLookUpLeft,
        ARKitEyeSquintLeft,
        ARKitEyeWideLeft,
        ARKitEyeBlinkRight,
        ARKitEyeLookDownRight,
        ARKitEyeLookInRight,
        ARKitEyeLookOutRight,
        ARKitEyeLookUpRight,
        ARKitEyeSquintRight,
        ARKitEyeWideRight,
        ARKitJawForward,
        ARKitJawLeft,
        ARKitJawRight,
        ARKitJawOpen,
        ARKitMouthClose,
        ARKitMouthFunnel,
        ARKitMouthPucker,
        ARKitMouthLeft,
        ARKitMouthRight,
        ARKitMouthSmileLeft,
        ARKitMouthSmileRight,
        ARKitMouthFrownLeft,
        ARKitMouthFrownRight,
        ARKitMouthDimpleLeft,
        ARKitMouthDimpleRight,
        ARKitMouthStretchLeft,
        ARKitMouthStretchRight,
        ARKitMouthRollLower,
        ARKitMouthRollUpper,
        ARKitMouthShrugLower,
        ARKitMouthShrugUpper,
        ARKitMouthPressLeft,
        ARKitMouthPressRight,
        ARKitMouthLowerDownLeft,
        ARKitMouthLowerDownRight,
        ARKitMouthUpperUpLeft,
        ARKitMouthUpperUpRight,
        ARKitBrowDownLeft,
        ARKitBrowDownRight,
        ARKitBrowInnerUp,
        ARKitBrowOuterUpLeft,
        ARKitBrowOuterUpRight,
        ARKitCheekPuff,
        ARKitCheekSquintLeft,
        ARKitCheekSquintRight,
        ARKitNoseSneerLeft,
        ARKitNoseSneerRight,
        ARKitTongueOut,
        LipSyncVolume,
        LipSyncMouthOpen,
        LipSyncMouthSpread,
        LipSyncMouthA,
        LipSyncMouthI,
        LipSyncMouthU,
        LipSyncMouthE,
        LipSyncMouthO,
        None
    };
    Q_ENUM(Type)
    static constexpr int count = None;

    static QMetaEnum typeEnum();
    // The key of any index, empty for one without a key.
    static QString keyName(int index);
    // The key of an index in 0 to 77; throws std::out_of_range otherwise.
    QString name(int index) const;
    // Throw std::out_of_range outside 0 to 77.
    float value(int index) const;
    void setValue(int index, float value);
    // Each position's value by its key; a missing one is its tracking attribute's default (0
    // for an attribute that is not registered).
    static TrackingData fromSourceParameters(const Framework::SourceParameters& values);
    // The first 78 floats of a tracking frame; missing ones stay 0.
    static TrackingData fromCommonData(const CommonData& frame);

private:
    std::array<float, count> values{};
};

} // namespace Vexalo::Orvena::Viza::Collaboration
