#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "online/FakeCredentialBackend.h"
#include "online/account/CredentialStore.h"

using namespace Vexalo::Orvena::Viza::Keychain;

namespace {

const QString key = QStringLiteral("orvena VIZA refreshToken");

QString valueOf(qsizetype bytes, char fill = 'a')
{
    return QString(bytes, QLatin1Char(fill));
}

mode_t modeOf(const QString& path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// A secret service that cannot be reached, as without a session bus, and no credential file
// left by an earlier test.
struct UnreachableStore : FakeCredentialStore
{
    UnreachableStore()
    {
        QDir(QFileInfo(credentialFilePath()).absolutePath()).removeRecursively();
        setUnreachable(true);
    }
    ~UnreachableStore() { QDir(QFileInfo(credentialFilePath()).absolutePath()).removeRecursively(); }
};

} // namespace

TEST(CredentialStore, SplitsValuesAboveOneChunkAndReadsThemBack)
{
    struct Case
    {
        qsizetype bytes;
        bool stored;
        int chunks; // 0: stored plainly
    };
    for (const Case& c : {Case{2048, true, 0}, Case{2049, true, 2}, Case{131072, true, 64}, Case{131073, false, 0}}) {
        SCOPED_TRACE(c.bytes);
        FakeCredentialStore store;
        ASSERT_TRUE(writeChunkedPassword(key, QStringLiteral("old")));
        const QString value = valueOf(c.bytes);
        EXPECT_EQ(writeChunkedPassword(key, value), c.stored);
        const auto entries = store.entries();
        if (!c.stored) {
            EXPECT_EQ(readChunkedPassword(key), QStringLiteral("old"));
            continue;
        }
        EXPECT_EQ(readChunkedPassword(key), value);
        if (c.chunks == 0) {
            EXPECT_EQ(entries.value(key), value.toUtf8());
            EXPECT_FALSE(entries.contains(chunkKey(key, 0)));
        } else {
            EXPECT_EQ(entries.value(key), "XWCHUNK:1:" + QByteArray::number(c.chunks));
            EXPECT_EQ(entries.value(chunkKey(key, 0)).size(), 2048);
            EXPECT_EQ(entries.value(chunkKey(key, c.chunks - 1)).size(), c.bytes - 2048 * (c.chunks - 1));
            EXPECT_FALSE(entries.contains(chunkKey(key, c.chunks)));
        }
    }
}

TEST(CredentialStore, ReplacingAValueLeavesNoChunkOfTheOldOne)
{
    FakeCredentialStore store;
    ASSERT_TRUE(writeChunkedPassword(key, valueOf(5 * 2048)));
    ASSERT_TRUE(writeChunkedPassword(key, valueOf(3 * 2048, 'b')));
    auto entries = store.entries();
    EXPECT_TRUE(entries.contains(chunkKey(key, 2)));
    EXPECT_FALSE(entries.contains(chunkKey(key, 3)));
    EXPECT_FALSE(entries.contains(chunkKey(key, 4)));
    EXPECT_EQ(readChunkedPassword(key), valueOf(3 * 2048, 'b'));

    ASSERT_TRUE(writeChunkedPassword(key, QStringLiteral("short")));
    entries = store.entries();
    EXPECT_EQ(entries.keys(), QStringList{key});
    EXPECT_EQ(readChunkedPassword(key), QStringLiteral("short"));

    ASSERT_TRUE(writeChunkedPassword(key, valueOf(3000)));
    ASSERT_TRUE(writeChunkedPassword(key, QString()));
    EXPECT_TRUE(store.entries().isEmpty());
}

TEST(CredentialStore, ChunksBehindAGapAreCleanedToo)
{
    FakeCredentialStore store;
    // An interrupted earlier write left slots 0, 1 and 7 behind.
    store.shared->entries.insert(chunkKey(key, 0), "x");
    store.shared->entries.insert(chunkKey(key, 1), "x");
    store.shared->entries.insert(chunkKey(key, 7), "x");
    ASSERT_TRUE(writeChunkedPassword(key, QStringLiteral("plain")));
    EXPECT_EQ(store.entries().keys(), QStringList{key});
    store.shared->entries.insert(chunkKey(key, 63), "x");
    EXPECT_TRUE(deleteChunkedPassword(key));
    EXPECT_TRUE(store.entries().isEmpty());
}

TEST(CredentialStore, BrokenManifestsReadEmpty)
{
    for (const QByteArray& manifest : {QByteArray("XWCHUNK:1:0"), QByteArray("XWCHUNK:1:65"), QByteArray("XWCHUNK:1:x"),
                                       QByteArray("XWCHUNK:1:")}) {
        SCOPED_TRACE(manifest.constData());
        FakeCredentialStore store;
        store.shared->entries.insert(key, manifest);
        store.shared->entries.insert(chunkKey(key, 0), "abc");
        EXPECT_TRUE(readChunkedPassword(key).isEmpty());
        EXPECT_EQ(store.entries().size(), 2); // nothing is repaired or deleted by a read
    }
    FakeCredentialStore store;
    store.shared->entries.insert(key, "XWCHUNK:1:3");
    store.shared->entries.insert(chunkKey(key, 0), "abc");
    store.shared->entries.insert(chunkKey(key, 2), "def");
    EXPECT_TRUE(readChunkedPassword(key).isEmpty());
}

TEST(CredentialStore, PlainValuesWithTheManifestPrefixAreReadAsManifests)
{
    FakeCredentialStore store;
    ASSERT_TRUE(writePassword(key, QStringLiteral("XWCHUNK:1:1")));
    store.shared->entries.insert(chunkKey(key, 0), "inner");
    EXPECT_EQ(readChunkedPassword(key), QStringLiteral("inner"));
    EXPECT_EQ(readPassword(key), QStringLiteral("XWCHUNK:1:1"));
}

TEST(CredentialStore, ACharacterSplitBetweenChunksIsReadWhole)
{
    FakeCredentialStore store;
    // 2047 one-byte characters, then three-byte ones: the first straddles the chunk border.
    const QString value = valueOf(2047) + QString(10, QChar(0x3042));
    ASSERT_TRUE(writeChunkedPassword(key, value));
    EXPECT_EQ(store.entries().value(chunkKey(key, 0)).size(), 2048);
    EXPECT_EQ(readChunkedPassword(key), value);
}

TEST(CredentialStore, DeletingReportsMissingEntriesAsThePlainAndChunkedFormsDo)
{
    FakeCredentialStore store;
    EXPECT_FALSE(deletePassword(QStringLiteral("nothing here")));
    EXPECT_TRUE(deleteChunkedPassword(QStringLiteral("nothing here")));
    ASSERT_TRUE(writePassword(QStringLiteral("orvena VIZA aiApiKey"), QStringLiteral("k")));
    EXPECT_EQ(readPassword(QStringLiteral("orvena VIZA aiApiKey")), QStringLiteral("k"));
    EXPECT_TRUE(deletePassword(QStringLiteral("orvena VIZA aiApiKey")));
    EXPECT_TRUE(readPassword(QStringLiteral("orvena VIZA aiApiKey")).isEmpty());
}

TEST(CredentialStore, AFailedChunkedWriteKeepsTheOldValue)
{
    struct Case
    {
        const char* name;
        QString old;
        std::function<bool(const QString&)> failWrite;
    };
    const QString manifestKey = key;
    const std::vector<Case> cases = {
        {"plain old value, third chunk fails", QStringLiteral("old-token"),
         [](const QString& k) { return k.endsWith(QLatin1String("#2")); }},
        {"plain old value, manifest fails", QStringLiteral("old-token"),
         [manifestKey](const QString& k) { return k == manifestKey; }},
        {"chunked old value, third chunk fails once", valueOf(4100, 'o'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCredentialStore store;
        ASSERT_TRUE(writeChunkedPassword(key, c.old));
        if (c.failWrite) {
            store.shared->failWrite = c.failWrite;
        } else {
            auto failed = std::make_shared<bool>(false);
            store.shared->failWrite = [failed](const QString& k) {
                if (*failed || !k.endsWith(QLatin1String("#2")))
                    return false;
                *failed = true;
                return true;
            };
        }
        EXPECT_FALSE(writeChunkedPassword(key, valueOf(5000, 'n')));
        store.shared->failWrite = {};
        EXPECT_EQ(readChunkedPassword(key), c.old);
    }
}

TEST(CredentialStore, CallsMadeWhileAnOperationWaitsRunAfterIt)
{
    FakeCredentialStore store;
    const QString first = valueOf(10 * 2048, 'f');
    const QString second = valueOf(3 * 2048, 's');
    ASSERT_TRUE(writeChunkedPassword(key, first));
    store.shared->delayMs = 2;
    // While the long write waits, the GUI thread reads and writes the same key.
    QString seenDuringWrite = QStringLiteral("not run");
    bool innerWrite = false;
    QTimer::singleShot(5, [&] {
        seenDuringWrite = readChunkedPassword(key);
        innerWrite = writeChunkedPassword(key, second);
    });
    EXPECT_TRUE(writeChunkedPassword(key, valueOf(20 * 2048, 'n')));
    EXPECT_EQ(seenDuringWrite, valueOf(20 * 2048, 'n'));
    EXPECT_TRUE(innerWrite);
    EXPECT_EQ(readChunkedPassword(key), second);
}

// A read asked ahead runs while the GUI thread goes on; the next read of the key takes its value
// instead of asking the store again, unless the key was changed after it was asked.
TEST(CredentialStore, AReadAheadServesTheNextReadOfItsKeyUnlessTheKeyChanged)
{
    const QString stored = valueOf(3 * 2048, 's');
    const QString readOfKey = QStringLiteral("read ") + key;
    struct Case
    {
        const char* name;
        std::function<void()> between;
        QString expected;
        int storeReads; // of the key itself, the read ahead's included
    };
    const std::vector<Case> cases = {
        {"nothing between", [] {}, stored, 1},
        {"another key written", [] { writeChunkedPassword(QStringLiteral("orvena VIZA other"), QStringLiteral("x")); },
         stored, 1},
        {"the key written", [] { writeChunkedPassword(key, QStringLiteral("new")); }, QStringLiteral("new"), 2},
        {"the key deleted", [] { deleteChunkedPassword(key); }, QString(), 2},
        {"the plain entry written", [] { writePassword(key, QStringLiteral("plain")); }, QStringLiteral("plain"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCredentialStore store;
        ASSERT_TRUE(writeChunkedPassword(key, stored));
        const qsizetype start = store.operations().size();
        // The store's thread is held at the read ahead's first call until the GUI thread has
        // come back from asking for it.
        std::mutex gate;
        std::condition_variable opened;
        bool asked = false;
        bool held = false;
        bool returnedFirst = false;
        store.shared->onAccess = [&](const QString&) {
            std::unique_lock lock(gate);
            if (std::exchange(held, true))
                return;
            opened.wait_for(lock, std::chrono::seconds(20), [&] { return asked; });
            returnedFirst = asked;
        };
        prefetchChunkedPassword(key);
        {
            std::lock_guard lock(gate);
            asked = true;
        }
        opened.notify_all();
        c.between();
        EXPECT_EQ(readChunkedPassword(key), c.expected);
        EXPECT_TRUE(returnedFirst);
        EXPECT_EQ(store.operations().mid(start).count(readOfKey), c.storeReads)
            << store.operations().mid(start).join(u", ").toStdString();
        // What was read ahead serves one read: the next one asks the store.
        EXPECT_EQ(readChunkedPassword(key), c.expected);
        EXPECT_EQ(store.operations().mid(start).count(readOfKey), c.storeReads + 1);
        store.shared->onAccess = nullptr;
    }
}

// The application's exit ends every event loop of the GUI thread, the one an operation waits
// in too: the operation still finishes before its call returns, with its true result, and so
// does a call made after the exit, whose loop would not run at all.
TEST(CredentialStore, OperationsFinishWhenTheApplicationExitsMeanwhile)
{
    FakeCredentialStore store;
    const QString value = valueOf(10 * 2048, 'x');
    store.shared->delayMs = 5;
    bool written = false;
    QString readAfterExit = QStringLiteral("not run");
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(10, [] { QCoreApplication::exit(7); });
        written = writeChunkedPassword(key, value);
        readAfterExit = readChunkedPassword(key);
    });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(written);
    EXPECT_TRUE(readAfterExit == value) << readAfterExit.size();
    store.shared->delayMs = 0;
    EXPECT_TRUE(readChunkedPassword(key) == value);
}

TEST(CredentialStore, RefusesEveryThreadButTheGuiThread)
{
    FakeCredentialStore store;
    ASSERT_TRUE(writePassword(key, QStringLiteral("v")));
    bool refused = false;
    std::thread worker([&refused] {
        refused = readPassword(key).isEmpty() && readChunkedPassword(key).isEmpty() && !writePassword(key, QStringLiteral("w"))
            && !writeChunkedPassword(key, QStringLiteral("w")) && !deletePassword(key) && !deleteChunkedPassword(key)
            && readPasswordBytes(key).isEmpty();
    });
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(readPassword(key), QStringLiteral("v"));
}

TEST(CredentialStore, WithoutTheSecretServiceValuesLiveInAFileOnlyTheUserCanRead)
{
    UnreachableStore store;
    const QString apiKeyName = QStringLiteral("orvena VIZA aiApiKey");
    const QString token = valueOf(5000, 't');
    FrameworkTest::LogCapture log;
    ASSERT_TRUE(writeChunkedPassword(key, token));
    ASSERT_TRUE(writePassword(apiKeyName, QStringLiteral("sk-secret-key")));
    EXPECT_EQ(readChunkedPassword(key), token);
    EXPECT_EQ(readPassword(apiKeyName), QStringLiteral("sk-secret-key"));
    EXPECT_TRUE(store.entries().isEmpty());
    const QString file = credentialFilePath();
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(file).absolutePath()), 0700u);
    // Said once at most (an earlier test may have said it), never with a secret.
    EXPECT_LE(log.count(QtWarningMsg, "credentials are kept in"), 1);
    for (const FrameworkTest::LoggedMessage& message : log.all()) {
        EXPECT_EQ(message.text.find("sk-secret-key"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("tttttttt"), std::string::npos);
    }

    // Reachable again: the first operation moves everything into the secret service.
    store.setUnreachable(false);
    EXPECT_EQ(readChunkedPassword(key), token);
    EXPECT_FALSE(QFile::exists(file));
    const auto entries = store.entries();
    EXPECT_EQ(entries.value(key), "XWCHUNK:1:3");
    EXPECT_EQ(entries.value(chunkKey(key, 2)).size(), 5000 - 2 * 2048);
    EXPECT_EQ(entries.value(apiKeyName), "sk-secret-key");
    EXPECT_EQ(readPassword(apiKeyName), QStringLiteral("sk-secret-key"));
}

TEST(CredentialStore, WhatChangedWhileTheSecretServiceWasAwayReplacesItsOlderCopy)
{
    UnreachableStore store;
    store.setUnreachable(false);
    const QString apiKeyName = QStringLiteral("orvena VIZA aiApiKey");
    ASSERT_TRUE(writeChunkedPassword(key, valueOf(5 * 2048, 'o')));
    ASSERT_TRUE(writePassword(apiKeyName, QStringLiteral("old-api-key")));
    store.setUnreachable(true);
    // Signed in again with a short token, and the API key removed.
    ASSERT_TRUE(writeChunkedPassword(key, QStringLiteral("new-token")));
    deletePassword(apiKeyName);
    EXPECT_EQ(readChunkedPassword(key), QStringLiteral("new-token"));
    EXPECT_TRUE(readPassword(apiKeyName).isEmpty());

    store.setUnreachable(false);
    EXPECT_EQ(readChunkedPassword(key), QStringLiteral("new-token"));
    EXPECT_TRUE(readPassword(apiKeyName).isEmpty());
    const auto entries = store.entries();
    EXPECT_EQ(entries.value(key), "new-token");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(entries.contains(chunkKey(key, i))) << i;
    EXPECT_FALSE(entries.contains(apiKeyName));
    EXPECT_FALSE(QFile::exists(credentialFilePath()));
}

TEST(CredentialStore, AFileThatCannotMoveStaysTheStore)
{
    UnreachableStore store;
    ASSERT_TRUE(writePassword(key, QStringLiteral("kept-in-the-file")));
    // The secret service answers again but refuses to take the entry.
    store.shared->failWrite = [](const QString& k) { return k == key; };
    store.setUnreachable(false);
    EXPECT_EQ(readPassword(key), QStringLiteral("kept-in-the-file"));
    EXPECT_TRUE(QFile::exists(credentialFilePath()));
    store.shared->failWrite = {};
    EXPECT_EQ(readPassword(key), QStringLiteral("kept-in-the-file"));
    EXPECT_FALSE(QFile::exists(credentialFilePath()));
    EXPECT_EQ(store.entries().value(key), "kept-in-the-file");
}

// A secret service that stops answering (a time-out, a locked collection) is not asked again in
// the process: the whole operation it failed goes to the file, so does every later one, and the
// next start (a back-end installed anew) moves them into the service.
TEST(CredentialStore, ASecretServiceThatStopsAnsweringIsLeftForTheFile)
{
    const QString apiKeyName = QStringLiteral("orvena VIZA aiApiKey");
    const QString token = valueOf(5000, 't');
    for (const QString& silentAt : {QStringLiteral("read orvena VIZA probe"), QStringLiteral("write ") + chunkKey(key, 1),
                                    QStringLiteral("write ") + key}) {
        SCOPED_TRACE(silentAt.toStdString());
        UnreachableStore store;
        store.setUnreachable(false);
        store.shared->timeOut = [silentAt](const QString& operation) { return operation == silentAt; };
        EXPECT_TRUE(writeChunkedPassword(key, token));
        EXPECT_EQ(readChunkedPassword(key), token);
        EXPECT_TRUE(writePassword(apiKeyName, QStringLiteral("sk-key")));
        const QStringList asked = store.operations();
        EXPECT_EQ(asked.indexOf(silentAt), asked.size() - 1) << asked.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(modeOf(credentialFilePath()), 0600u);
        EXPECT_EQ(modeOf(QFileInfo(credentialFilePath()).absolutePath()), 0700u);

        store.shared->timeOut = {};
        setCredentialBackend(std::make_unique<FakeCredentialBackend>(store.shared));
        EXPECT_EQ(readChunkedPassword(key), token);
        EXPECT_FALSE(QFile::exists(credentialFilePath()));
        const auto entries = store.entries();
        EXPECT_EQ(entries.value(key), "XWCHUNK:1:3");
        EXPECT_EQ(entries.value(apiKeyName), "sk-key");
    }
}

// A call that blocks beyond every time-out (outside the store's own wait) is given up: the
// caller gets a failure instead of waiting for good, later calls do not queue behind it, and
// once it has ended the store works on in the file.
TEST(CredentialStore, ACallThatNeverReturnsIsGivenUp)
{
    UnreachableStore store;
    store.setUnreachable(false);
    const auto timeout = secretServiceTimeout();
    setSecretServiceTimeout(std::chrono::milliseconds(100));
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    store.shared->onAccess = [released](const QString& operation) {
        if (operation == QStringLiteral("write ") + key)
            released.wait_for(std::chrono::seconds(60));
    };
    EXPECT_FALSE(writePassword(key, QStringLiteral("blocked")));
    EXPECT_TRUE(readPassword(QStringLiteral("orvena VIZA aiApiKey")).isEmpty());
    release->set_value();

    const QString apiKeyName = QStringLiteral("orvena VIZA aiApiKey");
    QElapsedTimer waited;
    waited.start();
    bool written = false;
    while (!(written = writePassword(apiKeyName, QStringLiteral("sk-key"))) && waited.elapsed() < 30000)
        QThread::msleep(20);
    EXPECT_TRUE(written);
    EXPECT_EQ(readPassword(apiKeyName), QStringLiteral("sk-key"));
    EXPECT_FALSE(store.entries().contains(apiKeyName));
    EXPECT_TRUE(QFile::exists(credentialFilePath()));
    setSecretServiceTimeout(timeout);
}
