#include <stdexcept>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "online/ServicesStub.h"
#include "online/http/HttpRequest.h"
#include "online/model_uploader/FileApiManager.h"
#include "support/HostileHttpServer.h"
#include "support/ResidentMemory.h"

using namespace Vexalo::Orvena::ModelUploader;
namespace Http = Vexalo::Orvena::Viza::Http;
using std::chrono::milliseconds;

namespace {

struct PointedAt
{
    explicit PointedAt(const QString& url, const QString& key = QStringLiteral("k3y-of-14-char"))
        : saved(storageService())
    {
        storageService().productionUrl = url;
        storageService().accessKey = key;
    }
    ~PointedAt() { storageService() = saved; }
    StorageService saved;
};

} // namespace

TEST(FileApiManager, ObjectNames)
{
    struct Case
    {
        QString name;
        bool valid;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("model.zip"), true},
        {QStringLiteral(".hidden"), true},
        {QString(1024, QLatin1Char('a')), true},
        {QString(1025, QLatin1Char('a')), false},
        {QString(341, QChar(0x3042)) + QStringLiteral("a"), true}, // 1024 UTF-8 bytes
        {QString(342, QChar(0x3042)), false},                      // 1026
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a\nb"), false},
        {QStringLiteral("a\rb"), false},
        {QStringLiteral("a#b"), false},
        {QStringLiteral("a[b"), false},
        {QStringLiteral("a]b"), false},
        {QStringLiteral("a*b"), false},
        {QStringLiteral("a?b"), false},
        {QString(QChar(0xd800)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        EXPECT_EQ(FileApiManager::isValidObjectName(c.name), c.valid);
    }
}

TEST(FileApiManager, StoresFetchesAndRemovesObjects)
{
    ServicesStub stub({QStringLiteral("--storage-key"), QStringLiteral("k3y-of-14-char")});
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    FileApiManager files;
    EXPECT_EQ(files.storageUrl(), QUrl(stub.url() + QStringLiteral("/storage")));
    QSignalSpy uploaded(&files, &FileApiManager::uploaded);
    QSignalSpy downloaded(&files, &FileApiManager::downloaded);
    QSignalSpy removed(&files, &FileApiManager::removed);
    const QByteArray bytes(FileApiManager::maxObjectBytes, 'x');
    ASSERT_TRUE(files.upload(&network, QStringLiteral("models"), QStringLiteral("a b.zip"), bytes));
    ASSERT_TRUE(uploaded.wait(10000));
    EXPECT_EQ(uploaded.at(0).at(0).toString(), QStringLiteral("models"));
    EXPECT_EQ(uploaded.at(0).at(3).toString(), QStringLiteral("stored"));
    const QUrl url = uploaded.at(0).at(2).toUrl();
    ASSERT_TRUE(files.download(&network, url));
    ASSERT_TRUE(downloaded.wait(10000));
    EXPECT_EQ(downloaded.at(0).at(0).toUrl(), url);
    EXPECT_EQ(downloaded.at(0).at(1).toByteArray(), bytes);
    ASSERT_TRUE(files.remove(&network, QStringLiteral("models"), QStringLiteral("a b.zip")));
    ASSERT_TRUE(removed.wait(5000));
    EXPECT_EQ(removed.at(0).at(2).toString(), QStringLiteral("removed"));

    QTemporaryDir dir;
    QFile local(dir.filePath(QStringLiteral("part.bin")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("streamed from disk");
    local.close();
    ASSERT_TRUE(files.uploadFile(&network, QStringLiteral("models"), QStringLiteral("p"), QUrl::fromLocalFile(local.fileName())));
    ASSERT_TRUE(uploaded.wait(5000));
    const QJsonObject last = stub.requestsTo(QStringLiteral("/storage")).last().toObject();
    EXPECT_EQ(last.value(QStringLiteral("size")).toInt(), 18);
    EXPECT_EQ(last.value(QStringLiteral("file")).toString(), QStringLiteral("p"));
}

TEST(FileApiManager, RefusesBeforeSending)
{
    ServicesStub stub;
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    FileApiManager files;
    EXPECT_FALSE(files.upload(&network, QStringLiteral("f"), QStringLiteral("n"), {}));
    EXPECT_FALSE(files.upload(&network, QStringLiteral("f#"), QStringLiteral("n"), QByteArray(FileApiManager::maxObjectBytes + 1, 'x')));
    EXPECT_THROW(files.upload(&network, QStringLiteral("f#"), QStringLiteral("n"), "x"), std::invalid_argument);
    EXPECT_THROW(files.upload(&network, QStringLiteral("f"), QStringLiteral(".."), "x"), std::invalid_argument);
    EXPECT_FALSE(files.remove(&network, QStringLiteral("f#"), QStringLiteral("n")));
    EXPECT_FALSE(files.uploadFile(&network, QStringLiteral("f"), QStringLiteral("n"), QUrl()));
    EXPECT_FALSE(files.uploadFile(&network, QStringLiteral("f"), QStringLiteral("n"), QUrl(QStringLiteral("https://x/y"))));
    EXPECT_FALSE(files.uploadFile(&network, QStringLiteral("f"), QStringLiteral("n"), QUrl::fromLocalFile(QStringLiteral("/no/such/file"))));
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.resize(FileApiManager::maxObjectBytes + 1);
    big.close();
    EXPECT_FALSE(files.uploadFile(&network, QStringLiteral("f"), QStringLiteral("n"), QUrl::fromLocalFile(big.fileName())));
    QTest::qWait(50);
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST(FileApiManager, LimitsTheRequestsOutstanding)
{
    // Nothing is sent before the event loop runs, so every request of the loops stays outstanding.
    ServicesStub stub;
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    FileApiManager files;
    QSignalSpy uploaded(&files, &FileApiManager::uploaded);
    QSignalSpy removeFailed(&files, &FileApiManager::removeFailed);
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(files.upload(&network, QStringLiteral("f"), QStringLiteral("n%1").arg(i), "x"));
    EXPECT_FALSE(files.upload(&network, QStringLiteral("f"), QStringLiteral("n21"), "x"));
    for (int i = 0; i < 201; ++i)
        ASSERT_TRUE(files.remove(&network, QStringLiteral("f"), QStringLiteral("r%1").arg(i)));
    EXPECT_FALSE(files.remove(&network, QStringLiteral("f"), QStringLiteral("r201")));
    ASSERT_TRUE(uploaded.wait(10000));
    EXPECT_TRUE(files.upload(&network, QStringLiteral("f"), QStringLiteral("again"), "x"));
    // Every remove answers, each for an object that is not there, and lowers its counter.
    ASSERT_TRUE(waitUntil([&] { return removeFailed.size() == 201; }, 20000));
    EXPECT_EQ(removeFailed.at(0).at(2).toInt(), 404);
    EXPECT_TRUE(files.remove(&network, QStringLiteral("f"), QStringLiteral("r")));
    ASSERT_TRUE(waitUntil([&] { return uploaded.size() == 22; }, 10000));
}

TEST(FileApiManager, OddAnswers)
{
    ServicesStub stub({QStringLiteral("--storage-body"), QStringLiteral("<html>ok</html>")});
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    FileApiManager files;
    QSignalSpy uploaded(&files, &FileApiManager::uploaded);
    ASSERT_TRUE(files.upload(&network, QStringLiteral("f"), QStringLiteral("n"), "x"));
    ASSERT_TRUE(uploaded.wait(5000));
    EXPECT_TRUE(uploaded.at(0).at(2).toUrl().isEmpty());
    EXPECT_TRUE(uploaded.at(0).at(3).toString().isEmpty());

    QSignalSpy failed(&files, &FileApiManager::uploadFailed);
    ASSERT_TRUE(stub.set({{QStringLiteral("storage-status"), QStringLiteral("503")}}));
    ASSERT_TRUE(files.upload(&network, QStringLiteral("f"), QStringLiteral("n"), "x"));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.at(0).at(2).toInt(), 503);

    const QUrl gone(stub.url() + QStringLiteral("/objects/f/n"));
    stub.stop();
    QSignalSpy downloadFailed(&files, &FileApiManager::downloadFailed);
    ASSERT_TRUE(files.download(&network, gone));
    ASSERT_TRUE(downloadFailed.wait(5000));
    EXPECT_EQ(downloadFailed.at(0).at(0).toUrl(), gone);
    EXPECT_EQ(downloadFailed.at(0).at(1).toInt(), 0);
}

TEST(FileApiManager, AStoredObjectIsFetchedAsAPackageNoLargerThanTheStoreKeeps)
{
    // Short times, so each hostile answer ends in a second or two; the size is the store's own.
    Http::setLimits(Http::Kind::Package, {qint64(2) << 30, milliseconds(1500), milliseconds(1000), 1 << 20});
    const auto reset = qScopeGuard([] { Http::resetLimits(); });
    using Answer = HostileHttpServer::Answer;
    struct Case
    {
        const char* what;
        Answer answer;
        qint64 size;
        // The status the failure reports (-1: any).
        int status;
        const char* error;
    } cases[] = {
        {"the largest object", Answer::Exact, FileApiManager::maxObjectBytes, 0, nullptr},
        {"one byte more, declared", Answer::Exact, FileApiManager::maxObjectBytes + 1, 200,
         "declares 5000001 bytes, over the limit of 5000000 bytes"},
        {"one byte more, undeclared", Answer::ExactUndeclared, FileApiManager::maxObjectBytes + 1, 200,
         "larger than the limit of 5000000 bytes"},
        {"a body without end", Answer::Flood, 0, 200, "larger than the limit of 5000000 bytes"},
        {"a byte every 200 ms", Answer::Drip, 0, 200, "not done within its deadline of 1500 ms"},
        {"a length of 50 GB", Answer::DeclaresHuge, 0, 200, "declares 50000000000 bytes"},
        {"a 500 without end", Answer::ErrorFlood, 0, 500, "larger than the limit of 5000000 bytes"},
        {"headers, then silence", Answer::HeadersThenSilence, 0, 200, "nothing came for 1000 ms"},
        {"a redirect to another host", Answer::RedirectElsewhere, 0, -1, "was refused"},
    };
    QNetworkAccessManager network;
    FileApiManager files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server(c.answer);
        server.size = c.size;
        QSignalSpy downloaded(&files, &FileApiManager::downloaded);
        QSignalSpy failed(&files, &FileApiManager::downloadFailed);
        const long long before = viza_test::residentBytes();
        QElapsedTimer clock;
        clock.start();
        const QUrl url = server.url(QStringLiteral("/objects/f/n"));
        ASSERT_TRUE(files.download(&network, url));
        ASSERT_TRUE(waitUntil([&] { return !downloaded.isEmpty() || !failed.isEmpty(); }, 20000));
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_LT(viza_test::residentBytes() - before, qint64(64) << 20) << "the process grew while the body came in";
        if (!c.error) {
            ASSERT_EQ(downloaded.size(), 1);
            EXPECT_EQ(downloaded.at(0).at(1).toByteArray().size(), c.size);
            continue;
        }
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.at(0).at(0).toUrl(), url);
        if (c.status >= 0) {
            EXPECT_EQ(failed.at(0).at(1).toInt(), c.status);
        }
        EXPECT_TRUE(failed.at(0).at(2).toString().contains(QLatin1String(c.error)))
            << failed.at(0).at(2).toString().toStdString();
    }
}

TEST(FileApiManager, AnUploadIsGivenTheTimeItsSizeNeeds)
{
    // A store that takes the object and never answers: the upload fails at a deadline that grew
    // by a second for each 2,000,000 bytes it sent, not at the 500 ms an answer alone is given.
    Http::setLimits(Http::Kind::Json, {64 * 1024, milliseconds(500), milliseconds(30000), 0});
    Http::setLimits(Http::Kind::Package, {qint64(2) << 30, milliseconds(500), milliseconds(30000), 2000000});
    const auto reset = qScopeGuard([] { Http::resetLimits(); });
    HostileHttpServer server(HostileHttpServer::Answer::Silence);
    PointedAt pointed(server.url(QString()).toString());
    QNetworkAccessManager network;
    FileApiManager files;
    QSignalSpy failed(&files, &FileApiManager::uploadFailed);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(files.upload(&network, QStringLiteral("f"), QStringLiteral("n"),
                             QByteArray(FileApiManager::maxObjectBytes, 'x')));
    ASSERT_TRUE(failed.wait(20000));
    // 500 ms, and two whole seconds for the object and its form.
    EXPECT_EQ(failed.at(0).at(3).toString(), QStringLiteral("not done within its deadline of 2500 ms"));
    EXPECT_GE(clock.elapsed(), 2500);
    EXPECT_EQ(files.outstandingUploads(), 0);
}
