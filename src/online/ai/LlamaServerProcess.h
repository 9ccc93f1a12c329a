#pragma once
#include <memory>

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "online/ai/ServerState.h"

namespace Vexalo::Orvena::Llama {

// One local LLM server child: launched from the program's folder, its standard error read line
// by line to learn when it listens or has failed, and stopped on request. GUI thread only;
// stateChanged is delivered directly, so a receiver may start or stop it again from there.
class LlamaServerProcess : public QObject
{
    Q_OBJECT
public:
    explicit LlamaServerProcess(QObject* parent = nullptr);
    ~LlamaServerProcess() override;

    // True when a child was launched (or one is already running). Blocks up to 5000 ms.
    bool start(int port, const QStringList& arguments, const QProcessEnvironment& environment);
    // Kills the child and waits up to 3000 ms for it; emits nothing.
    void stop();
    // Kills the child; Stopping now, Idle once it has exited.
    void requestStop();

    ServerState state() const;
    // 0 without a running child.
    qint64 processId() const;
    QString baseUrl() const;
    int port() const;
    QString lastError() const;

    // The server's program file in the program's folder, canonical; empty when it is not there.
    static QString programPath();

signals:
    void stateChanged(Vexalo::Orvena::Llama::ServerState state);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Llama
