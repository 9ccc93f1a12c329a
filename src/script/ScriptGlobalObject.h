#pragma once
#include <memory>

#include <QByteArray>
#include <QColor>
#include <QJSValue>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "script/ScriptItem.h"
#include "script/ScriptModel.h"
#include "script/ScriptScene.h"

class QTimerEvent;

namespace Vexalo::Orvena::Framework {

class ScriptContext;

// A callback of a repeating timer with the four values it is called with; all undefined by
// default. The context is the script that started the timer: only while it is active does the
// callback run.
struct ScriptTimerCallback
{
    QJSValue callback;
    QJSValue arg0;
    QJSValue arg1;
    QJSValue arg2;
    QJSValue arg3;
    QPointer<ScriptContext> context;
};

// The object every script sees as Viza and viza, one per script manager: the application's
// version, sizes and frame rate, the scenes, models and items, dialogs and timers that call
// script functions back, colours, tracking parameters, messages and opening a file. What it
// asks of the live application goes through the script delegate; without one it answers its
// defaults. Four list properties are read once per frame.
class ScriptGlobalObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QJsonArray parameters READ parameters)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptScene*> scenes READ scenes)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptModel*> models READ models)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptItem*> items READ items)
    Q_PROPERTY(QString applicationVersion READ applicationVersion CONSTANT)
    Q_PROPERTY(QObject* currentModel READ currentModel)
    Q_PROPERTY(QObject* currentScene READ currentScene)
    Q_PROPERTY(QString iniPath READ iniPath CONSTANT)
    Q_PROPERTY(QString qmlIniPath READ qmlIniPath CONSTANT)
    Q_PROPERTY(int currentWindow READ currentWindow WRITE setCurrentWindow)
    Q_PROPERTY(QString currentSceneId READ currentSceneId)
    Q_PROPERTY(QJsonArray registeredModels READ registeredModels)
    Q_PROPERTY(QJsonArray registeredItems READ registeredItems)
    Q_PROPERTY(int fps READ fps CONSTANT)
    Q_PROPERTY(int width READ width CONSTANT)
    Q_PROPERTY(int height READ height CONSTANT)
    Q_PROPERTY(QStringList shaderEffectLayerIds READ shaderEffectLayerIds CONSTANT)

public:
    explicit ScriptGlobalObject(QObject* parent = nullptr);
    ~ScriptGlobalObject() override;

    // The object below which the script scenes live (the live core); null keeps the lists empty.
    void setSceneRoot(QObject* root);
    QObject* sceneRoot() const;

    // Empties the property caches, so what they hold is read anew.
    void clearCaches();

    QString version() const;
    QJsonArray parameters();
    QList<ScriptScene*> scenes() const;
    QList<ScriptModel*> models() const;
    QList<ScriptItem*> items() const;
    QString applicationVersion() const;
    QObject* currentModel() const;
    QObject* currentScene() const;
    QString iniPath() const;
    QString qmlIniPath() const;
    int currentWindow() const;
    void setCurrentWindow(int id);
    QString currentSceneId() const;
    QJsonArray registeredModels();
    QJsonArray registeredItems();
    int fps() const;
    int width() const;
    int height() const;
    QStringList shaderEffectLayerIds();

    // Each family is one call: the shorter forms leave the trailing arguments at their defaults,
    // a callback left out being undefined.
    Q_INVOKABLE void openColorDialog(const QJSValue& selectedCallback, const QJSValue& canceledCallback = QJSValue(),
                                     const QJSValue& changedCallback = QJSValue());
    Q_INVOKABLE void openListDialog(const QString& title, const QString& text, const QStringList& list,
                                    const QJSValue& selectedCallback, const QJSValue& canceledCallback = QJSValue(),
                                    const QJSValue& changedCallback = QJSValue());
    Q_INVOKABLE void openTextDialog(const QString& title, const QString& text, const QJSValue& selectedCallback,
                                    const QJSValue& canceledCallback = QJSValue(),
                                    const QJSValue& changedCallback = QJSValue());
    Q_INVOKABLE void openMultiTextDialog(const QString& title, const QString& text, const QJSValue& selectedCallback,
                                         const QJSValue& canceledCallback = QJSValue(),
                                         const QJSValue& changedCallback = QJSValue());
    Q_INVOKABLE void openIntDialog(const QString& title, const QString& text, int min = 0, int value = 0, int max = 100,
                                   const QJSValue& selectedCallback = QJSValue(),
                                   const QJSValue& canceledCallback = QJSValue(),
                                   const QJSValue& changedCallback = QJSValue());
    Q_INVOKABLE void openFloatDialog(const QString& title, const QString& text, float min = 0.0f, float value = 0.0f,
                                     float max = 100.0f, const QJSValue& selectedCallback = QJSValue(),
                                     const QJSValue& canceledCallback = QJSValue(),
                                     const QJSValue& changedCallback = QJSValue());
    Q_INVOKABLE void openErrorDialog(const QString& title, const QString& text,
                                     const QJSValue& acceptedCallback = QJSValue());
    Q_INVOKABLE void openMessageDialog(const QString& title, const QString& text,
                                       const QJSValue& acceptedCallback = QJSValue(),
                                       const QJSValue& canceledCallback = QJSValue(),
                                       const QString& detail = QString());
    Q_INVOKABLE QColor rgba(float r, float g, float b, float a);
    Q_INVOKABLE QColor rgb(float r, float g, float b);
    Q_INVOKABLE void insertParameter(const QJSValue& json);
    Q_INVOKABLE int setInterval(int intervalMs, const QJSValue& callback, const QJSValue& arg0 = QJSValue(),
                                const QJSValue& arg1 = QJSValue(), const QJSValue& arg2 = QJSValue(),
                                const QJSValue& arg3 = QJSValue());
    Q_INVOKABLE void clearInterval(int id = -1);
    Q_INVOKABLE int setTimeout(int intervalMs, const QJSValue& callback, const QJSValue& arg0 = QJSValue(),
                               const QJSValue& arg1 = QJSValue(), const QJSValue& arg2 = QJSValue(),
                               const QJSValue& arg3 = QJSValue());
    Q_INVOKABLE void showMessage(const QString& text);
    Q_INVOKABLE bool openFile(const QString& path);
    Q_INVOKABLE QJsonArray currentParameters(const QString& modelId = QString());

    // The built-in script templates, as the settings write them at the first start.
    static QByteArray loadHelloTemplate();
    static QByteArray loadEventTemplate();
    static QByteArray loadPaintParameterTemplate();
    static QByteArray loadEditMorvexParameterTemplate();
    static QByteArray loadEditTrackingParameterTemplate();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The colour dialog's callbacks, in the script that opened it: red, green, blue and alpha as
    // four numbers from 0 to 1.
    static void callColorSelected(const QPointer<ScriptContext>& context, const QJSValue& callback,
                                  const QColor& color);
    static void callColorChanged(const QPointer<ScriptContext>& context, const QJSValue& callback, const QColor& color);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework
