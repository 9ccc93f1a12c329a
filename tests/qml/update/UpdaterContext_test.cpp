#include <QSignalSpy>

#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/ServicesStub.h"
#include "online/update/MaintenanceTool.h"
#include "online/update/UpdateServices.h"
#include "qml/update/UpdaterContext.h"
#include "support/CaptureLog.h"
#include "support/EndlessHttpServer.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Viza::Qml::UpdaterContext;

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

TEST_F(UpdaterContextTest, ANotesPageWithoutEndOrDrippingIsGivenUpAtItsLimit)
{
    using Mode = EndlessHttpServer::Mode;
    struct SmallLimits
    {
        SmallLimits()
        {
            UpdaterContext::FetchLimits small;
            small.bytes = 1 << 20;
            small.deadline = std::chrono::milliseconds(1500);
            UpdaterContext::setFetchLimits(small);
        }
        ~SmallLimits() { UpdaterContext::setFetchLimits({}); }
    } small;
    const struct
    {
        Mode mode;
        const char* warning;
    } cases[] = {
        {Mode::Flood, "larger than the limit of 1048576 bytes"},
        {Mode::Drip, "not done within its deadline of 1500 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        EndlessHttpServer server(c.mode);
        ASSERT_TRUE(server.isListening());
        updateServices().releaseNotes = server.url("/").toString();
        CaptureLog capture;
        auto updater = context(1);
        EXPECT_EQ(updater->latestChangeHistory(), QString());
        EXPECT_TRUE(capture.has(QtWarningMsg, c.warning));
    }
}
