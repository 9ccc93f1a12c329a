#include "qml/script/ScriptManagerContext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSaveFile>

#include "core/VizaCore.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "online/account/UrlOpener.h"
#include "qml/MainContext.h"
#include "qml/script/PaintedItem.h"
#include "qml/script/ScriptLists.h"
#include "qtex/Dialogs.h"
#include "script/ScriptDirInfoList.h"
#include "script/ScriptDownloadList.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptManager.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// The folder as the file system resolves it; a folder not made yet by its cleaned absolute path.
QString resolvedDir(const QString& dir)
{
    const QFileInfo info(dir);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isInside(const QString& dir, const QString& root)
{
    return dir == root || dir.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// The folder in the desktop's file manager. Where none opens it, a box names the folder, so
// that the user can still go there (and copy its path).
void openFolder(const QString& path, const char* failure)
{
    Oidc::openUrl(QUrl::fromLocalFile(path), nullptr, [path, failure](bool opened) {
        if (opened)
            return;
        qWarning() << failure << path;
        QtEx::MessageBoxRequest box;
        box.icon = QMessageBox::Information;
        box.title = QCoreApplication::translate("ScriptManagerContext", "フォルダを開く");
        box.text = QCoreApplication::translate("ScriptManagerContext", "フォルダを開けませんでした。次のフォルダをファイルマネージャーで開いてください。\n%1")
                       .arg(QDir::toNativeSeparators(path));
        box.textSelectable = true;
        QtEx::showMessageBox(box);
    });
}

} // namespace

ScriptManagerContext::ScriptManagerContext(ScriptManager* manager, QObject* parent)
    : QObject(parent),
      scripts(new ScriptList(manager, this)),
      templates(new ScriptTemplateList(manager, this)),
      logs(new ScriptLogList(this)),
      dirs(new ScriptDirInfoList(manager, this)),
      target(manager)
{
    if (manager)
        connect(manager, &Framework::ScriptManager::enabledChanged, this, &ScriptManagerContext::scriptEnabledChanged);
    dirs->setScriptList(scripts);
}

ScriptManagerContext::~ScriptManagerContext() = default;

ScriptManager* ScriptManagerContext::manager() const
{
    return target;
}

QAbstractItemModel* ScriptManagerContext::templateList() const
{
    return templates;
}

QAbstractItemModel* ScriptManagerContext::dirList() const
{
    return dirs;
}

QAbstractItemModel* ScriptManagerContext::logList() const
{
    return logs;
}

QAbstractItemModel* ScriptManagerContext::downloadList() const
{
    return target ? target->downloadList() : nullptr;
}

ScriptList* ScriptManagerContext::scriptList() const
{
    return scripts;
}

bool ScriptManagerContext::scriptEnabled() const
{
    return Framework::ScriptManager::isEnabled();
}

void ScriptManagerContext::setScriptEnabled(bool value)
{
    if (target)
        target->setEnabled(value);
}

QString ScriptManagerContext::scriptDir() const
{
    return appScriptsDir();
}

QUrl ScriptManagerContext::scriptDirUrl() const
{
    return QUrl::fromLocalFile(appScriptsDir());
}

void ScriptManagerContext::onMousePressed(float x, float y, int button)
{
    if (ScriptManager* scripts = target)
        scripts->mousePressed(x, y, Qt::MouseButton(button));
}

void ScriptManagerContext::onMouseReleased(float x, float y, int button)
{
    if (ScriptManager* scripts = target)
        scripts->mouseReleased(x, y, Qt::MouseButton(button));
}

void ScriptManagerContext::onMouseMoved(float x, float y)
{
    if (ScriptManager* scripts = target)
        scripts->mouseMoved(x, y);
}

void ScriptManagerContext::onMouseWheel(float x, float y)
{
    if (ScriptManager* scripts = target)
        scripts->mouseWheel(x, y);
}

void ScriptManagerContext::onCompleteLayer(QQuickItem* item)
{
    if (item)
        new PaintedItem(item);
}

void ScriptManagerContext::reload()
{
    if (!target)
        return;
    qWarning() << "Reload Script";
    target->reloadScripts();
    if (scripts)
        scripts->reset();
}

void ScriptManagerContext::removeScript(const QString& path)
{
    qDebug() << "removeScript" << path;
    if (target)
        target->deleteScript(path);
}

void ScriptManagerContext::clearLog()
{
    Framework::ScriptLogPool::instance()->clear();
    if (logs)
        logs->reset();
}

bool ScriptManagerContext::exists(const QString& dir, const QString& fileName) const
{
    if (dir.isEmpty() || fileName.isEmpty())
        return false;
    return QFileInfo::exists(QDir(dir).filePath(fileName));
}

void ScriptManagerContext::openScriptDir(const QString& dir)
{
    if (!QDir().mkpath(dir)) {
        QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"),
                              QStringLiteral("[X000]Failed to create script dir!!") + dir, QMessageBox::Ok});
    }
    openFolder(dir, "Failed to open script dir!!");
}

void ScriptManagerContext::openTemplateDir()
{
    openFolder(appScriptsDir() + QStringLiteral("/template"), "Failed to open template dir!!");
}

// Scripts are written only into a folder the window lists, as QML passes any text; the folder
// is made when it is missing.
bool ScriptManagerContext::checkDir(const QString& dir) const
{
    if (dir.isEmpty()) {
        showErrorMessageBox(QStringLiteral("Dir is empty!!"));
        return false;
    }
    const Framework::ScriptDirInfoList* folders = target ? target->dirInfoList() : nullptr;
    const QString wanted = resolvedDir(dir);
    bool listed = false;
    for (const Framework::ScriptDirInfo& entry : folders ? folders->entries() : QList<Framework::ScriptDirInfo>())
        listed = listed || (!entry.dir.isEmpty() && isInside(wanted, resolvedDir(entry.dir)));
    if (!listed) {
        qWarning() << "Refused a script folder that is not a script group's:" << dir;
        return false;
    }
    if (!QDir().mkpath(dir)) {
        showErrorMessageBox(QStringLiteral("Failed to create script dir!!") + dir);
        return false;
    }
    return true;
}

bool ScriptManagerContext::writeScript(const QString& dir, const QString& fileName, const QByteArray& bytes)
{
    // Only the name: a name with folders still lands in the chosen folder.
    const QString name = QFileInfo(fileName).fileName();
    const QString path = QDir(dir).filePath(name);
    if (QFileInfo::exists(path)) {
        showErrorMessageBox(QStringLiteral("File already exists!!") + path);
        return false;
    }
    QSaveFile file(path);
    if (name.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        showErrorMessageBox(QStringLiteral("Failed to open script file!!") + path);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        showErrorMessageBox(QStringLiteral("Failed to open script file!!") + path);
        return false;
    }
    if (target)
        target->reloadScripts();
    openFolder(dir, "Failed to open script dir!!");
    return true;
}

void ScriptManagerContext::createScript(const QString& dir, const QString& fileName, const QString& codeText)
{
    if (checkDir(dir))
        writeScript(dir, fileName, codeText.toUtf8());
}

void ScriptManagerContext::downloadScript(const QString& dir, qsizetype index)
{
    if (!checkDir(dir))
        return;
    const ScriptDownloadList* list = target ? target->downloadList() : nullptr;
    const ScriptDownloadInfo item =
        list && index >= 0 && index <= INT_MAX ? list->at(int(index)) : ScriptDownloadInfo();
    if (item.downloadPath.isEmpty()) {
        showErrorMessageBox(QStringLiteral("Download path is empty!!"));
        return;
    }
    const QByteArray bytes = QByteArray::fromBase64(item.downloadPath.toUtf8());
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    if (digest != item.hash) {
        showErrorMessageBox(QStringLiteral("The hash of the downloaded script does not match."));
        return;
    }
    writeScript(dir, item.scriptName, bytes);
}

QString ScriptManagerContext::templateCode(const QString& fileName)
{
    const auto cached = templateCache.constFind(fileName);
    if (cached != templateCache.cend())
        return *cached;
    const QString path = QDir(appScriptsDir()).filePath(QStringLiteral("template/") + fileName);
    if (!QFileInfo::exists(path)) {
        qWarning() << "Template file not found!!" << path;
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Failed to open template file!!" << path;
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    templateCache.insert(fileName, text);
    return text;
}

bool ScriptManagerContext::openApiReference()
{
    VizaCore* core = target ? target->vizaCore() : nullptr;
    Settings* settings = core ? core->settings() : nullptr;
    const QUrl url(settings ? settings->scriptApiReferenceUrl() : QString());
    if (!url.isValid() || url.isEmpty()) {
        qWarning() << "Failed to open!!";
        return false;
    }
    Oidc::openUrl(url, this, [](bool opened) {
        if (!opened)
            qWarning() << "Failed to open!!";
    });
    return true;
}

} // namespace Vexalo::Orvena::Viza::Qml
