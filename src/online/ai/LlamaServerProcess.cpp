#include "online/ai/LlamaServerProcess.h"

#include <csignal>
#include <utility>

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QtDebug>

#include "core/settings/DataFolders.h"
#include "online/ai/ChildJob.h"

namespace Vexalo::Orvena::Llama {

namespace {

#ifdef Q_OS_WIN
constexpr char programFileName[] = "llama-server.exe";
#else
constexpr char programFileName[] = "llama-server";
#endif

// A log line can be split across reads; what follows the last newline waits for the rest, up to
// this much.
constexpr qsizetype maxPendingLineBytes = 64 * 1024;

bool isErrorLine(const QString& line)
{
    const QString lower = line.toLower();
    return lower.startsWith(QLatin1String("error")) || lower.contains(QLatin1String("error:")) ||
           lower.contains(QLatin1String("error loading"));
}

} // namespace

struct LlamaServerProcess::Impl
{
    QPointer<QProcess> process;
    int port = 0;
    ServerState state = ServerState::Idle;
    QString lastError;
    QByteArray pendingLine;
};

LlamaServerProcess::LlamaServerProcess(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    qRegisterMetaType<ServerState>("Vexalo::Orvena::Llama::ServerState");
}

LlamaServerProcess::~LlamaServerProcess()
{
    stop();
}

QString LlamaServerProcess::programPath()
{
    const QFileInfo file(QDir(Viza::installDir()).filePath(QLatin1String(programFileName)));
    return file.exists() ? file.canonicalFilePath() : QString();
}

bool LlamaServerProcess::start(int port, const QStringList& arguments, const QProcessEnvironment& environment)
{
    if (d->state == ServerState::Stopping)
        return false;
    if (d->process && d->process->state() != QProcess::NotRunning)
        return true;
    const QString program = programPath();
    if (program.isEmpty()) {
        qInfo() << "llama-server not found, skipping.";
        return false;
    }
    if (d->process)
        d->process->deleteLater();
    d->port = port;
    d->lastError.clear();
    d->pendingLine.clear();

    QPointer<QProcess> process = new QProcess(this);
    d->process = process;
    process->setWorkingDirectory(QFileInfo(program).absolutePath());
    process->setProgram(program);
    process->setArguments(arguments);
    if (!environment.isEmpty())
        process->setProcessEnvironment(environment);
    // The child ends with the program, also when the program is killed.
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    QProcess* raw = process;
    connect(raw, &QProcess::readyReadStandardOutput, this, [raw] { raw->readAllStandardOutput(); });
    connect(raw, &QProcess::readyReadStandardError, this, [this, raw] {
        QByteArray bytes = d->pendingLine + raw->readAllStandardError();
        d->pendingLine.clear();
        const qsizetype lastNewline = bytes.lastIndexOf('\n');
        d->pendingLine = bytes.mid(lastNewline + 1);
        bytes.truncate(lastNewline + 1);
        if (d->pendingLine.size() > maxPendingLineBytes)
            bytes += std::exchange(d->pendingLine, QByteArray());
        for (const QByteArray& piece : bytes.split('\n')) {
            // A receiver may have replaced this child; its remaining lines no longer count.
            if (d->process != raw)
                return;
            const QString line = QString::fromUtf8(piece).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('<')) || line.startsWith(QLatin1Char('>')) ||
                line.startsWith(QLatin1Char('*')))
                continue;
            if (line.contains(QLatin1String("listening on"))) {
                qInfo().noquote() << "[llama-server]" << line;
                d->state = ServerState::Running;
                d->lastError.clear();
                emit stateChanged(d->state);
            } else if (isErrorLine(line)) {
                qWarning().noquote() << "[llama-server]" << line;
                d->lastError = line;
                d->state = ServerState::Error;
                emit stateChanged(d->state);
            }
        }
    });
    connect(raw, &QProcess::finished, this, [this, raw](int exitCode, QProcess::ExitStatus status) {
        if (d->process != raw)
            return;
        raw->deleteLater();
        d->process = nullptr;
        d->pendingLine.clear();
        if (d->state == ServerState::Stopping) {
            d->state = ServerState::Idle;
            qInfo() << "llama-server stopped.";
        } else if (status == QProcess::CrashExit) {
            d->lastError = tr("llama-server がクラッシュしました (exit code: %1)").arg(exitCode);
            d->state = ServerState::Error;
        } else {
            d->state = ServerState::Idle;
        }
        emit stateChanged(d->state);
    });

    d->state = ServerState::Starting;
    emit stateChanged(d->state);
    if (!process || d->process != process)
        return d->process != nullptr;

    process->start(QIODevice::ReadWrite);
    if (process->waitForStarted(5000)) {
        addToChildJob(process->processId());
        qInfo() << "llama-server started, pid:" << process->processId() << "port:" << port;
        return true;
    }
    const QString error = process ? process->errorString() : QString();
    qWarning() << "Failed to start llama-server:" << error;
    d->lastError = error;
    d->state = ServerState::Error;
    emit stateChanged(d->state);
    // Only the object that failed: a receiver may have launched a new child meanwhile.
    if (process) {
        if (d->process == process)
            d->process = nullptr;
        delete process.data();
    }
    return false;
}

void LlamaServerProcess::stop()
{
    QProcess* process = d->process;
    if (!process)
        return;
    disconnect(process, nullptr, this, nullptr);
    process->kill();
    process->waitForFinished(3000);
    qInfo() << "llama-server stopped.";
    d->state = ServerState::Idle;
    d->lastError.clear();
    d->pendingLine.clear();
    d->process = nullptr;
    // Later, not now: the stop may come from inside one of the child's own signals.
    process->deleteLater();
}

void LlamaServerProcess::requestStop()
{
    if (d->state == ServerState::Stopping || d->state == ServerState::Idle || !d->process)
        return;
    d->state = ServerState::Stopping;
    emit stateChanged(d->state);
    if (d->process)
        d->process->kill();
}

ServerState LlamaServerProcess::state() const
{
    return d->state;
}

qint64 LlamaServerProcess::processId() const
{
    return d->process ? d->process->processId() : 0;
}

QString LlamaServerProcess::baseUrl() const
{
    // The server binds the IPv4 loopback address; "localhost" may resolve to ::1 first.
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

int LlamaServerProcess::port() const
{
    return d->port;
}

QString LlamaServerProcess::lastError() const
{
    return d->lastError;
}

} // namespace Vexalo::Orvena::Llama
