#pragma once
#include <QList>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

// The script templates the user can start a new script from: the "*.js" files of the
// "template" folder inside the scripts folder.
class ScriptTemplateList : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QString name;
        QString path;
    };

    explicit ScriptTemplateList(QObject* parent = nullptr);
    ~ScriptTemplateList() override;

    // Replaces the list; nothing when the template folder does not exist.
    void load(const QString& scriptsFolder);
    QList<Entry> entries() const;

signals:
    void loaded();

private:
    QList<Entry> list;
};

} // namespace Vexalo::Orvena::Framework
