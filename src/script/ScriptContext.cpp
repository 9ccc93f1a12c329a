#include "script/ScriptContext.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QMetaEnum>

#include "framework/model/Model.h"
#include "script/FrameworkScriptManager.h"
#include "script/ImagePainter.h"
#include "script/ScriptDelegateInterface.h"
#include "script/ScriptEntryMark.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptModel.h"
#include "script/ScriptScene.h"
#include "script/ScriptTypes.h"
#include "script/ScriptWatchdog.h"

namespace Vexalo::Orvena::Framework {

namespace {

// Process-wide values of the runtime; scripts run on the GUI thread only.
int nextContextId = 0;
QPointer<ScriptContext> currentContext;
QString runningCallback;

// The callbacks a new version of a file must define anew; onWheel, onModelAdd and userEvent
// stay as they were.
const char* const clearedCallbacks[] = {"onEnable",  "start",     "update",      "paint",
                                        "onDisable", "onDestroy", "onMouseDown", "onMouseMove",
                                        "onMouseUp", "onKeyDown", "onKeyUp"};

// Per callback name: a function compiled once that reads the name from the global object at
// that moment, which is what "typeof name=='function'" finds (a top-level let or const of one
// evaluation is not seen by another), and the declared parameter count of the function it
// answered last. Reading the name from here would make a new engine string at every call.
struct Lookup
{
    QString name;
    QJSValue resolver;
    QJSValue function;
    int length = 0;
};

// A plain identifier of letters, digits, "_" and "$": what can name a callback.
bool isCallbackName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('$');
    });
}

QJSValue resolve(QJSEngine* engine, const QJSValue& global, Lookup& lookup)
{
    if (lookup.resolver.isUndefined()) {
        // The runtime's callbacks have plain names; anything else finds nothing.
        if (!isCallbackName(lookup.name))
            return {};
        lookup.resolver =
            engine->evaluate(QStringLiteral("(function (G) { return function () { return G.%1 } })").arg(lookup.name))
                .call({global});
    }
    return lookup.resolver.call();
}

QJSValue interruptedError(QJSEngine* engine, const QJSValue& result)
{
    QJSValue error = result.isError() ? result : engine->newErrorObject(QJSValue::GenericError);
    error.setProperty(QStringLiteral("message"), QStringLiteral("Script interrupted"));
    return error;
}

// A limit of the script, told in the log and in the script console.
void tellLimit(const QString& text, const QString& filePath)
{
    qWarning().noquote() << text << filePath;
    ScriptLogPool::LogItem line;
    line.type = QtWarningMsg;
    line.message = text;
    line.fileName = filePath;
    ScriptLogPool::instance()->append(line);
}

} // namespace

struct ScriptContext::Impl
{
    int id = 0;
    ScriptType type = ApplicationScript;
    QString filePath;
    QByteArray source;
    QString name;
    bool enabled = false;
    bool approved = true;
    bool fileChanged = false;
    bool sourcePending = false;
    QJSValue self;
    QPointer<QJSEngine> engine;
    QPointer<ImagePainter> painter;
    QPointer<QFileSystemWatcher> watcher;
    QJSValue global;

    // The argument lists of the frame callbacks, made once: building a list copies each value
    // into the engine's store.
    QJSValueList selfOnly;
    QJSValueList selfAndPainter;
    QJSValueList painterOnly;
    const QJSValueList none;

    // Few names, each asked for from one place of the code: its text is found by identity first.
    std::vector<Lookup> lookups;
    Lookup& lookup(const QString& name)
    {
        for (Lookup& known : lookups) {
            if (known.name.constData() == name.constData())
                return known;
        }
        for (Lookup& known : lookups) {
            if (known.name == name)
                return known;
        }
        return lookups.emplace_back(Lookup{name, {}, {}, 0});
    }

    // The path as the entry mark writes it, made when the path is set.
    QByteArray markedPath;
    // Timers of the script that have yet to fire or that tick, and whether the script was told
    // that it holds as many as it may.
    int timers = 0;
    bool timerLimitTold = false;
    int dialogs = 0;
    bool dialogLimitTold = false;

    // Calls of this context's own that are running (waiting in a nested event loop).
    int busy = 0;
    bool deleteAfterCalls = false;
    bool reloadAfterCalls = false;
};

// One entry into a context's engine: it names the context as current, keeps the context from
// being entered again meanwhile and arms the watchdog. An entry made while another context's
// runs (a script's call reached another script) gives "current" back to the outer one when it
// ends; the outermost leaves it as it is.
class ScriptEntry
{
public:
    ScriptEntry(ScriptContext* context, std::chrono::milliseconds limit)
        : context(context),
          outer(depth++ > 0 ? currentContext.data() : nullptr),
          mark(context->d->markedPath),
          watch(context->d->engine, limit, context->d->filePath)
    {
        if (currentContext.data() != context)
            currentContext = context;
        ++context->d->busy;
    }

    ~ScriptEntry()
    {
        --depth;
        if (outer && currentContext.data() != outer)
            currentContext = outer.data();
        ScriptContext::Impl& d = *context->d;
        if (--d.busy > 0)
            return;
        // What had to wait for the calls to end happens once the caller is back in its loop.
        if (d.deleteAfterCalls) {
            d.deleteAfterCalls = false;
            context->deleteLater();
        } else if (d.reloadAfterCalls) {
            d.reloadAfterCalls = false;
            QMetaObject::invokeMethod(
                context,
                [c = context] {
                    if (c->isEnabled()) {
                        c->setEnabled(false);
                        c->setEnabled(true);
                    }
                },
                Qt::QueuedConnection);
        }
    }

    // The result of the entry; an entry the watchdog cut short ends as an error, whatever the
    // script made of the interruption.
    QJSValue finish(const QJSValue& result)
    {
        if (!watch.finish())
            return result;
        wasInterrupted = true;
        QJSEngine* engine = context->d->engine;
        // What an entry cut off for its size made and no longer holds goes at once.
        if (watch.overMemory() && engine)
            engine->collectGarbage();
        return interruptedError(engine, result);
    }

    bool interrupted() const { return wasInterrupted; }

private:
    static inline int depth = 0;
    ScriptContext* context;
    QPointer<ScriptContext> outer;
    // Marked before the watchdog is armed, so an entry it ends is always named.
    ScriptEntryMark::Scope mark;
    ScriptWatchdog::Entry watch;
    bool wasInterrupted = false;
};

ScriptContext::ScriptContext(ScriptType type, QJSEngine* engine, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    registerScriptTypes();
    d->id = nextContextId++;
    d->type = type;
    setObjectName(QStringLiteral("%1 %2").arg(typeName(type)).arg(d->id));
    if (engine) {
        d->engine = engine;
    } else {
        d->engine = new QJSEngine(this);
        d->engine->installExtensions(QJSEngine::ConsoleExtension);
    }
    d->global = d->engine->globalObject();

    if (QObject* global = ScriptManager::globalObject()) {
        const QJSValue value = wrap(global);
        setGlobal(QStringLiteral("Viza"), value);
        setGlobal(QStringLiteral("viza"), value);
    } else {
        qWarning() << "GlobalObject is not ready!!";
    }

    // Whoever reports an error of this context, the script window's log shows one line of it.
    connect(this, &ScriptContext::errorOccurred, this, [this](const QJSValue& result) {
        ScriptLogPool::LogItem item;
        item.type = QtCriticalMsg;
        {
            // The error's fields may be getters of the script's.
            ScriptEntry entry(this, ScriptWatchdog::limits().call);
            item.message = shortErrorString(result);
            item.fileName = result.property(QStringLiteral("fileName")).toString();
            item.lineNumber = result.property(QStringLiteral("lineNumber")).toInt();
            entry.finish(QJSValue());
        }
        item.consoleLog = false;
        ScriptLogPool::instance()->append(item);
    });
}

ScriptContext::~ScriptContext() = default;

int ScriptContext::id() const
{
    return d->id;
}

ScriptContext::ScriptType ScriptContext::type() const
{
    return d->type;
}

QString ScriptContext::typeName(ScriptType type)
{
    return QString::fromLatin1(QMetaEnum::fromType<ScriptType>().valueToKey(type));
}

QString ScriptContext::name() const
{
    return d->name;
}

void ScriptContext::setName(const QString& name)
{
    d->name = name;
}

QString ScriptContext::filePath() const
{
    return d->filePath;
}

void ScriptContext::setFilePath(const QString& path)
{
    d->filePath = path;
    d->markedPath = path.toUtf8();
    if (d->name.isEmpty())
        d->name = QFileInfo(path).fileName();
}

QByteArray ScriptContext::source() const
{
    return d->source;
}

void ScriptContext::setSource(const QByteArray& source)
{
    d->source = source;
    d->sourcePending = true;
}

bool ScriptContext::load(const QString& path)
{
    setFilePath(path);
    d->fileChanged = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    setSource(file.readAll());
    if (!d->watcher)
        watchFile();
    return true;
}

bool ScriptContext::reload()
{
    if (d->filePath.isEmpty())
        return false;
    return load(d->filePath);
}

void ScriptContext::watchFile()
{
    if (d->watcher || d->filePath.isEmpty())
        return;
    d->watcher = new QFileSystemWatcher(this);
    connect(d->watcher, &QFileSystemWatcher::fileChanged, this, &ScriptContext::onFileChanged);
    connect(d->watcher, &QFileSystemWatcher::directoryChanged, this, &ScriptContext::onDirectoryChanged);
    // A script read from an archive has no file of its own to watch.
    if (QFileInfo::exists(d->filePath))
        d->watcher->addPath(d->filePath);
}

void ScriptContext::onFileChanged(const QString& path)
{
    qDebug() << "script file changed" << path;
    QFileSystemWatcher* watcher = d->watcher;
    if (!QFileInfo::exists(path)) {
        // An editor that saves by deleting and writing anew brings the file back: the folder
        // tells when.
        const QString folder = QFileInfo(path).absolutePath();
        if (watcher && QFileInfo::exists(folder) && !watcher->directories().contains(folder))
            watcher->addPath(folder);
        return;
    }
    // An editor that saves by renaming a new file over the old one takes the watched file away.
    if (watcher && !watcher->files().contains(path))
        watcher->addPath(path);
    d->fileChanged = true;
    emit scriptFileChanged();
    if (d->busy > 0) {
        d->reloadAfterCalls = true;
        return;
    }
    if (d->enabled) {
        setEnabled(false);
        setEnabled(true);
    }
}

void ScriptContext::onDirectoryChanged(const QString&)
{
    QFileSystemWatcher* watcher = d->watcher;
    if (!watcher || watcher->files().contains(d->filePath) || !QFileInfo::exists(d->filePath))
        return;
    onFileChanged(d->filePath);
}

bool ScriptContext::isFileChanged() const
{
    return d->fileChanged;
}

bool ScriptContext::isSourcePending() const
{
    return d->sourcePending;
}

QJSValue ScriptContext::evaluate()
{
    QJSEngine* engine = d->engine;
    if (!engine || d->busy > 0)
        return {};
    d->fileChanged = false;
    d->sourcePending = false;
    clearFunctions();
    if (d->source.isEmpty())
        return {};
    QJSValue result;
    {
        ScriptEntry entry(this, ScriptWatchdog::limits().evaluation);
        result = entry.finish(engine->evaluate(QString::fromUtf8(d->source), d->filePath, 1));
    }
    if (result.isError()) {
        qWarning().noquote().nospace() << "Error!! " << int(result.errorType()) << ' ' << errorText(result);
        emit errorOccurred(result);
    } else {
        d->source.clear();
        emit evaluated();
    }
    return result;
}

bool ScriptContext::isEnabled() const
{
    return d->enabled;
}

void ScriptContext::setEnabled(bool value)
{
    if (d->enabled == value)
        return;
    d->enabled = value;
    emit enabledChanged(value);
}

bool ScriptContext::isApproved() const
{
    return d->approved;
}

void ScriptContext::setApproved(bool approved)
{
    if (d->approved == approved)
        return;
    d->approved = approved;
    emit approvedChanged(approved);
}

bool ScriptContext::isActive() const
{
    return d->enabled && d->approved && ScriptManager::isEnabled();
}

bool ScriptContext::isBusy() const
{
    return d->busy > 0;
}

bool ScriptContext::takeTimer(const QString& method)
{
    if (d->timers < maxTimers) {
        ++d->timers;
        return true;
    }
    if (!d->timerLimitTold) {
        d->timerLimitTold = true;
        tellLimit(QStringLiteral("[%1] %2 already has %3 timers waiting; no more are started")
                      .arg(method, objectName())
                      .arg(maxTimers),
                  d->filePath);
    }
    return false;
}

void ScriptContext::releaseTimer()
{
    if (d->timers > 0)
        --d->timers;
}

int ScriptContext::timerCount() const
{
    return d->timers;
}

bool ScriptContext::takeDialog(const QString& method)
{
    if (d->dialogs < maxDialogs) {
        ++d->dialogs;
        return true;
    }
    if (!d->dialogLimitTold) {
        d->dialogLimitTold = true;
        tellLimit(QStringLiteral("[%1] %2 already has %3 dialogs open; no more are opened")
                      .arg(method, objectName())
                      .arg(maxDialogs),
                  d->filePath);
    }
    return false;
}

void ScriptContext::releaseDialog()
{
    if (d->dialogs > 0)
        --d->dialogs;
    if (d->dialogs == 0)
        d->dialogLimitTold = false;
}

int ScriptContext::dialogCount() const
{
    return d->dialogs;
}

void ScriptContext::activate()
{
    if (d->fileChanged && !reload())
        qWarning() << "Failed to reload script!!";
    if (d->sourcePending)
        evaluate();
    onEnable();
}

void ScriptContext::deactivate()
{
    onDisable();
}

QJSEngine* ScriptContext::engine() const
{
    return d->engine;
}

ImagePainter* ScriptContext::painter()
{
    if (!d->painter) {
        d->painter = new ImagePainter(this);
        const QJSValue value = wrap(d->painter);
        d->selfAndPainter = {d->self, value};
        d->painterOnly = {value};
    }
    return d->painter;
}

QJSValue ScriptContext::call(const QString& name, const QVariantList& args)
{
    QJSEngine* engine = d->engine;
    if (!engine)
        return {};
    QJSValueList values;
    values.reserve(args.size());
    for (const QVariant& arg : args) {
        QObject* object =
            arg.metaType().flags().testFlag(QMetaType::PointerToQObject) ? arg.value<QObject*>() : nullptr;
        values.append(object ? wrap(object) : engine->toScriptValue(arg));
    }
    return callValues(name, values);
}

QJSValue ScriptContext::callValues(const QString& name, const QJSValueList& args, const QJSValueList* withoutSelf)
{
    if (!d->engine || d->busy > 0)
        return {};
    ScriptEntry entry(this, ScriptWatchdog::limits().call);
    Lookup& lookup = d->lookup(name);
    const QJSValue function = resolve(d->engine, d->global, lookup);
    if (!function.isCallable())
        return entry.finish(QJSValue());
    if (!lookup.function.strictlyEquals(function)) {
        lookup.function = function;
        lookup.length = function.property(QStringLiteral("length")).toInt();
    }
    const int length = lookup.length;
    // A script may declare a callback with or without the leading self.
    const QJSValueList* used = &args;
    QJSValueList trimmed;
    if (length == args.size() - 1) {
        if (!withoutSelf) {
            trimmed = args.mid(1);
            withoutSelf = &trimmed;
        }
        used = withoutSelf;
    }
    if (length == 0 && !used->isEmpty() && name == QLatin1String("update"))
        used = &d->none;
    updateGlobals();
    // A call made from inside another names its own callback while it runs, then the outer one's.
    const QString outerCallback = std::exchange(runningCallback, name);
    const QJSValue result = function.callWithInstance(d->global, *used);
    runningCallback = outerCallback;
    return entry.finish(result);
}

QJSValue ScriptContext::callFunction(const QJSValue& function, const QJSValueList& args, bool nested, bool* interrupted)
{
    if (interrupted)
        *interrupted = false;
    if (!d->engine || !function.isCallable() || (d->busy > 0 && !nested))
        return {};
    QJSValue result;
    bool cutOff = false;
    {
        ScriptEntry entry(this, ScriptWatchdog::limits().call);
        // No callback of the runtime's is running in one handed over.
        const QString outerCallback = std::exchange(runningCallback, QString());
        result = entry.finish(function.call(args));
        runningCallback = outerCallback;
        cutOff = entry.interrupted();
    }
    if (cutOff) {
        qWarning().noquote().nospace() << "Failed to call script! callback " << objectName() << ' '
                                       << int(result.errorType());
        emit errorOccurred(result);
    }
    if (interrupted)
        *interrupted = cutOff;
    return result;
}

bool ScriptContext::hasFunction(const QString& name)
{
    if (!d->engine || d->busy > 0)
        return false;
    ScriptEntry entry(this, ScriptWatchdog::limits().call);
    const bool callable = resolve(d->engine, d->global, d->lookup(name)).isCallable();
    return !entry.finish(QJSValue()).isError() && callable;
}

void ScriptContext::clearFunction(const QString& name)
{
    QJSEngine* engine = d->engine;
    if (!engine || d->busy > 0)
        return;
    ScriptEntry entry(this, ScriptWatchdog::limits().call);
    entry.finish(engine->evaluate(name + QStringLiteral("=null"), QString(), 1));
}

void ScriptContext::clearFunctions()
{
    painter()->clear();
    for (const char* name : clearedCallbacks)
        clearFunction(QString::fromLatin1(name));
}

QUrl ScriptContext::icon() const
{
    return {};
}

QJSValue ScriptContext::onEnable()
{
    return callback(QStringLiteral("onEnable"), {d->self}, "Failed to call script! onEnable() ");
}

QJSValue ScriptContext::start()
{
    return callback(QStringLiteral("start"), {d->self}, "Failed to call script! start() ");
}

QJSValue ScriptContext::update()
{
    return callback(QStringLiteral("update"), d->selfOnly, "Failed to call script! update() ", true, false, &d->none);
}

QJSValue ScriptContext::paint()
{
    painter();
    return callback(QStringLiteral("paint"), d->selfAndPainter, "Failed to call script! paint() ", true, false,
                    &d->painterOnly);
}

QJSValue ScriptContext::onKeyDown(const QString& key)
{
    return callback(QStringLiteral("onKeyDown"), {d->self, QJSValue(key)}, "Failed to call script! onKeyDown() ");
}

QJSValue ScriptContext::onKeyUp(const QString& key)
{
    return callback(QStringLiteral("onKeyUp"), {d->self, QJSValue(key)}, "Failed to call script! onKeyUp() ");
}

QJSValue ScriptContext::onMouseDown(float x, float y, int button)
{
    return callback(QStringLiteral("onMouseDown"), {d->self, QJSValue(x), QJSValue(y), QJSValue(button)},
                    "Failed to call script! onMouseDown() ");
}

QJSValue ScriptContext::onMouseUp(float x, float y, int button)
{
    return callback(QStringLiteral("onMouseUp"), {d->self, QJSValue(x), QJSValue(y), QJSValue(button)},
                    "Failed to call script! onMouseUp() ");
}

QJSValue ScriptContext::onMouseMove(float x, float y)
{
    return callback(QStringLiteral("onMouseMove"), {d->self, QJSValue(x), QJSValue(y)},
                    "Failed to call script! mouseMove() ");
}

QJSValue ScriptContext::onWheel(float x, float y)
{
    return callback(QStringLiteral("onWheel"), {d->self, QJSValue(x), QJSValue(y)},
                    "Failed to call script! mouseWheel() ");
}

QJSValue ScriptContext::onDisable()
{
    const QJSValue result = callback(QStringLiteral("onDisable"), {d->self}, "Failed to call script! onDisable() ");
    if (ImagePainter* painter = d->painter)
        painter->clear();
    return result;
}

QJSValue ScriptContext::onModelAdd(ScriptModel* model)
{
    return callback(QStringLiteral("onModelAdd"), {wrap(model)}, "Failed to call script! onModelAdd() ");
}

std::optional<SceneId> ScriptContext::modelId() const
{
    return std::nullopt;
}

QJSValue ScriptContext::userEvent(ScriptModel*, const QString& text)
{
    return callback(QStringLiteral("userEvent"), {d->self, QJSValue(text)}, "Failed to call script! userEvent() ");
}

QString ScriptContext::errorString(const QJSValue& value)
{
    if (!value.isError())
        return {};
    return QStringLiteral("%1 : %2 [%3:%4] \n stack: %5")
        .arg(value.property(QStringLiteral("name")).toString(), value.property(QStringLiteral("message")).toString(),
             value.property(QStringLiteral("fileName")).toString().replace(QLatin1Char(' '), QStringLiteral("%20")))
        .arg(value.property(QStringLiteral("lineNumber")).toInt())
        .arg(value.property(QStringLiteral("stack")).toString());
}

QString ScriptContext::errorText(const QJSValue& value)
{
    ScriptEntry entry(this, ScriptWatchdog::limits().call);
    const QString text = errorString(value);
    entry.finish(QJSValue());
    return text;
}

QString ScriptContext::shortErrorString(const QJSValue& value)
{
    if (!value.isError())
        return {};
    return QStringLiteral("%1 : %2").arg(value.property(QStringLiteral("name")).toString(),
                                         value.property(QStringLiteral("message")).toString());
}

ScriptContext* ScriptContext::current()
{
    return currentContext;
}

QString ScriptContext::currentFunctionName()
{
    return runningCallback;
}

void ScriptContext::setSelf(QObject* self)
{
    d->self = wrap(self);
    d->selfOnly = {d->self};
    if (!d->painterOnly.isEmpty())
        d->selfAndPainter = {d->self, d->painterOnly.first()};
}

QJSValue ScriptContext::selfValue() const
{
    return d->self;
}

QJSValue ScriptContext::wrap(QObject* object) const
{
    QJSEngine* engine = d->engine;
    if (!engine || !object)
        return QJSValue(QJSValue::NullValue);
    // Every object a script sees belongs to the program; the engine's collector never takes one.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return engine->newQObject(object);
}

void ScriptContext::setGlobal(const QString& name, const QJSValue& value)
{
    d->global.setProperty(name, value);
}

QJSValue ScriptContext::callback(const QString& name, const QJSValueList& args, const char* failure, bool clearOnError,
                                 bool plainFailure, const QJSValueList* withoutSelf)
{
    const QJSValue result = callValues(name, args, withoutSelf);
    if (!result.isError())
        return result;
    if (plainFailure)
        qWarning().noquote() << failure;
    else
        qWarning().noquote().nospace() << failure << objectName() << ' ' << int(result.errorType());
    emit errorOccurred(result);
    if (clearOnError)
        clearFunction(name);
    return result;
}

bool ScriptContext::event(QEvent* event)
{
    // A context deleted while one of its calls waits in a nested event loop would take the
    // engine from under that call: it goes once the call is over.
    if (event->type() == QEvent::DeferredDelete && d->busy > 0) {
        d->deleteAfterCalls = true;
        return true;
    }
    return QObject::event(event);
}

ApplicationScriptContext::ApplicationScriptContext(QJSEngine* engine, QObject* parent)
    : ScriptContext(ApplicationScript, engine, parent)
{
    setSelf(ScriptManager::globalObject());
}

ApplicationScriptContext::~ApplicationScriptContext() = default;

void ApplicationScriptContext::updateGlobals()
{
    ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance();
    if (!delegate)
        return;
    try {
        if (QObject* scene = delegate->currentScriptScene()) {
            const SceneId key = delegate->currentSceneId();
            auto wrapper = sceneWrappers.find(key);
            if (wrapper == sceneWrappers.end())
                wrapper = sceneWrappers.insert(key, wrap(scene));
            setGlobal(QStringLiteral("scene"), *wrapper);
        }
        if (QObject* model = delegate->currentScriptModel()) {
            const SceneId key = delegate->currentModelId();
            auto wrapper = modelWrappers.find(key);
            if (wrapper == modelWrappers.end())
                wrapper = modelWrappers.insert(key, wrap(model));
            setGlobal(QStringLiteral("model"), *wrapper);
        }
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
    }
}

ModelScriptContext::ModelScriptContext(ScriptModel* scriptModel, QJSEngine* engine, QObject* parent)
    : ScriptContext(ModelScript, engine, parent),
      model(scriptModel)
{
    if (scriptModel && !scriptModel->parent())
        scriptModel->setParent(this);
    setSelf(scriptModel);
    modelValue = wrap(scriptModel);
    setGlobal(QStringLiteral("model"), modelValue);

    if (ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance()) {
        QObject* scene = nullptr;
        try {
            if (const std::optional<SceneId> id = modelId())
                scene = delegate->scriptSceneOfModel(*id);
        } catch (const std::exception& e) {
            qWarning() << "Internal Script Error!!" << e.what();
        }
        sceneValue = wrap(scene);
        setGlobal(QStringLiteral("scene"), sceneValue);
        return;
    }
    Model* framework = scriptModel ? scriptModel->model() : nullptr;
    if (!framework) {
        qWarning() << "Model is null";
        return;
    }
    QObject* holder = framework->parent();
    if (!holder) {
        qWarning() << "No Scene";
        return;
    }
    ScriptScene* scene = holder->findChild<ScriptScene*>();
    if (!scene) {
        qWarning() << "No Script Scene";
        return;
    }
    sceneValue = wrap(scene);
    setGlobal(QStringLiteral("scene"), sceneValue);
}

ModelScriptContext::~ModelScriptContext() = default;

ScriptModel* ModelScriptContext::scriptModel() const
{
    return model;
}

QUrl ModelScriptContext::icon() const
{
    ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance();
    const std::optional<SceneId> id = modelId();
    if (!delegate || !id)
        return {};
    try {
        return QUrl::fromLocalFile(delegate->iconPath(*id));
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
        return {};
    }
}

std::optional<SceneId> ModelScriptContext::modelId() const
{
    const ScriptModel* scriptModel = model;
    const Model* framework = scriptModel ? scriptModel->model() : nullptr;
    if (!framework)
        return std::nullopt;
    return framework->id();
}

QJSValue ModelScriptContext::onDestroy()
{
    return callback(QStringLiteral("onDestroy"), {selfValue()}, "Failed to call script! onDestroy() ");
}

QJSValue ModelScriptContext::updateModel()
{
    ScriptModel* scriptModel = model;
    if (!scriptModel || !scriptModel->model())
        return {};
    QObject* values = scriptModel->vizaParameters();
    if (values != valuesObject || selfAndValues.isEmpty()) {
        valuesObject = values;
        const QJSValue value = wrap(values);
        selfAndValues = {selfValue(), value};
        valuesOnly = {value};
    }
    return callback(QStringLiteral("update"), selfAndValues, "Failed to call update-model script!", true, true,
                    &valuesOnly);
}

void ModelScriptContext::updateGlobals()
{}

} // namespace Vexalo::Orvena::Framework
