#include "output/MediaManager.h"

#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

#include "capture/testing/FakeCaptureSource.h"
#include "output/MediaDistributor.h"
#include "output/media/Capture.h"
#include "support/CaptureLog.h"

using platform::capture::testing::FakeCaptureSource;
namespace Media = Vexalo::Orvena::Viza::Media;

namespace {

using Targets = std::vector<std::string>;

class MediaManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakeCaptureSource>();
        screens = {{"Maker", "A1", "DP-1", QRect(0, 0, 640, 480), {}},
                   {"Maker", "B2", "DP-2", QRect(640, 0, 800, 600), {}}};
        fake->listed = {{11, "Editor"}, {12, "Player"}, {13, "Window 0xd"}};
        Media::setCaptureSourceForTesting(fake, [this] { return screens; });
    }
    void TearDown() override
    {
        manager.reset();
        Media::setCaptureSourceForTesting({});
    }
    MediaManager& make()
    {
        manager = std::make_unique<MediaManager>();
        return *manager;
    }
    // Pushes one picture of the target and lets it reach the sinks.
    void frame(const std::string& target, std::uint32_t colour = 0xff0000)
    {
        fake->push(target, colour);
        QCoreApplication::processEvents();
    }
    Targets running() const
    {
        Targets targets = fake->running();
        std::sort(targets.begin(), targets.end());
        return targets;
    }

    std::shared_ptr<FakeCaptureSource> fake;
    QList<Media::ScreenInfo> screens;
    std::unique_ptr<MediaManager> manager;
};

TEST_F(MediaManagerTest, ScreensAreKnownByMakerAndSerialOrByNameAndTheFirstOfAnIdWins)
{
    screens = {{"Maker", "", "DP-1", QRect(0, 0, 640, 480), {}},
               {"Maker", "", "DP-2", QRect(640, 0, 640, 480), {}},
               {"", "", "HDMI-1", QRect(1280, 0, 320, 240), {}}};
    MediaManager& media = make();
    EXPECT_EQ(media.screenIds(), (QStringList{QStringLiteral("Maker"), QStringLiteral("HDMI-1")}));
    QVideoSink sink;
    media.startScreenCapture(&sink, QStringLiteral("Maker"));
    EXPECT_EQ(running(), Targets{"area 0,0 640x480"}) << "the first screen of the id";
    media.startScreenCapture(&sink, QStringLiteral("HDMI-1"));
    EXPECT_EQ(running(), Targets{"area 1280,0 320x240"}) << "a sink watches one screen";
}

// A video sink loads the multimedia backend: the program's start makes none for the screens and
// windows that nobody captures.
TEST_F(MediaManagerTest, ASourceGetsItsSessionAndSinkWithItsFirstCapture)
{
    MediaManager& media = make();
    ASSERT_FALSE(media.screenIds().isEmpty());
    ASSERT_FALSE(media.windowIds().isEmpty());
    for (const QString& id : media.screenIds())
        EXPECT_TRUE(media.screenDistributor(id)->findChildren<QVideoSink*>().isEmpty()) << id.toStdString();
    for (const QString& id : media.windowIds())
        EXPECT_TRUE(media.windowDistributor(id)->findChildren<QVideoSink*>().isEmpty()) << id.toStdString();
    QVideoSink sink;
    media.startScreenCapture(&sink, QStringLiteral("MakerA1"));
    EXPECT_EQ(media.screenDistributor(QStringLiteral("MakerA1"))->findChildren<QVideoSink*>().size(), 1);
    frame("area 0,0 640x480");
    EXPECT_TRUE(sink.videoFrame().isValid()) << "the first capture's frames reach its sink";
}

TEST_F(MediaManagerTest, OneCaptureServesEverySinkOfASourceWithTheSameFrame)
{
    MediaManager& media = make();
    QVideoSink first, second, third;
    for (QVideoSink* sink : {&first, &second, &third})
        media.startWindowCapture(sink, QStringLiteral("Editor"));
    EXPECT_EQ(running(), Targets{"window 11"});
    frame("window 11", 0x00ff00);
    ASSERT_TRUE(first.videoFrame().isValid());
    EXPECT_TRUE(first.videoFrame() == second.videoFrame()) << "one frame object, no copy per sink";
    EXPECT_TRUE(first.videoFrame() == third.videoFrame());
    QVideoFrame shown = first.videoFrame();
    ASSERT_TRUE(shown.map(QVideoFrame::ReadOnly));
    EXPECT_EQ(shown.bits(0)[1], 0xff);
    shown.unmap();

    CaptureLog log;
    media.stopWindowCapture(&first);
    media.stopWindowCapture(&second);
    EXPECT_EQ(running(), Targets{"window 11"});
    media.stopCapture(&third);
    EXPECT_TRUE(running().empty());
    EXPECT_EQ(log.count(QtInfoMsg, "stopCapture: no video sinks left, stopping window capture for \"Editor\""), 1);
}

TEST_F(MediaManagerTest, StartingASinkAgainRestartsAndStartingItElsewhereMovesIt)
{
    MediaManager& media = make();
    QVideoSink sink;
    CaptureLog log;
    media.startScreenCapture(&sink, QStringLiteral("MakerA1"));
    media.startScreenCapture(&sink, QStringLiteral("MakerA1"));
    EXPECT_FALSE(log.has(QtWarningMsg, "already capturing"));
    EXPECT_EQ(log.count(QtInfoMsg, "startCapture: starting screen capture for \"DP-1\""), 2);
    EXPECT_EQ(log.count(QtInfoMsg, "stopCapture: no video sinks left, stopping screen capture for \"DP-1\""), 1);
    EXPECT_EQ(running(), Targets{"area 0,0 640x480"});

    media.startScreenCapture(&sink, QStringLiteral("MakerB2"));
    EXPECT_EQ(running(), Targets{"area 640,0 800x600"});
    // A window capture of the same sink is another matter.
    media.startWindowCapture(&sink, QStringLiteral("Player"));
    EXPECT_EQ(running(), (Targets{"area 640,0 800x600", "window 12"}));
}

TEST_F(MediaManagerTest, GoneAndNullSinksAreDroppedAndACaptureNobodySeesStops)
{
    MediaManager& media = make();
    auto gone = std::make_unique<QVideoSink>();
    media.startWindowCapture(gone.get(), QStringLiteral("Editor"));
    gone.reset();
    CaptureLog log;
    frame("window 11");
    EXPECT_EQ(log.count(QtWarningMsg, "MediaDistributor: videoSink is null, removing"), 1);
    EXPECT_TRUE(running().empty()) << "the last sink went: the capture stops";

    // A null sink makes an entry that the next frame removes; a stop with null removes entries
    // whose sinks are gone.
    QVideoSink kept;
    media.startScreenCapture(nullptr, QStringLiteral("MakerA1"));
    media.startScreenCapture(&kept, QStringLiteral("MakerA1"));
    frame("area 0,0 640x480");
    EXPECT_EQ(log.count(QtWarningMsg, "MediaDistributor: videoSink is null, removing"), 2);
    EXPECT_EQ(media.screenDistributor(QStringLiteral("MakerA1"))->sinks().size(), 1);
    auto another = std::make_unique<QVideoSink>();
    media.startWindowCapture(another.get(), QStringLiteral("Player"));
    another.reset();
    media.stopWindowCapture(nullptr);
    EXPECT_EQ(running(), Targets{"area 0,0 640x480"});
}

TEST_F(MediaManagerTest, UnknownIdsAreReportedAndOnlyWindowsAreLookedForAgain)
{
    MediaManager& media = make();
    QVideoSink sink;
    screens.append({"Late", "C3", "DP-3", QRect(0, 600, 100, 100), {}});
    CaptureLog log;
    media.startScreenCapture(&sink, QStringLiteral("LateC3"));
    EXPECT_EQ(log.count(QtWarningMsg, "startScreenCapture: no screen distributor found for screenId \"LateC3\""), 1);
    EXPECT_TRUE(log.has(QtDebugMsg, "MediaManager Info:"));
    EXPECT_TRUE(log.has(QtDebugMsg, "    Screen ID: \"MakerA1\""));
    EXPECT_TRUE(running().empty());

    fake->listed.push_back({14, "Browser"});
    media.startWindowCapture(&sink, QStringLiteral("Browser"));
    EXPECT_EQ(running(), Targets{"window 14"}) << "the table was rebuilt once";
    media.startWindowCapture(&sink, QStringLiteral("Nothing"));
    EXPECT_EQ(log.count(QtWarningMsg, "startWindowCapture: no window distributor found for windowId \"Nothing\""), 1);

    // A window without a title is not offered, but can be captured.
    EXPECT_EQ(media.capturableWindows(),
              (QStringList{QStringLiteral("Editor"), QStringLiteral("Player"), QStringLiteral("Browser")}));
    media.startWindowCapture(&sink, QStringLiteral("Window 0xd"));
    EXPECT_EQ(running(), Targets{"window 13"});
}

TEST_F(MediaManagerTest, AClosedWindowStopsItsCaptureAndLeavesTheTable)
{
    MediaManager& media = make();
    QVideoSink sink;
    media.startWindowCapture(&sink, QStringLiteral("Player"));
    ASSERT_EQ(running(), Targets{"window 12"});
    fake->close(12);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(running().empty());
    EXPECT_FALSE(media.windowIds().contains(QStringLiteral("Player")));
}

TEST_F(MediaManagerTest, ScreensThatGoLeaveWithTheirCaptureAndTheManagerStopsEveryCapture)
{
    MediaManager& media = make();
    QVideoSink onA, onB;
    media.startScreenCapture(&onA, QStringLiteral("MakerA1"));
    media.startScreenCapture(&onB, QStringLiteral("MakerB2"));
    screens.removeFirst();
    emit qGuiApp->primaryScreenChanged(qGuiApp->primaryScreen());
    EXPECT_EQ(media.screenIds(), QStringList{QStringLiteral("MakerB2")});
    EXPECT_EQ(running(), Targets{"area 640,0 800x600"});
    media.startWindowCapture(&onA, QStringLiteral("Editor"));
    manager.reset();
    EXPECT_TRUE(running().empty());
}

TEST(MediaManagerWithoutDesktop, StartsCaptureNothingAndSaySo)
{
    auto fake = std::make_shared<FakeCaptureSource>();
    fake->available = false;
    fake->listed = {{11, "Editor"}};
    Media::setCaptureSourceForTesting(fake, [] { return QList<Media::ScreenInfo>{}; });
    {
        MediaManager media;
        QVideoSink sink;
        CaptureLog log;
        media.startWindowCapture(&sink, QStringLiteral("Editor"));
        EXPECT_TRUE(fake->running().empty());
        EXPECT_TRUE(log.has(QtWarningMsg, "an X11 session is needed"));
    }
    Media::setCaptureSourceForTesting({});
}

} // namespace
