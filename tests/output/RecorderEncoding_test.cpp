// Real recordings through FFmpeg's libraries, read back with ffprobe and ffmpeg.
#include "output/Recorder.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "output/RecorderFixture.h"
#include "support/CaptureLog.h"

using namespace recordertest;
using Vexalo::Orvena::Viza::Recorder;

namespace {

// Four coloured quadrants, with a bar that moves with the frame number.
QImage frameOf(int n, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QColor c = y < h / 2 ? (x < w / 2 ? Qt::red : Qt::green) : (x < w / 2 ? Qt::blue : Qt::white);
            if (std::abs(x - (n * 4) % w) < 3)
                c = Qt::black;
            image.setPixelColor(x, y, c);
        }
    return image;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// "codec_type,codec_name,width,height,sample_rate,channels,nb_frames" per stream.
QStringList streams(const QString& file)
{
    return run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type,codec_name,width,height,sample_rate,channels,nb_read_frames"),
                QStringLiteral("-of"), QStringLiteral("csv=p=0"), file})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

double duration(const QString& file)
{
    return run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file})
        .toDouble();
}

class RecorderEncoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        host.rendererSize = QSize(320, 240);
        host.settings.setRecordDir(folder.filePath(QStringLiteral("videos")));
        recorder = std::make_unique<Recorder>(&host, host.sceneId);
        recorder->setClockForTesting([this] { return nowMs; });
    }
    // Frames at 30 a second of the clock, given as the window would between its updates.
    void record(int frames, QSize size)
    {
        for (int i = 0; i < frames; ++i) {
            nowMs = (i + 1) * 1000 / 30;
            recorder->addFrame(frameOf(i, size));
            QCoreApplication::processEvents();
        }
    }
    QString stopAndWait()
    {
        QSignalSpy finished(recorder.get(), &Recorder::recordingFinished);
        recorder->stop();
        if (finished.isEmpty() && !finished.wait(30000))
            return {};
        const QStringList files = QDir(folder.filePath(QStringLiteral("videos"))).entryList({QStringLiteral("*.mp4")});
        return files.size() == 1 ? folder.filePath(QStringLiteral("videos/") + files[0]) : QString();
    }
    // The recording's first frame, decoded by ffmpeg, shows the quadrants of `given`.
    void expectFirstFrameIs(const QString& file, const QImage& given)
    {
        const QString first = folder.filePath(QStringLiteral("first.png"));
        run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                       QStringLiteral("-frames:v"), QStringLiteral("1"), first});
        const QImage decoded(first);
        ASSERT_EQ(decoded.size(), given.size());
        for (const QPoint p : {QPoint(80, 60), QPoint(240, 60), QPoint(80, 180), QPoint(240, 180)}) {
            const QColor a = decoded.pixelColor(p), b = given.pixelColor(p);
            EXPECT_LT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 40)
                << p.x() << "," << p.y();
        }
    }

    QTemporaryDir folder;
    FakeHost host;
    std::unique_ptr<Recorder> recorder;
    qint64 nowMs = 0;
};

TEST_F(RecorderEncoding, TwoSecondsBecomeAnH264StreamOfTheRenderersSizeWhoseFirstFrameIsTheFirstPicture)
{
    host.settings.setRecordAudioInputDeviceId("not a microphone");
    CaptureLog log;
    recorder->start();
    ASSERT_EQ(recorder->state(), Recorder::Recording);
    // The window's pictures may have another size than the renderer: they are scaled.
    record(60, QSize(320, 240));
    const QString file = stopAndWait();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(log.has(QtInfoMsg, "Recorder audio: none"));
    const QStringList found = streams(file);
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('|')).toStdString();
    const QStringList video = found[0].split(QLatin1Char(','));
    EXPECT_EQ(video.value(0), QStringLiteral("h264"));
    EXPECT_EQ(video.value(2), QStringLiteral("320"));
    EXPECT_EQ(video.value(3), QStringLiteral("240"));
    EXPECT_NEAR(video.value(4).toInt(), 60, 2) << found[0].toStdString();
    EXPECT_NEAR(duration(file), 2.0, 0.2);

    expectFirstFrameIs(file, frameOf(0, QSize(320, 240)));
}

TEST_F(RecorderEncoding, PicturesReadBackRedFirstKeepTheirColours)
{
    // The window hands its grab on as read back, red first, without converting it.
    recorder->start();
    for (int i = 0; i < 10; ++i) {
        nowMs = (i + 1) * 1000 / 30;
        recorder->addFrame(frameOf(i, QSize(320, 240)).convertToFormat(QImage::Format_RGBA8888_Premultiplied));
        QCoreApplication::processEvents();
    }
    const QString file = stopAndWait();
    ASSERT_FALSE(file.isEmpty());
    expectFirstFrameIs(file, frameOf(0, QSize(320, 240)));
}

TEST_F(RecorderEncoding, PicturesOfAnotherSizeAreScaledToTheRenderersSize)
{
    recorder->start();
    record(10, QSize(200, 100));
    const QString file = stopAndWait();
    ASSERT_FALSE(file.isEmpty());
    const QStringList video = streams(file).value(0).split(QLatin1Char(','));
    EXPECT_EQ(video.value(2), QStringLiteral("320"));
    EXPECT_EQ(video.value(3), QStringLiteral("240"));
}

TEST_F(RecorderEncoding, AnOutputThatCannotBeWrittenEndsTheRecordingWithTheLibrarysText)
{
    // The folder exists, but nothing can be made in it.
    host.settings.setRecordDir(QStringLiteral("/proc"));
    QSignalSpy errors(recorder.get(), &Recorder::errorOccurred);
    recorder->start();
    ASSERT_TRUE(errors.wait(20000));
    EXPECT_EQ(errors.at(0).at(0).value<Recorder::RecorderError>(), Recorder::RecordingError);
    const QString text = errors.at(0).at(1).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Could not open /proc/orvena VIZA "))) << text.toStdString();
    EXPECT_EQ(recorder->state(), Recorder::Idle);
}

TEST_F(RecorderEncoding, ARecorderDestroyedWhileRecordingLeavesAWholeFile)
{
    QSignalSpy finished(recorder.get(), &Recorder::recordingFinished);
    recorder->start();
    record(15, QSize(320, 240));
    recorder.reset();
    const QStringList files = QDir(folder.filePath(QStringLiteral("videos"))).entryList({QStringLiteral("*.mp4")});
    ASSERT_EQ(files.size(), 1);
    const QStringList found = streams(folder.filePath(QStringLiteral("videos/") + files[0]));
    ASSERT_EQ(found.size(), 1) << "a file without its index has no readable stream";
    EXPECT_GT(found[0].split(QLatin1Char(',')).value(4).toInt(), 0);
}

} // namespace
