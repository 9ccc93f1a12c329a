#include "core/settings/Settings.h"

#include <array>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QSaveFile>

#include "core/settings/DataFolders.h"
#include "core/settings/SettingsPrivate.h"
#include "script/templates/ScriptTemplates.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The user-interface languages by index.
constexpr std::array<const char*, 10> languageCodes = {"ja", "en", "zh-Hans", "ko", "zh-Hant",
                                                       "th", "id", "es",      "pt", "vi"};

int indexOfLanguage(const QString& code)
{
    if (code == QLatin1String("JP"))
        return 0;
    for (size_t i = 0; i < languageCodes.size(); ++i) {
        if (code == QLatin1String(languageCodes[i]))
            return static_cast<int>(i);
    }
    return -1;
}

constexpr std::chrono::milliseconds defaultSaveDelay{1000};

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

Settings::Settings(VizaCore* core, QObject* coreObject, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->core = core;
    d->owner = coreObject;
    d->saveTimer.setSingleShot(true);
    d->saveTimer.setInterval(defaultSaveDelay);
    connect(&d->saveTimer, &QTimer::timeout, this, &Settings::save);
}

Settings::Settings(std::nullptr_t, QObject* parent)
    : Settings(nullptr, nullptr, parent)
{
}

Settings::~Settings()
{
    if (d->loaded)
        save();
    removeAppTempDir();
}

VizaCore* Settings::vizaCore() const
{
    return d->owner ? d->core : nullptr;
}

void Settings::initialize()
{
    load();
    prepareContentLibrary(*this);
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

void Settings::setSaveDelay(std::chrono::milliseconds delay)
{
    d->saveTimer.setInterval(delay);
}

void Settings::scheduleSave()
{
    if (d->loaded)
        d->saveTimer.start();
}

// The table's getters and setters. A float compares exactly, so a NaN always counts as a change.
#define VIZA_SETTINGS_DEFINE_GETTER(Type, name) \
    Type Settings::name() const { return d->name; }
#define VIZA_SETTINGS_DEFINE_Contract(Type, name, Name) \
    VIZA_SETTINGS_DEFINE_GETTER(Type, name) \
    void Settings::set##Name(SettingArg<Type> value) \
    { \
        if (d->name == value) \
            return; \
        d->name = value; \
        emit name##Changed(value); \
        scheduleSave(); \
    }
#define VIZA_SETTINGS_DEFINE_MIRROR(Type, name, Name) \
    void Settings::mirror##Name(SettingArg<Type> value) \
    { \
        d->name = value; \
        scheduleSave(); \
    }
#define VIZA_SETTINGS_DEFINE_Mirror(Type, name, Name) \
    VIZA_SETTINGS_DEFINE_GETTER(Type, name) \
    VIZA_SETTINGS_DEFINE_MIRROR(Type, name, Name)
#define VIZA_SETTINGS_DEFINE_ContractMirror(Type, name, Name) \
    VIZA_SETTINGS_DEFINE_Contract(Type, name, Name) \
    VIZA_SETTINGS_DEFINE_MIRROR(Type, name, Name)
#define VIZA_SETTINGS_DEFINE_Custom(Type, name, Name) VIZA_SETTINGS_DEFINE_GETTER(Type, name)
#define VIZA_SETTINGS_DEFINE(kind, Type, name, Name, initial) VIZA_SETTINGS_DEFINE_##kind(Type, name, Name)

VIZA_SETTINGS_FIELDS(VIZA_SETTINGS_DEFINE)

#undef VIZA_SETTINGS_DEFINE
#undef VIZA_SETTINGS_DEFINE_Custom
#undef VIZA_SETTINGS_DEFINE_ContractMirror
#undef VIZA_SETTINGS_DEFINE_Mirror
#undef VIZA_SETTINGS_DEFINE_MIRROR
#undef VIZA_SETTINGS_DEFINE_Contract
#undef VIZA_SETTINGS_DEFINE_GETTER

void Settings::setDefaultUserName(const QString& name)
{
    if (name.size() > 16) {
        qWarning() << "Too long " << name.size();
        return;
    }
    if (d->defaultUserName == name)
        return;
    d->defaultUserName = name;
    emit defaultUserNameChanged(name);
    scheduleSave();
}

void Settings::setTimeOffsetHours(int hours)
{
    hours = std::clamp(hours, -12, 14);
    if (d->timeOffsetHours == hours)
        return;
    d->timeOffsetHours = hours;
    emit timeOffsetHoursChanged(hours);
    scheduleSave();
}

void Settings::setVirtualCameraOnStartUp(bool on)
{
    if (d->virtualCameraOnStartUp == on)
        return;
    d->virtualCameraOnStartUp = on;
    scheduleSave();
}

int Settings::languageIndex() const
{
    const int index = indexOfLanguage(d->language);
    if (index < 0)
        qWarning() << "Invalid Language Index" << d->language;
    return index;
}

void Settings::setLanguageIndex(int index)
{
    if (index == languageIndex())
        return;
    QString code;
    if (index >= 0 && index < static_cast<int>(languageCodes.size()))
        code = QLatin1String(languageCodes[static_cast<size_t>(index)]);
    else
        qWarning() << "Invalid Language Index" << index;
    d->language = code;
    emit languageIndexChanged(index);
    emit languageChanged(code);
    scheduleSave();
}

int Settings::renderBackendIndex() const
{
    return d->renderBackend == QLatin1String("metal") ? 1 : 0;
}

void Settings::setRenderBackendIndex(int index)
{
    if (index == renderBackendIndex())
        return;
    d->renderBackend = index == 1 ? QStringLiteral("metal") : QStringLiteral("opengl");
    emit renderBackendIndexChanged(index);
    save();
}

void Settings::setLastOpenedDir(const QString& path)
{
    const QFileInfo info(path);
    d->lastOpenedDir = info.isDir() ? path : info.dir().path();
}

#define VIZA_SETTINGS_DEFINE_FLAG(name, Name) \
    void Settings::set##Name(bool on) \
    { \
        d->name = on; \
        emit name##Changed(); \
        scheduleSave(); \
    }
VIZA_SETTINGS_DEFINE_FLAG(hasNewModel, HasNewModel)
VIZA_SETTINGS_DEFINE_FLAG(hasNewVexaloItem, HasNewVexaloItem)
VIZA_SETTINGS_DEFINE_FLAG(hasNewAnimatedItem, HasNewAnimatedItem)
VIZA_SETTINGS_DEFINE_FLAG(hasNewStillItem, HasNewStillItem)
VIZA_SETTINGS_DEFINE_FLAG(hasNewImageBackground, HasNewImageBackground)
VIZA_SETTINGS_DEFINE_FLAG(hasNewVideoBackground, HasNewVideoBackground)
VIZA_SETTINGS_DEFINE_FLAG(hasNewEffect, HasNewEffect)
#undef VIZA_SETTINGS_DEFINE_FLAG

void Settings::setScriptEnabled(bool on)
{
    d->scriptEnabled = on;
    scheduleSave();
}

void Settings::setEnabledScriptPaths(const QStringList& paths)
{
    d->enabledScriptPaths = paths;
    scheduleSave();
}

QList<ApiPluginSetting> Settings::apiPlugins() const
{
    return d->apiPlugins;
}

void Settings::setApiPlugins(const QList<ApiPluginSetting>& plugins)
{
    d->apiPlugins = plugins;
    scheduleSave();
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
    return fps > 0 ? 1000 / fps : 67;
}

int Settings::collaborationFrameInterval() const
{
    const int fps = collaborationFps();
    return fps > 0 ? 1000 / fps : 33;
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
    scheduleSave();
}

AdjusterEntry Settings::adjuster(const QString& trackingName, const QString& deviceName) const
{
    return d->adjusters.value({trackingName, deviceName});
}

Adjuster::Parameter Settings::adjusterParameter(const QString& trackingName, const QString& deviceName,
                                                const QString& id) const
{
    const auto entry = d->adjusters.constFind({trackingName, deviceName});
    if (entry != d->adjusters.cend()) {
        for (const Adjuster::Parameter& parameter : entry->parameters) {
            if (parameter.id == id)
                return parameter;
        }
    }
    return Adjuster::Parameter(id);
}

QList<Adjuster::Parameter> Settings::adjusterParameters(const QString& trackingName,
                                                        const QString& deviceName) const
{
    return d->adjusters.value({trackingName, deviceName}).parameters;
}

void Settings::setAdjusterParameter(const QString& trackingName, const QString& deviceName,
                                    const Adjuster::Parameter& parameter)
{
    QList<Adjuster::Parameter>& parameters = d->adjusters[{trackingName, deviceName}].parameters;
    auto same = std::find_if(parameters.begin(), parameters.end(),
                             [&](const Adjuster::Parameter& p) { return p.id == parameter.id; });
    if (same != parameters.end())
        *same = parameter;
    else
        parameters.append(parameter);
    emit adjusterParameterChanged(trackingName, deviceName, parameter);
    scheduleSave();
}

void Settings::setAdjusterJson(const QString& trackingName, const QString& deviceName, const QJsonObject& json,
                               bool saveSoon)
{
    AdjusterEntry& entry = d->adjusters[{trackingName, deviceName}];
    if (entry.json == json)
        return;
    entry.json = json;
    emit adjusterJsonChanged(trackingName, deviceName, json);
    if (saveSoon)
        scheduleSave();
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
