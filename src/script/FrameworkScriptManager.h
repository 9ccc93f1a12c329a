#pragma once
#include <QObject>

namespace Vexalo::Orvena::Framework {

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

signals:
    void applicationUpdateEventOccurred();
    void paintEventOccurred();
    void startEventOccurred();

private:
    bool started = false;
};

} // namespace Vexalo::Orvena::Framework
