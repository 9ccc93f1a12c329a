#include "script/ScriptTemplateList.h"

#include <QDir>

namespace Vexalo::Orvena::Framework {

ScriptTemplateList::ScriptTemplateList(QObject* parent)
    : QObject(parent)
{
}

ScriptTemplateList::~ScriptTemplateList() = default;

void ScriptTemplateList::load(const QString& scriptsDir)
{
    const QDir dir(QDir(scriptsDir).filePath(QStringLiteral("template")));
    if (!dir.exists())
        return;
    names.append(dir.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Unsorted));
}

QStringList ScriptTemplateList::fileNames() const
{
    return names;
}

int ScriptTemplateList::count() const
{
    return int(names.size());
}

} // namespace Vexalo::Orvena::Framework
