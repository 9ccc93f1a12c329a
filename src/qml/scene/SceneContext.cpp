#include "qml/scene/SceneContext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include "actions/SceneAction.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneApply.h"
#include "core/scene/SceneFile.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "qml/scene/SceneList.h"
#include "qtex/Dialogs.h"
#include "qtex/ShownText.h"
#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// A completed apply stays busy this long, so a shortcut held or pressed twice applies once.
constexpr int busyTailMs = 500;

void showError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok});
}

// A picture of the window as a scene file keeps it: relative to the data folder where it lies in
// it, else as stored.
QString storedReference(const QString& value)
{
    const QUrl url(value);
    const QString folder = applicationDataFolder();
    if (url.isValid() && url.isLocalFile()) {
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        if (isPathUnderDirectory(folder, path))
            return QDir(folder).relativeFilePath(path);
    }
    if (!value.isEmpty())
        qWarning() << "Invalid URL:" << value;
    return value;
}

} // namespace

SceneContext::SceneContext(VizaCore* core, SceneId sceneId, QObject* parent)
    : QObject(parent)
    , core(core)
{
    Scene* s = core ? core->scene(sceneId) : nullptr;
    scene = s;
    list = new SceneList(s, this);
    if (s)
        connect(s, &Scene::sceneActionTriggered, this, &SceneContext::sceneActionTriggered);
}

SceneContext::~SceneContext() = default;

SceneList* SceneContext::scenes() const
{
    return list;
}

void SceneContext::setBusy(bool busy)
{
    if (busy == isBusy)
        return;
    isBusy = busy;
    emit busyChanged(busy);
}

void SceneContext::openSceneFolder()
{
    const QString folder = SceneManager::scenesFolderPath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qWarning() << "Failed to open" << folder;
}

QJsonObject SceneContext::mainWindowBlock()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("mainWindow"));
    const auto text = [&](const char* key) { return settings.value(QLatin1String(key)).toString(); };
    const auto number = [&](const char* key) { return settings.value(QLatin1String(key), 0).toInt(); };
    return QJsonObject{
        {QStringLiteral("backgroundState"), text("backgroundState")},
        {QStringLiteral("color"), text("color")},
        {QStringLiteral("image"), storedReference(text("image"))},
        {QStringLiteral("video"), storedReference(text("video"))},
        {QStringLiteral("underlayType"), text("underlayType")},
        {QStringLiteral("width"), number("width")},
        {QStringLiteral("height"), number("height")},
        {QStringLiteral("renderSizeFixed"), settings.value(QStringLiteral("renderSizeFixed"), false).toBool()},
        {QStringLiteral("renderWidth"), number("renderWidth")},
        {QStringLiteral("renderHeight"), number("renderHeight")},
    };
}

void SceneContext::exportScene(const QString& name)
{
    const Scene* s = scene;
    if (!s)
        return;
    QStringList scripts;
    if (VizaCore* c = core) {
        if (const ScriptManagerPort* manager = c->scriptManagerPort())
            scripts = manager->enabledScriptPaths();
    }
    auto written = SceneManager::exportScene(*s, name, mainWindowBlock(), SceneManager::generalBlock(scripts));
    if (!written) {
        qWarning().noquote() << "[SceneContext::exportScene]" << written.error();
        // A name the window lets through but the folder refuses, or a failed write.
        if (SceneManager::isValidSceneName(name))
            showError(QStringLiteral("[X000]Failed to create scene. %1").arg(written.error()));
    }
    if (SceneList* l = list)
        l->fetchMore({});
}

void SceneContext::importScene()
{
    VizaCore* c = core;
    if (!c || !scene)
        return;
    Settings* settings = c->settings();
    QString folder = settings ? settings->lastOpenedDir() : QString();
    if (folder.isEmpty())
        folder = SceneManager::scenesFolderPath();
    const QString path = QtEx::openFileName(QStringLiteral("Open Scene json file"), folder,
                                            QStringLiteral("Scene json Files (*.scene.json)"));
    if (path.isEmpty())
        return;
    if (settings)
        settings->setLastOpenedDir(path);
    applyScene(path);
    if (SceneList* l = list)
        l->fetchMore({});
}

void SceneContext::applyScene(const QString& filePath)
{
    if (isBusy)
        return;
    setBusy(true);
    Scene* s = scene;
    if (!s) {
        setBusy(false);
        return;
    }
    const SceneApplyResult result = applySceneFile(*s, filePath);
    for (const QString& box : result.errorBoxes)
        showError(box);
    if (!result.applied) {
        setBusy(false);
        return;
    }
    if (result.mainWindow)
        emit requestUpdateSettings(*result.mainWindow);
    for (const SceneUserMessage& message : result.userMessages) {
        const QString text = tr(message.source);
        // The argument is a name from the scene file (a participant's, as a room gave it).
        emit userMessageRequested(message.argument.isNull() ? text : text.arg(QtEx::shownLine(message.argument)));
    }
    if (result.enabledScriptPaths)
        applyScripts(*result.enabledScriptPaths,
                     isPathUnderDirectory(SceneManager::scenesFolderPath(), QFileInfo(filePath).absoluteFilePath()));
    QTimer::singleShot(busyTailMs, this, [this] { setBusy(false); });
}

void SceneContext::applyScripts(const QStringList& enabledPaths, bool fromScenesFolder)
{
    VizaCore* c = core;
    Settings* settings = c ? c->settings() : nullptr;
    ScriptManagerPort* manager = c ? c->scriptManagerPort() : nullptr;
    if (!settings || !manager)
        return;
    // Only scripts the user already holds are switched; a file from outside the scenes folder
    // may switch them off but never on, since scripts run code.
    for (const QPointer<Framework::ScriptContext>& context : manager->contexts()) {
        if (!context)
            continue;
        const bool enable = enabledPaths.contains(context->filePath());
        if (enable && !fromScenesFolder) {
            if (!context->isEnabled())
                qWarning() << "Script left off by a scene from outside the scenes folder:" << context->filePath();
            continue;
        }
        context->setEnabled(enable);
    }
}

void SceneContext::editScene(int index)
{
    qDebug() << "Edit scene:" << index;
    SceneList* l = list;
    if (!l || index < 0 || index >= l->rowCount())
        return;
    const QModelIndex row = l->index(index);
    const QVariant key = l->data(row, SceneList::KeyRole);
    const QVariant background = l->data(row, SceneList::BackgroundEnabledRole);
    const QVariant displayName = l->data(row, SceneList::DisplayNameRole);
    const QString path = l->data(row, SceneList::PathRole).toString();
    const QString file = l->data(row, SceneList::FileRole).toString();
    exportScene(file.chopped(std::min<qsizetype>(suffix().size(), file.size())));
    for (int i = 0; i < l->rowCount(); ++i) {
        const QModelIndex rescanned = l->index(i);
        if (l->data(rescanned, SceneList::PathRole).toString() != path)
            continue;
        qDebug() << "update scene:" << path;
        l->setData(rescanned, key, SceneList::KeyRole);
        l->setData(rescanned, background, SceneList::BackgroundEnabledRole);
        l->setData(rescanned, displayName, SceneList::DisplayNameRole);
        emit userMessageRequested(tr("シーンを上書きしました"), QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString());
        return;
    }
}

bool SceneContext::removeScene(const QString& filePath)
{
    if (!SceneManager::removeScene(filePath))
        return false;
    if (SceneList* l = list)
        l->fetchMore({});
    return true;
}

void SceneContext::moveScene(int from, int to)
{
    VizaCore* c = core;
    if (SceneManager* manager = c ? c->sceneManager() : nullptr)
        manager->moveSceneAction(from, to);
}

} // namespace Vexalo::Orvena::Viza::Qml
