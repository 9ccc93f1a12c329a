#include "online/account/CredentialStore.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include "online/account/CredentialBackend.h"
#include "online/account/CredentialFile.h"

namespace Vexalo::Orvena::Viza::Keychain {

namespace {

const QString manifestPrefix = QStringLiteral("XWCHUNK:1:");

bool isGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return true;
    qWarning() << "Keychain must be accessed from the main (GUI) thread";
    return false;
}

// Store operations run one at a time on a thread of their own. The GUI thread waits for its
// operation in a local event loop, so events keep being dispatched; an operation asked for from
// one of those events queues behind the running one instead of cutting into it between two of
// its entries.
class StoreThread : public QObject
{
public:
    StoreThread()
    {
        thread.setObjectName(QStringLiteral("credential store"));
        context.moveToThread(&thread);
        thread.start();
    }
    ~StoreThread() override
    {
        thread.quit();
        thread.wait();
    }

    void run(std::function<void()> operation)
    {
        struct Waiting
        {
            QPointer<QEventLoop> loop;
            std::mutex mutex;
            std::condition_variable finished;
            bool done = false;
        };
        QEventLoop loop;
        auto waiting = std::make_shared<Waiting>();
        waiting->loop = &loop;
        QObject* gui = this;
        QMetaObject::invokeMethod(&context, [operation = std::move(operation), waiting, gui] {
            operation();
            {
                std::lock_guard lock(waiting->mutex);
                waiting->done = true;
            }
            waiting->finished.notify_all();
            QMetaObject::invokeMethod(gui, [waiting] {
                if (waiting->loop)
                    waiting->loop->quit();
            }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
        loop.exec();
        // The application's exit or quit ends every event loop of the GUI thread, this one too,
        // and a loop started after it returns at once; the operation still works on its
        // caller's values, so it is waited for here until it has finished.
        std::unique_lock lock(waiting->mutex);
        waiting->finished.wait(lock, [&waiting] { return waiting->done; });
    }

private:
    QThread thread;
    QObject context;
};

StoreThread* storeThread()
{
    static QPointer<StoreThread> instance;
    if (!instance) {
        instance = new StoreThread;
        // Stopped with the application object, before the process tears down its statics.
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

QString service()
{
    return QString::fromLatin1(serviceName);
}

// The store the running operation works on; set for each whole operation on the store's thread.
CredentialBackend* activeStore = nullptr;

CredentialBackend& active()
{
    return activeStore ? *activeStore : credentialBackend();
}

// The single-entry operations, as they run on the store's thread.
QByteArray readEntry(const QString& key)
{
    StoreResult result = active().read(service(), key);
    if (result.error == StoreError::Other)
        qWarning("Restoring password failed: %s", result.errorString.toLocal8Bit().constData());
    return result.error == StoreError::NoError ? result.data : QByteArray();
}

bool writeEntry(const QString& key, const QByteArray& bytes, bool isText)
{
    StoreResult result = active().write(service(), key, bytes, isText);
    if (result.error != StoreError::NoError) {
        qWarning("Storing password failed: %s", result.errorString.toLocal8Bit().constData());
        return false;
    }
    return true;
}

bool deleteEntry(const QString& key)
{
    StoreResult result = active().remove(service(), key);
    if (result.error != StoreError::NoError) {
        qWarning("Deleting password failed: %s", result.errorString.toLocal8Bit().constData());
        return false;
    }
    return true;
}

StoreError deleteEntryStatus(const QString& key)
{
    return active().remove(service(), key).error;
}

// Every slot from `first` on is cleared: a chunk behind a gap left by an interrupted write
// would otherwise outlive every later value.
bool deleteChunks(const QString& key, int first)
{
    bool ok = true;
    for (int i = first; i < maxChunks; ++i) {
        const StoreError code = deleteEntryStatus(chunkKey(key, i));
        if (code == StoreError::Other)
            ok = false;
    }
    return ok;
}

bool isManifest(const QString& head)
{
    return head.startsWith(manifestPrefix);
}

QString readChunked(const QString& key)
{
    const QString head = QString::fromUtf8(readEntry(key));
    if (head.isEmpty() || !isManifest(head))
        return head;
    bool isNumber = false;
    const int count = head.mid(manifestPrefix.size()).toInt(&isNumber);
    if (!isNumber || count < 1 || count > maxChunks) {
        qWarning() << "Keychain: invalid chunk manifest:" << head;
        return {};
    }
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const QByteArray chunk = readEntry(chunkKey(key, i));
        if (chunk.isEmpty()) {
            qWarning() << "Keychain: missing chunk" << i << "of" << count << "for" << key;
            return {};
        }
        bytes += chunk;
    }
    return QString::fromUtf8(bytes);
}

bool writeChunks(const QString& key, const QByteArray& bytes)
{
    const int count = static_cast<int>((bytes.size() + chunkSize - 1) / chunkSize);
    for (int i = 0; i < count; ++i) {
        if (!writeEntry(chunkKey(key, i), bytes.mid(qsizetype(i) * chunkSize, chunkSize), false)) {
            qWarning() << "Keychain: failed to write chunk" << i << "of" << count << "for" << key;
            return false;
        }
    }
    if (!writeEntry(key, (manifestPrefix + QString::number(count)).toUtf8(), true)) {
        qWarning() << "Keychain: failed to write chunk manifest for" << key;
        return false;
    }
    return true;
}

bool deleteChunked(const QString& key)
{
    const StoreError code = deleteEntryStatus(key);
    const bool ok = deleteChunks(key, 0);
    return code != StoreError::Other && ok;
}

bool writeChunked(const QString& key, const QString& value)
{
    if (value.isEmpty())
        return deleteChunked(key);
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() <= chunkSize) {
        // One entry replaced in place: the old value stays until the new one is there.
        const bool ok = writeEntry(key, bytes, true);
        if (ok)
            deleteChunks(key, 0);
        return ok;
    }
    const qsizetype count = (bytes.size() + chunkSize - 1) / chunkSize;
    if (count > maxChunks) {
        qWarning() << "Keychain: value too large to store:" << bytes.size() << "bytes";
        return false;
    }
    // The old value must stay readable, or be absent, until the new one is whole: a plain old
    // value is untouched by the chunk entries and is replaced by the manifest in one step; an
    // old chunked value is taken out of sight first (its slots are about to be overwritten) and
    // put back should the new one fail.
    const QString head = QString::fromUtf8(readEntry(key));
    QString previous;
    if (isManifest(head)) {
        previous = readChunked(key);
        deleteEntryStatus(key);
    }
    if (writeChunks(key, bytes)) {
        deleteChunks(key, static_cast<int>(count));
        return true;
    }
    deleteChunks(key, 0);
    if (!previous.isEmpty() && !writeChunks(key, previous.toUtf8())) {
        deleteEntryStatus(key);
        deleteChunks(key, 0);
    }
    return false;
}

// The whole operations of the file's keys run against the secret service, which they left
// outdated, then the entries the file holds take their place there.
bool moveIntoService(CredentialFile& file, CredentialBackend& secretService)
{
    activeStore = &secretService;
    for (const QString& key : file.outdatedKeys()) {
        if (!deleteChunked(key))
            return false;
    }
    for (auto it = file.entries().constBegin(); it != file.entries().constEnd(); ++it) {
        if (!writeEntry(it.key(), it->data, it->isText))
            return false;
    }
    if (!file.discard())
        qWarning() << "Keychain: the credential file stays behind:" << file.path();
    qInfo() << "Keychain: the credentials kept in" << file.path() << "moved into the secret service.";
    return true;
}

// Picks the store of one whole operation (a chunked value is one): the secret service when it
// answers, after the credentials kept meanwhile in the file moved into it; otherwise the file.
// A key that an operation changes in the file is marked, so the secret service's older copy
// of it goes when the file's entries move there.
class OperationStore
{
public:
    OperationStore(const QString& key, bool changes)
        : file(credentialFilePath())
    {
        CredentialBackend& secretService = credentialBackend();
        const StoreResult probe = secretService.read(service(), QStringLiteral("orvena VIZA probe"));
        const bool reachable = probe.error != StoreError::Other;
        if (reachable && (file.isEmpty() || moveIntoService(file, secretService))) {
            activeStore = &secretService;
            return;
        }
        static bool told = false;
        if (!told) {
            told = true;
            qWarning(
                "Keychain: the secret service cannot be reached (%s): credentials are kept in %s, which only "
                "this user can read, until it can be.",
                qUtf8Printable(reachable ? QStringLiteral("moving the kept credentials failed") : probe.errorString),
                qUtf8Printable(file.path()));
        }
        activeStore = &file;
        QString error;
        if (changes && !file.markOutdated(key, &error))
            qWarning("Keychain: %s", qUtf8Printable(error));
    }
    ~OperationStore() { activeStore = nullptr; }
    OperationStore(const OperationStore&) = delete;
    OperationStore& operator=(const OperationStore&) = delete;

private:
    CredentialFile file;
};

template <typename Result>
Result serialised(const QString& key, bool changes, const std::function<Result()>& operation)
{
    Result result{};
    storeThread()->run([&result, &operation, &key, changes] {
        const OperationStore store(key, changes);
        result = operation();
    });
    return result;
}

} // namespace

QString credentialFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(folder + QStringLiteral("/credentials/credentials.json"));
}

QString chunkKey(const QString& key, int index)
{
    return key + QLatin1Char('#') + QString::number(index);
}

QString chunkManifestPrefix()
{
    return manifestPrefix;
}

QString readPassword(const QString& key)
{
    if (!isGuiThread())
        return {};
    return serialised<QString>(key, false, [&] { return QString::fromUtf8(readEntry(key)); });
}

QByteArray readPasswordBytes(const QString& key)
{
    if (!isGuiThread())
        return {};
    return serialised<QByteArray>(key, false, [&] { return readEntry(key); });
}

bool writePassword(const QString& key, const QString& value)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [&] { return writeEntry(key, value.toUtf8(), true); });
}

bool writePasswordBytes(const QString& key, const QByteArray& value)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [&] { return writeEntry(key, value, false); });
}

bool deletePassword(const QString& key)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [&] { return deleteEntry(key); });
}

QString readChunkedPassword(const QString& key)
{
    if (!isGuiThread())
        return {};
    return serialised<QString>(key, false, [&] { return readChunked(key); });
}

bool writeChunkedPassword(const QString& key, const QString& value)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [&] { return writeChunked(key, value); });
}

bool deleteChunkedPassword(const QString& key)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [&] { return deleteChunked(key); });
}

} // namespace Vexalo::Orvena::Viza::Keychain
