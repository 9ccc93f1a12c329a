#include "script/ScriptContext.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>

#include "script/FrameworkScriptManager.h"
#include "script/ScriptModel.h"

namespace Vexalo::Orvena::Framework {

ScriptContext::ScriptContext(Kind kind, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
{
}

ScriptContext::~ScriptContext() = default;

void ScriptContext::setName(const QString& name)
{
    m_name = name;
}

void ScriptContext::setFilePath(const QString& path)
{
    m_filePath = path;
    if (m_name.isEmpty())
        m_name = QFileInfo(path).fileName();
}

void ScriptContext::setSource(const QByteArray& source)
{
    m_source = source;
}

bool ScriptContext::load(const QString& path)
{
    setFilePath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_source = file.readAll();
    watchFile();
    return true;
}

void ScriptContext::watchFile()
{
    if (m_filePath.isEmpty())
        return;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ScriptContext::onFileChanged);
    }
    if (!m_watcher->files().contains(m_filePath))
        m_watcher->addPath(m_filePath);
}

void ScriptContext::onFileChanged(const QString& path)
{
    qDebug() << "script file changed" << path;
    if (!QFileInfo::exists(path))
        return;
    m_changed = true;
    // Some editors replace the file, which drops it from the watch list.
    if (m_watcher && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    emit scriptFileChanged();
    if (m_enabled) {
        setEnabled(false);
        setEnabled(true);
    }
}

void ScriptContext::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
}

void ScriptContext::setApproved(bool approved)
{
    if (m_approved == approved)
        return;
    m_approved = approved;
    emit approvedChanged(approved);
}

bool ScriptContext::isActive() const
{
    return m_enabled && m_approved && ScriptManager::isEnabled();
}

bool ScriptContext::hasFunction(const QString&) const
{
    return false;
}

void ScriptContext::callUpdate(const QVariant&, QObject*) {}

void ScriptContext::callUserEvent(const QString&) {}

void ScriptContext::start() {}

void ScriptContext::callOnModelAdd(QObject*) {}

ApplicationScriptContext::ApplicationScriptContext(QObject* parent, QObject* core)
    : ScriptContext(Application, parent)
    , m_core(core)
{
}

ApplicationScriptContext::~ApplicationScriptContext() = default;

ModelScriptContext::ModelScriptContext(ScriptModel* model, QObject*, QObject* parent)
    : ScriptContext(ModelScript, parent)
    , m_model(model)
{
}

ModelScriptContext::~ModelScriptContext() = default;

void ModelScriptContext::callOnDestroy() {}

} // namespace Vexalo::Orvena::Framework
