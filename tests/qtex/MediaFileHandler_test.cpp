#include "qtex/MediaFileHandler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "MediaFixtures.h"
#include "support/CaptureLog.h"

namespace {

using Vexalo::Orvena::QtEx::MediaFileHandler;

QAudioFormat mono16()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

TEST(MediaFileHandler, HandlersOfOnePathShareOnePlayback)
{
    const QString path = MediaFixtures::instance().video(320, 240);
    auto first = std::make_unique<MediaFileHandler>(path);
    auto second = std::make_unique<MediaFileHandler>(path);
    QSignalSpy firstFrames(first.get(), &MediaFileHandler::updated);
    QSignalSpy secondFrames(second.get(), &MediaFileHandler::updated);
    QSignalSpy firstEnd(first.get(), &MediaFileHandler::finished);
    QSignalSpy secondEnd(second.get(), &MediaFileHandler::finished);
    second->setMuted(true);
    EXPECT_TRUE(first->isMuted());
    first->play();
    ASSERT_TRUE(spinUntil([&] { return firstEnd.count() == 1 && secondEnd.count() == 1; }));
    EXPECT_TRUE(first->isValid());
    EXPECT_TRUE(first->hasVideo());
    EXPECT_TRUE(second->hasAudio());
    EXPECT_NEAR(double(second->duration()), 1000.0, 100.0);
    // Both saw the same frames, in order.
    const QList<int> numbers = frameNumbers(firstFrames);
    EXPECT_EQ(numbers, frameNumbers(secondFrames));
    // The first picture may come twice (shown when loaded, then played).
    ASSERT_GE(numbers.size(), 20);
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_GE(numbers[i], numbers[i - 1]);
    EXPECT_GE(numbers.last(), 25);

    // Played again from the start after the end.
    second->restart();
    ASSERT_TRUE(spinUntil([&] { return secondEnd.count() == 2; }));

    // Destroying one handler stops the playback the other follows; the other can start it again.
    second->restart();
    ASSERT_TRUE(spinUntil([&] { return secondFrames.count() > numbers.size() * 2 + 3; }));
    first.reset();
    spinFor(100);
    const auto stoppedAt = secondFrames.count();
    spinFor(300);
    EXPECT_LE(secondFrames.count(), stoppedAt + 1);
    EXPECT_EQ(secondEnd.count(), 2);
    second->play();
    ASSERT_TRUE(spinUntil([&] { return secondEnd.count() == 3; }));
}

// A sound output waited for sound in a file without it: such a video stayed on its first
// frame, never loaded and never ended.
TEST(MediaFileHandler, AVideoWithoutSoundLoadsAndPlaysToItsEnd)
{
    MediaFileHandler handler(MediaFixtures::instance().video(160, 120, 1.0, true));
    QSignalSpy loaded(&handler, &MediaFileHandler::loaded);
    QSignalSpy frames(&handler, &MediaFileHandler::updated);
    QSignalSpy end(&handler, &MediaFileHandler::finished);
    handler.play();
    ASSERT_TRUE(spinUntil([&] { return end.count() == 1; }));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_FALSE(handler.hasAudio());
    EXPECT_NEAR(double(handler.duration()), 1000.0, 100.0);
    const QList<int> numbers = frameNumbers(frames);
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_GE(numbers.last(), 25);
}

TEST(MediaFileHandler, PathsThatDifferInSpellingGetPlayersOfTheirOwn)
{
    const QString path = MediaFixtures::instance().video(320, 240);
    QString other = path;
    other.replace(QStringLiteral("/v320"), QStringLiteral("//v320"));
    MediaFileHandler a(path);
    MediaFileHandler b(other);
    a.setMuted(true);
    EXPECT_TRUE(a.isMuted());
    EXPECT_FALSE(b.isMuted());
}

TEST(MediaFileHandler, DeliversTheSoundInTheAskedFormatToTheLatestAsker)
{
    const QString path = MediaFixtures::instance().video(320, 240);
    MediaFileHandler first(path);
    MediaFileHandler second(path);
    QSignalSpy firstSound(&first, &MediaFileHandler::audioBufferReceived);
    QSignalSpy secondSound(&second, &MediaFileHandler::audioBufferReceived);
    QSignalSpy end(&first, &MediaFileHandler::finished);
    CaptureLog log;
    first.setAudioFormat(mono16());
    first.setAudioFormat(mono16());
    EXPECT_TRUE(log.has(QtDebugMsg, "remove old audioBufferOutput"));
    second.setAudioFormat(mono16());
    first.play();
    ASSERT_TRUE(spinUntil([&] { return end.count() == 1; }));
    spinFor(200);
    EXPECT_EQ(firstSound.count(), 0);
    qint64 bytes = 0;
    for (const auto& arguments : secondSound)
        bytes += arguments.first().toByteArray().size();
    // One second of 16-bit mono at 48 kHz, give or take the coder's padding.
    EXPECT_NEAR(double(bytes), 96000.0, 9600.0);
}

TEST(MediaFileHandler, AMissingFileLeavesTheSourceAsItWas)
{
    const QString path = MediaFixtures::instance().video(320, 240);
    MediaFileHandler handler(path);
    CaptureLog log;
    handler.setSource(path + ".missing");
    EXPECT_TRUE(log.has(QtWarningMsg, "MediaFileHandler::setSource: File does not exist:"));
    EXPECT_EQ(handler.source(), path);
    handler.setSource(QString());
    EXPECT_EQ(handler.source(), QString());
}

} // namespace
