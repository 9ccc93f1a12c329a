#include <QElapsedTimer>
#include <QSignalSpy>

#include "online/content/ContentFixture.h"
#include "online/http/HttpRequest.h"
#include "support/CaptureLog.h"
#include "support/HostileHttpServer.h"
#include "support/ResidentMemory.h"

using namespace content_test;
using std::chrono::milliseconds;

namespace {

using Answer = HostileHttpServer::Answer;

// Small limits, so a server that never stops is given up in a second or two.
class TransferLimitsTest : public ContentTest
{
protected:
    TransferLimitsTest()
    {
        Http::setLimits(Http::Kind::Text, {textLimit, milliseconds(1500), milliseconds(1000), 0});
        Http::setLimits(Http::Kind::Package, {packageLimit, milliseconds(1500), milliseconds(1000), 1 << 20});
    }
    ~TransferLimitsTest() override { Http::resetLimits(); }

    // A catalogue that knows one background, served at `base`: a background is installed as the
    // bytes that came, so what arrives whole is installed whole.
    void knowBackground(DownloadManager& manager, const QUrl& base)
    {
        OfficialContentInfo catalogue;
        catalogue.backgrounds = {OfficialBackgroundInfo()};
        catalogue.backgrounds[0].file = QStringLiteral("bg.png");
        manager.setCatalogue(base, catalogue);
    }
    static QString installedBackground()
    {
        return DownloadManager::backgroundsDir() + QStringLiteral("/orvena_official_bg.png");
    }

    static constexpr qint64 textLimit = 1 << 20;
    static constexpr qint64 packageLimit = 3 << 20;
};

using viza_test::residentBytes;

} // namespace

TEST_F(TransferLimitsTest, EveryHostileAnswerFailsAtItsBoundWithAWarningNamingIt)
{
    struct Case
    {
        const char* what;
        Answer answer;
        bool catalogue;
        const char* warning;
    } cases[] = {
        {"catalogue without end", Answer::Flood, true, "larger than the limit of 1048576 bytes"},
        {"catalogue a byte at a time", Answer::Drip, true, "not done within its deadline of 1500 ms"},
        {"package without end", Answer::Flood, false, "larger than the limit of 3145728 bytes"},
        {"package a byte at a time", Answer::Drip, false, "not done within its deadline of 1500 ms"},
        {"package declaring 50 GB", Answer::DeclaresHuge, false,
         "declares 50000000000 bytes, over the limit of 3145728 bytes"},
        {"package declaring more than it sends", Answer::DeclaresMoreThenCloses, false, "Download failed:"},
        {"package redirected to itself", Answer::RedirectLoop, false, "Download failed:"},
        {"package redirected to another host", Answer::RedirectElsewhere, false, "was refused"},
        {"package headers, then silence", Answer::HeadersThenSilence, false, "nothing came for 1000 ms"},
        {"package never answered", Answer::Silence, false, "nothing came for 1000 ms"},
        {"package error without end", Answer::ErrorFlood, false, "larger than the limit of 3145728 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server(c.answer);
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
            ASSERT_TRUE(manager.download(server.url("/content/models/big.zip")));

        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 20000));
        EXPECT_FALSE(finished.first().at(1).toBool());
        EXPECT_TRUE(log.has(QtWarningMsg, "Download failed:"));
        EXPECT_TRUE(log.has(QtWarningMsg, c.warning)) << (log.texts().empty() ? std::string() : log.texts().front());
        EXPECT_FALSE(manager.info().has_value()) << "nothing of it is read";
        // What came in stays near the limit: the reply's own buffer is small and the rest was
        // never taken from the socket.
        EXPECT_LE(mostReceived, (c.catalogue ? textLimit : packageLimit) + (1 << 20));
        // Loopback carries gigabytes in the time the deadline allows: a body kept past its limit
        // shows far above this.
        mostResident = std::max(mostResident, residentBytes());
        EXPECT_LT(mostResident - residentBefore, qint64(64) << 20) << "the process grew while the body came in";
        EXPECT_LT(clock.elapsed(), 15000);
        if (c.answer == Answer::Drip) {
            EXPECT_GT(server.sent(), 0) << "the server kept the line alive";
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
    ASSERT_TRUE(manager.download(QUrl(stub->url() + "/content/models/big.zip")));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 20000));
    EXPECT_FALSE(finished.first().at(1).toBool());
    EXPECT_TRUE(log.has(QtWarningMsg, "declares 3145729 bytes, over the limit of 3145728 bytes"))
        << (log.texts().empty() ? std::string() : log.texts().front());
}

TEST_F(TransferLimitsTest, APackageOfExactlyTheLimitIsInstalledAndOneByteMoreIsRefused)
{
    struct Case
    {
        const char* what;
        Answer answer;
        qint64 size;
        const char* refusal;
    } cases[] = {
        {"the limit, declared", Answer::Exact, packageLimit, nullptr},
        {"one byte more, declared", Answer::Exact, packageLimit + 1,
         "declares 3145729 bytes, over the limit of 3145728 bytes"},
        {"the limit, undeclared", Answer::ExactUndeclared, packageLimit, nullptr},
        {"one byte more, undeclared", Answer::ExactUndeclared, packageLimit + 1,
         "larger than the limit of 3145728 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Http::setLimits(Http::Kind::Package, {packageLimit, milliseconds(20000), milliseconds(20000), 1 << 20});
        QFile::remove(installedBackground());
        HostileHttpServer server(c.answer);
        server.size = c.size;
        DownloadManager manager(&network);
        knowBackground(manager, server.url("/content"));
        QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
        CaptureLog log;
        ASSERT_TRUE(manager.download(server.url("/content/backgrounds/bg.png")));
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 20000));
        if (!c.refusal) {
            EXPECT_TRUE(finished.first().at(1).toBool());
            EXPECT_EQ(QFileInfo(installedBackground()).size(), c.size);
            EXPECT_FALSE(log.has(QtWarningMsg, "Download failed:"));
        } else {
            EXPECT_FALSE(finished.first().at(1).toBool());
            EXPECT_TRUE(log.has(QtWarningMsg, c.refusal))
                << (log.texts().empty() ? std::string() : log.texts().front());
            EXPECT_FALSE(QFile::exists(installedBackground()));
        }
    }
}

TEST_F(TransferLimitsTest, ALargePackageOnASlowLineIsAllowedTheTimeItsSizeNeeds)
{
    // 512 KiB at 32 KiB a 100 ms takes about 1.6 s, past the base deadline of 600 ms; its
    // declared size gives it 8 s more at 64 KiB a second.
    Http::setLimits(Http::Kind::Package, {packageLimit, milliseconds(600), milliseconds(5000), 64 * 1024});
    HostileHttpServer server(Answer::SlowExact);
    server.size = 512 * 1024;
    server.dripBytes = 32 * 1024;
    server.dripEveryMs = 100;
    DownloadManager manager(&network);
    knowBackground(manager, server.url("/content"));
    QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
    CaptureLog log;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(manager.download(server.url("/content/backgrounds/bg.png")));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));
    EXPECT_TRUE(finished.first().at(1).toBool()) << (log.texts().empty() ? std::string() : log.texts().front());
    EXPECT_EQ(QFileInfo(installedBackground()).size(), server.size);
    EXPECT_GT(clock.elapsed(), 600) << "the base deadline alone would have ended it";
}
