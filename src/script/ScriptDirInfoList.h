#pragma once
#include <QList>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

class Model;

// The folders the script screen lists scripts from: the application's and one per loaded model.
class ScriptDirInfoList : public QObject
{
    Q_OBJECT
public:
    enum Type
    {
        Application = 0,
        Model = 1,
    };
    struct Entry
    {
        Type type = Application;
        QString dir;
        QString iconPath;
        QString name;
        quint64 modelId = 0;
    };

    explicit ScriptDirInfoList(QObject* parent = nullptr);
    ~ScriptDirInfoList() override;

    // The model's "scripts" folder; false when the model has an entry already or no home folder.
    bool addModel(const Framework::Model* model);
    // Removes the first entry of that model id.
    void removeModel(quint64 modelId);
    QList<Entry> entries() const { return m_entries; }

signals:
    void appended();
    void removed();

private:
    QList<Entry> m_entries;
};

} // namespace Vexalo::Orvena::Framework
