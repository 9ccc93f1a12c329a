#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <type_traits>

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/settings/Adjuster.h"
#include "core/settings/ApiPluginSetting.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/SettingsFields.h"

namespace Vexalo::Orvena::Viza {

class VizaCore;

// Which list of registered models: the ordinary ones or the AI models.
enum class ModelKind : int { Ordinary = 0, Ai = 1 };

// Setters take small values by value and the others by reference.
template <class T>
using SettingArg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

#define VIZA_SETTINGS_DECLARE_Contract(Type, name, Name) \
    Type name() const; \
    void set##Name(SettingArg<Type> value);
#define VIZA_SETTINGS_DECLARE_Mirror(Type, name, Name) \
    Type name() const; \
    void mirror##Name(SettingArg<Type> value);
#define VIZA_SETTINGS_DECLARE_ContractMirror(Type, name, Name) \
    VIZA_SETTINGS_DECLARE_Contract(Type, name, Name) \
    void mirror##Name(SettingArg<Type> value);
#define VIZA_SETTINGS_DECLARE_Custom(Type, name, Name) Type name() const;
#define VIZA_SETTINGS_DECLARE(kind, Type, name, Name, initial) VIZA_SETTINGS_DECLARE_##kind(Type, name, Name)

// The application's settings: one getter, setter and change signal per value, kept in
// "settings.ini". A setter stores and emits only on a real change; the values that managers
// own are kept through their bindings (mirror…), without a signal. The file is read by
// initialize(), written shortly after changes, when the settings go and on request.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString defaultUserName READ defaultUserName WRITE setDefaultUserName NOTIFY defaultUserNameChanged)
    Q_PROPERTY(int trackingQuality READ trackingQuality WRITE setTrackingQuality NOTIFY trackingQualityChanged)
    Q_PROPERTY(int animationFps READ animationFps WRITE setAnimationFps NOTIFY animationFpsChanged)
    Q_PROPERTY(int physicsFps READ physicsFps WRITE setPhysicsFps NOTIFY physicsFpsChanged)
    Q_PROPERTY(int trackingFps READ trackingFps CONSTANT)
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
    // Writes the file (once it was read) and removes the application's temporary folder.
    ~Settings() override;

    // The core that owns the settings, null once it is gone.
    VizaCore* vizaCore() const;

    // Reads the settings file, then prepares the application scripts folder and starts
    // following it.
    void initialize();
    // Gives every value its stored value, or its default where the file has none. A file that
    // cannot be read is kept aside under another name before anything overwrites it.
    void load();
    // Writes every value into the settings file now; a failure goes to the log.
    void save();
    // How long after a change the settings are written; the destructor writes in any case.
    void setSaveDelay(std::chrono::milliseconds delay);

    VIZA_SETTINGS_FIELDS(VIZA_SETTINGS_DECLARE)

    // A name longer than 16 characters is refused with a warning.
    void setDefaultUserName(const QString& name);
    // Clamped to -12..14 before the comparison.
    void setTimeOffsetHours(int hours);
    // Compared and stored; no signal exists for it.
    void setVirtualCameraOnStartUp(bool on);
    // The index of the language code in the table of user-interface languages, -1 (with a
    // warning) when the code is none of them; an index outside the table stores "".
    int languageIndex() const;
    void setLanguageIndex(int index);
    // 1 for "metal", 0 otherwise. The setter writes the file at once.
    int renderBackendIndex() const;
    void setRenderBackendIndex(int index);
    // Keeps the folder of the path: the path itself when it is a folder.
    void setLastOpenedDir(const QString& path);

    // The scans set these whenever they find something new: no comparison, always a signal.
    void setHasNewModel(bool on);
    void setHasNewVexaloItem(bool on);
    void setHasNewAnimatedItem(bool on);
    void setHasNewStillItem(bool on);
    void setHasNewImageBackground(bool on);
    void setHasNewVideoBackground(bool on);
    void setHasNewEffect(bool on);

    // Plain stores without a signal: the core copies these in at shut-down.
    void setScriptEnabled(bool on);
    void setEnabledScriptPaths(const QStringList& paths);
    QList<ApiPluginSetting> apiPlugins() const;
    void setApiPlugins(const QList<ApiPluginSetting>& plugins);

    // The two run-time rates; always 0.
    int trackingFps() const;
    int collaborationFps() const;
    // Milliseconds per frame; a rate of 0 or less gives 0.
    int animationFrameInterval() const;
    int physicsFrameInterval() const;
    int trackingFrameInterval() const;
    int collaborationFrameInterval() const;

    SceneIniLayout sceneIniLayout() const;
    // Stores the matrix and the model and item records; the effect goes through setLastEffect.
    void setSceneIniLayout(const SceneIniLayout& layout);

    // The adjusters per pair of tracking name and device name.
    AdjusterEntry adjuster(const QString& trackingName, const QString& deviceName) const;
    Adjuster::Parameter adjusterParameter(const QString& trackingName, const QString& deviceName,
                                          const QString& id) const;
    QList<Adjuster::Parameter> adjusterParameters(const QString& trackingName, const QString& deviceName) const;
    // Replaces the parameter of the same id or appends it; always emits.
    void setAdjusterParameter(const QString& trackingName, const QString& deviceName,
                              const Adjuster::Parameter& parameter);
    // Emits only when the document differs from the stored one.
    void setAdjusterJson(const QString& trackingName, const QString& deviceName, const QJsonObject& json);

    // The "*.js" entries of the application scripts folder, absolute paths in name order.
    void reloadAppScriptPaths();
    QStringList appScriptPaths() const;
    // The folder changed: scripts that appeared are appended and announced, then scripts that
    // are gone are removed and announced.
    void syncAppScriptPaths(const QString& path);

    // The main window's group "mainWindow" of the application's default settings file.
    static QPoint mainWindowPosition();
    static void setMainWindowPosition(const QPoint& position);
    static QSize mainWindowSize();
    static QColor mainWindowColor();
    static QString mainWindowImage();
    static QString mainWindowVideo();
    static QString mainWindowBackgroundState();

    // The values themselves, known where the settings are read and written.
    struct Private;

signals:
    void versionChanged(const QString& value);
    void defaultUserNameChanged(const QString& value);
    void scriptEditorPathChanged(const QString& value);
    void sceneActionOrderChanged(const QStringList& value);
    void modelListChanged();
    void modelNameChanged(const QString& name, const QUrl& url,
                          Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void modelFavoriteChanged(Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void modelRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded = false,
                         Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void modelUnregistered(const QString& path,
                           Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void backgroundRegistered(const QString& srcPath, const QString& registeredPath);
    void backgroundUnregistered(const QString& path);
    void backgroundListChanged();
    void itemRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded = false);
    void itemUnregistered(const QString& path);
    void itemLoaded();
    void itemListChanged();
    void itemNameChanged(const QString& name, const QUrl& url);
    void itemFavoriteChanged();
    void itemFpsChanged();
    void itemEffectorWeightChanged();
    void effectListChanged();
    void effectRegistered(const QString& srcPath, const QString& registeredPath);
    void effectCreated(const QString& path);
    void effectUnregistered(const QString& path);
    void lastEffectChanged(const QJsonObject& value);
    void aiConfigChanged(const QJsonObject& value);
    void aiUserProfileChanged(const QJsonObject& value);
    void sttInputDeviceIdChanged(const QByteArray& value);
    void sttPushToTalkKeyChanged(const QString& value);
    void sttToggleToTalkKeyChanged(const QString& value);
    void trackingQualityChanged(int value);
    void inputCorrectionLevelChanged(int value);
    void adaptiveSamplerEnabledChanged(bool value);
    void landmarkVisibleChanged(bool value);
    void languageIndexChanged(int index);
    void renderBackendIndexChanged(int index);
    void languageChanged(const QString& code);
    void timeOffsetHoursChanged(int value);
    void autoCameraChanged(bool value);
    void obsPluginEnabledChanged(bool value);
    void spout2EnabledChanged(bool value);
    void syphonEnabledChanged(bool value);
    void sendSourceIndexChanged(int value);
    void animationFpsChanged(int value);
    void physicsFpsChanged(int value);
    void maskTextureSizeChanged(const QSize& value);
    void backgroundHotkeyChanged(bool value);
    void emotionAnalysisEnabledChanged(bool value);
    void exclusiveExpressionViaDefaultChanged(bool value);
    void screenshotDirChanged(const QString& value);
    void screenshotTimerChanged(int value);
    void recordDirChanged(const QString& value);
    void recordAudioInputDeviceIdChanged(const QByteArray& value);
    void enableTimerScreenshotChanged(bool value);
    void staysOnTopChanged(bool value);
    void gpuPriorityEnabledChanged(bool value);
    void gpuPriorityRealtimeEnabledChanged(bool value);
    void blinkSyncEnabledChanged(bool value);
    void blinkSyncRangeChanged(float value);
    void autoBlinkEnabledChanged(bool value);
    void autoBlinkFrequencyChanged(float value);
    void autoBlinkIfNoTrackingChanged(bool value);
    void nonFrontalBlinkSimplificationEnabledChanged(bool value);
    void nonFrontalBlinkSyncEnabledChanged(bool value);
    void adjusterParameterChanged(const QString& trackingName, const QString& deviceName,
                                  const Vexalo::Orvena::Viza::Adjuster::Parameter& parameter);
    void adjusterJsonChanged(const QString& trackingName, const QString& deviceName, const QJsonObject& json);
    void physicsWindChanged(bool value);
    void physicsGravityChanged(bool value);
    void windEnabledChanged(bool value);
    void windDirectionChanged(float value);
    void windStrengthChanged(float value);
    void moveDelayMsChanged(int value);
    void scriptPathAppended(const QString& path);
    void scriptPathRemoved(const QString& path);
    void hasNewModelChanged();
    void hasNewVexaloItemChanged();
    void hasNewAnimatedItemChanged();
    void hasNewStillItemChanged();
    void hasNewImageBackgroundChanged();
    void hasNewVideoBackgroundChanged();
    void hasNewEffectChanged();
    void portChanged(int value);
    void wifiMobileEnabledChanged(bool value);
    void usbMobileEnabledChanged(bool value);
    void wifiMobileBeaconEnabledChanged(bool value);
    void morvexPortChanged(int value);
    void morvexTokenChanged(const QString& value);
    void morvexActiveChanged(bool value);
    void morvexSendingParametersChanged(bool value);
    void morvexIncludesPhysicsChanged(bool value);
    void morvexPhysicsWindowOnlyChanged(bool value);
    void morvexInsertDelayChanged(bool value);
    void morvexDelayMsChanged(int value);
    void morvexNotifyExportedChanged(bool value);
    void morvexForceOverwritingChanged(bool value);
    void mocopiEnabledChanged(bool value);
    void mocopiPortChanged(int value);
    void mocopiWeightChanged(float value);
    void screenshotKeyChanged(const QString& value);
    void recordKeyChanged(const QString& value);
    void resetModelKeyChanged(const QString& value);
    void resetSceneKeyChanged(const QString& value);
    void selectNextModelKeyChanged(const QString& value);
    void selectNextSceneObjectKeyChanged(const QString& value);
    void maximizeWindowKeyChanged(const QString& value);
    void resetFaceKeyChanged(const QString& value);
    void resetLeftHandKeyChanged(const QString& value);
    void resetRightHandKeyChanged(const QString& value);
    void resetBothHandKeyChanged(const QString& value);
    void openModelWindowKeyChanged(const QString& value);
    void openCameraWindowKeyChanged(const QString& value);
    void openBackgroundWindowKeyChanged(const QString& value);
    void openEffectWindowKeyChanged(const QString& value);
    void openCollabWindowKeyChanged(const QString& value);
    void openItemWindowKeyChanged(const QString& value);
    void openSceneObjWindowKeyChanged(const QString& value);
    void openMotionExpWindowKeyChanged(const QString& value);
    void openParameterWindowKeyChanged(const QString& value);
    void openAccountWindowKeyChanged(const QString& value);
    void openOptionWindowKeyChanged(const QString& value);
    void openPluginWindowKeyChanged(const QString& value);
    void openScriptWindowKeyChanged(const QString& value);
    void openMorvexWindowKeyChanged(const QString& value);
    void openSceneWindowKeyChanged(const QString& value);

private:
    Settings(VizaCore* core, QObject* coreObject, QObject* parent);
    // A value changed: the file follows after the save delay, once it has been read.
    void scheduleSave();

    std::unique_ptr<Private> d;
};

#undef VIZA_SETTINGS_DECLARE
#undef VIZA_SETTINGS_DECLARE_Contract
#undef VIZA_SETTINGS_DECLARE_Mirror
#undef VIZA_SETTINGS_DECLARE_ContractMirror
#undef VIZA_SETTINGS_DECLARE_Custom

} // namespace Vexalo::Orvena::Viza

Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::Adjuster::Parameter)
Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::ModelKind)
