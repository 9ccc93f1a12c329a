#pragma once
#include <memory>
#include <optional>

#include <QByteArray>
#include <QJSValue>
#include <QJSValueList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include "framework/scene/SceneObject.h"

class QJSEngine;

namespace Vexalo::Orvena::Framework {

class ImagePainter;
class ScriptModel;

// One script file at run time: its text, the engine that runs it, the globals it sees, whether
// the user switched it on and, for scripts that came with a model from outside, whether the user
// approved running them, and a watch on the file. Nothing runs on the context's own initiative:
// the runtime calls the script's callbacks by name, and a callback the script does not define is
// skipped. No entry into the engine runs past the watchdog's limit, and a context is never
// entered again while one of its own calls is still running (a modal dialog it opened).
class ScriptContext : public QObject
{
    Q_OBJECT
public:
    enum ScriptType {
        ApplicationScript = 0,
        ModelScript = 1,
        DeveloperScript = 2,
    };
    Q_ENUM(ScriptType)

    ~ScriptContext() override;

    int id() const;
    ScriptType type() const;
    static QString typeName(ScriptType type);

    QString name() const;
    void setName(const QString& name);
    QString filePath() const;
    // Also names the context after the file when it has no name yet.
    void setFilePath(const QString& path);
    QByteArray source() const;
    // The text waits for the next evaluation.
    void setSource(const QByteArray& source);
    // Sets the path, reads the whole file as the new source and watches it; evaluates nothing.
    // False when the file cannot be opened (the previous source stays).
    bool load(const QString& path);
    // load(filePath()); false without doing anything when there is no path.
    bool reload();
    // Watches filePath(): a change marks the context changed and, while enabled, switches it off
    // and on again, so the script manager evaluates the new text.
    void watchFile();
    bool isFileChanged() const;
    bool isSourcePending() const;

    // Defines the script's functions anew from the pending source.
    QJSValue evaluate();

    bool isEnabled() const;
    // The script manager reacts to the change; the context itself does not.
    void setEnabled(bool value);
    // Scripts from a model archive, a peer or a download run only once the user approved them.
    bool isApproved() const;
    void setApproved(bool approved);
    // Enabled, approved, and scripting switched on as a whole.
    bool isActive() const;
    // Whether one of this context's own calls is running (and waits in a nested event loop).
    bool isBusy() const;

    // Timers of the script that have yet to fire or that tick: a script that starts them in a
    // chain would otherwise hold the event loop and grow without end.
    static constexpr int maxTimers = 256;
    // One more timer for the script; false at the limit, which the log and the script console
    // are told once per script.
    bool takeTimer(const QString& method);
    void releaseTimer();
    int timerCount() const;

    // Dialogs of the script open at once: a script opening them in a loop would cover the
    // screen with windows. Far above the one or two a script shows at a time.
    static constexpr int maxDialogs = 8;
    // One more open dialog for the script; false at the limit, which the log and the script
    // console are told once until the script's dialogs are all closed again.
    bool takeDialog(const QString& method);
    void releaseDialog();
    int dialogCount() const;

    // Rereads a changed file, evaluates a pending source, then onEnable.
    void activate();
    // onDisable.
    void deactivate();

    QJSEngine* engine() const;
    // The script's drawing surface, made on first use as a child of the context.
    ImagePainter* painter();

    // The general call by name: the arguments lose a leading self when the function declares
    // exactly one parameter fewer, and "update" declared without parameters gets none.
    QJSValue call(const QString& name, const QVariantList& args);
    bool hasFunction(const QString& name);
    // name=null in the engine.
    void clearFunction(const QString& name);
    // Clears the painter and the callbacks a new version of the file must define anew.
    void clearFunctions();
    // Calls a function value the script handed over (a timer's or a dialog's callback), as one
    // entry of this context's engine with the arguments as given; undefined for what is not
    // callable. `nested`: called back by a dialog one of the context's own calls waits in, so it
    // may run while that call does. An interruption by the watchdog is reported here, like a
    // callback's error.
    QJSValue callFunction(const QJSValue& function, const QJSValueList& args, bool nested, bool* interrupted = nullptr);

    virtual QUrl icon() const;
    virtual QJSValue onEnable();
    virtual QJSValue start();
    virtual QJSValue update();
    virtual QJSValue paint();
    virtual QJSValue onKeyDown(const QString& key);
    virtual QJSValue onKeyUp(const QString& key);
    virtual QJSValue onMouseDown(float x, float y, int button);
    virtual QJSValue onMouseUp(float x, float y, int button);
    virtual QJSValue onMouseMove(float x, float y);
    virtual QJSValue onWheel(float x, float y);
    virtual QJSValue onDisable();
    virtual QJSValue onModelAdd(ScriptModel* model);
    virtual std::optional<SceneId> modelId() const;
    // The script gets self and the text; the model is not passed on.
    virtual QJSValue userEvent(ScriptModel* model, const QString& text);

    // "%1 : %2 [%3:%4] \n stack: %5" of an error value (spaces of the file name as "%20"); empty
    // for anything else.
    static QString errorString(const QJSValue& value);
    // "%1 : %2" with the error's name and message; empty for anything else.
    static QString shortErrorString(const QJSValue& value);
    // errorString of a value of this script's, read as an entry of its engine: the error's
    // fields may be getters the script wrote, which must not run unwatched.
    QString errorText(const QJSValue& value);

    // The context that entered its engine last; not reset afterwards, null once it is gone.
    static ScriptContext* current();
    // The callback that call() is running, empty at all other times.
    static QString currentFunctionName();

signals:
    void evaluated();
    void errorOccurred(const QJSValue& result);
    void scriptFileChanged();
    void enabledChanged(bool value);
    void approvedChanged(bool approved);

protected:
    ScriptContext(ScriptType type, QJSEngine* engine, QObject* parent);

    // Refreshes the globals before every call.
    virtual void updateGlobals() = 0;
    // The object the callbacks receive first.
    void setSelf(QObject* self);
    QJSValue selfValue() const;
    // A wrapper of the object in this context's engine that the engine never takes over.
    QJSValue wrap(QObject* object) const;
    void setGlobal(const QString& name, const QJSValue& value);
    // Calls by name with the arguments already made; reports a failure with that text as the
    // callbacks do, and clears the function afterwards when asked to.
    QJSValue callback(const QString& name, const QJSValueList& args, const char* failure, bool clearOnError = false,
                      bool plainFailure = false, const QJSValueList* withoutSelf = nullptr);

    bool event(QEvent* event) override;

private:
    void onFileChanged(const QString& path);
    void onDirectoryChanged(const QString& path);
    // `withoutSelf`, when given, is `args` without its first value, made once for a callback
    // of every frame.
    QJSValue callValues(const QString& name, const QJSValueList& args, const QJSValueList* withoutSelf = nullptr);

    friend class ScriptEntry;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A script of the application's scripts folder. It sees, as scene and model, the scene and model
// that are current at each call, and the same JavaScript object for the same scene or model.
class ApplicationScriptContext : public ScriptContext
{
    Q_OBJECT
public:
    ApplicationScriptContext(QJSEngine* engine, QObject* parent);
    ~ApplicationScriptContext() override;

protected:
    void updateGlobals() override;

private:
    QMap<SceneId, QJSValue> sceneWrappers;
    QMap<SceneId, QJSValue> modelWrappers;
};

// A script of a model: it sees its own model as model and that model's scene as scene, for its
// whole life.
class ModelScriptContext : public ScriptContext
{
    Q_OBJECT
public:
    // A model wrapper without a parent becomes the context's.
    ModelScriptContext(ScriptModel* model, QJSEngine* engine, QObject* parent);
    ~ModelScriptContext() override;

    ScriptModel* scriptModel() const;

    QUrl icon() const override;
    // The model's id; none once its model is gone.
    std::optional<SceneId> modelId() const override;
    virtual QJSValue onDestroy();
    // The model's frame call: self and the model's live parameter values. Nothing once the model
    // is gone.
    QJSValue updateModel();

protected:
    void updateGlobals() override;

private:
    QPointer<ScriptModel> model;
    QJSValue sceneValue;
    QJSValue modelValue;
    // The frame call's arguments, made again only when the live values object changes.
    QPointer<QObject> valuesObject;
    QJSValueList selfAndValues;
    QJSValueList valuesOnly;
};

} // namespace Vexalo::Orvena::Framework
