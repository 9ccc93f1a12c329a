#pragma once
#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Viza::Keychain {

// Every secret of the program lives under this service of the operating system's store.
inline constexpr const char* serviceName = "orvena VIZA";
// Values above this many UTF-8 bytes are split over numbered entries behind a manifest.
inline constexpr int chunkSize = 2048;
inline constexpr int maxChunks = 64;

// Where the secret service cannot be reached (no session bus, no keyring daemon), the entries
// are kept in a file only the user can read (credentialFilePath), and they move into the secret
// service at the first operation that finds it reachable again.
//
// GUI thread only: elsewhere each returns at once with an empty or false result. Each call
// blocks its caller while the GUI thread goes on dispatching events; calls made meanwhile
// (from those events) run after it, one whole operation at a time.
QString readPassword(const QString& key);
QByteArray readPasswordBytes(const QString& key);
bool writePassword(const QString& key, const QString& value);
bool writePasswordBytes(const QString& key, const QByteArray& value);
bool deletePassword(const QString& key);

// A value of any length up to 64 chunks; a broken chunked value reads empty.
QString readChunkedPassword(const QString& key);
// Starts reading a chunked value behind the operations already asked, without waiting for it:
// the next readChunkedPassword of the key waits only for what is left of that read. A write or
// delete of the key asked before then makes the key be read again.
void prefetchChunkedPassword(const QString& key);
bool writeChunkedPassword(const QString& key, const QString& value);
bool deleteChunkedPassword(const QString& key);

// Where the credentials are kept while the secret service cannot be reached.
QString credentialFilePath();
// Whether that file holds the value of `key` (plain or chunked) now. GUI thread.
bool keptInCredentialFile(const QString& key);

QString chunkKey(const QString& key, int index);
QString chunkManifestPrefix();

} // namespace Vexalo::Orvena::Viza::Keychain
