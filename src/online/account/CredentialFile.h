#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include "online/account/CredentialBackend.h"

namespace Vexalo::Orvena::Viza::Keychain {

// The entries kept while the secret service cannot be reached: one JSON file that only its
// owner may read (0600), in a folder that only its owner may enter (0700), replaced whole and
// atomically at every change. It also names the keys changed meanwhile, whose copies in the
// secret service are outdated. All entries belong to the one service of the program.
class CredentialFile final : public CredentialBackend
{
public:
    struct Entry
    {
        QByteArray data;
        bool isText = false;
    };

    // Reads the file at `path`; a missing or unreadable file holds nothing.
    explicit CredentialFile(QString path);

    StoreResult read(const QString& service, const QString& key) override;
    StoreResult write(const QString& service, const QString& key, const QByteArray& data, bool isText) override;
    StoreResult remove(const QString& service, const QString& key) override;

    const QMap<QString, Entry>& entries() const { return held; }
    const QStringList& outdatedKeys() const { return outdated; }
    // The secret service's copy of `key` (and of its chunks) no longer holds.
    bool markOutdated(const QString& key, QString* error);
    bool isEmpty() const { return held.isEmpty() && outdated.isEmpty(); }
    // Removes the file once what it held lives elsewhere.
    bool discard();
    const QString& path() const { return filePath; }

private:
    bool save(QString* error);

    QString filePath;
    QMap<QString, Entry> held;
    QStringList outdated;
};

} // namespace Vexalo::Orvena::Viza::Keychain
