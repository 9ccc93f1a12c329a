#include "online/account/CredentialFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Vexalo::Orvena::Viza::Keychain {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

CredentialFile::CredentialFile(QString path)
    : filePath(std::move(path))
{
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        qWarning() << "Keychain: the credential file cannot be read and is ignored:" << filePath
                   << parseError.errorString();
        return;
    }
    const QJsonObject entries = document.object().value(QLatin1String("entries")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        auto data = QByteArray::fromBase64Encoding(entry.value(QLatin1String("data")).toString().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
        if (data)
            held.insert(it.key(), Entry{*data, entry.value(QLatin1String("text")).toBool()});
    }
    for (const QJsonValue& key : document.object().value(QLatin1String("outdated")).toArray()) {
        if (key.isString() && !outdated.contains(key.toString()))
            outdated.append(key.toString());
    }
}

StoreResult CredentialFile::read(const QString&, const QString& key)
{
    const auto it = held.constFind(key);
    if (it == held.constEnd())
        return {StoreError::EntryNotFound, QStringLiteral("The entry is not in the credential file"), {}};
    return {StoreError::NoError, {}, it->data};
}

StoreResult CredentialFile::write(const QString&, const QString& key, const QByteArray& data, bool isText)
{
    const auto previous = held.constFind(key);
    if (previous != held.constEnd() && previous->data == data && previous->isText == isText)
        return {};
    held.insert(key, Entry{data, isText});
    QString error;
    if (!save(&error))
        return {StoreError::Other, error, {}};
    return {};
}

StoreResult CredentialFile::remove(const QString&, const QString& key)
{
    if (!held.remove(key))
        return {StoreError::EntryNotFound, QStringLiteral("The entry is not in the credential file"), {}};
    QString error;
    if (!save(&error))
        return {StoreError::Other, error, {}};
    return {};
}

bool CredentialFile::markOutdated(const QString& key, QString* error)
{
    if (outdated.contains(key))
        return true;
    outdated.append(key);
    return save(error);
}

bool CredentialFile::discard()
{
    held.clear();
    outdated.clear();
    return !QFileInfo::exists(filePath) || QFile::remove(filePath);
}

bool CredentialFile::save(QString* error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *error = QStringLiteral("Failed to make the folder %1 private").arg(folder);
        return false;
    }
    QJsonObject entries;
    for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
        entries.insert(it.key(), QJsonObject{{QStringLiteral("data"), QString::fromLatin1(it->data.toBase64())},
                                             {QStringLiteral("text"), it->isText}});
    }
    const QJsonObject document{{QStringLiteral("entries"), entries},
                               {QStringLiteral("outdated"), QJsonArray::fromStringList(outdated)}};
    QSaveFile file(filePath);
    // The mode is narrowed before the first byte is written: a new file would start as the
    // umask leaves it, and the rewrite of an existing one takes over that file's mode.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(QJsonDocument(document).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        *error = QStringLiteral("Failed to write %1: %2").arg(filePath, file.errorString());
        return false;
    }
    return true;
}

} // namespace Vexalo::Orvena::Viza::Keychain
