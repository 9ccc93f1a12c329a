#include "script/ScriptTemplateList.h"

#include <QDir>
#include <QFileInfo>

namespace Vexalo::Orvena::Framework {

ScriptTemplateList::ScriptTemplateList(QObject* parent)
    : QObject(parent)
{
}

ScriptTemplateList::~ScriptTemplateList() = default;

void ScriptTemplateList::load(const QString& scriptsFolder)
{
    QDir dir(QDir(scriptsFolder).filePath(QStringLiteral("template")));
    if (!dir.exists())
        return;
    list.clear();
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.js")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files)
        list.append({file.completeBaseName(), file.absoluteFilePath()});
    emit loaded();
}

QList<ScriptTemplateList::Entry> ScriptTemplateList::entries() const
{
    return list;
}

} // namespace Vexalo::Orvena::Framework
