#include "core/settings/SettingsIni.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVersionNumber>

#include "core/settings/DataFolders.h"
#include "core/settings/IniRead.h"
#include "core/settings/SettingsPrivate.h"

namespace Vexalo::Orvena::Viza {

namespace {

// Larger than any settings file the program writes; a bigger one is set aside unread.
constexpr qint64 maxFileBytes = 64 << 20;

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

// The local offset from UTC in whole hours, halves away from zero.
int localHourOffset()
{
    return static_cast<int>(std::lround(QDateTime::currentDateTime().offsetFromUtc() / 3600.0));
}

struct Shortcut
{
    const char* key;
    QString Settings::Private::*field;
    const char* absent;
};

// The group "Shortcut" in the writer's order; recordKey is read and written apart, last.
const Shortcut shortcuts[] = {
    {"screenshotKey", &Settings::Private::screenshotKey, "F3"},
    {"resetModelKey", &Settings::Private::resetModelKey, "Esc"},
    {"resetSceneKey", &Settings::Private::resetSceneKey, "Shift+Esc"},
    {"selectNextModelKey", &Settings::Private::selectNextModelKey, "Tab"},
    {"selectNextSceneObjectKey", &Settings::Private::selectNextSceneObjectKey, "Shift+Tab"},
    {"maximizeWindowKey", &Settings::Private::maximizeWindowKey, "F11"},
    {"resetFaceKey", &Settings::Private::resetFaceKey, ""},
    {"resetLeftHandKey", &Settings::Private::resetLeftHandKey, ""},
    {"resetRightHandKey", &Settings::Private::resetRightHandKey, ""},
    {"resetBothHandKey", &Settings::Private::resetBothHandKey, ""},
    {"openModelWindowKey", &Settings::Private::openModelWindowKey, ""},
    {"openCameraWindowKey", &Settings::Private::openCameraWindowKey, ""},
    {"openBackgroundWindowKey", &Settings::Private::openBackgroundWindowKey, ""},
    {"openEffectWindowKey", &Settings::Private::openEffectWindowKey, ""},
    {"openCollabWindowKey", &Settings::Private::openCollabWindowKey, ""},
    {"openItemWindowKey", &Settings::Private::openItemWindowKey, ""},
    {"openSceneObjWindowKey", &Settings::Private::openSceneObjWindowKey, ""},
    {"openMotionExpWindowKey", &Settings::Private::openMotionExpWindowKey, ""},
    {"openParameterWindowKey", &Settings::Private::openParameterWindowKey, ""},
    {"openAccountWindowKey", &Settings::Private::openAccountWindowKey, ""},
    {"openOptionWindowKey", &Settings::Private::openOptionWindowKey, ""},
    {"openPluginWindowKey", &Settings::Private::openPluginWindowKey, ""},
    {"openScriptWindowKey", &Settings::Private::openScriptWindowKey, ""},
    {"openMorvexWindowKey", &Settings::Private::openMorvexWindowKey, ""},
    {"openSceneWindowKey", &Settings::Private::openSceneWindowKey, ""},
};

const char* const legacyKeys[] = {"savePasswordEnabled", "email", "password", "globalDeviceEnabled",
                                  "globalDeviceName"};

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

enum class Aside { Copy, Move };

// Keeps a file that cannot be read beside it under a new name, so the defaults that replace it
// at the next save lose nothing: a copy, or the file itself moved when it must not or cannot be
// read.
void setAside(const QString& path, const char* why, Aside how)
{
    const QString aside =
        path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const bool kept = how == Aside::Copy ? QFile::copy(path, aside) || QFile::rename(path, aside)
                                         : QFile::rename(path, aside);
    if (kept) {
        QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qCWarning(lcSettingsIni) << "[Settings::load]" << why << "- the file is kept as" << aside
                         << "and the settings start from their defaults";
    } else {
        qCWarning(lcSettingsIni) << "[Settings::load]" << why << "- and it could not be kept aside:" << path;
    }
}

// Whether the bytes read as a whole INI file: text in UTF-8 without NUL bytes (a crash during
// a write leaves zeros behind), every line blank, a comment, a group or a key with its value. A
// line that ends in an escaping backslash goes on in the next one.
bool isWellFormedIni(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError() || text.isNull())
        return false;
    bool continued = false;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype escapes = 0;
        while (escapes < line.size() && line[line.size() - 1 - escapes] == '\\')
            ++escapes;
        const bool continuation = continued;
        continued = escapes % 2 == 1;
        if (continuation)
            continue;
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith(';') || entry.startsWith('#'))
            continue;
        if (entry.startsWith('[') ? !entry.endsWith(']') : !entry.contains('='))
            return false;
    }
    return true;
}

void readAdjusterParameters(QSettings& ini, AdjusterEntry& entry)
{
    const int m = Ini::beginArray(ini, key("parameters"));
    entry.parameters.resize(m);
    for (int j = 0; j < m; ++j) {
        ini.setArrayIndex(j);
        Adjuster::Parameter& p = entry.parameters[j];
        p.id = Ini::text(ini, key("id"));
        p.defaultValue = Ini::real(ini, key("defaultValue"), 0.0f);
        p.lowerScale = Ini::real(ini, key("lowerScale"), 1.0f);
        p.upperScale = Ini::real(ini, key("upperScale"), 1.0f);
    }
    ini.endArray();
}

ApiPluginSetting readApiPlugin(const QSettings& ini)
{
    ApiPluginSetting p;
    p.token = Ini::text(ini, key("token"));
    p.name = Ini::text(ini, key("name"));
    p.developer = Ini::text(ini, key("developer"));
    p.version = Ini::text(ini, key("version"));
    p.icon = Ini::cast<QImage>(ini, key("icon"));
    p.approved = Ini::flag(ini, key("approved"));
    p.enabled = Ini::flag(ini, key("enabled"));
    p.autoStart = Ini::flag(ini, key("autoStart"));
    p.programPath = Ini::text(ini, key("programPath"));
    p.programHash = Ini::bytes(ini, key("programHash"));
    p.isTrackingDevice = Ini::flag(ini, key("isTrackingDevice"));
    return p;
}

} // namespace

QString settingsIniPath()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator()
                           + QStringLiteral("settings.ini"));
}

void readSettingsIni(Settings::Private& d, QSettings& ini, const QString& defaultModelPath)
{
    d.version = Ini::text(ini, key("version"));
    d.defaultUserName = Ini::text(ini, key("defaultUserName"));
    const QString lastPath = Ini::text(ini, key("lastPath"), defaultModelPath);
    d.port = Ini::number(ini, key("port"), 54321);
    d.trackingQuality = Ini::number(ini, key("trackingQuality"), 4);
    d.language = Ini::text(ini, key("language"), QStringLiteral("default"));
    d.autoCamera = Ini::flag(ini, key("autoCamera"), true);
    d.obsPluginEnabled = Ini::flag(ini, key("obsPluginEnabled"));
    d.animationFps = Ini::number(ini, key("animationFps"), 30);
    d.physicsFps = Ini::number(ini, key("physicsFps"), 30);
    d.virtualCameraOnStartUp = Ini::flag(ini, key("virtualCameraOnStartUp"));
    d.favoriteItems = Ini::texts(ini, key("favoriteItems"));
    d.matrix = Ini::placement(ini, key("matrix")).value_or(QMatrix4x4());
    d.backgroundHotkey = Ini::flag(ini, key("backgroundHotkey"), true);
    d.screenshotDir = Ini::text(
        ini, key("screenshotDir"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("orvena VIZA")));
    d.wifiMobileEnabled = Ini::flag(ini, key("wifiMobileEnabled"));

    // An empty or unreadable version is older than 1.6.
    const bool legacy = QVersionNumber::fromString(d.version) < QVersionNumber(1, 6);
    readSceneGroups(d, ini, legacy);

    d.staysOnTop = Ini::flag(ini, key("staysOnTop"));

    if (d.modelGroups.isEmpty()) {
        ModelGroupSetting fallback;
        fallback.path = lastPath;
        fallback.placementStored = false;
        d.modelGroups.append(fallback);
    }

    qCDebug(lcSettingsIni) << "Load QSettings:" << ini.fileName();

    // Before 1.6 blink sync was off by default; such files get it on with the new range.
    if (legacy && !Ini::flag(ini, key("blinkSyncEnabled"), false)) {
        d.blinkSyncEnabled = true;
        d.blinkSyncRange = 0.75f;
    } else {
        d.blinkSyncEnabled = Ini::flag(ini, key("blinkSyncEnabled"), true);
        d.blinkSyncRange = Ini::real(ini, key("blinkSyncRange"), 0.75f);
    }

    d.lipSyncEnabled = Ini::flag(ini, key("lipSyncEnabled"));
    d.lipSyncDeviceId = Ini::bytes(ini, key("lipSyncDeviceId"));
    d.lipSyncScale = Ini::real(ini, key("lipSyncScale"), 1.0f);
    d.lipSyncThreshold = Ini::real(ini, key("lipSyncThreshold"), 0.01f);
    d.lipSyncOffDelayMSecs = Ini::number(ini, key("lipSyncOffDelayMSecs"), 300);
    d.lipSyncBlendWithCamera = Ini::flag(ini, key("lipSyncBlendWithCamera"));
    d.lipSyncAScale = Ini::real(ini, key("lipSyncAScale"), 1.0f);
    d.lipSyncIScale = Ini::real(ini, key("lipSyncIScale"), 1.0f);
    d.lipSyncUScale = Ini::real(ini, key("lipSyncUScale"), 1.0f);
    d.lipSyncEScale = Ini::real(ini, key("lipSyncEScale"), 1.0f);
    d.lipSyncOScale = Ini::real(ini, key("lipSyncOScale"), 1.0f);
    d.physicsWind = Ini::flag(ini, key("physicsWind"));

    ini.beginGroup(key("Camera"));
    const int adjusters = Ini::beginArray(ini, key("adjusters"));
    for (int i = 0; i < adjusters; ++i) {
        ini.setArrayIndex(i);
        const AdjusterKey pair{Ini::text(ini, key("pluginName")), Ini::text(ini, key("cameraId"))};
        readAdjusterParameters(ini, d.adjusters[pair]);
    }
    ini.endArray();
    ini.endGroup();

    d.screenshotTimer = Ini::number(ini, key("screenshotTimer"));
    d.pluginApiEnabled = Ini::flag(ini, key("pluginApiEnabled"));
    d.pluginApiPort = Ini::number(ini, key("pluginApiPort"), 22022);
    const int plugins = Ini::beginArray(ini, key("ApiPlugin"));
    for (int i = 0; i < plugins; ++i) {
        ini.setArrayIndex(i);
        d.apiPlugins.append(readApiPlugin(ini));
    }
    ini.endArray();

    d.moveDelayMs = Ini::number(ini, key("moveDelayMs"), 100);
    d.physicsGravity = Ini::flag(ini, key("physicsGravity"));
    d.scriptEnabled = Ini::flag(ini, key("scriptEnabled"));
    d.enabledScriptPaths = Ini::texts(ini, key("enabledScriptPaths"));
    d.hasNewModel = Ini::flag(ini, key("newModel"));
    d.hasNewVexaloItem = Ini::flag(ini, key("newVexaloItem"));
    d.hasNewAnimatedItem = Ini::flag(ini, key("newAnimatedItem"));
    d.hasNewStillItem = Ini::flag(ini, key("newStillItem"));
    d.favoriteModels = Ini::texts(ini, key("favoriteModels"));
    d.favoriteAiModels = Ini::texts(ini, key("favoriteAiModels"));
    d.morvexPort = Ini::number(ini, key("morvexPort"), 22033);
    d.morvexToken = Ini::text(ini, key("morvexToken"));
    d.morvexActive = Ini::flag(ini, key("morvexActive"));
    d.morvexSendingParameters = Ini::flag(ini, key("morvexSendingParameters"));
    d.morvexIncludesPhysics = Ini::flag(ini, key("morvexIncludesPhysics"));
    d.morvexPhysicsWindowOnly = Ini::flag(ini, key("morvexPhysicsWindowOnly"));
    d.morvexInsertDelay = Ini::flag(ini, key("morvexInsertDelay"));
    d.morvexDelayMs = Ini::number(ini, key("morvexDelayMs"), 1000);
    d.morvexNotifyExported = Ini::flag(ini, key("morvexNotifyExported"));
    d.morvexForceOverwriting = Ini::flag(ini, key("morvexForceOverwriting"));

    ini.beginGroup(key("Camera"));
    const int documents = Ini::beginArray(ini, key("adjusters"));
    for (int i = 0; i < documents; ++i) {
        ini.setArrayIndex(i);
        const AdjusterKey pair{Ini::text(ini, key("pluginName")), Ini::text(ini, key("cameraId"))};
        d.adjusters[pair].json = Ini::json(ini, key("pluginJson"));
    }
    ini.endArray();
    ini.endGroup();

    d.mocopiEnabled = Ini::flag(ini, key("mocopiEnabled"));
    d.mocopiPort = Ini::number(ini, key("mocopiPort"), 12351);
    d.mocopiWeight = Ini::real(ini, key("mocopiWeight"), 1.0f);

    ini.beginGroup(key("Shortcut"));
    for (const Shortcut& shortcut : shortcuts)
        d.*shortcut.field = Ini::text(ini, key(shortcut.key), QString::fromLatin1(shortcut.absent));
    ini.endGroup();

    // Computed wide: a stored quality far out of range must not overflow before validation.
    const qint64 correctionDefault =
        ini.contains(key("trackingQuality")) ? static_cast<qint64>(d.trackingQuality) * 20 + 10 : 100;
    d.inputCorrectionLevel = Ini::number(
        ini, key("inputCorrectionLevel"),
        static_cast<int>(std::clamp<qint64>(correctionDefault, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max())));
    d.spout2Enabled = Ini::flag(ini, key("spout2Enabled"));
    d.syphonEnabled = Ini::flag(ini, key("syphonEnabled"));
    d.usbMobileEnabled = Ini::flag(ini, key("usbMobileEnabled"));
    d.wifiMobileBeaconEnabled = Ini::flag(ini, key("wifiMobileBeaconEnabled"));
    d.windEnabled = Ini::flag(ini, key("windEnabled"));
    d.windDirection = Ini::real(ini, key("windDirection"));
    d.windStrength = Ini::real(ini, key("windStrength"));
    d.lastEffect = Ini::json(ini, key("lastEffect"));
    d.aiConfig = Ini::json(ini, key("aiConfig"));
    d.aiUserProfile = Ini::json(ini, key("aiUserProfile"));
    d.obsWebSocketUrl = Ini::text(ini, key("obsWebSocketUrl"), d.obsWebSocketUrl);
    d.scriptApiReferenceUrl = Ini::text(ini, key("scriptApiReferenceUrl"), d.scriptApiReferenceUrl);
    d.sttSilenceThreshold = Ini::real(ini, key("sttSilenceThreshold"), d.sttSilenceThreshold);
    d.sttInputBoost = Ini::real(ini, key("sttInputBoost"), 1.0f);
    d.sttNoiseSuppression = Ini::text(ini, key("sttNoiseSuppression"), d.sttNoiseSuppression);
    d.sttInputDeviceId = Ini::bytes(ini, key("sttInputDeviceId"));
    d.sttPushToTalkKey = Ini::text(ini, key("sttPushToTalkKey"));
    d.sttToggleToTalkKey = Ini::text(ini, key("sttToggleToTalkKey"));
    d.emotionAnalysisEnabled = Ini::flag(ini, key("emotionAnalysisEnabled"));

    ini.beginGroup(key("Shortcut"));
    d.recordKey = Ini::text(ini, key("recordKey"));
    ini.endGroup();

    d.hasNewImageBackground = Ini::flag(ini, key("newImageBackground"));
    d.hasNewVideoBackground = Ini::flag(ini, key("newVideoBackground"));
    d.hasNewEffect = Ini::flag(ini, key("newEffect"));
    d.autoBlinkEnabled = Ini::flag(ini, key("autoBlinkEnabled"));
    d.autoBlinkFrequency = Ini::real(ini, key("autoBlinkFrequency"), 0.5f);
    d.autoBlinkIfNoTracking = Ini::flag(ini, key("autoBlinkIfNoTracking"));
    d.sceneActionOrder = Ini::texts(ini, key("sceneActionOrder"));
    d.recordDir = Ini::text(
        ini, key("recordDir"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)).filePath(QStringLiteral("orvena VIZA")));
    d.recordAudioInputDeviceId = Ini::bytes(ini, key("recordAudioInputDeviceId"));
    d.maskTextureSize = ini.value(key("maskTextureSize"), QSize()).toSize();
    d.textureFiltering = Ini::text(ini, key("textureFiltering"), QStringLiteral("auto"));
    d.gpuPriorityEnabled = Ini::flag(ini, key("gpuPriorityEnabled"), true);
    d.gpuPriorityRealtimeEnabled = Ini::flag(ini, key("gpuPriorityRealtimeEnabled"));
    d.nonFrontalBlinkSimplificationEnabled = Ini::flag(ini, key("nonFrontalBlinkSimplificationEnabled"));
    d.nonFrontalBlinkSyncEnabled = Ini::flag(ini, key("nonFrontalBlinkSyncEnabled"));
    d.adaptiveSamplerEnabled = Ini::flag(ini, key("adaptiveSamplerEnabled"), true);
    d.exclusiveExpressionViaDefault = Ini::flag(ini, key("exclusiveExpressionViaDefault"));
    d.timeOffsetHours = Ini::number(ini, key("timeOffsetHours"), localHourOffset());
}

void validateSettings(Settings::Private& d)
{
    if (d.defaultUserName.size() > 16) {
        qCWarning(lcSettingsIni) << "Invalid Default User Name!!" << d.defaultUserName;
        d.defaultUserName.clear();
    }
    if (d.trackingQuality < 0 || d.trackingQuality > 4) {
        qCWarning(lcSettingsIni) << "Invalid Tracking Quality!!" << d.trackingQuality;
        d.trackingQuality = 4;
    }
    d.inputCorrectionLevel = std::clamp(d.inputCorrectionLevel, 0, 100);
    // The load keeps 1..200; the developer window may set up to 1000 while the program runs.
    if (d.animationFps < 1 || d.animationFps > 200) {
        qCWarning(lcSettingsIni) << "Invalid FPS!!" << d.animationFps;
        d.animationFps = 30;
    }
    if (d.physicsFps < 1 || d.physicsFps > 200) {
        qCWarning(lcSettingsIni) << "Invalid Physics FPS!!" << d.physicsFps;
        d.physicsFps = 30;
    }
    if (d.timeOffsetHours < -12 || d.timeOffsetHours > 14) {
        qCWarning(lcSettingsIni) << "Invalid timeOffsetHours!!" << d.timeOffsetHours;
        d.timeOffsetHours = std::clamp(d.timeOffsetHours, -12, 14);
    }
    if (d.version != QCoreApplication::applicationVersion())
        qCDebug(lcSettingsIni) << "saved version" << d.version << " current version" << QCoreApplication::applicationVersion();
}

void removeSceneGroups(QSettings& ini)
{
    for (const QString& group : ini.childGroups()) {
        if (group.startsWith(QLatin1String("Model_")) || group.startsWith(QLatin1String("Item_"))) {
            ini.beginGroup(group);
            ini.remove(QString());
            ini.endGroup();
        }
    }
}

void writeSettingsIni(const Settings::Private& d, QSettings& ini)
{
    for (const char* legacy : legacyKeys)
        ini.remove(key(legacy));

    ini.setValue(key("version"), QCoreApplication::applicationVersion());
    ini.setValue(key("defaultUserName"), d.defaultUserName);
    ini.setValue(key("port"), d.port);
    ini.setValue(key("trackingQuality"), d.trackingQuality);
    ini.setValue(key("language"), d.language);
    ini.setValue(key("autoCamera"), d.autoCamera);
    ini.setValue(key("obsPluginEnabled"), d.obsPluginEnabled);
    ini.setValue(key("animationFps"), d.animationFps);
    ini.setValue(key("physicsFps"), d.physicsFps);
    ini.setValue(key("virtualCameraOnStartUp"), d.virtualCameraOnStartUp);
    ini.setValue(key("favoriteItems"), d.favoriteItems);
    ini.setValue(key("matrix"), QVariant::fromValue(d.matrix));
    ini.setValue(key("backgroundHotkey"), d.backgroundHotkey);
    ini.setValue(key("screenshotDir"), d.screenshotDir);
    ini.setValue(key("wifiMobileEnabled"), d.wifiMobileEnabled);

    writeSceneGroups(d, ini);

    ini.setValue(key("staysOnTop"), d.staysOnTop);
    ini.setValue(key("blinkSyncEnabled"), d.blinkSyncEnabled);
    ini.setValue(key("blinkSyncRange"), d.blinkSyncRange);
    ini.setValue(key("lipSyncEnabled"), d.lipSyncEnabled);
    ini.setValue(key("lipSyncDeviceId"), d.lipSyncDeviceId);
    ini.setValue(key("lipSyncScale"), d.lipSyncScale);
    ini.setValue(key("lipSyncThreshold"), d.lipSyncThreshold);
    ini.setValue(key("lipSyncOffDelayMSecs"), d.lipSyncOffDelayMSecs);
    ini.setValue(key("lipSyncBlendWithCamera"), d.lipSyncBlendWithCamera);
    ini.setValue(key("lipSyncAScale"), d.lipSyncAScale);
    ini.setValue(key("lipSyncIScale"), d.lipSyncIScale);
    ini.setValue(key("lipSyncUScale"), d.lipSyncUScale);
    ini.setValue(key("lipSyncEScale"), d.lipSyncEScale);
    ini.setValue(key("lipSyncOScale"), d.lipSyncOScale);
    ini.setValue(key("physicsWind"), d.physicsWind);

    ini.beginGroup(key("Camera"));
    ini.remove(key("adjusters"));
    ini.beginWriteArray(key("adjusters"));
    int i = 0;
    for (auto it = d.adjusters.cbegin(); it != d.adjusters.cend(); ++it, ++i) {
        ini.setArrayIndex(i);
        ini.setValue(key("pluginName"), it.key().first);
        ini.setValue(key("cameraId"), it.key().second);
        ini.beginWriteArray(key("parameters"));
        for (int j = 0; j < it->parameters.size(); ++j) {
            const Adjuster::Parameter& p = it->parameters.at(j);
            ini.setArrayIndex(j);
            ini.setValue(key("id"), p.id);
            ini.setValue(key("defaultValue"), p.defaultValue);
            ini.setValue(key("lowerScale"), p.lowerScale);
            ini.setValue(key("upperScale"), p.upperScale);
        }
        ini.endArray();
    }
    ini.endArray();
    ini.endGroup();

    ini.setValue(key("screenshotTimer"), d.screenshotTimer);
    ini.setValue(key("pluginApiEnabled"), d.pluginApiEnabled);
    ini.setValue(key("pluginApiPort"), d.pluginApiPort);
    ini.remove(key("ApiPlugin"));
    ini.beginWriteArray(key("ApiPlugin"));
    for (int n = 0; n < d.apiPlugins.size(); ++n) {
        const ApiPluginSetting& p = d.apiPlugins.at(n);
        ini.setArrayIndex(n);
        ini.setValue(key("token"), p.token);
        ini.setValue(key("name"), p.name);
        ini.setValue(key("developer"), p.developer);
        ini.setValue(key("version"), p.version);
        ini.setValue(key("icon"), QVariant(p.icon));
        ini.setValue(key("approved"), p.approved);
        ini.setValue(key("enabled"), p.enabled);
        ini.setValue(key("autoStart"), p.autoStart);
        ini.setValue(key("programPath"), p.programPath);
        ini.setValue(key("programHash"), p.programHash);
        ini.setValue(key("isTrackingDevice"), p.isTrackingDevice);
    }
    ini.endArray();

    ini.setValue(key("moveDelayMs"), d.moveDelayMs);
    ini.setValue(key("physicsGravity"), d.physicsGravity);
    ini.setValue(key("scriptEnabled"), d.scriptEnabled);
    ini.setValue(key("enabledScriptPaths"), d.enabledScriptPaths);
    ini.setValue(key("newModel"), d.hasNewModel);
    ini.setValue(key("newVexaloItem"), d.hasNewVexaloItem);
    ini.setValue(key("newAnimatedItem"), d.hasNewAnimatedItem);
    ini.setValue(key("newStillItem"), d.hasNewStillItem);
    ini.setValue(key("favoriteModels"), d.favoriteModels);
    ini.setValue(key("favoriteAiModels"), d.favoriteAiModels);
    ini.setValue(key("morvexPort"), d.morvexPort);
    ini.setValue(key("morvexToken"), d.morvexToken);
    ini.setValue(key("morvexActive"), d.morvexActive);
    ini.setValue(key("morvexSendingParameters"), d.morvexSendingParameters);
    ini.setValue(key("morvexIncludesPhysics"), d.morvexIncludesPhysics);
    ini.setValue(key("morvexPhysicsWindowOnly"), d.morvexPhysicsWindowOnly);
    ini.setValue(key("morvexInsertDelay"), d.morvexInsertDelay);
    ini.setValue(key("morvexDelayMs"), d.morvexDelayMs);
    ini.setValue(key("morvexNotifyExported"), d.morvexNotifyExported);
    ini.setValue(key("morvexForceOverwriting"), d.morvexForceOverwriting);

    // The documents go into the elements the first pass wrote, in the same order.
    ini.beginGroup(key("Camera"));
    ini.beginWriteArray(key("adjusters"));
    i = 0;
    for (auto it = d.adjusters.cbegin(); it != d.adjusters.cend(); ++it, ++i) {
        ini.setArrayIndex(i);
        ini.setValue(key("pluginJson"), QVariant(it->json));
    }
    ini.endArray();
    ini.endGroup();

    ini.setValue(key("mocopiEnabled"), d.mocopiEnabled);
    ini.setValue(key("mocopiPort"), d.mocopiPort);
    ini.setValue(key("mocopiWeight"), d.mocopiWeight);

    ini.beginGroup(key("Shortcut"));
    for (const Shortcut& shortcut : shortcuts)
        ini.setValue(key(shortcut.key), d.*shortcut.field);
    ini.endGroup();

    ini.setValue(key("inputCorrectionLevel"), d.inputCorrectionLevel);
    ini.setValue(key("spout2Enabled"), d.spout2Enabled);
    ini.setValue(key("syphonEnabled"), d.syphonEnabled);
    ini.setValue(key("usbMobileEnabled"), d.usbMobileEnabled);
    ini.setValue(key("wifiMobileBeaconEnabled"), d.wifiMobileBeaconEnabled);
    ini.setValue(key("windEnabled"), d.windEnabled);
    ini.setValue(key("windDirection"), d.windDirection);
    ini.setValue(key("windStrength"), d.windStrength);
    ini.setValue(key("lastEffect"), QVariant(d.lastEffect));
    ini.setValue(key("aiConfig"), QVariant(d.aiConfig));
    ini.setValue(key("aiUserProfile"), QVariant(d.aiUserProfile));
    ini.setValue(key("obsWebSocketUrl"), d.obsWebSocketUrl);
    ini.setValue(key("scriptApiReferenceUrl"), d.scriptApiReferenceUrl);
    ini.setValue(key("sttSilenceThreshold"), d.sttSilenceThreshold);
    ini.setValue(key("sttInputBoost"), d.sttInputBoost);
    ini.setValue(key("sttNoiseSuppression"), d.sttNoiseSuppression);
    ini.setValue(key("sttInputDeviceId"), d.sttInputDeviceId);
    ini.setValue(key("sttPushToTalkKey"), d.sttPushToTalkKey);
    ini.setValue(key("sttToggleToTalkKey"), d.sttToggleToTalkKey);
    ini.setValue(key("emotionAnalysisEnabled"), d.emotionAnalysisEnabled);

    ini.beginGroup(key("Shortcut"));
    ini.setValue(key("recordKey"), d.recordKey);
    ini.endGroup();

    ini.setValue(key("newImageBackground"), d.hasNewImageBackground);
    ini.setValue(key("newVideoBackground"), d.hasNewVideoBackground);
    ini.setValue(key("newEffect"), d.hasNewEffect);
    ini.setValue(key("autoBlinkEnabled"), d.autoBlinkEnabled);
    ini.setValue(key("autoBlinkFrequency"), d.autoBlinkFrequency);
    ini.setValue(key("autoBlinkIfNoTracking"), d.autoBlinkIfNoTracking);
    ini.setValue(key("nonFrontalBlinkSimplificationEnabled"), d.nonFrontalBlinkSimplificationEnabled);
    ini.setValue(key("nonFrontalBlinkSyncEnabled"), d.nonFrontalBlinkSyncEnabled);
    ini.setValue(key("sceneActionOrder"), d.sceneActionOrder);
    ini.setValue(key("recordDir"), d.recordDir);
    ini.setValue(key("recordAudioInputDeviceId"), d.recordAudioInputDeviceId);
    ini.setValue(key("maskTextureSize"), d.maskTextureSize);
    ini.setValue(key("textureFiltering"), d.textureFiltering);
    ini.setValue(key("gpuPriorityEnabled"), d.gpuPriorityEnabled);
    ini.setValue(key("gpuPriorityRealtimeEnabled"), d.gpuPriorityRealtimeEnabled);
    ini.setValue(key("adaptiveSamplerEnabled"), d.adaptiveSamplerEnabled);
    ini.setValue(key("exclusiveExpressionViaDefault"), d.exclusiveExpressionViaDefault);
    ini.setValue(key("timeOffsetHours"), d.timeOffsetHours);

    qCDebug(lcSettingsIni) << "Save QSettings:" << ini.fileName();
}

void Settings::load()
{
    const QString path = settingsIniPath();
    qDebug() << "Settings load:" << path;

    // The readable keys of a damaged file are still taken; the file itself is kept aside, since
    // the next save replaces it.
    const QFileInfo file(path);
    QFile bytes(path);
    if (file.exists() && file.size() > maxFileBytes)
        setAside(path, "settings.ini is too large to be a settings file", Aside::Move);
    else if (file.exists() && !bytes.open(QIODevice::ReadOnly))
        setAside(path, "settings.ini cannot be read", Aside::Move);
    const bool wellFormed = !bytes.isOpen() || isWellFormedIni(bytes.readAll());
    bytes.close();

    QSettings ini(path, QSettings::IniFormat);
    if (!wellFormed || ini.status() != QSettings::NoError)
        setAside(path, "settings.ini is malformed", Aside::Copy);

    // A second load starts from empty lists, as the first did.
    d->modelGroups.clear();
    d->itemGroups.clear();
    d->adjusters.clear();
    d->apiPlugins.clear();

    readSettingsIni(*d, ini, defaultModelPath());
    validateSettings(*d);
    if (d->language == QLatin1String("default"))
        d->language = languageOf(QLocale::system());
    d->loaded = true;
}

void Settings::save()
{
    const QString path = settingsIniPath();
    qDebug() << "Settings save:" << path;
    d->saveTimer.stop();

    // The file holds tokens: only its owner may read it, from its first byte on (the atomic
    // rewrite keeps the mode of the file it replaces).
    const QFileInfo info(path);
    if (!info.exists() && QDir().mkpath(info.absolutePath())) {
        QFile created(path);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QSettings ini(path, QSettings::IniFormat);
    removeSceneGroups(ini);
    writeSettingsIni(*d, ini);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        qCWarning(lcSettingsIni) << "[Settings::save] Failed to write the settings:" << path << ini.status();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void resetSettingsIni()
{
    const QString path = settingsIniPath();
    QFile file(path);
    if (!file.exists()) {
        qDebug() << "Reset ini but not exists.";
        return;
    }
    const QString backup = path + QStringLiteral(".bak");
    QFile::remove(backup);
    if (file.rename(backup))
        qDebug() << "Reset ini." << path;
    else
        qDebug() << "Failed to remove file" << path;
}

} // namespace Vexalo::Orvena::Viza
