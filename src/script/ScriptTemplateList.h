#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Framework {

// The file names of the user's script templates (the "*.js" files of the "template" folder in
// the application scripts folder), offered when a new script is made.
class ScriptTemplateList : public QObject
{
public:
    explicit ScriptTemplateList(QObject* parent = nullptr);
    ~ScriptTemplateList() override;

    // Appends the names in the order the file system lists them; nothing when the folder is
    // missing. Names already held stay.
    void load(const QString& scriptsDir);
    QStringList fileNames() const;
    int count() const;

private:
    QStringList names;
};

} // namespace Vexalo::Orvena::Framework
