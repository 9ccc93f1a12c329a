#include "script/ScriptDirInfoList.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

ScriptDirInfoList::ScriptDirInfoList(QObject* parent)
    : QObject(parent)
{
}

ScriptDirInfoList::~ScriptDirInfoList() = default;

bool ScriptDirInfoList::addModel(const Framework::Model* model)
{
    if (!model)
        return false;
    for (const Entry& e : std::as_const(m_entries)) {
        if (e.type == Model && e.modelId == model->id())
            return false;
    }
    const QString home = model->homeDir();
    if (home.isEmpty()) {
        qWarning() << "home dir is empty!(Script Dir Info List)";
        return false;
    }
    Entry entry;
    entry.type = Model;
    entry.dir = QDir::cleanPath(home + QStringLiteral("/scripts"));
    const QUrl icon = model->iconUrl();
    if (icon.isLocalFile())
        entry.iconPath = icon.toLocalFile();
    entry.name = model->displayName();
    if (entry.name.isEmpty())
        entry.name = QFileInfo(model->modelJsonPath()).fileName();
    entry.modelId = model->id();
    m_entries.append(entry);
    emit appended();
    return true;
}

void ScriptDirInfoList::removeModel(quint64 modelId)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].type == Model && m_entries[i].modelId == modelId) {
            m_entries.removeAt(i);
            emit removed();
            return;
        }
    }
}

} // namespace Vexalo::Orvena::Framework
