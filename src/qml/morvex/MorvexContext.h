#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The link to the model editor, a WebSocket client of the editor's own port: it registers the
// program, waits for the user's approval in the editor, streams one model's parameter values
// after every frame and offers what the editor exports for loading. Its settings live in the
// application settings; only the model lock is the context's own.
class MorvexContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl modelIcon READ modelIcon NOTIFY modelIconChanged)
    Q_PROPERTY(QString modelName READ modelName NOTIFY modelNameChanged)
    Q_PROPERTY(bool modelLocked READ modelLocked WRITE setModelLocked NOTIFY modelLockedChanged)
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool sendingParameters READ sendingParameters WRITE setSendingParameters NOTIFY sendingParametersChanged)
    Q_PROPERTY(bool includesPhysics READ includesPhysics WRITE setIncludesPhysics NOTIFY includesPhysicsChanged)
    Q_PROPERTY(bool physicsWindowOnly READ physicsWindowOnly WRITE setPhysicsWindowOnly NOTIFY physicsWindowOnlyChanged)
    Q_PROPERTY(bool insertDelay READ insertDelay WRITE setInsertDelay NOTIFY insertDelayChanged)
    Q_PROPERTY(int maximumDelayMs READ maximumDelayMs CONSTANT)
    Q_PROPERTY(int delayMs READ delayMs WRITE setDelayMs NOTIFY delayMsChanged)
    Q_PROPERTY(bool notifyExported READ notifyExported WRITE setNotifyExported NOTIFY notifyExportedChanged)
    Q_PROPERTY(bool forceOverwriting READ forceOverwriting WRITE setForceOverwriting NOTIFY forceOverwritingChanged)

public:
    MorvexContext(VizaCore* core, QObject* parent);
    ~MorvexContext() override;

    VizaCore* liveCore() const;

    QUrl modelIcon() const;
    QString modelName() const;
    bool modelLocked() const;
    void setModelLocked(bool locked);

    // The settings-backed values: read from and written to the settings each time; 0, false or
    // empty (and writes ignored) while the settings are gone.
    int port() const;
    void setPort(int port);
    QString token() const;
    void setToken(const QString& token);
    bool active() const;
    void setActive(bool active);
    bool sendingParameters() const;
    void setSendingParameters(bool on);
    bool includesPhysics() const;
    void setIncludesPhysics(bool on);
    bool physicsWindowOnly() const;
    void setPhysicsWindowOnly(bool on);
    bool insertDelay() const;
    void setInsertDelay(bool on);
    int maximumDelayMs() const { return 5000; }
    int delayMs() const;
    void setDelayMs(int ms);
    bool notifyExported() const;
    void setNotifyExported(bool on);
    bool forceOverwriting() const;
    void setForceOverwriting(bool on);

    // Registers the exported model whose ".moc3" is at the path and loads it: in place of the
    // tracked model when that is the registered one, else added to the tracked model's scene (the
    // current scene while none is tracked). Paths the export check refuses are logged and left.
    Q_INVOKABLE void importFile(const QString& filePath);

    // For tests: the millisecond clock of the parameter history and of the output's stall and
    // closing limits, and the waits between connection attempts (first and longest).
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    void setRetryDelays(int firstMs, int longestMs);
    // The wait before the pending connection attempt; 0 when none is pending.
    int pendingRetryMs() const;
    // Bytes given to the socket and not yet written, and those waiting behind them.
    qint64 pendingOutput() const;

signals:
    void modelIconChanged(const QUrl& modelIcon);
    void modelNameChanged(const QString& modelName);
    void modelLockedChanged(bool modelLocked);
    void portChanged(int port);
    void tokenChanged(const QString& token);
    void activeChanged(bool active);
    void sendingParametersChanged(bool sendingParameters);
    void includesPhysicsChanged(bool includesPhysics);
    void physicsWindowOnlyChanged(bool physicsWindowOnly);
    void insertDelayChanged(bool insertDelay);
    void delayMsChanged(int delayMs);
    void notifyExportedChanged(bool notifyExported);
    void forceOverwritingChanged(bool forceOverwriting);
    void modelExported(const QString& filePath, bool overwrite);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    bool locked = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
