#include <QElapsedTimer>
#include <QSignalSpy>

#include "online/content/ContentFixture.h"
#include "support/CaptureLog.h"
#include "support/EndlessHttpServer.h"
#include "support/ResidentMemory.h"

using namespace content_test;

namespace {

// Small limits, so a server that never stops is given up in a second or two.
class TransferLimitsTest : public ContentTest
{
protected:
    TransferLimitsTest()
    {
        DownloadManager::TransferLimits limits;
        limits.textBytes = textLimit;
        limits.packageBytes = packageLimit;
        limits.textDeadline = std::chrono::milliseconds(1500);
        limits.packageDeadline = std::chrono::milliseconds(1500);
        limits.packageBytesPerSecond = 1 << 20;
        DownloadManager::setTransferLimits(limits);
    }
    ~TransferLimitsTest() override { DownloadManager::setTransferLimits({}); }

    static constexpr qint64 textLimit = 1 << 20;
    static constexpr qint64 packageLimit = 3 << 20;
};

using viza_test::residentBytes;

} // namespace

TEST_F(TransferLimitsTest, AnEndlessOrDrippingBodyFailsAtItsLimitWithAWarningNamingIt)
{
    using Mode = EndlessHttpServer::Mode;
    struct Case
    {
        const char* what;
        Mode mode;
        bool catalogue;
        qint64 limit;
        const char* warning;
    } cases[] = {
        {"catalogue without end", Mode::Flood, true, textLimit, "larger than the limit of 1048576 bytes"},
        {"catalogue a byte at a time", Mode::Drip, true, textLimit, "not done within its deadline of 1500 ms"},
        {"package without end", Mode::Flood, false, packageLimit, "larger than the limit of 3145728 bytes"},
        {"package a byte at a time", Mode::Drip, false, packageLimit, "not done within its deadline of 1500 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessHttpServer server(c.mode);
        ASSERT_TRUE(server.isListening());
        DownloadManager::setCatalogueBaseUrl(server.url("/content").toString());
        DownloadManager manager(&network);
        QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
        qint64 mostReceived = 0;
        const qint64 residentBefore = residentBytes();
        qint64 mostResident = residentBefore;
        QObject::connect(&manager, &DownloadManager::downloadProgress, &manager,
                         [&](const QUrl&, qlonglong received, qlonglong) {
                             mostReceived = std::max(mostReceived, received);
                             mostResident = std::max(mostResident, residentBytes());
                         });
        CaptureLog log;
        QElapsedTimer clock;
        clock.start();
        if (c.catalogue)
            manager.requestVersionInfo();
        else
            ASSERT_NE(manager.download(server.url("/content/models/big.zip")), nullptr);

        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 20000));
        EXPECT_FALSE(finished.first().at(1).toBool());
        EXPECT_TRUE(log.has(QtWarningMsg, c.warning));
        EXPECT_FALSE(manager.info().has_value()) << "nothing of it is read";
        // What came in stays near the limit: the reply's own buffer is small and the rest was
        // never taken from the socket.
        EXPECT_LE(mostReceived, c.limit + (1 << 20));
        // Loopback carries gigabytes in the time the deadline allows: a body kept past its limit
        // shows far above this.
        mostResident = std::max(mostResident, residentBytes());
        EXPECT_LT(mostResident - residentBefore, qint64(64) << 20) << "the process grew while the body came in";
        if (c.mode == Mode::Drip) {
            EXPECT_GT(server.sent(), 0) << "the server kept the line alive";
            EXPECT_LT(clock.elapsed(), 15000);
        }
    }
}

TEST_F(TransferLimitsTest, APackageDeclaringMoreThanTheLimitIsRefusedBeforeItsBody)
{
    ContentFolder folder;
    folder.putPackage("models", "big.zip", QByteArray(packageLimit + 1, 'z'));
    serve(folder);
    DownloadManager manager(&network);
    QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
    CaptureLog log;
    ASSERT_NE(manager.download(QUrl(stub->url() + "/content/models/big.zip")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 20000));
    EXPECT_FALSE(finished.first().at(1).toBool());
    EXPECT_TRUE(log.has(QtWarningMsg, "declares 3145729 bytes, over the limit of 3145728 bytes"))
        << (log.texts().empty() ? std::string() : log.texts().front());
}
