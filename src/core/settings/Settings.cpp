#include "core/settings/Settings.h"

#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/settings/DataFolders.h"
#include "script/templates/ScriptTemplates.h"

namespace Vexalo::Orvena::Viza {

namespace {
// The user-interface language of a locale, as the settings store it.
QString languageOf(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Japanese: return QStringLiteral("ja");
    case QLocale::Chinese:
        if (locale.script() == QLocale::TraditionalHanScript)
            return QStringLiteral("zh-Hant");
        if (locale.script() == QLocale::SimplifiedHanScript)
            return QStringLiteral("zh-Hans");
        return QStringLiteral("en");
    case QLocale::Korean: return QStringLiteral("ko");
    case QLocale::Thai: return QStringLiteral("th");
    case QLocale::Indonesian: return QStringLiteral("id");
    case QLocale::Spanish: return QStringLiteral("es");
    case QLocale::Portuguese: return QStringLiteral("pt");
    case QLocale::Vietnamese: return QStringLiteral("vi");
    default: return QStringLiteral("en");
    }
}
} // namespace

struct Settings::Private
{
    // The core, typed, and its object side, which says whether it still exists.
    VizaCore* core = nullptr;
    QPointer<QObject> owner;
    bool autoCamera = false;
    bool spout2Enabled = false;
    bool syphonEnabled = false;
    bool backgroundHotkey = false;
    bool wifiMobileEnabled = false;
    bool usbMobileEnabled = false;
    bool wifiMobileBeaconEnabled = false;
    bool adaptiveSamplerEnabled = false;
    bool blinkSyncEnabled = false;
    bool autoBlinkEnabled = false;
    bool autoBlinkIfNoTracking = false;
    bool physicsWind = false;
    bool physicsGravity = false;
    bool windEnabled = false;
    bool mocopiEnabled = false;
    bool exclusiveExpressionViaDefault = false;
    bool emotionAnalysisEnabled = false;
    bool pluginApiEnabled = false;
    bool lipSyncEnabled = false;
    bool lipSyncBlendWithCamera = false;
    int port = 0;
    int inputCorrectionLevel = 0;
    int animationFps = 0;
    int physicsFps = 0;
    int mocopiPort = 0;
    int pluginApiPort = 0;
    int lipSyncOffDelayMSecs = 0;
    float blinkSyncRange = 0.0f;
    float autoBlinkFrequency = 0.5f;
    float windDirection = 0.0f;
    float windStrength = 0.0f;
    float mocopiWeight = 0.0f;
    float lipSyncScale = 0.0f;
    float lipSyncThreshold = 0.0f;
    QString language = QString();
    QString obsWebSocketUrl = QStringLiteral("ws://127.0.0.1:4455");
    QByteArray lipSyncDeviceId = QByteArray();
    QJsonObject lastEffect = QJsonObject();
    int timeOffsetHours = 0;
    bool scriptEnabled = false;
    QStringList enabledScriptPaths;
    QList<ApiPluginSetting> apiPlugins;
    QMatrix4x4 matrix;
    QList<ModelGroupSetting> modelGroups;
    QList<ItemGroupSetting> itemGroups;
    QStringList appScriptPaths;
    // Follows the application scripts folder from initialize() on; a child of the settings.
    QPointer<QFileSystemWatcher> scriptsWatcher;
};

Settings::Settings(VizaCore* core, QObject* coreObject, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->core = core;
    d->owner = coreObject;
}

Settings::Settings(std::nullptr_t, QObject* parent)
    : Settings(nullptr, nullptr, parent)
{
}

Settings::~Settings() = default;

VizaCore* Settings::vizaCore() const
{
    return d->owner ? d->core : nullptr;
}

void Settings::load()
{
    // Without a settings file every key is absent: each value takes its default.
    d->autoCamera = true;
    d->spout2Enabled = false;
    d->syphonEnabled = false;
    d->backgroundHotkey = true;
    d->wifiMobileEnabled = false;
    d->usbMobileEnabled = false;
    d->wifiMobileBeaconEnabled = false;
    d->adaptiveSamplerEnabled = true;
    d->blinkSyncEnabled = true;
    d->autoBlinkEnabled = false;
    d->autoBlinkIfNoTracking = false;
    d->physicsWind = false;
    d->physicsGravity = false;
    d->windEnabled = false;
    d->mocopiEnabled = false;
    d->exclusiveExpressionViaDefault = false;
    d->emotionAnalysisEnabled = false;
    d->pluginApiEnabled = false;
    d->lipSyncEnabled = false;
    d->lipSyncBlendWithCamera = false;
    d->port = 54321;
    d->inputCorrectionLevel = 100;
    d->animationFps = 30;
    d->physicsFps = 30;
    d->mocopiPort = 12351;
    d->pluginApiPort = 22022;
    d->lipSyncOffDelayMSecs = 300;
    d->blinkSyncRange = 0.75f;
    d->autoBlinkFrequency = 0.5f;
    d->windDirection = 0.0f;
    d->windStrength = 0.0f;
    d->mocopiWeight = 1.0f;
    d->lipSyncScale = 1.0f;
    d->lipSyncThreshold = 0.01f;
    d->language = languageOf(QLocale::system());
    d->timeOffsetHours = std::clamp(
        static_cast<int>(std::lround(QDateTime::currentDateTime().offsetFromUtc() / 3600.0)), -12, 14);
    d->matrix.setToIdentity();
    d->modelGroups.clear();
    d->itemGroups.clear();
}

bool Settings::autoCamera() const
{
    return d->autoCamera;
}

void Settings::setAutoCamera(bool value)
{
    if (d->autoCamera == value)
        return;
    d->autoCamera = value;
    emit autoCameraChanged(value);
}

bool Settings::spout2Enabled() const
{
    return d->spout2Enabled;
}

void Settings::setSpout2Enabled(bool value)
{
    if (d->spout2Enabled == value)
        return;
    d->spout2Enabled = value;
    emit spout2EnabledChanged(value);
}

bool Settings::syphonEnabled() const
{
    return d->syphonEnabled;
}

void Settings::setSyphonEnabled(bool value)
{
    if (d->syphonEnabled == value)
        return;
    d->syphonEnabled = value;
    emit syphonEnabledChanged(value);
}

bool Settings::backgroundHotkey() const
{
    return d->backgroundHotkey;
}

void Settings::setBackgroundHotkey(bool value)
{
    if (d->backgroundHotkey == value)
        return;
    d->backgroundHotkey = value;
    emit backgroundHotkeyChanged(value);
}

bool Settings::wifiMobileEnabled() const
{
    return d->wifiMobileEnabled;
}

void Settings::setWifiMobileEnabled(bool value)
{
    if (d->wifiMobileEnabled == value)
        return;
    d->wifiMobileEnabled = value;
    emit wifiMobileEnabledChanged(value);
}

bool Settings::usbMobileEnabled() const
{
    return d->usbMobileEnabled;
}

void Settings::setUsbMobileEnabled(bool value)
{
    if (d->usbMobileEnabled == value)
        return;
    d->usbMobileEnabled = value;
    emit usbMobileEnabledChanged(value);
}

bool Settings::wifiMobileBeaconEnabled() const
{
    return d->wifiMobileBeaconEnabled;
}

void Settings::setWifiMobileBeaconEnabled(bool value)
{
    if (d->wifiMobileBeaconEnabled == value)
        return;
    d->wifiMobileBeaconEnabled = value;
    emit wifiMobileBeaconEnabledChanged(value);
}

bool Settings::adaptiveSamplerEnabled() const
{
    return d->adaptiveSamplerEnabled;
}

void Settings::setAdaptiveSamplerEnabled(bool value)
{
    if (d->adaptiveSamplerEnabled == value)
        return;
    d->adaptiveSamplerEnabled = value;
    emit adaptiveSamplerEnabledChanged(value);
}

bool Settings::blinkSyncEnabled() const
{
    return d->blinkSyncEnabled;
}

void Settings::setBlinkSyncEnabled(bool value)
{
    if (d->blinkSyncEnabled == value)
        return;
    d->blinkSyncEnabled = value;
    emit blinkSyncEnabledChanged(value);
}

bool Settings::autoBlinkEnabled() const
{
    return d->autoBlinkEnabled;
}

void Settings::setAutoBlinkEnabled(bool value)
{
    if (d->autoBlinkEnabled == value)
        return;
    d->autoBlinkEnabled = value;
    emit autoBlinkEnabledChanged(value);
}

bool Settings::autoBlinkIfNoTracking() const
{
    return d->autoBlinkIfNoTracking;
}

void Settings::setAutoBlinkIfNoTracking(bool value)
{
    if (d->autoBlinkIfNoTracking == value)
        return;
    d->autoBlinkIfNoTracking = value;
    emit autoBlinkIfNoTrackingChanged(value);
}

bool Settings::physicsWind() const
{
    return d->physicsWind;
}

void Settings::setPhysicsWind(bool value)
{
    if (d->physicsWind == value)
        return;
    d->physicsWind = value;
    emit physicsWindChanged(value);
}

bool Settings::physicsGravity() const
{
    return d->physicsGravity;
}

void Settings::setPhysicsGravity(bool value)
{
    if (d->physicsGravity == value)
        return;
    d->physicsGravity = value;
    emit physicsGravityChanged(value);
}

bool Settings::windEnabled() const
{
    return d->windEnabled;
}

void Settings::setWindEnabled(bool value)
{
    if (d->windEnabled == value)
        return;
    d->windEnabled = value;
    emit windEnabledChanged(value);
}

bool Settings::mocopiEnabled() const
{
    return d->mocopiEnabled;
}

void Settings::setMocopiEnabled(bool value)
{
    if (d->mocopiEnabled == value)
        return;
    d->mocopiEnabled = value;
    emit mocopiEnabledChanged(value);
}

bool Settings::exclusiveExpressionViaDefault() const
{
    return d->exclusiveExpressionViaDefault;
}

void Settings::setExclusiveExpressionViaDefault(bool value)
{
    if (d->exclusiveExpressionViaDefault == value)
        return;
    d->exclusiveExpressionViaDefault = value;
    emit exclusiveExpressionViaDefaultChanged(value);
}

bool Settings::emotionAnalysisEnabled() const
{
    return d->emotionAnalysisEnabled;
}

void Settings::setEmotionAnalysisEnabled(bool value)
{
    if (d->emotionAnalysisEnabled == value)
        return;
    d->emotionAnalysisEnabled = value;
    emit emotionAnalysisEnabledChanged(value);
}

bool Settings::pluginApiEnabled() const
{
    return d->pluginApiEnabled;
}

void Settings::setPluginApiEnabled(bool value)
{
    if (d->pluginApiEnabled == value)
        return;
    d->pluginApiEnabled = value;
    emit pluginApiEnabledChanged(value);
}

bool Settings::lipSyncEnabled() const
{
    return d->lipSyncEnabled;
}

void Settings::setLipSyncEnabled(bool value)
{
    if (d->lipSyncEnabled == value)
        return;
    d->lipSyncEnabled = value;
    emit lipSyncEnabledChanged(value);
}

bool Settings::lipSyncBlendWithCamera() const
{
    return d->lipSyncBlendWithCamera;
}

void Settings::setLipSyncBlendWithCamera(bool value)
{
    if (d->lipSyncBlendWithCamera == value)
        return;
    d->lipSyncBlendWithCamera = value;
    emit lipSyncBlendWithCameraChanged(value);
}

int Settings::port() const
{
    return d->port;
}

void Settings::setPort(int value)
{
    if (d->port == value)
        return;
    d->port = value;
    emit portChanged(value);
}

int Settings::inputCorrectionLevel() const
{
    return d->inputCorrectionLevel;
}

void Settings::setInputCorrectionLevel(int value)
{
    if (d->inputCorrectionLevel == value)
        return;
    d->inputCorrectionLevel = value;
    emit inputCorrectionLevelChanged(value);
}

int Settings::animationFps() const
{
    return d->animationFps;
}

void Settings::setAnimationFps(int value)
{
    if (d->animationFps == value)
        return;
    d->animationFps = value;
    emit animationFpsChanged(value);
}

int Settings::physicsFps() const
{
    return d->physicsFps;
}

void Settings::setPhysicsFps(int value)
{
    if (d->physicsFps == value)
        return;
    d->physicsFps = value;
    emit physicsFpsChanged(value);
}

int Settings::mocopiPort() const
{
    return d->mocopiPort;
}

void Settings::setMocopiPort(int value)
{
    if (d->mocopiPort == value)
        return;
    d->mocopiPort = value;
    emit mocopiPortChanged(value);
}

int Settings::pluginApiPort() const
{
    return d->pluginApiPort;
}

void Settings::setPluginApiPort(int value)
{
    if (d->pluginApiPort == value)
        return;
    d->pluginApiPort = value;
    emit pluginApiPortChanged(value);
}

int Settings::lipSyncOffDelayMSecs() const
{
    return d->lipSyncOffDelayMSecs;
}

void Settings::setLipSyncOffDelayMSecs(int value)
{
    if (d->lipSyncOffDelayMSecs == value)
        return;
    d->lipSyncOffDelayMSecs = value;
    emit lipSyncOffDelayMSecsChanged(value);
}

float Settings::blinkSyncRange() const
{
    return d->blinkSyncRange;
}

void Settings::setBlinkSyncRange(float value)
{
    if (d->blinkSyncRange == value)
        return;
    d->blinkSyncRange = value;
    emit blinkSyncRangeChanged(value);
}

float Settings::autoBlinkFrequency() const
{
    return d->autoBlinkFrequency;
}

void Settings::setAutoBlinkFrequency(float value)
{
    if (d->autoBlinkFrequency == value)
        return;
    d->autoBlinkFrequency = value;
    emit autoBlinkFrequencyChanged(value);
}

float Settings::windDirection() const
{
    return d->windDirection;
}

void Settings::setWindDirection(float value)
{
    if (d->windDirection == value)
        return;
    d->windDirection = value;
    emit windDirectionChanged(value);
}

float Settings::windStrength() const
{
    return d->windStrength;
}

void Settings::setWindStrength(float value)
{
    if (d->windStrength == value)
        return;
    d->windStrength = value;
    emit windStrengthChanged(value);
}

float Settings::mocopiWeight() const
{
    return d->mocopiWeight;
}

void Settings::setMocopiWeight(float value)
{
    if (d->mocopiWeight == value)
        return;
    d->mocopiWeight = value;
    emit mocopiWeightChanged(value);
}

float Settings::lipSyncScale() const
{
    return d->lipSyncScale;
}

void Settings::setLipSyncScale(float value)
{
    if (d->lipSyncScale == value)
        return;
    d->lipSyncScale = value;
    emit lipSyncScaleChanged(value);
}

float Settings::lipSyncThreshold() const
{
    return d->lipSyncThreshold;
}

void Settings::setLipSyncThreshold(float value)
{
    if (d->lipSyncThreshold == value)
        return;
    d->lipSyncThreshold = value;
    emit lipSyncThresholdChanged(value);
}

QString Settings::language() const
{
    return d->language;
}

void Settings::setLanguage(const QString& value)
{
    if (d->language == value)
        return;
    d->language = value;
    emit languageChanged(value);
}

QString Settings::obsWebSocketUrl() const
{
    return d->obsWebSocketUrl;
}

void Settings::setObsWebSocketUrl(const QString& value)
{
    if (d->obsWebSocketUrl == value)
        return;
    d->obsWebSocketUrl = value;
    emit obsWebSocketUrlChanged(value);
}

QByteArray Settings::lipSyncDeviceId() const
{
    return d->lipSyncDeviceId;
}

void Settings::setLipSyncDeviceId(const QByteArray& value)
{
    if (d->lipSyncDeviceId == value)
        return;
    d->lipSyncDeviceId = value;
    emit lipSyncDeviceIdChanged(value);
}

QJsonObject Settings::lastEffect() const
{
    return d->lastEffect;
}

void Settings::setLastEffect(const QJsonObject& value)
{
    if (d->lastEffect == value)
        return;
    d->lastEffect = value;
    emit lastEffectChanged(value);
}

int Settings::trackingFps() const
{
    return 0;
}

int Settings::collaborationFps() const
{
    return 0;
}

int Settings::animationFrameInterval() const
{
    return d->animationFps > 0 ? 1000 / d->animationFps : 0;
}

int Settings::physicsFrameInterval() const
{
    return d->physicsFps > 0 ? 1000 / d->physicsFps : 0;
}

int Settings::trackingFrameInterval() const
{
    const int fps = trackingFps();
    return fps == 0 ? 67 : 1000 / fps;
}

int Settings::collaborationFrameInterval() const
{
    const int fps = collaborationFps();
    return fps == 0 ? 33 : 1000 / fps;
}

int Settings::timeOffsetHours() const
{
    return d->timeOffsetHours;
}

void Settings::setTimeOffsetHours(int hours)
{
    hours = std::clamp(hours, -12, 14);
    if (d->timeOffsetHours == hours)
        return;
    d->timeOffsetHours = hours;
    emit timeOffsetHoursChanged(hours);
}

bool Settings::scriptEnabled() const
{
    return d->scriptEnabled;
}

void Settings::setScriptEnabled(bool on)
{
    d->scriptEnabled = on;
}

QStringList Settings::enabledScriptPaths() const
{
    return d->enabledScriptPaths;
}

void Settings::setEnabledScriptPaths(const QStringList& paths)
{
    d->enabledScriptPaths = paths;
}

QList<ApiPluginSetting> Settings::apiPlugins() const
{
    return d->apiPlugins;
}

void Settings::setApiPlugins(const QList<ApiPluginSetting>& plugins)
{
    d->apiPlugins = plugins;
}

SceneIniLayout Settings::sceneIniLayout() const
{
    return {d->matrix, d->modelGroups, d->itemGroups, d->lastEffect};
}

void Settings::setSceneIniLayout(const SceneIniLayout& layout)
{
    qDebug() << "Save current display";
    d->matrix = layout.matrix;
    d->modelGroups = layout.modelGroups;
    d->itemGroups = layout.itemGroups;
}

namespace {

// The script files of the application scripts folder: "*.js" in any letter case, files only,
// by name ignoring case.
QFileInfoList listAppScripts()
{
    const QDir dir(appScriptsDir());
    return dir.entryInfoList({QStringLiteral("*.js")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void writeScriptTemplates(const QString& folder)
{
    for (const QString& name : Framework::scriptTemplateNames()) {
        const QString path = QDir(folder).filePath(name);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning() << "Failed to create file!! " << path;
            continue;
        }
        qDebug() << "Write file:" << path;
        file.write(Framework::readScriptTemplate(name));
        if (!file.commit())
            qWarning() << "Failed to create file!! " << path;
    }
}

} // namespace

void Settings::initialize()
{
    load();
    reloadAppScriptPaths();
    if (d->scriptsWatcher)
        return;
    d->scriptsWatcher = new QFileSystemWatcher(this);
    const QString folder = appScriptsDir();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        qWarning() << "Failed to create dir!! " << folder;
    // The templates come once, with their folder: a user who changed or deleted one keeps it
    // that way, one who deleted the folder gets all of them back.
    const QString templates = QDir(folder).filePath(QStringLiteral("template"));
    if (QDir(folder).exists() && !QFileInfo::exists(templates)) {
        if (QDir().mkpath(templates))
            writeScriptTemplates(templates);
        else
            qWarning() << "Failed to create dir!! " << templates;
    }
    d->scriptsWatcher->addPath(folder);
    connect(d->scriptsWatcher, &QFileSystemWatcher::directoryChanged, this, &Settings::syncAppScriptPaths);
}

void Settings::reloadAppScriptPaths()
{
    d->appScriptPaths.clear();
    for (const QFileInfo& file : listAppScripts())
        d->appScriptPaths.append(file.absoluteFilePath());
}

QStringList Settings::appScriptPaths() const
{
    return d->appScriptPaths;
}

void Settings::syncAppScriptPaths(const QString& path)
{
    qDebug() << "App Scripts Dir Changed" << path;
    QStringList present;
    for (const QFileInfo& file : listAppScripts()) {
        const QString script = file.absoluteFilePath();
        present.append(script);
        if (!d->appScriptPaths.contains(script)) {
            d->appScriptPaths.append(script);
            emit scriptPathAppended(script);
        }
    }
    // Every listed path is looked at once, also after a removal before it.
    const QStringList listed = d->appScriptPaths;
    for (const QString& script : listed) {
        if (present.contains(script))
            continue;
        d->appScriptPaths.removeOne(script);
        emit scriptPathRemoved(script);
    }
}

} // namespace Vexalo::Orvena::Viza
