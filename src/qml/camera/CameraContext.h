#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "qml/camera/CameraWindowState.h"

class QQuickItem;

namespace Vexalo::Orvena::Viza {
class FaceAnalyzerSource;
class HandsAnalyzerSource;
class MobileReceiveSource;
class MocopiSource;
class Scene;
}

namespace Vexalo::Orvena::Viza::Qml {

class AdjusterItem;
class InputSettings;

// The tracking devices of one scene window as its menus and camera window see them: what the
// current model uses, the device lists, the choices applied to every selected model, and four
// mirror sources that follow the current model's inputs for the landmark previews, the live
// adjuster values and the keys under which the adjusters are stored.
class CameraContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool usingWebCamera READ usingWebCamera NOTIFY usingWebCameraChanged FINAL)
    Q_PROPERTY(bool usingHandTracking READ usingHandTracking NOTIFY usingHandTrackingChanged FINAL)
    Q_PROPERTY(QStringList webCameraNames READ webCameraNames NOTIFY webCameraNamesChanged FINAL)
    Q_PROPERTY(QStringList handCameraNames READ handCameraNames NOTIFY webCameraNamesChanged FINAL)
    Q_PROPERTY(int webCameraIndex READ webCameraIndex WRITE setWebCameraIndex NOTIFY webCameraIndexChanged FINAL)
    Q_PROPERTY(int handTrackingIndex READ handTrackingIndex WRITE setHandTrackingIndex NOTIFY
                   handTrackingIndexChanged FINAL)
    Q_PROPERTY(int inputCorrectionLevel READ inputCorrectionLevel WRITE setInputCorrectionLevel NOTIFY
                   inputCorrectionLevelChanged FINAL)
    Q_PROPERTY(bool autoCamera READ autoCamera WRITE setAutoCamera NOTIFY autoCameraChanged FINAL)
    Q_PROPERTY(bool adaptiveSamplerEnabled READ adaptiveSamplerEnabled WRITE setAdaptiveSamplerEnabled NOTIFY
                   adaptiveSamplerEnabledChanged FINAL)
    Q_PROPERTY(bool calibratingLeftHand READ calibratingLeftHand WRITE setCalibratingLeftHand NOTIFY
                   calibratingLeftHandChanged FINAL)
    Q_PROPERTY(bool calibratingRightHand READ calibratingRightHand WRITE setCalibratingRightHand NOTIFY
                   calibratingRightHandChanged FINAL)
    Q_PROPERTY(bool usingMobileNetwork READ usingMobileNetwork NOTIFY usingMobileNetworkChanged FINAL)
    Q_PROPERTY(bool mobileWaiting READ mobileWaiting NOTIFY mobileWaitingChanged FINAL)
    Q_PROPERTY(QStringList mobileNames READ mobileNames NOTIFY mobileNamesChanged FINAL)
    Q_PROPERTY(int mobileIndex READ mobileIndex WRITE setMobileIndex NOTIFY mobileIndexChanged FINAL)
    Q_PROPERTY(bool usingCollaborationNetwork READ usingCollaborationNetwork NOTIFY usingCollaborationNetworkChanged
                   FINAL)
    Q_PROPERTY(bool otherUserModel READ otherUserModel NOTIFY isOtherUserModelChanged FINAL)
    Q_PROPERTY(QStringList collaborationNames READ collaborationNames NOTIFY collaborationNamesChanged FINAL)
    Q_PROPERTY(int collaborationIndex READ collaborationIndex WRITE setCollaborationIndex NOTIFY
                   collaborationIndexChanged FINAL)
    Q_PROPERTY(bool usingAudioTracking READ usingAudioTracking WRITE setUsingAudioTracking NOTIFY
                   usingAudioTrackingChanged FINAL)
    Q_PROPERTY(QStringList audioTrackingNames READ audioTrackingNames NOTIFY audioTrackingNamesChanged FINAL)
    Q_PROPERTY(int audioTrackingIndex READ audioTrackingIndex WRITE setAudioTrackingIndex NOTIFY
                   audioTrackingIndexChanged FINAL)
    Q_PROPERTY(QString pluginTrackingDeviceToken READ pluginTrackingDeviceToken WRITE setPluginTrackingDeviceToken
                   NOTIFY pluginTrackingDeviceTokenChanged FINAL)
    Q_PROPERTY(QList<QObject*> adjuster READ adjuster NOTIFY adjusterChanged FINAL)
    Q_PROPERTY(QList<QObject*> faceAdjusters READ faceAdjusters NOTIFY faceAdjustersChanged FINAL)
    Q_PROPERTY(QList<QObject*> handAdjusters READ handAdjusters NOTIFY handAdjustersChanged FINAL)
    Q_PROPERTY(QList<QObject*> bodyAdjusters READ bodyAdjusters NOTIFY bodyAdjustersChanged FINAL)
    Q_PROPERTY(QObject* faceFoundAdjuster READ faceFoundAdjuster NOTIFY faceFoundAdjusterChanged FINAL)
    Q_PROPERTY(QString videoFile READ videoFile NOTIFY videoFileChanged FINAL)
    // The camera window's busy and hint state (one camera window per scene window).
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::CameraWindowState* windowState READ windowState CONSTANT FINAL)

public:
    CameraContext(Scene* scene, InputSettings* inputSettings, QObject* parent = nullptr);
    ~CameraContext() override;

    bool usingWebCamera() const;
    bool usingHandTracking() const;
    QStringList webCameraNames() const;
    // The listed cameras alone: a face camera that is away is no choice for the hands.
    QStringList handCameraNames() const;
    int webCameraIndex() const;
    void setWebCameraIndex(int index);
    int handTrackingIndex() const;
    void setHandTrackingIndex(int index);
    int inputCorrectionLevel() const;
    void setInputCorrectionLevel(int level);
    bool autoCamera() const;
    void setAutoCamera(bool on);
    bool adaptiveSamplerEnabled() const;
    void setAdaptiveSamplerEnabled(bool on);
    bool calibratingLeftHand() const;
    void setCalibratingLeftHand(bool on);
    bool calibratingRightHand() const;
    void setCalibratingRightHand(bool on);
    bool usingMobileNetwork() const;
    bool mobileWaiting() const;
    QStringList mobileNames() const;
    int mobileIndex() const;
    void setMobileIndex(int index);
    bool usingCollaborationNetwork() const;
    bool otherUserModel() const;
    QStringList collaborationNames() const;
    int collaborationIndex() const;
    void setCollaborationIndex(int index);
    bool usingAudioTracking() const;
    void setUsingAudioTracking(bool on);
    QStringList audioTrackingNames() const;
    int audioTrackingIndex() const;
    void setAudioTrackingIndex(int index);
    QString pluginTrackingDeviceToken() const;
    void setPluginTrackingDeviceToken(const QString& token);
    QList<QObject*> adjuster() const;
    QList<QObject*> faceAdjusters() const;
    QList<QObject*> handAdjusters() const;
    QList<QObject*> bodyAdjusters() const;
    QObject* faceFoundAdjuster() const;
    QString videoFile() const;
    CameraWindowState* windowState() const;

    // Turns the face source of every selected model off.
    Q_INVOKABLE void clear();
    // The landmark previews are drawn inside the item; null leaves them where they are.
    Q_INVOKABLE void setVideoOutput(QQuickItem* item);
    // Takes the current face pose as the neutral one (a web camera), or asks the phone to reset
    // its tracking; false when neither could be done.
    Q_INVOKABLE bool calibrate();
    Q_INVOKABLE void startSampling(const QString& category);
    Q_INVOKABLE void stopSampling();
    Q_INVOKABLE void resetSamples();
    Q_INVOKABLE void applySamples();

    // The previews the mirror sources draw, and the mirrors themselves (for tests).
    QQuickItem* facePreview() const;
    QQuickItem* handsPreview() const;
    FaceAnalyzerSource* faceMirror() const;
    HandsAnalyzerSource* handsMirror() const;
    MobileReceiveSource* phoneMirror() const;
    MocopiSource* mocopiMirror() const;
    // Hand calibration keeps this many of the latest samples of a hand.
    static constexpr int HandCalibrationSamples = 10;

public slots:
    void setStatus(const QString& status);

signals:
    void usingWebCameraChanged(bool value);
    void usingHandTrackingChanged(bool value);
    void webCameraNamesChanged(const QStringList& value);
    void webCameraIndexChanged(int value);
    void handTrackingIndexChanged(int value);
    void inputCorrectionLevelChanged(int value);
    void autoCameraChanged(bool value);
    void adaptiveSamplerEnabledChanged(bool value);
    void analyzerFrameProcessed();
    void calibratingLeftHandChanged(bool value);
    void calibratingRightHandChanged(bool value);
    void calibratingLeftHandCompleted();
    void calibratingRightHandCompleted();
    void usingMobileNetworkChanged(bool value);
    void mobileWaitingChanged(bool value);
    void mobileNamesChanged(const QStringList& value);
    void mobileIndexChanged(int value);
    void usingCollaborationNetworkChanged(bool value);
    void isOtherUserModelChanged(bool value);
    void collaborationNamesChanged(const QStringList& value);
    void collaborationIndexChanged(int value);
    void usingAudioTrackingChanged(bool value);
    void audioTrackingNamesChanged(const QStringList& value);
    void audioTrackingIndexChanged(int value);
    void pluginTrackingDeviceTokenChanged(const QString& value);
    void adjusterChanged(const QList<QObject*>& value);
    void faceAdjustersChanged();
    void handAdjustersChanged();
    void bodyAdjustersChanged();
    void faceFoundAdjusterChanged();
    void videoFileChanged(const QString& value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
