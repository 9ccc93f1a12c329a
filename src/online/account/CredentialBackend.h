#pragma once
#include <chrono>
#include <memory>

#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Viza::Keychain {

// The error codes of the operating system's store that the credential store tells apart.
// Unavailable: the store did not answer in time, is locked or has no bus to be reached on; it is
// not asked again in this process and the credentials are kept as where no store runs.
enum class StoreError { NoError = 0, EntryNotFound = 1, Other = 2, Unavailable = 3 };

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

// Set once the installed back-end answered Unavailable; installing another one clears it.
bool credentialBackendGaveOut();
void setCredentialBackendGaveOut();

// How long one call of the secret service may take; tests shorten it.
std::chrono::milliseconds secretServiceTimeout();
void setSecretServiceTimeout(std::chrono::milliseconds timeout);

// Where DBUS_SESSION_BUS_ADDRESS is unset, the bus libraries start a bus of their own through
// X11 (dbus-launch), which outlives the program and may activate a locked keyring on it. Called
// at the very start of the program, before any thread or bus connection exists: names the
// user's bus at $XDG_RUNTIME_DIR/bus when that socket is there, else an address that fails at
// once. An address already set is kept.
void preventSessionBusAutolaunch();

// Whether a session bus is named or at its standard place; without one the secret service is
// never asked.
bool sessionBusConfigured();

} // namespace Vexalo::Orvena::Viza::Keychain
