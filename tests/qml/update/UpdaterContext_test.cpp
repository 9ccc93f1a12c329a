#include <QElapsedTimer>
#include <QSignalSpy>

#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/ServicesStub.h"
#include "online/http/HttpRequest.h"
#include "online/update/MaintenanceTool.h"
#include "online/update/UpdateServices.h"
#include "qml/update/UpdaterContext.h"
#include "support/CaptureLog.h"
#include "support/HostileHttpServer.h"
#include "support/ResidentMemory.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Viza::Qml::UpdaterContext;
namespace Http = Vexalo::Orvena::Viza::Http;

namespace {

// The updater context over a live core whose release notes come from the services stand-in.
class UpdaterContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        saved = updateServices();
        updateServices().releaseNotes = services.url() + "/";
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        CoreTest::TearDown();
        updateServices() = saved;
    }

    // A new context in LANGUAGE (its index in the table of languages: 0 Japanese, 1 English),
    // once its first notes have arrived.
    std::unique_ptr<UpdaterContext> context(int language)
    {
        core->settings()->setLanguageIndex(language);
        auto made = std::make_unique<UpdaterContext>(core.get());
        QSignalSpy changed(made.get(), &UpdaterContext::latestChangeHistoryChanged);
        EXPECT_TRUE(changed.wait(20000));
        return made;
    }

    ServicesStub services;
    UpdateServices saved;
};

} // namespace

TEST_F(UpdaterContextTest, TheNotesComeInTheUsersLanguage)
{
    auto japanese = context(0);
    EXPECT_EQ(japanese->latestChangeHistory(),
              "<p><b>2.8.0</b></p><ul><li>顔の追従が滑らかになりました。</li><li>新しい背景を追加しました。</li></ul>")
        << "the picture dropped, the Windows section only";
    japanese.reset();
    auto english = context(1);
    EXPECT_TRUE(english->latestChangeHistory().contains("<li>Face tracking is smoother.</li>"));
    const QJsonArray pages = services.requests();
    QStringList paths;
    for (const QJsonValue& entry : pages)
        paths << entry.toObject().value("path").toString();
    EXPECT_EQ(paths, QStringList({"/manual/history/", "/en/manual/history/"}));
}

TEST_F(UpdaterContextTest, ALanguageChangeFetchesTheNotesAgain)
{
    auto updater = context(1);
    QSignalSpy changed(updater.get(), &UpdaterContext::latestChangeHistoryChanged);
    core->settings()->setLanguageIndex(0);
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_TRUE(updater->latestChangeHistory().contains("顔の追従"));
}

TEST_F(UpdaterContextTest, AnotherPageLayoutOrAMissingPageLeavesTheNotesEmpty)
{
    const QList<std::pair<QString, QString>> cases[] = {
        {{"history", "changed"}},
        {{"history", ""}, {"history-status", "404"}},
    };
    for (const auto& switches : cases) {
        ASSERT_TRUE(services.set(switches));
        CaptureLog capture;
        auto updater = context(1);
        EXPECT_EQ(updater->latestChangeHistory(), QString()) << switches.first().second.toStdString();
        EXPECT_TRUE(capture.has(QtWarningMsg, "failed to extract update history"));
    }
    ASSERT_TRUE(services.set({{"history-status", "0"}, {"history", "two"}}));
    auto updater = context(1);
    EXPECT_FALSE(updater->latestChangeHistory().contains("older notes")) << "the first section only";
    EXPECT_TRUE(updater->latestChangeHistory().contains("Face tracking"));
}

TEST_F(UpdaterContextTest, ItRepublishesTheUpdateNotice)
{
    auto updater = context(1);
    QSignalSpy available(updater.get(), &UpdaterContext::latestVersionAvailableChanged);
    QSignalSpy version(updater.get(), &UpdaterContext::latestVersionChanged);
    EXPECT_FALSE(updater->latestVersionAvailable());
    emit core->maintenanceTool()->latestVersionAvailableChanged(true);
    emit core->maintenanceTool()->latestVersionChanged();
    EXPECT_TRUE(updater->latestVersionAvailable());
    EXPECT_EQ(available.size(), 1);
    EXPECT_EQ(version.size(), 1);
    EXPECT_EQ(updater->latestVersion(), core->maintenanceTool()->latestVersion());
}

TEST_F(UpdaterContextTest, EveryHostileNotesPageIsGivenUpWithinItsBoundAndNothingOfItIsLogged)
{
    // The published texts' shipped byte limit, with times short enough for a test.
    struct ShortTimes
    {
        ShortTimes()
        {
            Http::Limits text = Http::limits(Http::Kind::Text);
            text.deadline = std::chrono::milliseconds(3000);
            text.inactivity = std::chrono::milliseconds(1000);
            Http::setLimits(Http::Kind::Text, text);
        }
        ~ShortTimes() { Http::resetLimits(); }
    } shortTimes;
    using Answer = HostileHttpServer::Answer;
    const std::string tooLarge = "larger than the limit of " + std::to_string(Http::limits(Http::Kind::Text).maxBytes);
    const struct
    {
        const char* what;
        Answer answer;
        // The warning that gives the page up; empty where the page is taken (and holds no notes).
        std::vector<std::string> why;
    } cases[] = {
        {"a page without end", Answer::Flood, {tooLarge}},
        {"a byte every 200 ms", Answer::Drip, {"not done within its deadline of 3000 ms"}},
        {"a length of 50 GB", Answer::DeclaresHuge, {"declares 50000000000 bytes"}},
        {"a length shorter than the page", Answer::DeclaresLess, {}},
        {"a length longer than the page", Answer::DeclaresMoreThenCloses, {"closed"}},
        {"a gzip bomb", Answer::GzipBomb, {}},
        {"a redirect to itself", Answer::RedirectLoop, {"redirects", "is no answer"}},
        {"a redirect to another host", Answer::RedirectElsewhere, {"to http://127.0.0.2:"}},
        {"headers, then silence", Answer::HeadersThenSilence, {"nothing came for 1000 ms"}},
        {"no answer at all", Answer::Silence, {"nothing came for 1000 ms"}},
        {"a 500 without end", Answer::ErrorFlood, {tooLarge}},
    };
    // Made once, before any request waits for it.
    HostileHttpServer::gzipBomb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server(c.answer);
        ASSERT_TRUE(server.isListening());
        server.contentType = "text/html";
        updateServices().releaseNotes = server.url("/").toString();
        CaptureLog capture;
        const long long before = viza_test::residentBytes();
        QElapsedTimer clock;
        clock.start();
        auto updater = context(1);
        const qint64 elapsed = clock.elapsed();
        EXPECT_LT(viza_test::residentBytes() - before, 64LL << 20) << "the process grew while the page came in";
        EXPECT_LT(elapsed, 15000);
        EXPECT_EQ(updater->latestChangeHistory(), QString());
        const bool givenUp = capture.has(QtWarningMsg, "are given up:");
        EXPECT_EQ(givenUp, !c.why.empty());
        const bool named = std::any_of(c.why.begin(), c.why.end(),
                                       [&](const std::string& why) { return capture.has(QtWarningMsg, why); });
        EXPECT_TRUE(c.why.empty() || named);
        // Nothing of the page reaches the log but a prefix (200 bytes, each escaped in at most
        // six characters).
        for (const std::string& line : capture.texts()) {
            EXPECT_LT(line.size(), 1500u) << line.substr(0, 200);
        }
    }
}

TEST_F(UpdaterContextTest, NotesThatDeclareMoreThanTheLimitAreRefusedFromTheirHeaders)
{
    // The stand-in declares the length of its page: a limit of exactly that takes it, one byte
    // less refuses it before a byte of the page is read.
    const auto [status, page] = services.get(QUrl(services.url() + "/en/manual/history/"));
    ASSERT_EQ(status, 200);
    ASSERT_GT(page.size(), 0);
    struct Restore
    {
        ~Restore() { Http::resetLimits(); }
    } restore;
    Http::Limits text = Http::limits(Http::Kind::Text);
    text.maxBytes = page.size();
    Http::setLimits(Http::Kind::Text, text);
    {
        CaptureLog capture;
        auto updater = context(1);
        EXPECT_TRUE(updater->latestChangeHistory().contains("<li>Face tracking is smoother.</li>"));
        EXPECT_FALSE(capture.has(QtWarningMsg, "are given up"));
    }
    text.maxBytes = page.size() - 1;
    Http::setLimits(Http::Kind::Text, text);
    CaptureLog capture;
    auto updater = context(1);
    EXPECT_EQ(updater->latestChangeHistory(), QString());
    EXPECT_TRUE(capture.has(QtWarningMsg, QStringLiteral("declares %1 bytes, over the limit of %2 bytes")
                                              .arg(page.size())
                                              .arg(page.size() - 1)
                                              .toStdString()));
}
