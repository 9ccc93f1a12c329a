#include "online/account/CredentialBackend.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace Vexalo::Orvena::Viza::Keychain {

namespace {

StoreError codeOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return StoreError::NoError;
    case QKeychain::EntryNotFound: return StoreError::EntryNotFound;
    default: return StoreError::Other;
    }
}

// Runs one job to its end in a local event loop, then reads what it left.
template<typename Job>
StoreResult runJobSync(Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    StoreResult result;
    result.error = codeOf(job.error());
    result.errorString = job.errorString();
    return result;
}

class SecretServiceBackend final : public CredentialBackend
{
public:
    StoreResult read(const QString& service, const QString& key) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(key);
        // Secrets never fall back to a plain file.
        job.setInsecureFallback(false);
        StoreResult result = runJobSync(job);
        if (result.error == StoreError::NoError)
            result.data = job.binaryData();
        return result;
    }

    StoreResult write(const QString& service, const QString& key, const QByteArray& data, bool isText) override
    {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setInsecureFallback(false);
        if (isText)
            job.setTextData(QString::fromUtf8(data));
        else
            job.setBinaryData(data);
        return runJobSync(job);
    }

    StoreResult remove(const QString& service, const QString& key) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        job.setInsecureFallback(false);
        return runJobSync(job);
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
    return previous;
}

CredentialBackend& credentialBackend()
{
    if (!installed())
        installed() = std::make_unique<SecretServiceBackend>();
    return *installed();
}

} // namespace Vexalo::Orvena::Viza::Keychain
