#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "LipSyncTestSupport.h"
#include "PulseServer.h"
#include "qtex/MediaFileHandler.h"
#include "qtex/MediaFixtures.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/lipsync/LipSync.h"

namespace {

using namespace Vexalo::Orvena;

// The recorder's case: another handler of the same file plays it, and the manager hears it.
TEST(LipSyncFileMode, HearsThePlaybackOfAnotherHandlerInTenMillisecondChunks)
{
    LipSyncTest::ScriptedLibrary library;
    ASSERT_NE(library.state, nullptr);
    bool ok = false;
    const QString sink = PulseServer::pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                             QStringLiteral("sink_name=speakers")},
                                            &ok);
    ASSERT_TRUE(ok);
    const QString path = QFileInfo(MediaFixtures::instance().video(64, 48, 1.0)).canonicalFilePath();

    Viza::LipSyncManager manager;
    manager.analyser()->setLibraryDirectory(library.directory);
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    manager.startWithFile(path);
    ASSERT_TRUE(manager.lipSyncEnabled());
    EXPECT_EQ(enabled.count(), 1);
    const QAudioFormat format = manager.audioFormat();
    EXPECT_EQ(format.sampleFormat(), QAudioFormat::Float);
    EXPECT_EQ(format.channelCount(), 1);
    EXPECT_EQ(format.sampleRate(), 48000);

    QSignalSpy blocks(&manager, &Viza::LipSyncManager::audioBufferChanged);
    QSignalSpy published(&manager, &Viza::LipSyncManager::sourceParametersChanged);
    QtEx::MediaFileHandler recorder(path);
    QSignalSpy end(&recorder, &QtEx::MediaFileHandler::finished);
    recorder.play();
    EXPECT_TRUE(PulseServer::waitUntil([&] { return end.count() == 1; }, 10000));
    PulseServer::waitUntil([] { return false; }, 300);

    int chunks = 0;
    qint64 bytes = 0;
    for (const QList<QVariant>& args : blocks) {
        const qsizetype size = args.at(0).toByteArray().size();
        chunks += size == 1920;
        bytes += size;
    }
    // About a second of sound, nearly all of it in 10 ms chunks, each analysed.
    EXPECT_GT(chunks, 50);
    EXPECT_NEAR(double(bytes), 192000.0, 30000.0);
    EXPECT_GE(published.count(), chunks);

    manager.stop();
    EXPECT_FALSE(manager.lipSyncEnabled());
    PulseServer::pactl({QStringLiteral("unload-module"), sink});
}

} // namespace
