#include "online/account/CredentialStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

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

using Clock = std::chrono::steady_clock;

// When the store's thread last got on with its work: the start of an operation and the end of
// each entry access.
std::atomic<Clock::rep> progressedAt{0};

void progressed()
{
    progressedAt = Clock::now().time_since_epoch().count();
}

// Each call of the secret service ends by its time-out; a wait well beyond it with no progress
// means a call that blocks outside it.
std::chrono::milliseconds stallLimit()
{
    return 2 * secretServiceTimeout() + std::chrono::seconds(1);
}

bool stalledSince(Clock::time_point asked)
{
    const Clock::time_point last = std::max(asked, Clock::time_point(Clock::duration(progressedAt.load())));
    return Clock::now() - last > stallLimit();
}

// Store operations run one at a time on a thread of their own. The GUI thread waits for its
// operation in a local event loop, so events keep being dispatched; an operation asked for from
// one of those events queues behind the running one instead of cutting into it between two of
// its entries.
class StoreThread : public QObject
{
public:
    StoreThread()
        : thread(new QThread)
        , context(new QObject)
    {
        thread->setObjectName(QStringLiteral("credential store"));
        context->moveToThread(thread);
        thread->start();
    }
    ~StoreThread() override
    {
        // Ending the thread ends a job's wait at once, and the operation goes on to the file.
        thread->quit();
        if (thread->wait(QDeadlineTimer(stallLimit()))) {
            delete context;
            delete thread;
            return;
        }
        // A call that blocks for good holds the thread; it ends with the process.
        qWarning() << "Keychain: the credential store's thread is stuck in a call and is left behind";
    }

    struct Waiting;

    // Runs the operation on the store's thread and waits for it, as long as it gets on; false
    // when it was given up. The operation owns everything it works on.
    bool run(std::function<void()> operation)
    {
        const std::shared_ptr<Waiting> waiting = post(std::move(operation));
        return waiting && wait(waiting);
    }

    // Queues the operation behind those asked before it without waiting for it; null when the
    // store is still stuck in an earlier call.
    std::shared_ptr<Waiting> post(std::function<void()> operation)
    {
        if (abandoned) {
            std::lock_guard lock(abandoned->mutex);
            if (!abandoned->done) {
                qWarning() << "Keychain: the credential store is still stuck in an earlier call";
                return nullptr;
            }
        }
        abandoned.reset();
        auto waiting = std::make_shared<Waiting>();
        waiting->asked = Clock::now();
        QObject* gui = this;
        QMetaObject::invokeMethod(context, [operation = std::move(operation), waiting, gui] {
            progressed();
            operation();
            std::lock_guard lock(waiting->mutex);
            waiting->done = true;
            waiting->finished.notify_all();
            // A waiter that gave up may be gone with its object; one that waits is still there.
            if (!waiting->givenUp) {
                QMetaObject::invokeMethod(gui, [waiting] {
                    if (waiting->loop)
                        waiting->loop->quit();
                }, Qt::QueuedConnection);
            }
        }, Qt::QueuedConnection);
        return waiting;
    }

    // Waits for a posted operation, as long as the store gets on; false when it was given up.
    bool wait(const std::shared_ptr<Waiting>& waiting)
    {
        const Clock::time_point asked = waiting->asked;
        {
            std::lock_guard lock(waiting->mutex);
            if (waiting->done)
                return true;
        }
        QEventLoop loop;
        {
            std::lock_guard lock(waiting->mutex);
            waiting->loop = &loop;
            if (waiting->done)
                return true;
        }
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&loop, asked] {
            if (stalledSince(asked))
                loop.quit();
        });
        watch.start(200);
        loop.exec();
        // The application's exit or quit ends every event loop of the GUI thread, this one too,
        // and a loop started after it returns at once; the operation is waited for here.
        std::unique_lock lock(waiting->mutex);
        while (!waiting->done) {
            if (stalledSince(asked)) {
                qWarning() << "Keychain: a credential store call got no answer; the secret service is no longer asked";
                setCredentialBackendGaveOut();
                waiting->givenUp = true;
                abandoned = waiting;
                return false;
            }
            waiting->finished.wait_for(lock, std::chrono::milliseconds(100));
        }
        return true;
    }

    struct Waiting
    {
        QPointer<QEventLoop> loop;
        std::mutex mutex;
        std::condition_variable finished;
        Clock::time_point asked;
        bool done = false;
        bool givenUp = false;
    };

private:

    QThread* thread;
    QObject* context;
    // An operation given up while it still runs: later calls do not queue behind it.
    std::shared_ptr<Waiting> abandoned;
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
// Set when an entry access of the running operation found the secret service unusable, and why.
bool lostService = false;
QString lostReason;

CredentialBackend& active()
{
    return activeStore ? *activeStore : credentialBackend();
}

bool failed(StoreError error)
{
    return error != StoreError::NoError && error != StoreError::EntryNotFound;
}

StoreResult noted(StoreResult result)
{
    progressed();
    if (result.error == StoreError::Unavailable) {
        setCredentialBackendGaveOut();
        lostService = true;
        lostReason = result.errorString;
    }
    return result;
}

// One entry access of the running operation. Once the secret service gave out, the rest of the
// operation does not wait for it again.
template <typename Call>
StoreResult access(Call&& call)
{
    if (lostService)
        return {StoreError::Unavailable, lostReason, {}};
    return noted(call(active()));
}

// The single-entry operations, as they run on the store's thread.
QByteArray readEntry(const QString& key)
{
    StoreResult result = access([&key](CredentialBackend& store) { return store.read(service(), key); });
    if (failed(result.error))
        qWarning("Restoring password failed: %s", result.errorString.toLocal8Bit().constData());
    return result.error == StoreError::NoError ? result.data : QByteArray();
}

bool writeEntry(const QString& key, const QByteArray& bytes, bool isText)
{
    StoreResult result =
        access([&](CredentialBackend& store) { return store.write(service(), key, bytes, isText); });
    if (result.error != StoreError::NoError) {
        qWarning("Storing password failed: %s", result.errorString.toLocal8Bit().constData());
        return false;
    }
    return true;
}

bool deleteEntry(const QString& key)
{
    StoreResult result = access([&key](CredentialBackend& store) { return store.remove(service(), key); });
    if (result.error != StoreError::NoError) {
        qWarning("Deleting password failed: %s", result.errorString.toLocal8Bit().constData());
        return false;
    }
    return true;
}

StoreError deleteEntryStatus(const QString& key)
{
    return access([&key](CredentialBackend& store) { return store.remove(service(), key); }).error;
}

// Every slot from `first` on is cleared: a chunk behind a gap left by an interrupted write
// would otherwise outlive every later value.
bool deleteChunks(const QString& key, int first)
{
    bool ok = true;
    for (int i = first; i < maxChunks; ++i) {
        const StoreError code = deleteEntryStatus(chunkKey(key, i));
        if (failed(code))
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
    return !failed(code) && ok;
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
        lostService = false;
        CredentialBackend& secretService = credentialBackend();
        // A service that did not answer or was locked is not asked again in this process: each
        // probe would cost its whole time-out, or prompt once more.
        StoreResult probe{StoreError::Unavailable, lostReason, {}};
        if (!credentialBackendGaveOut()) {
            activeStore = &secretService;
            probe = access([](CredentialBackend& store) {
                return store.read(service(), QStringLiteral("orvena VIZA probe"));
            });
        }
        const bool reachable = !failed(probe.error);
        if (reachable && (file.isEmpty() || moveIntoService(file, secretService))) {
            activeStore = &secretService;
            lostService = false;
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
        lostService = false;
        QString error;
        if (changes && !file.markOutdated(key, &error))
            qWarning("Keychain: %s", qUtf8Printable(error));
    }
    ~OperationStore() { activeStore = nullptr; }
    OperationStore(const OperationStore&) = delete;
    OperationStore& operator=(const OperationStore&) = delete;

    bool onFile() const { return activeStore == &file; }

private:
    CredentialFile file;
};

// One whole operation, as the store's thread runs it. Everything it works on is its own: a call
// given up returns while the operation may still run.
template <typename Result>
std::function<void()> wholeOperation(std::shared_ptr<Result> outcome, const QString& key, bool changes,
                                     std::function<Result()> operation)
{
    return [outcome = std::move(outcome), key, changes, operation = std::move(operation)] {
        {
            const OperationStore store(key, changes);
            *outcome = operation();
            if (store.onFile() || !lostService)
                return;
        }
        // The secret service gave out halfway: the whole operation goes to the file, as if the
        // service had been away from its start, and what it changes there replaces the
        // service's copy at a later start that reaches it.
        const OperationStore store(key, changes);
        *outcome = operation();
    };
}

// A chunked read asked ahead of its use, queued on the store's thread; GUI-thread state.
struct Prefetched
{
    QString key;
    QPointer<StoreThread> thread;
    std::shared_ptr<QString> value;
    std::shared_ptr<StoreThread::Waiting> waiting;
};
std::optional<Prefetched> prefetched;

// A change of the key asked after its read ahead makes that read's value stale.
void forgetPrefetched(const QString& key)
{
    if (prefetched && prefetched->key == key)
        prefetched.reset();
}

// Runs one whole operation on the store's thread and waits for it.
template <typename Result>
Result serialised(const QString& key, bool changes, std::function<Result()> operation)
{
    if (changes)
        forgetPrefetched(key);
    auto outcome = std::make_shared<Result>();
    const bool finished = storeThread()->run(wholeOperation(outcome, key, changes, std::move(operation)));
    return finished ? *outcome : Result{};
}

} // namespace

QString credentialFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(folder + QStringLiteral("/credentials/credentials.json"));
}

bool keptInCredentialFile(const QString& key)
{
    // The file is replaced whole at every change, so a read sees one state of it.
    return CredentialFile(credentialFilePath()).entries().contains(key);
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
    return serialised<QString>(key, false, [key] { return QString::fromUtf8(readEntry(key)); });
}

QByteArray readPasswordBytes(const QString& key)
{
    if (!isGuiThread())
        return {};
    return serialised<QByteArray>(key, false, [key] { return readEntry(key); });
}

bool writePassword(const QString& key, const QString& value)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [key, value] { return writeEntry(key, value.toUtf8(), true); });
}

bool writePasswordBytes(const QString& key, const QByteArray& value)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [key, value] { return writeEntry(key, value, false); });
}

bool deletePassword(const QString& key)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [key] { return deleteEntry(key); });
}

void prefetchChunkedPassword(const QString& key)
{
    if (!isGuiThread())
        return;
    StoreThread* thread = storeThread();
    auto value = std::make_shared<QString>();
    std::shared_ptr<StoreThread::Waiting> waiting =
        thread->post(wholeOperation<QString>(value, key, false, [key] { return readChunked(key); }));
    if (waiting)
        prefetched = Prefetched{key, thread, std::move(value), std::move(waiting)};
    else
        prefetched.reset();
}

QString readChunkedPassword(const QString& key)
{
    if (!isGuiThread())
        return {};
    if (prefetched && prefetched->key == key) {
        const Prefetched ahead = std::move(*prefetched);
        prefetched.reset();
        if (ahead.thread && ahead.thread.data() == storeThread())
            return ahead.thread->wait(ahead.waiting) ? *ahead.value : QString();
    }
    return serialised<QString>(key, false, [key] { return readChunked(key); });
}

bool writeChunkedPassword(const QString& key, const QString& value)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [key, value] { return writeChunked(key, value); });
}

bool deleteChunkedPassword(const QString& key)
{
    if (!isGuiThread())
        return false;
    return serialised<bool>(key, true, [key] { return deleteChunked(key); });
}

} // namespace Vexalo::Orvena::Viza::Keychain
