#include "online/account/CredentialBackend.h"

#include <atomic>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "online/account/SecretServiceLocks.h"

namespace Vexalo::Orvena::Viza::Keychain {

namespace {

constexpr const char* busVariable = "DBUS_SESSION_BUS_ADDRESS";

std::atomic<bool> gaveOut{false};
std::atomic<long long> timeoutMs{5000};

StoreError codeOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return StoreError::NoError;
    case QKeychain::EntryNotFound: return StoreError::EntryNotFound;
    // A locked collection, an unlock prompt turned down, no keyring at all: asked again, it
    // would only prompt or fail again.
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::NoBackendAvailable: return StoreError::Unavailable;
    default: return StoreError::Other;
    }
}

// The user's bus at its standard place, as the bus libraries look for it themselves.
QString userBusSocket()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString path = runtime + QStringLiteral("/bus");
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != ::getuid())
        return {};
    return path;
}

// A value of a bus address: bytes outside the small set addresses allow plainly are escaped.
QByteArray addressValue(const QByteArray& bytes)
{
    QByteArray escaped;
    for (const char c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (plain)
            escaped += c;
        else
            escaped += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    return escaped;
}

// Runs one job to its end in a local event loop, for the time-out at most. A job that has not
// ended by then is left to the keychain library, which still holds it, to delete itself should
// it ever end; the caller counts the service as gone.
template<typename Job>
StoreResult runJobSync(Job* job)
{
    job->setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    // A job that fails at its start has already finished, and a loop quit before it runs would
    // wait for good.
    if (!finished) {
        timer.start(secretServiceTimeout());
        loop.exec();
    }
    if (!finished) {
        job->setAutoDelete(true);
        return {StoreError::Unavailable,
                QStringLiteral("The secret service did not answer within %1 ms").arg(secretServiceTimeout().count()),
                {}};
    }
    StoreResult result;
    result.error = codeOf(job->error());
    result.errorString = job->errorString();
    if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
        if (result.error == StoreError::NoError)
            result.data = job->binaryData();
    }
    delete job;
    return result;
}

class SecretServiceBackend final : public CredentialBackend
{
public:
    StoreResult read(const QString& service, const QString& key) override
    {
        if (!sessionBusConfigured())
            return noBus();
        if (std::optional<StoreResult> refusal = refusalBeforePrompt(service, key, false, secretServiceTimeout()))
            return *refusal;
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        // Secrets never fall back to a plain file.
        job->setInsecureFallback(false);
        return runJobSync(job);
    }

    StoreResult write(const QString& service, const QString& key, const QByteArray& data, bool isText) override
    {
        if (!sessionBusConfigured())
            return noBus();
        if (std::optional<StoreResult> refusal = refusalBeforePrompt(service, key, true, secretServiceTimeout()))
            return *refusal;
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setInsecureFallback(false);
        if (isText)
            job->setTextData(QString::fromUtf8(data));
        else
            job->setBinaryData(data);
        return runJobSync(job);
    }

    StoreResult remove(const QString& service, const QString& key) override
    {
        if (!sessionBusConfigured())
            return noBus();
        if (std::optional<StoreResult> refusal = refusalBeforePrompt(service, key, false, secretServiceTimeout()))
            return *refusal;
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        job->setInsecureFallback(false);
        return runJobSync(job);
    }

private:
    // Without a bus the keychain library's bus connection would start one of its own.
    static StoreResult noBus()
    {
        return {StoreError::Unavailable,
                QStringLiteral("no session bus (%1 is not set and $XDG_RUNTIME_DIR/bus does not exist)")
                    .arg(QLatin1String(busVariable)),
                {}};
    }
};

std::unique_ptr<CredentialBackend>& installed()
{
    static std::unique_ptr<CredentialBackend> backend;
    return backend;
}

} // namespace

std::unique_ptr<CredentialBackend> setCredentialBackend(std::unique_ptr<CredentialBackend> backend)
{
    std::unique_ptr<CredentialBackend> previous = std::move(installed());
    installed() = std::move(backend);
    gaveOut = false;
    return previous;
}

CredentialBackend& credentialBackend()
{
    if (!installed())
        installed() = std::make_unique<SecretServiceBackend>();
    return *installed();
}

bool credentialBackendGaveOut()
{
    return gaveOut;
}

void setCredentialBackendGaveOut()
{
    gaveOut = true;
}

std::chrono::milliseconds secretServiceTimeout()
{
    return std::chrono::milliseconds(timeoutMs.load());
}

void setSecretServiceTimeout(std::chrono::milliseconds timeout)
{
    timeoutMs = timeout.count();
}

void preventSessionBusAutolaunch()
{
    if (!qgetenv(busVariable).isEmpty())
        return;
    const QString socket = userBusSocket();
    // libdbus and GIO both refuse an address of a kind they do not know, without starting
    // anything.
    const QByteArray address =
        socket.isEmpty() ? QByteArrayLiteral("disabled:") : "unix:path=" + addressValue(QFile::encodeName(socket));
    qputenv(busVariable, address);
}

bool sessionBusConfigured()
{
    const QByteArray address = qgetenv(busVariable);
    if (!address.isEmpty())
        return !address.startsWith("disabled:");
    return !userBusSocket().isEmpty();
}

} // namespace Vexalo::Orvena::Viza::Keychain
