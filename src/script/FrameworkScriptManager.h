#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Framework {

class ScriptContext;
class ScriptDirInfoList;

// The script runtime's dispatcher: the process-wide scripting switch and the per-frame hooks
// that reach every enabled script.
class ScriptManager : public QObject
{
    Q_OBJECT
public:
    explicit ScriptManager(QObject* parent = nullptr);
    ~ScriptManager() override;

    static void setEnabled(bool on);
    static bool isEnabled();

    bool isStarted() const;
    void start();

    // Frame begin: the update hook of every enabled application script, then
    // applicationUpdateEventOccurred(). Nothing while scripting is off.
    void dispatchApplicationUpdate();
    // Frame end: the paint hook of every enabled script, then paintEventOccurred().
    void dispatchPaint();

    // Every registered context, application and model scripts alike, in registration order.
    QList<QPointer<ScriptContext>> contexts() const;
    // Whether any registered context has exactly that file path.
    bool hasContext(const QString& filePath) const;
    // Unregisters the context with that path and deletes it later.
    void removeContext(const QString& filePath);
    ScriptDirInfoList* scriptDirInfoList() const { return dirInfoList; }

protected:
    void registerContext(ScriptContext* context);

signals:
    void applicationUpdateEventOccurred();
    void paintEventOccurred();
    void startEventOccurred();

private:
    bool started = false;
    QList<QPointer<ScriptContext>> contextList;
    ScriptDirInfoList* dirInfoList = nullptr;
};

} // namespace Vexalo::Orvena::Framework
