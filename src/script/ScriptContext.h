#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "script/ScriptModel.h"

class QFileSystemWatcher;

namespace Vexalo::Orvena::Framework {

// One script file and its state: name, path, source text, whether the user enabled it and, for
// scripts that came with a model from outside, whether the user approved running them. The
// engine that runs the source is the runtime's; a context never runs anything unless it is
// active.
class ScriptContext : public QObject
{
    Q_OBJECT
public:
    enum Kind
    {
        Application = 0,
        ModelScript = 1,
    };

    explicit ScriptContext(Kind kind, QObject* parent = nullptr);
    ~ScriptContext() override;

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString filePath() const { return m_filePath; }
    // Also names the context after the file when it has no name yet.
    void setFilePath(const QString& path);
    QByteArray source() const { return m_source; }
    void setSource(const QByteArray& source);
    // Sets the path, reads the whole file as the source and watches it; false when the file
    // cannot be opened (the path is kept).
    bool load(const QString& path);
    // Watches the file: a change marks the context changed and, while enabled, switches it off
    // and on again.
    void watchFile();
    bool isChanged() const { return m_changed; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Scripts from a model archive, a peer or a download run only once the user approved them.
    bool isApproved() const { return m_approved; }
    void setApproved(bool approved);
    // Enabled, approved, and scripting switched on as a whole.
    bool isActive() const;

    // Whether the script defines a function of that name; the runtime answers, so false here.
    virtual bool hasFunction(const QString& name) const;
    // The per-frame model call; nothing without a runtime.
    virtual void callUpdate(const QVariant& model, QObject* parameterValues);
    virtual void callUserEvent(const QString& text);
    // The script's start and onModelAdd callbacks; nothing without a runtime.
    virtual void start();
    virtual void callOnModelAdd(QObject* scriptModel);

signals:
    void enabledChanged(bool enabled);
    void approvedChanged(bool approved);
    void scriptFileChanged();
    void errorOccurred(const QString& message);

private:
    void onFileChanged(const QString& path);

    Kind m_kind;
    QString m_name;
    QString m_filePath;
    QByteArray m_source;
    bool m_enabled = false;
    bool m_approved = true;
    bool m_changed = false;
    QPointer<QFileSystemWatcher> m_watcher;
};

// A script of the application's scripts folder; it sees the core.
class ApplicationScriptContext : public ScriptContext
{
    Q_OBJECT
public:
    ApplicationScriptContext(QObject* parent, QObject* core);
    ~ApplicationScriptContext() override;

    QObject* core() const { return m_core; }

private:
    QPointer<QObject> m_core;
};

// A script of a model: its globals include the model's script object.
class ModelScriptContext : public ScriptContext
{
    Q_OBJECT
public:
    // `sharedEngine` may be null: the context then gets an engine of its own.
    ModelScriptContext(ScriptModel* model, QObject* sharedEngine, QObject* parent = nullptr);
    ~ModelScriptContext() override;

    ScriptModel* scriptModel() const { return m_model; }
    // The script's onDestroy callback, when its model leaves the scene; nothing without a
    // runtime. A script error is reported (errorOccurred), never raised.
    virtual void callOnDestroy();

private:
    QPointer<ScriptModel> m_model;
};

} // namespace Vexalo::Orvena::Framework
