#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Framework {

class ScriptContext;
class ScriptDirInfoList;
class ScriptTemplateList;

// The hub between the application and its script contexts: the contexts in the order they were
// added, the scripting switch as a whole, the reaction to one context being switched on or off,
// and the fan-out of the frame ticks and input events to the active contexts. It owns what
// every script shares: the global object, the script folders and the templates.
class ScriptManager : public QObject
{
    Q_OBJECT
public:
    // `scriptsDir` is the application scripts folder; without a global object one is made.
    ScriptManager(const QString& scriptsDir, QObject* globalObject, QObject* parent = nullptr);
    ~ScriptManager() override;

    // Once, before the first context is added.
    virtual void initialize();
    // Lists the context; it stays off until someone enables it.
    virtual void addContext(ScriptContext* context);
    // Deletes the first context of that path later; no callback is called.
    void removeContext(const QString& path);
    // Drops every context of that path from the list and deletes the file.
    void deleteScript(const QString& path);
    QList<QPointer<ScriptContext>> contexts() const;
    int count() const;
    bool contains(const QString& path) const;

    ScriptDirInfoList* dirInfoList() const;
    ScriptTemplateList* templateList() const;

    // The scripting switch of the whole process.
    void setEnabled(bool value);
    static bool isEnabled();
    // The global object of the manager made last.
    static QObject* globalObject();

    bool isStarted() const;
    // The start callback of every active script; later activations start at once.
    virtual void start();

    // The frame ticks: update of the active application scripts (model scripts get theirs from
    // their model), then paint of every active script.
    void applicationUpdate();
    void paint();

    void keyPressed(const QString& key);
    void keyReleased(const QString& key);
    void mousePressed(float x, float y, Qt::MouseButton button);
    void mouseReleased(float x, float y, Qt::MouseButton button);
    void mouseMoved(float x, float y);
    void mouseWheel(float x, float y);

signals:
    void appended(Vexalo::Orvena::Framework::ScriptContext* scriptContext);
    void removed(const QString& path);
    void enabledChanged(bool value);
    void contextEnabledChanged(const QString& path, bool value);
    void startEventOccurred();
    void applicationUpdateEventOccurred();
    void paintEventOccurred();
    void keyPressEventOccurred(const QString& key);
    void keyReleaseEventOccurred(const QString& key);
    void mousePressEventOccurred(float x, float y, Qt::MouseButton button);
    void mouseReleaseEventOccurred(float x, float y, Qt::MouseButton button);
    void mouseMoveEventOccurred(float x, float y);
    void mouseWheelEventOccurred(float x, float y);

private:
    void onContextSwitched(ScriptContext* context, bool on);
    template <class Call>
    void fanOut(Call call);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework
