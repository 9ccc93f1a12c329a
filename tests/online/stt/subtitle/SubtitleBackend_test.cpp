#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FakeTimers.h"
#include "online/stt/BaseSubtitleBackend.h"
#include "online/stt/FileSubtitleBackend.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// Records what reaches the output; a write can be made to fail.
class RecordingBackend : public BaseSubtitleBackend
{
public:
    QString backendName() const override { return QStringLiteral("Recording"); }
    QStringList writes;
    QStringList hooks;
    bool failing = false;

protected:
    bool writeText(const QString& text) override
    {
        writes.append(text);
        return !failing;
    }
    void onStarted() override { hooks.append(QStringLiteral("started")); }
    void onStopped() override { hooks.append(QStringLiteral("stopped")); }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SubtitleThrottle, ABurstIsWrittenOnceWithItsLatestText)
{
    RecordingBackend backend;
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    ASSERT_NE(throttle, nullptr);
    backend.start();
    for (int i = 1; i <= 10; ++i)
        backend.setText(QStringLiteral("reply %1").arg(i));
    EXPECT_TRUE(backend.writes.isEmpty());
    EXPECT_TRUE(throttle->isActive());
    EXPECT_EQ(throttle->interval(), 200);
    EXPECT_TRUE(throttle->isSingleShot());
    elapse(throttle);
    EXPECT_EQ(backend.writes, QStringList{"reply 10"});

    // The text on the output, set again, writes nothing and starts no wait; also while a wait for
    // another text runs, that wait then finds nothing to write.
    backend.setText(QStringLiteral("reply 10"));
    EXPECT_FALSE(throttle->isActive());
    backend.setText(QStringLiteral("reply 11"));
    backend.setText(QStringLiteral("reply 10"));
    EXPECT_TRUE(throttle->isActive());
    elapse(throttle);
    EXPECT_EQ(backend.writes, QStringList{"reply 10"});
}

TEST(SubtitleThrottle, AnEmptyCaptionIsWrittenAtOnceAndCancelsTheWait)
{
    RecordingBackend backend;
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    backend.start();
    backend.setText(QStringLiteral("first"));
    elapse(throttle);
    backend.setText(QStringLiteral("second"));
    backend.setText(QString());
    EXPECT_FALSE(throttle->isActive());
    EXPECT_EQ(backend.writes, (QStringList{"first", ""}));
}

TEST(SubtitleThrottle, AFailedWriteIsTriedAgainWithTheNextText)
{
    RecordingBackend backend;
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    backend.start();
    backend.failing = true;
    backend.setText(QStringLiteral("lost"));
    elapse(throttle);
    backend.failing = false;
    // Not recorded as written, so the same text is due again.
    backend.setText(QStringLiteral("lost"));
    EXPECT_TRUE(throttle->isActive());
    elapse(throttle);
    EXPECT_EQ(backend.writes, (QStringList{"lost", "lost"}));
}

TEST(SubtitleThrottle, InactiveBackendsRememberAndStoppingForgetsTheOutput)
{
    RecordingBackend backend;
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    backend.setText(QStringLiteral("early"));
    EXPECT_FALSE(throttle->isActive());
    backend.start();
    EXPECT_TRUE(backend.isActive());
    elapse(throttle);
    EXPECT_EQ(backend.writes, QStringList{"early"});

    backend.setText(QStringLiteral("pending"));
    backend.stop();
    EXPECT_FALSE(backend.isActive());
    EXPECT_FALSE(throttle->isActive());
    backend.start();
    elapse(throttle);
    // After a stop the text is written again even where it equals the last one written.
    backend.setText(QStringLiteral("pending"));
    EXPECT_EQ(backend.writes, (QStringList{"early", "pending"}));
    backend.stop();
    backend.start();
    backend.setText(QStringLiteral("pending"));
    elapse(throttle);
    EXPECT_EQ(backend.writes, (QStringList{"early", "pending", "pending"}));
    EXPECT_EQ(backend.hooks, (QStringList{"started", "stopped", "started", "stopped", "started"}));
}

TEST(FileSubtitle, TheFileHoldsExactlyTheCaptionsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("captions/deeper/subtitle.txt"));
    FileSubtitleBackend backend;
    backend.setFilePath(path);
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    backend.start();
    // The file and its folders exist, empty, before the first caption.
    EXPECT_EQ(contents(path), QByteArray());

    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("こんにちは、今日は\n良い天気ですね。\r\nそうでしょう？"),
         QByteArray("こんにちは、今日は\n良い天気ですね。\r\nそうでしょう？")},
        {QStringLiteral("short"), QByteArray("short")}, // a long caption's tail is gone
        {QStringLiteral(" x "), QByteArray(" x ")},
        {QString(), QByteArray()},
        {QStringLiteral("😀"), QByteArray("\xF0\x9F\x98\x80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        backend.setText(c.text);
        if (throttle->isActive())
            elapse(throttle);
        EXPECT_EQ(contents(path), c.bytes);
    }

    // Stopping empties the file and lets it go.
    backend.stop();
    EXPECT_EQ(contents(path), QByteArray());
    EXPECT_TRUE(QFile::remove(path));
    backend.start();
    backend.setText(QStringLiteral("😀"));
    elapse(throttle);
    EXPECT_EQ(contents(path), QByteArray("\xF0\x9F\x98\x80"));
}

TEST(FileSubtitle, ANewPathLeavesTheOldFileAndWritesTheNextCaptionToTheNewOne)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    FileSubtitleBackend backend;
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    backend.setFilePath(first);
    backend.start();
    backend.setText(QStringLiteral("one"));
    elapse(throttle);
    backend.setFilePath(second);
    EXPECT_FALSE(QFile::exists(second));
    backend.setText(QStringLiteral("two"));
    elapse(throttle);
    EXPECT_EQ(contents(first), QByteArray("one"));
    EXPECT_EQ(contents(second), QByteArray("two"));
}

TEST(FileSubtitle, AFolderThatCannotBeMadeIsReportedAtEachTryUntilItCan)
{
    // A file where the folder should be stops even a privileged user.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString path = blocker + QStringLiteral("/subtitle.txt");
    FileSubtitleBackend backend;
    QSignalSpy errors(&backend, &BaseSubtitleBackend::errorOccurred);
    QTimer* throttle = namedTimer(&backend, "subtitleThrottle");
    backend.setFilePath(path);
    backend.start();
    backend.setText(QStringLiteral("caption"));
    elapse(throttle);
    ASSERT_EQ(errors.count(), 2);
    for (const auto& error : errors)
        EXPECT_EQ(error.at(0).toString(), QStringLiteral("字幕ファイルを開けません: %1").arg(path));

    ASSERT_TRUE(QFile::remove(blocker));
    backend.setText(QStringLiteral("caption"));
    elapse(throttle);
    EXPECT_EQ(contents(path), QByteArray("caption"));
    EXPECT_EQ(errors.count(), 2);
}
