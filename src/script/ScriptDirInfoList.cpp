#include "script/ScriptDirInfoList.h"

#include <QDir>
#include <QLoggingCategory>
#include <QUrl>

#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

ScriptDirInfoList::ScriptDirInfoList(const QString& scriptsDir, QObject* parent)
    : QObject(parent)
{
    ScriptDirInfo application;
    application.dir = scriptsDir;
    application.icon = QStringLiteral(":/qml/images/icon_128x128.png");
    application.name = QStringLiteral("Application");
    application.type = ScriptContext::ApplicationScript;
    list.append(application);
}

ScriptDirInfoList::~ScriptDirInfoList() = default;

bool ScriptDirInfoList::addModel(const Model* model, const QString& scriptsHome)
{
    if (!model)
        return false;
    const SceneId id = model->id();
    for (const ScriptDirInfo& entry : std::as_const(list)) {
        if (entry.type == ScriptContext::ModelScript && entry.modelId == id)
            return false;
    }
    const QString home = scriptsHome.isEmpty() ? model->homeDir() : scriptsHome;
    if (home.isEmpty()) {
        qWarning() << "home dir is empty!(Script Dir Info List)";
        return false;
    }
    ScriptDirInfo entry;
    entry.dir = QDir(home).filePath(QStringLiteral("scripts"));
    entry.name = model->displayName();
    if (entry.name.isEmpty())
        entry.name = model->name();
    entry.type = ScriptContext::ModelScript;
    entry.modelId = id;
    const QUrl icon = model->iconUrl();
    if (icon.isLocalFile())
        entry.icon = icon.toLocalFile();
    list.append(entry);
    emit appended();
    return true;
}

bool ScriptDirInfoList::removeModel(SceneId modelId)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].modelId == modelId) {
            list.removeAt(i);
            emit removed();
            return true;
        }
    }
    return false;
}

QList<ScriptDirInfo> ScriptDirInfoList::entries() const
{
    return list;
}

int ScriptDirInfoList::count() const
{
    return int(list.size());
}

} // namespace Vexalo::Orvena::Framework
