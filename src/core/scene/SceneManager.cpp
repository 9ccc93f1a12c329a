#include "core/scene/SceneManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include "actions/SceneAction.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneFile.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QLatin1String sceneSuffix(".scene.json");

// Replaces the file with the bytes in one step: a reader or a crash sees the old file or the new
// one, never a part.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

SceneManager::SceneManager(QObject* parent)
    : QObject(parent)
{
    // Every rebuild and every move is kept in the settings.
    connect(this, &SceneManager::sceneActionsChanged, this, [this] { saveSceneActionOrder(); });
    connect(this, &SceneManager::sceneActionMoved, this, [this] { saveSceneActionOrder(); });
}

SceneManager::~SceneManager() = default;

const QList<SceneAction*>& SceneManager::sceneActions() const
{
    return sceneActionList;
}

void SceneManager::fetchSceneActions()
{
    VizaCore* core = vizaCore();
    HotkeysManager* hotkeys = core ? core->hotkeysManager() : nullptr;
    if (!hotkeys)
        return;
    // Released when control is back in the event loop: a shortcut whose handler rescans the
    // folder may still be running inside one of them.
    for (SceneAction* action : std::as_const(sceneActionList))
        action->deleteLater();
    sceneActionList.clear();

    // The properties are read before the forwarding below exists, so a rebuild announces none of
    // the values it reads.
    for (const QString& path : sceneFilesInOrder(loadSceneActionOrder())) {
        auto* action = new SceneAction(hotkeys, QFileInfo(path).fileName(), path, this);
        loadSceneActionProperty(action, path);
        sceneActionList.append(action);
    }
    for (SceneAction* action : std::as_const(sceneActionList)) {
        HotkeyTrigger* trigger = action->trigger();
        connect(action, &Action::triggered, this, [this, action] { onSceneActionTriggered(action); });
        connect(trigger, &HotkeyTrigger::duplicateChanged, this, [this, action] { emit duplicateChanged(indexOf(action)); });
        connect(trigger, &HotkeyTrigger::keyCombinationChanged, this,
                [this, action] { emit keyCombinationChanged(indexOf(action)); });
        connect(trigger, &HotkeyTrigger::backgroundEnabledChanged, this,
                [this, action] { emit backgroundEnabledChanged(indexOf(action)); });
        connect(action, &SceneAction::displayNameChanged, this, [this, action] { emit displayNameChanged(indexOf(action)); });
    }
    emit sceneActionsChanged();
}

void SceneManager::moveSceneAction(int from, int to)
{
    const int count = int(sceneActionList.size());
    if (from == to || from < 0 || from >= count || to < 0 || to >= count)
        return;
    sceneActionList.move(from, to);
    emit sceneActionMoved(from, to);
}

void SceneManager::onSceneActionTriggered(SceneAction* action)
{
    VizaCore* core = vizaCore();
    if (!core || !action)
        return;
    if (Scene* scene = core->currentScene())
        emit scene->sceneActionTriggered(action->path());
    else
        qWarning() << "SceneAction Triggered but no current scene found";
}

void SceneManager::loadSceneActionProperty(SceneAction* action, const QString& path)
{
    if (!action)
        return;
    const SceneActionProperty property = loadSceneActionProperty(path);
    action->setDisplayName(property.displayName);
    action->trigger()->setBackgroundEnabled(property.backgroundEnabled);
    // An absent shortcut gives no key, the trigger's value already: nothing is registered.
    action->trigger()->setKeyCombinationString(property.shortcut);
}

bool SceneManager::saveSceneActionProperty(const SceneAction* action, const QString& path)
{
    if (!action)
        return false;
    return saveSceneActionProperty(path, {action->displayName(), action->trigger()->backgroundEnabled(),
                                          action->trigger()->keyCombinationString()});
}

void SceneManager::saveSceneActionOrder() const
{
    QStringList paths;
    for (const SceneAction* action : sceneActionList)
        paths.append(action->path());
    saveSceneActionOrder(paths);
}

VizaCore* SceneManager::vizaCore() const
{
    return qobject_cast<VizaCore*>(parent());
}

QString SceneManager::scenesFolderPath()
{
    return QDir::cleanPath(applicationDataFolder() + QDir::separator() + QStringLiteral("scenes"));
}

QStringList SceneManager::sceneFilesInOrder(const QStringList& savedOrder)
{
    const QDir folder(scenesFolderPath());
    const QFileInfoList entries = folder.entryInfoList({QStringLiteral("*") + sceneSuffix},
                                                       QDir::Files | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::IgnoreCase);
    QStringList found;
    for (const QFileInfo& entry : entries)
        found.append(entry.absoluteFilePath());
    QStringList ordered;
    QSet<QString> left(found.begin(), found.end());
    for (const QString& path : savedOrder) {
        if (left.remove(path))
            ordered.append(path);
    }
    for (const QString& path : std::as_const(found)) {
        if (left.contains(path))
            ordered.append(path);
    }
    return ordered;
}

QStringList SceneManager::loadSceneActionOrder() const
{
    const VizaCore* core = vizaCore();
    Settings* settings = core ? core->settings() : nullptr;
    return settings ? settings->sceneActionOrder() : QStringList();
}

void SceneManager::saveSceneActionOrder(const QStringList& paths) const
{
    const VizaCore* core = vizaCore();
    if (Settings* settings = core ? core->settings() : nullptr)
        settings->setSceneActionOrder(paths);
}

SceneActionProperty SceneManager::loadSceneActionProperty(const QString& path)
{
    SceneActionProperty property;
    auto root = readSceneFile(path);
    if (!root)
        return property;
    const QJsonValue value = root->value(QLatin1String("property"));
    if (!value.isObject())
        return property;
    const QJsonObject object = value.toObject();
    if (const QJsonValue name = object.value(QLatin1String("name")); name.isString())
        property.displayName = name.toString();
    if (const QJsonValue background = object.value(QLatin1String("backgroundEnabled")); background.isBool())
        property.backgroundEnabled = background.toBool();
    if (const QJsonValue shortcut = object.value(QLatin1String("shortcut")); shortcut.isString())
        property.shortcut = shortcut.toString();
    return property;
}

bool SceneManager::saveSceneActionProperty(const QString& path, const SceneActionProperty& property)
{
    if (!QFileInfo(path).isFile())
        return false;
    auto root = readSceneFile(path);
    if (!root) {
        // Writing the properties alone would lose the scene the file holds.
        qWarning().noquote() << "[SceneManager::saveSceneActionProperty] Left unchanged:" << root.error();
        return false;
    }
    root->insert(QLatin1String("property"),
                 QJsonObject{{QLatin1String("name"), property.displayName},
                             {QLatin1String("backgroundEnabled"), property.backgroundEnabled},
                             {QLatin1String("shortcut"), property.shortcut}});
    QString error;
    if (!writeWhole(path, QJsonDocument(*root).toJson(QJsonDocument::Indented), &error)) {
        qWarning() << "[SceneManager::saveSceneActionProperty] Failed to write" << path << error;
        return false;
    }
    return true;
}

bool SceneManager::isValidSceneName(const QString& name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

std::expected<QString, QString> SceneManager::exportScene(const Scene& scene, const QString& name,
                                                          const QJsonObject& mainWindow, const QJsonObject& general)
{
    qDebug() << "Export scene" << name;
    if (!isValidSceneName(name))
        return std::unexpected(QStringLiteral("Invalid scene name: %1").arg(name));
    const QString folder = scenesFolderPath();
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("Failed to create folder %1").arg(folder));
    const QString path = QDir(folder).filePath(name + sceneSuffix);

    QJsonObject root = sceneLayoutToJson(scene.captureLayout(), true);
    root.insert(QLatin1String("mainWindow"), mainWindow);
    root.insert(QLatin1String("general"), general);
    root.insert(QLatin1String("type"), QStringLiteral("orvena VIZA Scene"));
    root.insert(QLatin1String("major"), 1);
    root.insert(QLatin1String("minor"), 2);
    // An overwritten scene keeps its name, shortcut and background flag, in the same write.
    if (QFileInfo(path).isFile()) {
        if (auto old = readSceneFile(path); old && old->value(QLatin1String("property")).isObject())
            root.insert(QLatin1String("property"), old->value(QLatin1String("property")));
    }
    QString error;
    if (!writeWhole(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &error)) {
        qWarning() << "Failed to open file" << path << error;
        return std::unexpected(QStringLiteral("Failed to write %1: %2").arg(path, error));
    }
    return path;
}

bool SceneManager::removeScene(const QString& filePath)
{
    qInfo() << "Remove scene:" << filePath;
    const QFileInfo info(filePath);
    if (!info.exists()) {
        qWarning() << "File does not exist:" << filePath;
        return false;
    }
    // Only the scene files of the folder: a path handed in from elsewhere deletes nothing else.
    if (!info.isFile() || !isPathUnderDirectory(scenesFolderPath(), filePath)
        || !info.fileName().endsWith(sceneSuffix, Qt::CaseInsensitive)) {
        qWarning() << "Not a scene file of the scenes folder:" << filePath;
        return false;
    }
    if (!QFile::remove(filePath)) {
        qWarning() << "Failed to remove file:" << filePath;
        return false;
    }
    return true;
}

QJsonObject SceneManager::generalBlock(const QStringList& enabledScriptPaths)
{
    const QString folder = applicationDataFolder();
    QJsonArray paths;
    QSet<QString> seen;
    for (const QString& path : enabledScriptPaths) {
        QString written = path;
        if (isPathUnderDirectory(folder, path)) {
            written = QDir(folder).relativeFilePath(path);
        } else {
            qWarning() << "Invalid script path:" << path;
        }
        if (seen.contains(written))
            continue;
        seen.insert(written);
        paths.append(written);
    }
    return QJsonObject{{QLatin1String("enabledScriptPaths"), paths}};
}

} // namespace Vexalo::Orvena::Viza
