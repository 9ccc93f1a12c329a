#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Viza::Keychain {

// The error codes of the operating system's store that the credential store tells apart.
enum class StoreError { NoError = 0, EntryNotFound = 1, Other = 2 };

struct StoreResult
{
    StoreError error = StoreError::NoError;
    QString errorString;
    QByteArray data;
};

// One entry access of the operating system's credential store. Calls block their caller and
// may run a nested event loop.
class CredentialBackend
{
public:
    virtual ~CredentialBackend() = default;
    virtual StoreResult read(const QString& service, const QString& key) = 0;
    // Text is stored as the store's own text where it has one, so other tools read it as such;
    // other bytes are stored as they are.
    virtual StoreResult write(const QString& service, const QString& key, const QByteArray& data, bool isText) = 0;
    virtual StoreResult remove(const QString& service, const QString& key) = 0;
};

// The Secret Service of the session bus unless another back-end was installed; tests install
// fakes that fail between entries. Returns the back-end it replaces; null puts the default back.
std::unique_ptr<CredentialBackend> setCredentialBackend(std::unique_ptr<CredentialBackend> backend);
CredentialBackend& credentialBackend();

} // namespace Vexalo::Orvena::Viza::Keychain
