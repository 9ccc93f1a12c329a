#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/settings/ApiPluginSetting.h"
#include "core/settings/SceneIniLayout.h"

namespace Vexalo::Orvena::Viza {

class VizaCore;

// The application's settings: one getter, setter and change signal per value. Every value holds
// its initial value until load() gives it the stored one (here: the value a settings file without
// the key gives; the file itself is read and written by the application shell). A setter emits
// only on a real change.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool autoCamera READ autoCamera WRITE setAutoCamera NOTIFY autoCameraChanged)
    Q_PROPERTY(bool spout2Enabled READ spout2Enabled WRITE setSpout2Enabled NOTIFY spout2EnabledChanged)
    Q_PROPERTY(bool syphonEnabled READ syphonEnabled WRITE setSyphonEnabled NOTIFY syphonEnabledChanged)
    Q_PROPERTY(bool backgroundHotkey READ backgroundHotkey WRITE setBackgroundHotkey NOTIFY backgroundHotkeyChanged)
    Q_PROPERTY(bool wifiMobileEnabled READ wifiMobileEnabled WRITE setWifiMobileEnabled NOTIFY wifiMobileEnabledChanged)
    Q_PROPERTY(bool usbMobileEnabled READ usbMobileEnabled WRITE setUsbMobileEnabled NOTIFY usbMobileEnabledChanged)
    Q_PROPERTY(bool wifiMobileBeaconEnabled READ wifiMobileBeaconEnabled WRITE setWifiMobileBeaconEnabled NOTIFY wifiMobileBeaconEnabledChanged)
    Q_PROPERTY(bool adaptiveSamplerEnabled READ adaptiveSamplerEnabled WRITE setAdaptiveSamplerEnabled NOTIFY adaptiveSamplerEnabledChanged)
    Q_PROPERTY(bool blinkSyncEnabled READ blinkSyncEnabled WRITE setBlinkSyncEnabled NOTIFY blinkSyncEnabledChanged)
    Q_PROPERTY(bool autoBlinkEnabled READ autoBlinkEnabled WRITE setAutoBlinkEnabled NOTIFY autoBlinkEnabledChanged)
    Q_PROPERTY(bool autoBlinkIfNoTracking READ autoBlinkIfNoTracking WRITE setAutoBlinkIfNoTracking NOTIFY autoBlinkIfNoTrackingChanged)
    Q_PROPERTY(bool physicsWind READ physicsWind WRITE setPhysicsWind NOTIFY physicsWindChanged)
    Q_PROPERTY(bool physicsGravity READ physicsGravity WRITE setPhysicsGravity NOTIFY physicsGravityChanged)
    Q_PROPERTY(bool windEnabled READ windEnabled WRITE setWindEnabled NOTIFY windEnabledChanged)
    Q_PROPERTY(bool mocopiEnabled READ mocopiEnabled WRITE setMocopiEnabled NOTIFY mocopiEnabledChanged)
    Q_PROPERTY(bool exclusiveExpressionViaDefault READ exclusiveExpressionViaDefault WRITE setExclusiveExpressionViaDefault NOTIFY exclusiveExpressionViaDefaultChanged)
    Q_PROPERTY(bool emotionAnalysisEnabled READ emotionAnalysisEnabled WRITE setEmotionAnalysisEnabled NOTIFY emotionAnalysisEnabledChanged)
    Q_PROPERTY(bool pluginApiEnabled READ pluginApiEnabled WRITE setPluginApiEnabled NOTIFY pluginApiEnabledChanged)
    Q_PROPERTY(bool lipSyncEnabled READ lipSyncEnabled WRITE setLipSyncEnabled NOTIFY lipSyncEnabledChanged)
    Q_PROPERTY(bool lipSyncBlendWithCamera READ lipSyncBlendWithCamera WRITE setLipSyncBlendWithCamera NOTIFY lipSyncBlendWithCameraChanged)
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(int inputCorrectionLevel READ inputCorrectionLevel WRITE setInputCorrectionLevel NOTIFY inputCorrectionLevelChanged)
    Q_PROPERTY(int animationFps READ animationFps WRITE setAnimationFps NOTIFY animationFpsChanged)
    Q_PROPERTY(int physicsFps READ physicsFps WRITE setPhysicsFps NOTIFY physicsFpsChanged)
    Q_PROPERTY(int mocopiPort READ mocopiPort WRITE setMocopiPort NOTIFY mocopiPortChanged)
    Q_PROPERTY(int pluginApiPort READ pluginApiPort WRITE setPluginApiPort NOTIFY pluginApiPortChanged)
    Q_PROPERTY(int lipSyncOffDelayMSecs READ lipSyncOffDelayMSecs WRITE setLipSyncOffDelayMSecs NOTIFY lipSyncOffDelayMSecsChanged)
    Q_PROPERTY(float blinkSyncRange READ blinkSyncRange WRITE setBlinkSyncRange NOTIFY blinkSyncRangeChanged)
    Q_PROPERTY(float autoBlinkFrequency READ autoBlinkFrequency WRITE setAutoBlinkFrequency NOTIFY autoBlinkFrequencyChanged)
    Q_PROPERTY(float windDirection READ windDirection WRITE setWindDirection NOTIFY windDirectionChanged)
    Q_PROPERTY(float windStrength READ windStrength WRITE setWindStrength NOTIFY windStrengthChanged)
    Q_PROPERTY(float mocopiWeight READ mocopiWeight WRITE setMocopiWeight NOTIFY mocopiWeightChanged)
    Q_PROPERTY(float lipSyncScale READ lipSyncScale WRITE setLipSyncScale NOTIFY lipSyncScaleChanged)
    Q_PROPERTY(float lipSyncThreshold READ lipSyncThreshold WRITE setLipSyncThreshold NOTIFY lipSyncThresholdChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString obsWebSocketUrl READ obsWebSocketUrl WRITE setObsWebSocketUrl NOTIFY obsWebSocketUrlChanged)
    Q_PROPERTY(QByteArray lipSyncDeviceId READ lipSyncDeviceId WRITE setLipSyncDeviceId NOTIFY lipSyncDeviceIdChanged)
    Q_PROPERTY(QJsonObject lastEffect READ lastEffect WRITE setLastEffect NOTIFY lastEffectChanged)
    Q_PROPERTY(int collaborationFps READ collaborationFps CONSTANT)
public:
    // The settings of a core keep it as a guarded pointer. The core lives above the settings, so
    // the constructor takes its object side where the core's type is known: at the caller.
    template <class Core>
    Settings(Core* core, QObject* parent = nullptr)
        : Settings(core, static_cast<QObject*>(core), parent)
    {
        static_assert(std::is_same_v<Core, VizaCore>, "settings belong to a core or to none");
    }
    // Settings that belong to no core.
    explicit Settings(std::nullptr_t, QObject* parent = nullptr);
    ~Settings() override;

    // The core that owns the settings, null once it is gone.
    VizaCore* vizaCore() const;

    // Gives every value its stored value; failures only go to the log.
    void load();

    bool autoCamera() const;
    void setAutoCamera(bool value);
    bool spout2Enabled() const;
    void setSpout2Enabled(bool value);
    bool syphonEnabled() const;
    void setSyphonEnabled(bool value);
    bool backgroundHotkey() const;
    void setBackgroundHotkey(bool value);
    bool wifiMobileEnabled() const;
    void setWifiMobileEnabled(bool value);
    bool usbMobileEnabled() const;
    void setUsbMobileEnabled(bool value);
    bool wifiMobileBeaconEnabled() const;
    void setWifiMobileBeaconEnabled(bool value);
    bool adaptiveSamplerEnabled() const;
    void setAdaptiveSamplerEnabled(bool value);
    bool blinkSyncEnabled() const;
    void setBlinkSyncEnabled(bool value);
    bool autoBlinkEnabled() const;
    void setAutoBlinkEnabled(bool value);
    bool autoBlinkIfNoTracking() const;
    void setAutoBlinkIfNoTracking(bool value);
    bool physicsWind() const;
    void setPhysicsWind(bool value);
    bool physicsGravity() const;
    void setPhysicsGravity(bool value);
    bool windEnabled() const;
    void setWindEnabled(bool value);
    bool mocopiEnabled() const;
    void setMocopiEnabled(bool value);
    bool exclusiveExpressionViaDefault() const;
    void setExclusiveExpressionViaDefault(bool value);
    bool emotionAnalysisEnabled() const;
    void setEmotionAnalysisEnabled(bool value);
    bool pluginApiEnabled() const;
    void setPluginApiEnabled(bool value);
    bool lipSyncEnabled() const;
    void setLipSyncEnabled(bool value);
    bool lipSyncBlendWithCamera() const;
    void setLipSyncBlendWithCamera(bool value);
    int port() const;
    void setPort(int value);
    int inputCorrectionLevel() const;
    void setInputCorrectionLevel(int value);
    int animationFps() const;
    void setAnimationFps(int value);
    int physicsFps() const;
    void setPhysicsFps(int value);
    int mocopiPort() const;
    void setMocopiPort(int value);
    int pluginApiPort() const;
    void setPluginApiPort(int value);
    int lipSyncOffDelayMSecs() const;
    void setLipSyncOffDelayMSecs(int value);
    float blinkSyncRange() const;
    void setBlinkSyncRange(float value);
    float autoBlinkFrequency() const;
    void setAutoBlinkFrequency(float value);
    float windDirection() const;
    void setWindDirection(float value);
    float windStrength() const;
    void setWindStrength(float value);
    float mocopiWeight() const;
    void setMocopiWeight(float value);
    float lipSyncScale() const;
    void setLipSyncScale(float value);
    float lipSyncThreshold() const;
    void setLipSyncThreshold(float value);
    QString language() const;
    void setLanguage(const QString& value);
    QString obsWebSocketUrl() const;
    void setObsWebSocketUrl(const QString& value);
    QByteArray lipSyncDeviceId() const;
    void setLipSyncDeviceId(const QByteArray& value);
    QJsonObject lastEffect() const;
    void setLastEffect(const QJsonObject& value);

    // The two run-time rates; always 0 here.
    int trackingFps() const;
    int collaborationFps() const;
    int animationFrameInterval() const;
    int physicsFrameInterval() const;
    int trackingFrameInterval() const;
    int collaborationFrameInterval() const;

    int timeOffsetHours() const;
    // Clamped to -12..14 before the comparison.
    void setTimeOffsetHours(int hours);

    // Plain stores without a signal: the core copies these in at shut-down.
    bool scriptEnabled() const;
    void setScriptEnabled(bool on);
    QStringList enabledScriptPaths() const;
    void setEnabledScriptPaths(const QStringList& paths);
    QList<ApiPluginSetting> apiPlugins() const;
    void setApiPlugins(const QList<ApiPluginSetting>& plugins);

    SceneIniLayout sceneIniLayout() const;
    // Stores the matrix and the model and item records; the effect goes through setLastEffect.
    void setSceneIniLayout(const SceneIniLayout& layout);

    // Gives every value its stored value, then prepares the application scripts folder and
    // starts following it.
    void initialize();

    // The "*.js" entries of the application scripts folder, absolute paths in name order.
    void reloadAppScriptPaths();
    QStringList appScriptPaths() const;
    // The folder changed: scripts that appeared are appended and announced, then scripts that
    // are gone are removed and announced.
    void syncAppScriptPaths(const QString& path);

signals:
    void autoCameraChanged(bool value);
    void spout2EnabledChanged(bool value);
    void syphonEnabledChanged(bool value);
    void backgroundHotkeyChanged(bool value);
    void wifiMobileEnabledChanged(bool value);
    void usbMobileEnabledChanged(bool value);
    void wifiMobileBeaconEnabledChanged(bool value);
    void adaptiveSamplerEnabledChanged(bool value);
    void blinkSyncEnabledChanged(bool value);
    void autoBlinkEnabledChanged(bool value);
    void autoBlinkIfNoTrackingChanged(bool value);
    void physicsWindChanged(bool value);
    void physicsGravityChanged(bool value);
    void windEnabledChanged(bool value);
    void mocopiEnabledChanged(bool value);
    void exclusiveExpressionViaDefaultChanged(bool value);
    void emotionAnalysisEnabledChanged(bool value);
    void pluginApiEnabledChanged(bool value);
    void lipSyncEnabledChanged(bool value);
    void lipSyncBlendWithCameraChanged(bool value);
    void portChanged(int value);
    void inputCorrectionLevelChanged(int value);
    void animationFpsChanged(int value);
    void physicsFpsChanged(int value);
    void mocopiPortChanged(int value);
    void pluginApiPortChanged(int value);
    void lipSyncOffDelayMSecsChanged(int value);
    void blinkSyncRangeChanged(float value);
    void autoBlinkFrequencyChanged(float value);
    void windDirectionChanged(float value);
    void windStrengthChanged(float value);
    void mocopiWeightChanged(float value);
    void lipSyncScaleChanged(float value);
    void lipSyncThresholdChanged(float value);
    void languageChanged(const QString& value);
    void obsWebSocketUrlChanged(const QString& value);
    void lipSyncDeviceIdChanged(const QByteArray& value);
    void lastEffectChanged(const QJsonObject& value);
    void timeOffsetHoursChanged(int value);
    void scriptPathAppended(const QString& path);
    void scriptPathRemoved(const QString& path);

private:
    Settings(VizaCore* core, QObject* coreObject, QObject* parent);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Vexalo::Orvena::Viza
