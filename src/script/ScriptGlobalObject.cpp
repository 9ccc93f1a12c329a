#include "script/ScriptGlobalObject.h"

#include <exception>
#include <memory>
#include <optional>

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QErrorMessage>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSettings>
#include <QTextDocument>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>

#include "framework/scene/SceneIds.h"
#include "qtex/Dialogs.h"
#include "script/ScriptCalls.h"
#include "script/ScriptContext.h"
#include "script/ScriptDelegateInterface.h"
#include "script/ScriptDialogs.h"
#include "script/ScriptWatchdog.h"
#include "script/templates/ScriptTemplates.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {

// A dialog's callback: in the engine of the script that opened the dialog, while that script is
// active. An error it throws is written out, as the callbacks of a dialog report theirs.
void callDialogCallback(const QPointer<ScriptContext>& context, const QJSValue& callback, const QJSValueList& args = {})
{
    ScriptContext* script = context;
    if (!script)
        return;
    bool interrupted = false;
    const QJSValue result = script->callFunction(callback, args, true, &interrupted);
    if (result.isError() && !interrupted)
        qWarning() << script->errorText(result);
}

QJSValueList colorArguments(const QColor& color)
{
    return {QJSValue(double(color.redF())), QJSValue(double(color.greenF())), QJSValue(double(color.blueF())),
            QJSValue(double(color.alphaF()))};
}

// The three callbacks of an input dialog: the chosen value, every change, and cancelling.
template <class Value>
void connectInputDialog(QInputDialog* dialog, void (QInputDialog::*selectedSignal)(Value),
                        void (QInputDialog::*changedSignal)(Value), const QJSValue& selected, const QJSValue& canceled,
                        const QJSValue& changed)
{
    const QPointer<ScriptContext> context = ScriptContext::current();
    QObject::connect(
        dialog, selectedSignal, dialog,
        [context, selected](Value value) { callDialogCallback(context, selected, {QJSValue(value)}); },
        Qt::DirectConnection);
    QObject::connect(
        dialog, changedSignal, dialog,
        [context, changed](Value value) { callDialogCallback(context, changed, {QJSValue(value)}); },
        Qt::DirectConnection);
    QObject::connect(
        dialog, &QDialog::rejected, dialog, [context, canceled] { callDialogCallback(context, canceled); },
        Qt::DirectConnection);
}

// A script's prompt is shown as it was given: a label would take markup in it for rich text
// (and load the pictures it names).
void setPlainLabel(QInputDialog* dialog, const QString& text)
{
    dialog->setLabelText(text);
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// A new dialog for the running script, or none when the script already has as many open as it
// may (it is told once). The dialog gives its place back when it goes.
template <class Dialog>
Dialog* newScriptDialog(const char* method)
{
    ScriptContext* context = ScriptContext::current();
    if (context && !context->takeDialog(QString::fromLatin1(method)))
        return nullptr;
    auto* dialog = new Dialog;
    if (context)
        QObject::connect(dialog, &QObject::destroyed, context, [context] { context->releaseDialog(); });
    return dialog;
}

// A modal dialog goes once it closed: all its callbacks have run by then.
int runAndRelease(QDialog* dialog)
{
    const std::unique_ptr<QDialog> held(dialog);
    return runScriptDialog(dialog);
}

// A dialog that does not wait goes once it closed, after its last callback.
void showAndRelease(QDialog* dialog)
{
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    showScriptDialog(dialog);
}

// Opening one of these runs a program, which no script may start behind the question.
bool runsAProgram(const QFileInfo& file)
{
    return (file.isFile() && file.isExecutable()) ||
           file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
}

bool isUserInputCallback(const QString& name)
{
    static const QStringList names{QStringLiteral("onMouseDown"), QStringLiteral("onMouseMove"),
                                   QStringLiteral("onMouseUp"),   QStringLiteral("onWheel"),
                                   QStringLiteral("onKeyDown"),   QStringLiteral("onKeyUp")};
    return names.contains(name);
}

} // namespace

struct ScriptGlobalObject::Impl
{
    std::unique_ptr<QHash<int, ScriptTimerCallback>> timerCallbacks;
    QPointer<QObject> sceneRoot;
    std::optional<QJsonArray> parametersCache;
    std::optional<QJsonArray> registeredModelsCache;
    std::optional<QJsonArray> registeredItemsCache;
    std::optional<QStringList> shaderEffectLayerIdsCache;
};

ScriptGlobalObject::ScriptGlobalObject(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{}

ScriptGlobalObject::~ScriptGlobalObject() = default;

void ScriptGlobalObject::setSceneRoot(QObject* root)
{
    d->sceneRoot = root;
}

QObject* ScriptGlobalObject::sceneRoot() const
{
    return d->sceneRoot;
}

void ScriptGlobalObject::clearCaches()
{
    d->parametersCache.reset();
    d->registeredModelsCache.reset();
    d->registeredItemsCache.reset();
    d->shaderEffectLayerIdsCache.reset();
}

QString ScriptGlobalObject::version() const
{
    return QStringLiteral("2.0.0");
}

QJsonArray ScriptGlobalObject::parameters()
{
    if (!d->parametersCache) {
        QJsonArray list;
        for (const SourceAttributes::Attribute& attribute : SourceAttributes::attributes()) {
            list.append(QJsonObject{{QStringLiteral("id"), attribute.id},
                                    {QStringLiteral("createdBy"), attribute.createdBy},
                                    {QStringLiteral("group"), attribute.group},
                                    {QStringLiteral("max"), attribute.max},
                                    {QStringLiteral("min"), attribute.min},
                                    {QStringLiteral("base"), attribute.base},
                                    {QStringLiteral("repeat"), attribute.repeat}});
        }
        d->parametersCache = list;
    }
    return *d->parametersCache;
}

QList<ScriptScene*> ScriptGlobalObject::scenes() const
{
    QObject* root = d->sceneRoot;
    if (!root)
        return {};
    return root->findChildren<ScriptScene*>();
}

QList<ScriptModel*> ScriptGlobalObject::models() const
{
    QList<ScriptModel*> all;
    for (ScriptScene* scene : scenes())
        all.append(scene->models());
    return all;
}

QList<ScriptItem*> ScriptGlobalObject::items() const
{
    QList<ScriptItem*> all;
    for (ScriptScene* scene : scenes())
        all.append(scene->items());
    return all;
}

QString ScriptGlobalObject::applicationVersion() const
{
    return QCoreApplication::applicationVersion();
}

QObject* ScriptGlobalObject::currentModel() const
{
    return askDelegate<QObject*>(nullptr, [](ScriptDelegateInterface& delegate) -> QObject* {
        return qobject_cast<ScriptModel*>(delegate.currentScriptModel());
    });
}

QObject* ScriptGlobalObject::currentScene() const
{
    return askDelegate<QObject*>(nullptr, [](ScriptDelegateInterface& delegate) -> QObject* {
        return qobject_cast<ScriptScene*>(delegate.currentScriptScene());
    });
}

QString ScriptGlobalObject::iniPath() const
{
    return askDelegate<QString>({}, [](ScriptDelegateInterface& delegate) { return delegate.iniPath(); });
}

QString ScriptGlobalObject::qmlIniPath() const
{
    return QSettings().fileName();
}

int ScriptGlobalObject::currentWindow() const
{
    return askDelegate(-1, [](ScriptDelegateInterface& delegate) { return delegate.currentWindow(); });
}

void ScriptGlobalObject::setCurrentWindow(int id)
{
    askDelegate(0, [id](ScriptDelegateInterface& delegate) {
        delegate.setCurrentWindow(id);
        return 0;
    });
}

QString ScriptGlobalObject::currentSceneId() const
{
    return askDelegate<QString>(
        {}, [](ScriptDelegateInterface& delegate) { return QString::number(delegate.currentSceneId()); });
}

QJsonArray ScriptGlobalObject::registeredModels()
{
    if (!d->registeredModelsCache) {
        d->registeredModelsCache =
            askDelegate<QJsonArray>({}, [](ScriptDelegateInterface& delegate) { return delegate.registeredModels(); });
    }
    return *d->registeredModelsCache;
}

QJsonArray ScriptGlobalObject::registeredItems()
{
    if (!d->registeredItemsCache) {
        d->registeredItemsCache =
            askDelegate<QJsonArray>({}, [](ScriptDelegateInterface& delegate) { return delegate.registeredItems(); });
    }
    return *d->registeredItemsCache;
}

int ScriptGlobalObject::fps() const
{
    return askDelegate(0, [](ScriptDelegateInterface& delegate) { return delegate.animationFps(); });
}

int ScriptGlobalObject::width() const
{
    return askDelegate(0, [](ScriptDelegateInterface& delegate) { return delegate.width(); });
}

int ScriptGlobalObject::height() const
{
    return askDelegate(0, [](ScriptDelegateInterface& delegate) { return delegate.height(); });
}

QStringList ScriptGlobalObject::shaderEffectLayerIds()
{
    if (!d->shaderEffectLayerIdsCache) {
        d->shaderEffectLayerIdsCache = askDelegate<QStringList>(
            {}, [](ScriptDelegateInterface& delegate) { return delegate.shaderEffectLayerIds(); });
    }
    return *d->shaderEffectLayerIdsCache;
}

void ScriptGlobalObject::openColorDialog(const QJSValue& selectedCallback, const QJSValue& canceledCallback,
                                         const QJSValue& changedCallback)
{
    auto* dialog = newScriptDialog<QColorDialog>("Viza.openColorDialog");
    if (!dialog)
        return;
    const QPointer<ScriptContext> context = ScriptContext::current();
    connect(
        dialog, &QColorDialog::colorSelected, dialog,
        [context, selectedCallback](const QColor& color) { callColorSelected(context, selectedCallback, color); },
        Qt::DirectConnection);
    connect(
        dialog, &QColorDialog::currentColorChanged, dialog,
        [context, changedCallback](const QColor& color) { callColorChanged(context, changedCallback, color); },
        Qt::DirectConnection);
    connect(
        dialog, &QDialog::rejected, dialog,
        [context, canceledCallback] { callDialogCallback(context, canceledCallback); }, Qt::DirectConnection);
    const std::unique_ptr<QColorDialog> held(dialog);
    const int result = runScriptDialog(dialog);
    qDebug() << "end" << result << dialog->selectedColor();
}

void ScriptGlobalObject::openListDialog(const QString& title, const QString& text, const QStringList& list,
                                        const QJSValue& selectedCallback, const QJSValue& canceledCallback,
                                        const QJSValue& changedCallback)
{
    qDebug() << "list!!" << list;
    auto* dialog = newScriptDialog<QInputDialog>("Viza.openListDialog");
    if (!dialog)
        return;
    dialog->setWindowTitle(title);
    setPlainLabel(dialog, text);
    dialog->setComboBoxItems(list);
    dialog->setComboBoxEditable(false);
    connectInputDialog<const QString&>(dialog, &QInputDialog::textValueSelected, &QInputDialog::textValueChanged,
                                       selectedCallback, canceledCallback, changedCallback);
    qDebug() << "exec result" << runAndRelease(dialog);
}

void ScriptGlobalObject::openTextDialog(const QString& title, const QString& text, const QJSValue& selectedCallback,
                                        const QJSValue& canceledCallback, const QJSValue& changedCallback)
{
    auto* dialog = newScriptDialog<QInputDialog>("Viza.openTextDialog");
    if (!dialog)
        return;
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(title);
    setPlainLabel(dialog, text);
    connectInputDialog<const QString&>(dialog, &QInputDialog::textValueSelected, &QInputDialog::textValueChanged,
                                       selectedCallback, canceledCallback, changedCallback);
    qDebug() << "exec result" << runAndRelease(dialog);
}

void ScriptGlobalObject::openMultiTextDialog(const QString& title, const QString& text,
                                             const QJSValue& selectedCallback, const QJSValue& canceledCallback,
                                             const QJSValue& changedCallback)
{
    auto* dialog = newScriptDialog<QInputDialog>("Viza.openMultiTextDialog");
    if (!dialog)
        return;
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog->setWindowTitle(title);
    // The dialog comes with a prompt of its own; this one has none.
    dialog->setLabelText(QString());
    dialog->setTextValue(text);
    connectInputDialog<const QString&>(dialog, &QInputDialog::textValueSelected, &QInputDialog::textValueChanged,
                                       selectedCallback, canceledCallback, changedCallback);
    qDebug() << "exec result" << runAndRelease(dialog);
}

void ScriptGlobalObject::openIntDialog(const QString& title, const QString& text, int min, int value, int max,
                                       const QJSValue& selectedCallback, const QJSValue& canceledCallback,
                                       const QJSValue& changedCallback)
{
    auto* dialog = newScriptDialog<QInputDialog>("Viza.openIntDialog");
    if (!dialog)
        return;
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setWindowTitle(title);
    setPlainLabel(dialog, text);
    // The range first, so a value outside it is brought into it.
    dialog->setIntRange(min, max);
    dialog->setIntValue(value);
    connectInputDialog<int>(dialog, &QInputDialog::intValueSelected, &QInputDialog::intValueChanged, selectedCallback,
                            canceledCallback, changedCallback);
    qDebug() << "exec result" << runAndRelease(dialog);
}

void ScriptGlobalObject::openFloatDialog(const QString& title, const QString& text, float min, float value, float max,
                                         const QJSValue& selectedCallback, const QJSValue& canceledCallback,
                                         const QJSValue& changedCallback)
{
    auto* dialog = newScriptDialog<QInputDialog>("Viza.openFloatDialog");
    if (!dialog)
        return;
    dialog->setInputMode(QInputDialog::DoubleInput);
    dialog->setWindowTitle(title);
    setPlainLabel(dialog, text);
    dialog->setDoubleRange(min, max);
    dialog->setDoubleValue(value);
    dialog->setDoubleStep(0.1);
    connectInputDialog<double>(dialog, &QInputDialog::doubleValueSelected, &QInputDialog::doubleValueChanged,
                               selectedCallback, canceledCallback, changedCallback);
    qDebug() << "exec result" << runAndRelease(dialog);
}

void ScriptGlobalObject::openErrorDialog(const QString& title, const QString& text, const QJSValue& acceptedCallback)
{
    auto* dialog = newScriptDialog<QErrorMessage>("Viza.openErrorDialog");
    if (!dialog)
        return;
    dialog->setWindowTitle(title);
    const QPointer<ScriptContext> context = ScriptContext::current();
    connect(
        dialog, &QDialog::accepted, dialog,
        [context, acceptedCallback] { callDialogCallback(context, acceptedCallback); }, Qt::DirectConnection);
    // The error box shows its text as HTML whatever it holds.
    dialog->showMessage(Qt::convertFromPlainText(text));
    showAndRelease(dialog);
}

void ScriptGlobalObject::openMessageDialog(const QString& title, const QString& text, const QJSValue& acceptedCallback,
                                           const QJSValue& canceledCallback, const QString& detail)
{
    auto* box = newScriptDialog<QMessageBox>("Viza.openMessageDialog");
    if (!box)
        return;
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (!detail.isEmpty())
        box->setDetailedText(detail);
    box->setStandardButtons(canceledCallback.isCallable() ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    const QPointer<ScriptContext> context = ScriptContext::current();
    connect(
        box, &QDialog::accepted, box, [context, acceptedCallback] { callDialogCallback(context, acceptedCallback); },
        Qt::DirectConnection);
    connect(
        box, &QDialog::rejected, box, [context, canceledCallback] { callDialogCallback(context, canceledCallback); },
        Qt::DirectConnection);
    showAndRelease(box);
}

QColor ScriptGlobalObject::rgba(float r, float g, float b, float a)
{
    return QColor::fromRgbF(r, g, b, a);
}

QColor ScriptGlobalObject::rgb(float r, float g, float b)
{
    return QColor::fromRgbF(r, g, b, 1.0f);
}

void ScriptGlobalObject::insertParameter(const QJSValue& json)
{
    auto read = [&json](const char* key) {
        const QString name = QString::fromLatin1(key);
        return json.hasProperty(name) ? std::optional<QJSValue>(json.property(name)) : std::nullopt;
    };
    SourceAttributes::Attribute attribute;
    attribute.id = read("Id") ? read("Id")->toString() : QString();
    attribute.createdBy = QStringLiteral("Script");
    attribute.group = read("Group") ? read("Group")->toString() : QString();
    attribute.max = read("Max") ? float(read("Max")->toNumber()) : 1.0f;
    attribute.min = read("Min") ? float(read("Min")->toNumber()) : 0.0f;
    attribute.base = read("Base") ? float(read("Base")->toNumber()) : 0.0f;
    attribute.repeat = read("Repeat") ? read("Repeat")->toBool() : false;
    SourceAttributes::append(attribute);
    d->parametersCache.reset();
}

int ScriptGlobalObject::setInterval(int intervalMs, const QJSValue& callback, const QJSValue& arg0,
                                    const QJSValue& arg1, const QJSValue& arg2, const QJSValue& arg3)
{
    ScriptContext* context = ScriptContext::current();
    // Over its limit a script's interval is refused as the toolkit refuses one: id 0, no ticks.
    if (context && !context->takeTimer(QStringLiteral("Viza.setInterval")))
        return 0;
    const int id = startTimer(intervalMs, Qt::CoarseTimer);
    if (!d->timerCallbacks)
        d->timerCallbacks = std::make_unique<QHash<int, ScriptTimerCallback>>();
    // An entry replaced (id 0 twice) no longer holds its script's timer.
    if (const auto replaced = d->timerCallbacks->constFind(id); replaced != d->timerCallbacks->cend()) {
        if (ScriptContext* owner = replaced->context)
            owner->releaseTimer();
    }
    d->timerCallbacks->insert(id, {callback, arg0, arg1, arg2, arg3, context});
    return id;
}

void ScriptGlobalObject::clearInterval(int id)
{
    if (id == -1) {
        if (d->timerCallbacks) {
            for (auto it = d->timerCallbacks->cbegin(); it != d->timerCallbacks->cend(); ++it) {
                killTimer(it.key());
                if (ScriptContext* owner = it->context)
                    owner->releaseTimer();
            }
        }
        d->timerCallbacks.reset();
        return;
    }
    // Only the table's ids are timers of this object; 0 stands for an interval the toolkit
    // refused, which runs nothing.
    if (!d->timerCallbacks)
        return;
    const auto found = d->timerCallbacks->constFind(id);
    if (found == d->timerCallbacks->cend())
        return;
    if (ScriptContext* owner = found->context)
        owner->releaseTimer();
    d->timerCallbacks->erase(found);
    if (id != 0)
        killTimer(id);
}

int ScriptGlobalObject::setTimeout(int intervalMs, const QJSValue& callback, const QJSValue& arg0, const QJSValue& arg1,
                                   const QJSValue& arg2, const QJSValue& arg3)
{
    // The timer goes with the script that started it: a callback never runs against an engine
    // that is gone.
    ScriptContext* context = ScriptContext::current();
    if (!context || !context->takeTimer(QStringLiteral("Viza.setTimeout")))
        return 0;
    QTimer::singleShot(intervalMs, context, [context, callback, args = QJSValueList{arg0, arg1, arg2, arg3}] {
        context->releaseTimer();
        if (context->isActive())
            context->callFunction(callback, args, false);
    });
    return 0;
}

void ScriptGlobalObject::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (!d->timerCallbacks || !d->timerCallbacks->contains(id))
        return;
    // The tick works on its own copy: the callback may clear its own interval.
    const ScriptTimerCallback entry = d->timerCallbacks->value(id);
    ScriptContext* context = entry.context;
    if (!context) {
        // Its script is gone, and with it the engine of the callback.
        killTimer(id);
        d->timerCallbacks->remove(id);
        return;
    }
    if (!context->isActive() || !entry.callback.isCallable())
        return;
    bool interrupted = false;
    context->callFunction(entry.callback, {entry.arg0, entry.arg1, entry.arg2, entry.arg3}, false, &interrupted);
    // A callback that never ends would hold the program at every tick.
    if (interrupted)
        clearInterval(id);
}

void ScriptGlobalObject::showMessage(const QString& text)
{
    askDelegate(0, [&text](ScriptDelegateInterface& delegate) {
        delegate.showMessage(text);
        return 0;
    });
}

bool ScriptGlobalObject::openFile(const QString& path)
{
    return scriptGuarded(false, [&] {
        if (!isUserInputCallback(ScriptContext::currentFunctionName()))
            return false;
        const QFileInfo file(path);
        if (!file.exists())
            return false;
        if (runsAProgram(file)) {
            qWarning() << "[ScriptGlobalObject::openFile] refused, opening it would run a program:" << path;
            return false;
        }
        QtEx::MessageBoxRequest question;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Open File");
        // The whole path, so the user sees where the file lies.
        question.text = tr("OS標準のアプリケーションで開きますか? \n%1").arg(file.absoluteFilePath());
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        {
            const ScriptWatchdog::Pause pause;
            answer = QtEx::showMessageBox(question);
        }
        // Only a Yes opens it: a box closed any other way is no consent.
        if (answer != QMessageBox::Yes)
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    });
}

QJsonArray ScriptGlobalObject::currentParameters(const QString& modelId)
{
    ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance();
    if (!delegate)
        return {};
    const qint64 id = parseModelId(modelId);
    if (!isModelId(id)) {
        qWarning() << "Invalid Model ID:" << modelId;
        return {};
    }
    return askDelegate<QJsonArray>({},
                                   [id](ScriptDelegateInterface& live) { return live.currentParameters(SceneId(id)); });
}

void ScriptGlobalObject::callColorSelected(const QPointer<ScriptContext>& context, const QJSValue& callback,
                                           const QColor& color)
{
    callDialogCallback(context, callback, colorArguments(color));
}

void ScriptGlobalObject::callColorChanged(const QPointer<ScriptContext>& context, const QJSValue& callback,
                                          const QColor& color)
{
    callDialogCallback(context, callback, colorArguments(color));
}

QByteArray ScriptGlobalObject::loadHelloTemplate()
{
    return readScriptTemplate(QStringLiteral("hello.js"));
}

QByteArray ScriptGlobalObject::loadEventTemplate()
{
    return readScriptTemplate(QStringLiteral("event.js"));
}

QByteArray ScriptGlobalObject::loadPaintParameterTemplate()
{
    return readScriptTemplate(QStringLiteral("paint_parameter.js"));
}

QByteArray ScriptGlobalObject::loadEditMorvexParameterTemplate()
{
    return readScriptTemplate(QStringLiteral("edit_morvex_parameter.js"));
}

QByteArray ScriptGlobalObject::loadEditTrackingParameterTemplate()
{
    return readScriptTemplate(QStringLiteral("edit_tracking_parameter.js"));
}

bool ScriptGlobalObject::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
