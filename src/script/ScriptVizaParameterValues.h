#pragma once
#include <QHash>
#include <QObject>
#include <QString>

// A named tracking value as a property: read from the frame's values, written into them and into
// the written set, and announced on every write, also of the same value.
#define VIZA_TRACKING_VALUE(Name, changed)   \
    float Name() const                       \
    {                                        \
        return value(QStringLiteral(#Name)); \
    }                                        \
    void set##Name(float v)                  \
    {                                        \
        write(QStringLiteral(#Name), v);     \
        emit changed(v);                     \
    }

namespace Vexalo::Orvena::Framework {

// The tracking values of one model in the current frame, as its scripts read and override them.
// The live model shares the frame's values in before the scripts' update and takes out what they
// wrote after it; a write is read back at once within the frame. Keys are the tracking attribute
// names; absent ones read 0.
class ScriptVizaParameterValues : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float FaceFound READ FaceFound WRITE setFaceFound NOTIFY faceFoundChanged)
    Q_PROPERTY(float Yaw READ Yaw WRITE setYaw NOTIFY yawChanged)
    Q_PROPERTY(float Pitch READ Pitch WRITE setPitch NOTIFY pitchChanged)
    Q_PROPERTY(float Roll READ Roll WRITE setRoll NOTIFY rollChanged)
    Q_PROPERTY(float PositionX READ PositionX WRITE setPositionX NOTIFY positionXChanged)
    Q_PROPERTY(float PositionY READ PositionY WRITE setPositionY NOTIFY positionYChanged)
    Q_PROPERTY(float PositionZ READ PositionZ WRITE setPositionZ NOTIFY positionZChanged)
    Q_PROPERTY(float BrowYLeft READ BrowYLeft WRITE setBrowYLeft NOTIFY browYLeftChanged)
    Q_PROPERTY(float BrowYRight READ BrowYRight WRITE setBrowYRight NOTIFY browYRightChanged)
    Q_PROPERTY(float EyeOpenLeft READ EyeOpenLeft WRITE setEyeOpenLeft NOTIFY eyeOpenLeftChanged)
    Q_PROPERTY(float EyeOpenRight READ EyeOpenRight WRITE setEyeOpenRight NOTIFY eyeOpenRightChanged)
    Q_PROPERTY(float EyeLookX READ EyeLookX WRITE setEyeLookX NOTIFY eyeLookXChanged)
    Q_PROPERTY(float EyeLookY READ EyeLookY WRITE setEyeLookY NOTIFY eyeLookYChanged)
    Q_PROPERTY(float MouthOpen READ MouthOpen WRITE setMouthOpen NOTIFY mouthOpenChanged)
    Q_PROPERTY(float MouthSpread READ MouthSpread WRITE setMouthSpread NOTIFY mouthSpreadChanged)
    Q_PROPERTY(float EyeSmileLeft READ EyeSmileLeft WRITE setEyeSmileLeft NOTIFY eyeSmileLeftChanged)
    Q_PROPERTY(float EyeSmileRight READ EyeSmileRight WRITE setEyeSmileRight NOTIFY eyeSmileRightChanged)
    Q_PROPERTY(float EyeWide READ EyeWide WRITE setEyeWide NOTIFY eyeWideChanged)
    Q_PROPERTY(float MouthX READ MouthX WRITE setMouthX NOTIFY mouthXChanged)
    Q_PROPERTY(float MouseX READ MouseX WRITE setMouseX NOTIFY mouseXChanged)
    Q_PROPERTY(float MouseY READ MouseY WRITE setMouseY NOTIFY mouseYChanged)
    Q_PROPERTY(
        float ARKitEyeBlinkLeft READ ARKitEyeBlinkLeft WRITE setARKitEyeBlinkLeft NOTIFY aRKitEyeBlinkLeftChanged)
    Q_PROPERTY(float ARKitEyeLookDownLeft READ ARKitEyeLookDownLeft WRITE setARKitEyeLookDownLeft NOTIFY
                   aRKitEyeLookDownLeftChanged)
    Q_PROPERTY(
        float ARKitEyeLookInLeft READ ARKitEyeLookInLeft WRITE setARKitEyeLookInLeft NOTIFY aRKitEyeLookInLeftChanged)
    Q_PROPERTY(float ARKitEyeLookOutLeft READ ARKitEyeLookOutLeft WRITE setARKitEyeLookOutLeft NOTIFY
                   aRKitEyeLookOutLeftChanged)
    Q_PROPERTY(
        float ARKitEyeLookUpLeft READ ARKitEyeLookUpLeft WRITE setARKitEyeLookUpLeft NOTIFY aRKitEyeLookUpLeftChanged)
    Q_PROPERTY(
        float ARKitEyeSquintLeft READ ARKitEyeSquintLeft WRITE setARKitEyeSquintLeft NOTIFY aRKitEyeSquintLeftChanged)
    Q_PROPERTY(float ARKitEyeWideLeft READ ARKitEyeWideLeft WRITE setARKitEyeWideLeft NOTIFY aRKitEyeWideLeftChanged)
    Q_PROPERTY(
        float ARKitEyeBlinkRight READ ARKitEyeBlinkRight WRITE setARKitEyeBlinkRight NOTIFY aRKitEyeBlinkRightChanged)
    Q_PROPERTY(float ARKitEyeLookDownRight READ ARKitEyeLookDownRight WRITE setARKitEyeLookDownRight NOTIFY
                   aRKitEyeLookDownRightChanged)
    Q_PROPERTY(float ARKitEyeLookInRight READ ARKitEyeLookInRight WRITE setARKitEyeLookInRight NOTIFY
                   aRKitEyeLookInRightChanged)
    Q_PROPERTY(float ARKitEyeLookOutRight READ ARKitEyeLookOutRight WRITE setARKitEyeLookOutRight NOTIFY
                   aRKitEyeLookOutRightChanged)
    Q_PROPERTY(float ARKitEyeLookUpRight READ ARKitEyeLookUpRight WRITE setARKitEyeLookUpRight NOTIFY
                   aRKitEyeLookUpRightChanged)
    Q_PROPERTY(float ARKitEyeSquintRight READ ARKitEyeSquintRight WRITE setARKitEyeSquintRight NOTIFY
                   aRKitEyeSquintRightChanged)
    Q_PROPERTY(
        float ARKitEyeWideRight READ ARKitEyeWideRight WRITE setARKitEyeWideRight NOTIFY aRKitEyeWideRightChanged)
    Q_PROPERTY(float ARKitJawForward READ ARKitJawForward WRITE setARKitJawForward NOTIFY aRKitJawForwardChanged)
    Q_PROPERTY(float ARKitJawLeft READ ARKitJawLeft WRITE setARKitJawLeft NOTIFY aRKitJawLeftChanged)
    Q_PROPERTY(float ARKitJawRight READ ARKitJawRight WRITE setARKitJawRight NOTIFY aRKitJawRightChanged)
    Q_PROPERTY(float ARKitJawOpen READ ARKitJawOpen WRITE setARKitJawOpen NOTIFY aRKitJawOpenChanged)
    Q_PROPERTY(float ARKitMouthClose READ ARKitMouthClose WRITE setARKitMouthClose NOTIFY aRKitMouthCloseChanged)
    Q_PROPERTY(float ARKitMouthFunnel READ ARKitMouthFunnel WRITE setARKitMouthFunnel NOTIFY aRKitMouthFunnelChanged)
    Q_PROPERTY(float ARKitMouthPucker READ ARKitMouthPucker WRITE setARKitMouthPucker NOTIFY aRKitMouthPuckerChanged)
    Q_PROPERTY(float ARKitMouthLeft READ ARKitMouthLeft WRITE setARKitMouthLeft NOTIFY aRKitMouthLeftChanged)
    Q_PROPERTY(float ARKitMouthRight READ ARKitMouthRight WRITE setARKitMouthRight NOTIFY aRKitMouthRightChanged)
    Q_PROPERTY(float ARKitMouthSmileLeft READ ARKitMouthSmileLeft WRITE setARKitMouthSmileLeft NOTIFY
                   aRKitMouthSmileLeftChanged)
    Q_PROPERTY(float ARKitMouthSmileRight READ ARKitMouthSmileRight WRITE setARKitMouthSmileRight NOTIFY
                   aRKitMouthSmileRightChanged)
    Q_PROPERTY(float ARKitMouthFrownLeft READ ARKitMouthFrownLeft WRITE setARKitMouthFrownLeft NOTIFY
                   aRKitMouthFrownLeftChanged)
    Q_PROPERTY(float ARKitMouthFrownRight READ ARKitMouthFrownRight WRITE setARKitMouthFrownRight NOTIFY
                   aRKitMouthFrownRightChanged)
    Q_PROPERTY(float ARKitMouthDimpleLeft READ ARKitMouthDimpleLeft WRITE setARKitMouthDimpleLeft NOTIFY
                   aRKitMouthDimpleLeftChanged)
    Q_PROPERTY(float ARKitMouthDimpleRight READ ARKitMouthDimpleRight WRITE setARKitMouthDimpleRight NOTIFY
                   aRKitMouthDimpleRightChanged)
    Q_PROPERTY(float ARKitMouthStretchLeft READ ARKitMouthStretchLeft WRITE setARKitMouthStretchLeft NOTIFY
                   aRKitMouthStretchLeftChanged)
    Q_PROPERTY(float ARKitMouthStretchRight READ ARKitMouthStretchRight WRITE setARKitMouthStretchRight NOTIFY
                   aRKitMouthStretchRightChanged)
    Q_PROPERTY(float ARKitMouthRollLower READ ARKitMouthRollLower WRITE setARKitMouthRollLower NOTIFY
                   aRKitMouthRollLowerChanged)
    Q_PROPERTY(float ARKitMouthRollUpper READ ARKitMouthRollUpper WRITE setARKitMouthRollUpper NOTIFY
                   aRKitMouthRollUpperChanged)
    Q_PROPERTY(float ARKitMouthShrugLower READ ARKitMouthShrugLower WRITE setARKitMouthShrugLower NOTIFY
                   aRKitMouthShrugLowerChanged)
    Q_PROPERTY(float ARKitMouthShrugUpper READ ARKitMouthShrugUpper WRITE setARKitMouthShrugUpper NOTIFY
                   aRKitMouthShrugUpperChanged)
    Q_PROPERTY(float ARKitMouthPressLeft READ ARKitMouthPressLeft WRITE setARKitMouthPressLeft NOTIFY
                   aRKitMouthPressLeftChanged)
    Q_PROPERTY(float ARKitMouthPressRight READ ARKitMouthPressRight WRITE setARKitMouthPressRight NOTIFY
                   aRKitMouthPressRightChanged)
    Q_PROPERTY(float ARKitMouthLowerDownLeft READ ARKitMouthLowerDownLeft WRITE setARKitMouthLowerDownLeft NOTIFY
                   aRKitMouthLowerDownLeftChanged)
    Q_PROPERTY(float ARKitMouthLowerDownRight READ ARKitMouthLowerDownRight WRITE setARKitMouthLowerDownRight NOTIFY
                   aRKitMouthLowerDownRightChanged)
    Q_PROPERTY(float ARKitMouthUpperUpLeft READ ARKitMouthUpperUpLeft WRITE setARKitMouthUpperUpLeft NOTIFY
                   aRKitMouthUpperUpLeftChanged)
    Q_PROPERTY(float ARKitMouthUpperUpRight READ ARKitMouthUpperUpRight WRITE setARKitMouthUpperUpRight NOTIFY
                   aRKitMouthUpperUpRightChanged)
    Q_PROPERTY(
        float ARKitBrowDownLeft READ ARKitBrowDownLeft WRITE setARKitBrowDownLeft NOTIFY aRKitBrowDownLeftChanged)
    Q_PROPERTY(
        float ARKitBrowDownRight READ ARKitBrowDownRight WRITE setARKitBrowDownRight NOTIFY aRKitBrowDownRightChanged)
    Q_PROPERTY(float ARKitBrowInnerUp READ ARKitBrowInnerUp WRITE setARKitBrowInnerUp NOTIFY aRKitBrowInnerUpChanged)
    Q_PROPERTY(float ARKitBrowOuterUpLeft READ ARKitBrowOuterUpLeft WRITE setARKitBrowOuterUpLeft NOTIFY
                   aRKitBrowOuterUpLeftChanged)
    Q_PROPERTY(float ARKitBrowOuterUpRight READ ARKitBrowOuterUpRight WRITE setARKitBrowOuterUpRight NOTIFY
                   aRKitBrowOuterUpRightChanged)
    Q_PROPERTY(float ARKitCheekPuff READ ARKitCheekPuff WRITE setARKitCheekPuff NOTIFY aRKitCheekPuffChanged)
    Q_PROPERTY(float ARKitCheekSquintLeft READ ARKitCheekSquintLeft WRITE setARKitCheekSquintLeft NOTIFY
                   aRKitCheekSquintLeftChanged)
    Q_PROPERTY(float ARKitCheekSquintRight READ ARKitCheekSquintRight WRITE setARKitCheekSquintRight NOTIFY
                   aRKitCheekSquintRightChanged)
    Q_PROPERTY(
        float ARKitNoseSneerLeft READ ARKitNoseSneerLeft WRITE setARKitNoseSneerLeft NOTIFY aRKitNoseSneerLeftChanged)
    Q_PROPERTY(float ARKitNoseSneerRight READ ARKitNoseSneerRight WRITE setARKitNoseSneerRight NOTIFY
                   aRKitNoseSneerRightChanged)
    Q_PROPERTY(float ARKitTongueOut READ ARKitTongueOut WRITE setARKitTongueOut NOTIFY aRKitTongueOutChanged)
    Q_PROPERTY(float LipSyncVolume READ LipSyncVolume WRITE setLipSyncVolume NOTIFY lipSyncVolumeChanged)
    Q_PROPERTY(float LipSyncMouthOpen READ LipSyncMouthOpen WRITE setLipSyncMouthOpen NOTIFY lipSyncMouthOpenChanged)
    Q_PROPERTY(
        float LipSyncMouthSpread READ LipSyncMouthSpread WRITE setLipSyncMouthSpread NOTIFY lipSyncMouthSpreadChanged)
    Q_PROPERTY(float LipSyncMouthA READ LipSyncMouthA WRITE setLipSyncMouthA NOTIFY lipSyncMouthAChanged)
    Q_PROPERTY(float LipSyncMouthI READ LipSyncMouthI WRITE setLipSyncMouthI NOTIFY lipSyncMouthIChanged)
    Q_PROPERTY(float LipSyncMouthU READ LipSyncMouthU WRITE setLipSyncMouthU NOTIFY lipSyncMouthUChanged)
    Q_PROPERTY(float LipSyncMouthE READ LipSyncMouthE WRITE setLipSyncMouthE NOTIFY lipSyncMouthEChanged)
    Q_PROPERTY(float LipSyncMouthO READ LipSyncMouthO WRITE setLipSyncMouthO NOTIFY lipSyncMouthOChanged)
    Q_PROPERTY(float HandLeftFound READ HandLeftFound WRITE setHandLeftFound NOTIFY handLeftFoundChanged)
    Q_PROPERTY(float HandLeftAngleX READ HandLeftAngleX WRITE setHandLeftAngleX NOTIFY handLeftAngleXChanged)
    Q_PROPERTY(float HandLeftAngleY READ HandLeftAngleY WRITE setHandLeftAngleY NOTIFY handLeftAngleYChanged)
    Q_PROPERTY(float HandLeftAngleZ READ HandLeftAngleZ WRITE setHandLeftAngleZ NOTIFY handLeftAngleZChanged)
    Q_PROPERTY(
        float HandLeftPositionX READ HandLeftPositionX WRITE setHandLeftPositionX NOTIFY handLeftPositionXChanged)
    Q_PROPERTY(
        float HandLeftPositionY READ HandLeftPositionY WRITE setHandLeftPositionY NOTIFY handLeftPositionYChanged)
    Q_PROPERTY(
        float HandLeftPositionZ READ HandLeftPositionZ WRITE setHandLeftPositionZ NOTIFY handLeftPositionZChanged)
    Q_PROPERTY(float HandLeftOpen READ HandLeftOpen WRITE setHandLeftOpen NOTIFY handLeftOpenChanged)
    Q_PROPERTY(float HandLeftFingerThumb READ HandLeftFingerThumb WRITE setHandLeftFingerThumb NOTIFY
                   handLeftFingerThumbChanged)
    Q_PROPERTY(float HandLeftFingerIndex READ HandLeftFingerIndex WRITE setHandLeftFingerIndex NOTIFY
                   handLeftFingerIndexChanged)
    Q_PROPERTY(float HandLeftFingerMiddle READ HandLeftFingerMiddle WRITE setHandLeftFingerMiddle NOTIFY
                   handLeftFingerMiddleChanged)
    Q_PROPERTY(
        float HandLeftFingerRing READ HandLeftFingerRing WRITE setHandLeftFingerRing NOTIFY handLeftFingerRingChanged)
    Q_PROPERTY(float HandLeftFingerPinky READ HandLeftFingerPinky WRITE setHandLeftFingerPinky NOTIFY
                   handLeftFingerPinkyChanged)
    Q_PROPERTY(float HandRightFound READ HandRightFound WRITE setHandRightFound NOTIFY handRightFoundChanged)
    Q_PROPERTY(float HandRightAngleX READ HandRightAngleX WRITE setHandRightAngleX NOTIFY handRightAngleXChanged)
    Q_PROPERTY(float HandRightAngleY READ HandRightAngleY WRITE setHandRightAngleY NOTIFY handRightAngleYChanged)
    Q_PROPERTY(float HandRightAngleZ READ HandRightAngleZ WRITE setHandRightAngleZ NOTIFY handRightAngleZChanged)
    Q_PROPERTY(
        float HandRightPositionX READ HandRightPositionX WRITE setHandRightPositionX NOTIFY handRightPositionXChanged)
    Q_PROPERTY(
        float HandRightPositionY READ HandRightPositionY WRITE setHandRightPositionY NOTIFY handRightPositionYChanged)
    Q_PROPERTY(
        float HandRightPositionZ READ HandRightPositionZ WRITE setHandRightPositionZ NOTIFY handRightPositionZChanged)
    Q_PROPERTY(float HandRightOpen READ HandRightOpen WRITE setHandRightOpen NOTIFY handRightOpenChanged)
    Q_PROPERTY(float HandRightFingerThumb READ HandRightFingerThumb WRITE setHandRightFingerThumb NOTIFY
                   handRightFingerThumbChanged)
    Q_PROPERTY(float HandRightFingerIndex READ HandRightFingerIndex WRITE setHandRightFingerIndex NOTIFY
                   handRightFingerIndexChanged)
    Q_PROPERTY(float HandRightFingerMiddle READ HandRightFingerMiddle WRITE setHandRightFingerMiddle NOTIFY
                   handRightFingerMiddleChanged)
    Q_PROPERTY(float HandRightFingerRing READ HandRightFingerRing WRITE setHandRightFingerRing NOTIFY
                   handRightFingerRingChanged)
    Q_PROPERTY(float HandRightFingerPinky READ HandRightFingerPinky WRITE setHandRightFingerPinky NOTIFY
                   handRightFingerPinkyChanged)
    Q_PROPERTY(float HandBothFound READ HandBothFound WRITE setHandBothFound NOTIFY handBothFoundChanged)
    Q_PROPERTY(float HandDistance READ HandDistance WRITE setHandDistance NOTIFY handDistanceChanged)

public:
    explicit ScriptVizaParameterValues(QObject* parent = nullptr);
    ~ScriptVizaParameterValues() override;

    VIZA_TRACKING_VALUE(FaceFound, faceFoundChanged)
    VIZA_TRACKING_VALUE(Yaw, yawChanged)
    VIZA_TRACKING_VALUE(Pitch, pitchChanged)
    VIZA_TRACKING_VALUE(Roll, rollChanged)
    VIZA_TRACKING_VALUE(PositionX, positionXChanged)
    VIZA_TRACKING_VALUE(PositionY, positionYChanged)
    VIZA_TRACKING_VALUE(PositionZ, positionZChanged)
    VIZA_TRACKING_VALUE(BrowYLeft, browYLeftChanged)
    VIZA_TRACKING_VALUE(BrowYRight, browYRightChanged)
    VIZA_TRACKING_VALUE(EyeOpenLeft, eyeOpenLeftChanged)
    VIZA_TRACKING_VALUE(EyeOpenRight, eyeOpenRightChanged)
    VIZA_TRACKING_VALUE(EyeLookX, eyeLookXChanged)
    VIZA_TRACKING_VALUE(EyeLookY, eyeLookYChanged)
    VIZA_TRACKING_VALUE(MouthOpen, mouthOpenChanged)
    VIZA_TRACKING_VALUE(MouthSpread, mouthSpreadChanged)
    VIZA_TRACKING_VALUE(EyeSmileLeft, eyeSmileLeftChanged)
    VIZA_TRACKING_VALUE(EyeSmileRight, eyeSmileRightChanged)
    VIZA_TRACKING_VALUE(EyeWide, eyeWideChanged)
    VIZA_TRACKING_VALUE(MouthX, mouthXChanged)
    VIZA_TRACKING_VALUE(MouseX, mouseXChanged)
    VIZA_TRACKING_VALUE(MouseY, mouseYChanged)
    VIZA_TRACKING_VALUE(ARKitEyeBlinkLeft, aRKitEyeBlinkLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookDownLeft, aRKitEyeLookDownLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookInLeft, aRKitEyeLookInLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookOutLeft, aRKitEyeLookOutLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookUpLeft, aRKitEyeLookUpLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeSquintLeft, aRKitEyeSquintLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeWideLeft, aRKitEyeWideLeftChanged)
    VIZA_TRACKING_VALUE(ARKitEyeBlinkRight, aRKitEyeBlinkRightChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookDownRight, aRKitEyeLookDownRightChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookInRight, aRKitEyeLookInRightChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookOutRight, aRKitEyeLookOutRightChanged)
    VIZA_TRACKING_VALUE(ARKitEyeLookUpRight, aRKitEyeLookUpRightChanged)
    VIZA_TRACKING_VALUE(ARKitEyeSquintRight, aRKitEyeSquintRightChanged)
    VIZA_TRACKING_VALUE(ARKitEyeWideRight, aRKitEyeWideRightChanged)
    VIZA_TRACKING_VALUE(ARKitJawForward, aRKitJawForwardChanged)
    VIZA_TRACKING_VALUE(ARKitJawLeft, aRKitJawLeftChanged)
    VIZA_TRACKING_VALUE(ARKitJawRight, aRKitJawRightChanged)
    VIZA_TRACKING_VALUE(ARKitJawOpen, aRKitJawOpenChanged)
    VIZA_TRACKING_VALUE(ARKitMouthClose, aRKitMouthCloseChanged)
    VIZA_TRACKING_VALUE(ARKitMouthFunnel, aRKitMouthFunnelChanged)
    VIZA_TRACKING_VALUE(ARKitMouthPucker, aRKitMouthPuckerChanged)
    VIZA_TRACKING_VALUE(ARKitMouthLeft, aRKitMouthLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthRight, aRKitMouthRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthSmileLeft, aRKitMouthSmileLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthSmileRight, aRKitMouthSmileRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthFrownLeft, aRKitMouthFrownLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthFrownRight, aRKitMouthFrownRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthDimpleLeft, aRKitMouthDimpleLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthDimpleRight, aRKitMouthDimpleRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthStretchLeft, aRKitMouthStretchLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthStretchRight, aRKitMouthStretchRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthRollLower, aRKitMouthRollLowerChanged)
    VIZA_TRACKING_VALUE(ARKitMouthRollUpper, aRKitMouthRollUpperChanged)
    VIZA_TRACKING_VALUE(ARKitMouthShrugLower, aRKitMouthShrugLowerChanged)
    VIZA_TRACKING_VALUE(ARKitMouthShrugUpper, aRKitMouthShrugUpperChanged)
    VIZA_TRACKING_VALUE(ARKitMouthPressLeft, aRKitMouthPressLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthPressRight, aRKitMouthPressRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthLowerDownLeft, aRKitMouthLowerDownLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthLowerDownRight, aRKitMouthLowerDownRightChanged)
    VIZA_TRACKING_VALUE(ARKitMouthUpperUpLeft, aRKitMouthUpperUpLeftChanged)
    VIZA_TRACKING_VALUE(ARKitMouthUpperUpRight, aRKitMouthUpperUpRightChanged)
    VIZA_TRACKING_VALUE(ARKitBrowDownLeft, aRKitBrowDownLeftChanged)
    VIZA_TRACKING_VALUE(ARKitBrowDownRight, aRKitBrowDownRightChanged)
    VIZA_TRACKING_VALUE(ARKitBrowInnerUp, aRKitBrowInnerUpChanged)
    VIZA_TRACKING_VALUE(ARKitBrowOuterUpLeft, aRKitBrowOuterUpLeftChanged)
    VIZA_TRACKING_VALUE(ARKitBrowOuterUpRight, aRKitBrowOuterUpRightChanged)
    VIZA_TRACKING_VALUE(ARKitCheekPuff, aRKitCheekPuffChanged)
    VIZA_TRACKING_VALUE(ARKitCheekSquintLeft, aRKitCheekSquintLeftChanged)
    VIZA_TRACKING_VALUE(ARKitCheekSquintRight, aRKitCheekSquintRightChanged)
    VIZA_TRACKING_VALUE(ARKitNoseSneerLeft, aRKitNoseSneerLeftChanged)
    VIZA_TRACKING_VALUE(ARKitNoseSneerRight, aRKitNoseSneerRightChanged)
    VIZA_TRACKING_VALUE(ARKitTongueOut, aRKitTongueOutChanged)
    VIZA_TRACKING_VALUE(LipSyncVolume, lipSyncVolumeChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthOpen, lipSyncMouthOpenChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthSpread, lipSyncMouthSpreadChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthA, lipSyncMouthAChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthI, lipSyncMouthIChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthU, lipSyncMouthUChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthE, lipSyncMouthEChanged)
    VIZA_TRACKING_VALUE(LipSyncMouthO, lipSyncMouthOChanged)
    VIZA_TRACKING_VALUE(HandLeftFound, handLeftFoundChanged)
    VIZA_TRACKING_VALUE(HandLeftAngleX, handLeftAngleXChanged)
    VIZA_TRACKING_VALUE(HandLeftAngleY, handLeftAngleYChanged)
    VIZA_TRACKING_VALUE(HandLeftAngleZ, handLeftAngleZChanged)
    VIZA_TRACKING_VALUE(HandLeftPositionX, handLeftPositionXChanged)
    VIZA_TRACKING_VALUE(HandLeftPositionY, handLeftPositionYChanged)
    VIZA_TRACKING_VALUE(HandLeftPositionZ, handLeftPositionZChanged)
    VIZA_TRACKING_VALUE(HandLeftOpen, handLeftOpenChanged)
    VIZA_TRACKING_VALUE(HandLeftFingerThumb, handLeftFingerThumbChanged)
    VIZA_TRACKING_VALUE(HandLeftFingerIndex, handLeftFingerIndexChanged)
    VIZA_TRACKING_VALUE(HandLeftFingerMiddle, handLeftFingerMiddleChanged)
    VIZA_TRACKING_VALUE(HandLeftFingerRing, handLeftFingerRingChanged)
    VIZA_TRACKING_VALUE(HandLeftFingerPinky, handLeftFingerPinkyChanged)
    VIZA_TRACKING_VALUE(HandRightFound, handRightFoundChanged)
    VIZA_TRACKING_VALUE(HandRightAngleX, handRightAngleXChanged)
    VIZA_TRACKING_VALUE(HandRightAngleY, handRightAngleYChanged)
    VIZA_TRACKING_VALUE(HandRightAngleZ, handRightAngleZChanged)
    VIZA_TRACKING_VALUE(HandRightPositionX, handRightPositionXChanged)
    VIZA_TRACKING_VALUE(HandRightPositionY, handRightPositionYChanged)
    VIZA_TRACKING_VALUE(HandRightPositionZ, handRightPositionZChanged)
    VIZA_TRACKING_VALUE(HandRightOpen, handRightOpenChanged)
    VIZA_TRACKING_VALUE(HandRightFingerThumb, handRightFingerThumbChanged)
    VIZA_TRACKING_VALUE(HandRightFingerIndex, handRightFingerIndexChanged)
    VIZA_TRACKING_VALUE(HandRightFingerMiddle, handRightFingerMiddleChanged)
    VIZA_TRACKING_VALUE(HandRightFingerRing, handRightFingerRingChanged)
    VIZA_TRACKING_VALUE(HandRightFingerPinky, handRightFingerPinkyChanged)
    VIZA_TRACKING_VALUE(HandBothFound, handBothFoundChanged)
    VIZA_TRACKING_VALUE(HandDistance, handDistanceChanged)

    Q_INVOKABLE bool contains(const QString& key) const { return m_values.contains(key); }
    Q_INVOKABLE float value(const QString& key) const { return m_values.value(key, 0.0f); }
    // As a property write, without the announcement.
    Q_INVOKABLE void setValue(const QString& key, float value) { write(key, value); }

    // The frame's values, shared, not copied; what scripts wrote before is dropped with them.
    void setValues(const QHash<QString, float>& values) { m_values = values; }
    // What scripts wrote since the last call; the set is left empty.
    QHash<QString, float> takeWritten();

signals:
    void faceFoundChanged(float v);
    void yawChanged(float v);
    void pitchChanged(float v);
    void rollChanged(float v);
    void positionXChanged(float v);
    void positionYChanged(float v);
    void positionZChanged(float v);
    void browYLeftChanged(float v);
    void browYRightChanged(float v);
    void eyeOpenLeftChanged(float v);
    void eyeOpenRightChanged(float v);
    void eyeLookXChanged(float v);
    void eyeLookYChanged(float v);
    void mouthOpenChanged(float v);
    void mouthSpreadChanged(float v);
    void eyeSmileLeftChanged(float v);
    void eyeSmileRightChanged(float v);
    void eyeWideChanged(float v);
    void mouthXChanged(float v);
    void mouseXChanged(float v);
    void mouseYChanged(float v);
    void aRKitEyeBlinkLeftChanged(float v);
    void aRKitEyeLookDownLeftChanged(float v);
    void aRKitEyeLookInLeftChanged(float v);
    void aRKitEyeLookOutLeftChanged(float v);
    void aRKitEyeLookUpLeftChanged(float v);
    void aRKitEyeSquintLeftChanged(float v);
    void aRKitEyeWideLeftChanged(float v);
    void aRKitEyeBlinkRightChanged(float v);
    void aRKitEyeLookDownRightChanged(float v);
    void aRKitEyeLookInRightChanged(float v);
    void aRKitEyeLookOutRightChanged(float v);
    void aRKitEyeLookUpRightChanged(float v);
    void aRKitEyeSquintRightChanged(float v);
    void aRKitEyeWideRightChanged(float v);
    void aRKitJawForwardChanged(float v);
    void aRKitJawLeftChanged(float v);
    void aRKitJawRightChanged(float v);
    void aRKitJawOpenChanged(float v);
    void aRKitMouthCloseChanged(float v);
    void aRKitMouthFunnelChanged(float v);
    void aRKitMouthPuckerChanged(float v);
    void aRKitMouthLeftChanged(float v);
    void aRKitMouthRightChanged(float v);
    void aRKitMouthSmileLeftChanged(float v);
    void aRKitMouthSmileRightChanged(float v);
    void aRKitMouthFrownLeftChanged(float v);
    void aRKitMouthFrownRightChanged(float v);
    void aRKitMouthDimpleLeftChanged(float v);
    void aRKitMouthDimpleRightChanged(float v);
    void aRKitMouthStretchLeftChanged(float v);
    void aRKitMouthStretchRightChanged(float v);
    void aRKitMouthRollLowerChanged(float v);
    void aRKitMouthRollUpperChanged(float v);
    void aRKitMouthShrugLowerChanged(float v);
    void aRKitMouthShrugUpperChanged(float v);
    void aRKitMouthPressLeftChanged(float v);
    void aRKitMouthPressRightChanged(float v);
    void aRKitMouthLowerDownLeftChanged(float v);
    void aRKitMouthLowerDownRightChanged(float v);
    void aRKitMouthUpperUpLeftChanged(float v);
    void aRKitMouthUpperUpRightChanged(float v);
    void aRKitBrowDownLeftChanged(float v);
    void aRKitBrowDownRightChanged(float v);
    void aRKitBrowInnerUpChanged(float v);
    void aRKitBrowOuterUpLeftChanged(float v);
    void aRKitBrowOuterUpRightChanged(float v);
    void aRKitCheekPuffChanged(float v);
    void aRKitCheekSquintLeftChanged(float v);
    void aRKitCheekSquintRightChanged(float v);
    void aRKitNoseSneerLeftChanged(float v);
    void aRKitNoseSneerRightChanged(float v);
    void aRKitTongueOutChanged(float v);
    void lipSyncVolumeChanged(float v);
    void lipSyncMouthOpenChanged(float v);
    void lipSyncMouthSpreadChanged(float v);
    void lipSyncMouthAChanged(float v);
    void lipSyncMouthIChanged(float v);
    void lipSyncMouthUChanged(float v);
    void lipSyncMouthEChanged(float v);
    void lipSyncMouthOChanged(float v);
    void handLeftFoundChanged(float v);
    void handLeftAngleXChanged(float v);
    void handLeftAngleYChanged(float v);
    void handLeftAngleZChanged(float v);
    void handLeftPositionXChanged(float v);
    void handLeftPositionYChanged(float v);
    void handLeftPositionZChanged(float v);
    void handLeftOpenChanged(float v);
    void handLeftFingerThumbChanged(float v);
    void handLeftFingerIndexChanged(float v);
    void handLeftFingerMiddleChanged(float v);
    void handLeftFingerRingChanged(float v);
    void handLeftFingerPinkyChanged(float v);
    void handRightFoundChanged(float v);
    void handRightAngleXChanged(float v);
    void handRightAngleYChanged(float v);
    void handRightAngleZChanged(float v);
    void handRightPositionXChanged(float v);
    void handRightPositionYChanged(float v);
    void handRightPositionZChanged(float v);
    void handRightOpenChanged(float v);
    void handRightFingerThumbChanged(float v);
    void handRightFingerIndexChanged(float v);
    void handRightFingerMiddleChanged(float v);
    void handRightFingerRingChanged(float v);
    void handRightFingerPinkyChanged(float v);
    void handBothFoundChanged(float v);
    void handDistanceChanged(float v);

protected:
    bool event(QEvent* event) override;

private:
    void write(const QString& key, float value)
    {
        m_values.insert(key, value);
        m_written.insert(key, value);
    }

    QHash<QString, float> m_values;
    QHash<QString, float> m_written;
};

} // namespace Vexalo::Orvena::Framework

#undef VIZA_TRACKING_VALUE
