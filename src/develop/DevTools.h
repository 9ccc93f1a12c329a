#pragma once
#include <memory>

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

namespace Vexalo::Orvena::QtEx {
class MessagePool;
}

namespace Vexalo::Orvena::Viza {

class ModelStructureTreeModel;
class PerformanceList;

// The developer window and its tools for the program's own developers and testers: CPU and
// frame figures, the performance table, the log watch, the object trees, evaluation of script
// and QML in the running program, the GPU scheduling priority, the frame rates and the mask
// size, captures of the windows, the collaboration's diagnostics, and a deliberate fatal error
// for the crash report. F12 anywhere in the program opens and closes the window; while it is
// open every scene window carries an FPS counter. QML reaches it as `devTools`. GUI thread only.
class DevTools : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* qxVizaApp READ qxVizaApp CONSTANT)
    Q_PROPERTY(QObject* qxVizaGui READ qxVizaGui CONSTANT)
    Q_PROPERTY(QQmlApplicationEngine* qmlEngine READ qmlEngine CONSTANT)
    Q_PROPERTY(QList<QObject*> qmlRootObjects READ qmlRootObjects CONSTANT)
    Q_PROPERTY(bool detailLog READ detailLog WRITE setDetailLog NOTIFY detailLogChanged)
    Q_PROPERTY(QObject* photonLib READ photonLib CONSTANT)
    Q_PROPERTY(QObject* mobileNetworkManager READ mobileNetworkManager CONSTANT)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(QObject* logModel READ logModel NOTIFY logModelChanged)
    Q_PROPERTY(QQuickWindow* currentMainWindow READ currentMainWindow NOTIFY currentMainWindowChanged)
    Q_PROPERTY(QObject* currentModel READ currentModel NOTIFY currentModelChanged)
    Q_PROPERTY(QAbstractListModel* performanceList READ performanceList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* modelStructureTree READ modelStructureTree CONSTANT)
    Q_PROPERTY(QString cpuUsage READ cpuUsage WRITE setCpuUsage NOTIFY cpuUsageChanged)
    Q_PROPERTY(QString processSchedulingPriority READ processSchedulingPriority NOTIFY processSchedulingPriorityChanged)
    Q_PROPERTY(int animationFps READ animationFps WRITE setAnimationFps NOTIFY animationFpsChanged)
    Q_PROPERTY(int physicsFps READ physicsFps WRITE setPhysicsFps NOTIFY physicsFpsChanged)
    Q_PROPERTY(int maskWidth READ maskWidth WRITE setMaskWidth NOTIFY maskWidthChanged)
    Q_PROPERTY(int maskHeight READ maskHeight WRITE setMaskHeight NOTIFY maskHeightChanged)

public:
    // gui: the GUI root (anything else counts as none); qmlEngine: the application's engine,
    // into which the window and the counters load. No parent.
    DevTools(QObject* gui, QQmlApplicationEngine* qmlEngine);
    ~DevTools() override;

    // The developer object of the process, or null.
    static DevTools* current();
    // Where DevTools.qml and FpsCounter.qml are loaded from: "qrc:/qml/develop/" unless a test
    // points elsewhere.
    static void setQmlFolder(const QString& folder);
    static QString qmlFolder();

    QObject* qxVizaApp() const;
    QObject* qxVizaGui() const;
    QQmlApplicationEngine* qmlEngine() const;
    QList<QObject*> qmlRootObjects() const;
    bool detailLog() const;
    void setDetailLog(bool detail);
    QObject* photonLib() const;
    QObject* mobileNetworkManager() const;
    bool visible() const;
    void setVisible(bool visible);
    QObject* logModel() const;
    QQuickWindow* currentMainWindow() const;
    QObject* currentModel() const;
    QAbstractListModel* performanceList() const;
    QAbstractItemModel* modelStructureTree() const;
    QString cpuUsage() const { return cpuUsageText; }
    void setCpuUsage(const QString& text);
    QString processSchedulingPriority() const;
    int animationFps() const;
    void setAnimationFps(int fps);
    int physicsFps() const;
    void setPhysicsFps(int fps);
    int maskWidth() const;
    void setMaskWidth(int width);
    int maskHeight() const;
    void setMaskHeight(int height);

    // The counter windows open now (closed ones are left out).
    QList<QQuickWindow*> fpsWindows() const;
    // The pool the developer message hook fills.
    std::shared_ptr<QtEx::MessagePool> messagePool() const;

public slots:
    // Hands what the message hook collected to the log list.
    void update();

public:
    Q_INVOKABLE void openTree(QObject* object);
    Q_INVOKABLE void saveSettings();
    // Every root window of the engine to "capture.png" in the screenshot folder, then shown.
    Q_INVOKABLE void capture();
    Q_INVOKABLE void openFocusChecker();
    Q_INVOKABLE void openHighlighter();
    Q_INVOKABLE void openInputEventPopup();
    Q_INVOKABLE void closeInputEventPopup();
    Q_INVOKABLE void openTextEditor();
    Q_INVOKABLE void openQtInfo();
    Q_INVOKABLE void openDefaultIni();
    Q_INVOKABLE void openItemAttachViewer();
    Q_INVOKABLE void hello();
    // Run what the person at the window typed or chose, in the application's engine.
    Q_INVOKABLE QJSValue evaluate(const QString& program);
    Q_INVOKABLE QJSValue evaluateJs(const QUrl& url);
    Q_INVOKABLE QJSValue evaluateQml(const QUrl& url);
    Q_INVOKABLE void open();
    Q_INVOKABLE QString appDataDir();
    Q_INVOKABLE QString tempDir();
    // Ends the program with a fatal message, so testers see the crash report being written.
    Q_INVOKABLE void abort();
    Q_INVOKABLE void forceDisconnect();
    Q_INVOKABLE void dumpPhoton();
    Q_INVOKABLE void dumpUploader();
    Q_INVOKABLE void dumpCollaboration();
    Q_INVOKABLE bool increaseProcessSchedulingPriority();
    Q_INVOKABLE bool decreaseProcessSchedulingPriority();
    Q_INVOKABLE void reloadProcessSchedulingPriority();

signals:
    void vexaloModelChanged();
    void detailLogChanged(bool detail);
    void visibleChanged(bool visible);
    void logModelChanged();
    void currentMainWindowChanged();
    void currentModelChanged();
    void cpuUsageChanged(QString text);
    void processSchedulingPriorityChanged();
    void animationFpsChanged(int fps);
    void physicsFpsChanged(int fps);
    void maskWidthChanged();
    void maskHeightChanged();

private:
    void sampleCpu();
    void captureWindow(QObject* object);
    void openFpsCounters();
    void registerFpsCounter(QObject* object, const QUrl& url);
    void closeFpsCounters();

    struct Impl;
    std::unique_ptr<Impl> d;
    QString cpuUsageText;
    PerformanceList* performance = nullptr;
    ModelStructureTreeModel* structureTree = nullptr;
};

// F12 anywhere in the program opens or closes the developer window: one toggle per press,
// whatever the modifiers; held keys repeat nothing. Installed on the application; once the
// developer object is gone every event passes.
class GlobalKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit GlobalKeyFilter(DevTools* devTools);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<DevTools> devTools;
};

// Installs the developer message hook: every message also goes into the developer object's
// pool while one exists, and on to the handler installed before. Once per process.
void installDeveloperMessageHook();

} // namespace Vexalo::Orvena::Viza
