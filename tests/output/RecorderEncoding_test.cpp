// Real recordings through FFmpeg's libraries, read back with ffprobe and ffmpeg.
#include "output/Recorder.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "output/MediaProbe.h"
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

// "codec_type,codec_name,width,height,sample_rate,channels,nb_frames" per stream.
QStringList streams(const QString& file)
{
    return mediaprobe::probe(
        file, QStringLiteral("stream=codec_type,codec_name,width,height,sample_rate,channels,nb_read_frames"), true);
}

using mediaprobe::duration;

class RecorderEncoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        host.rendererSize = QSize(320, 240);
        recordInto(QStringLiteral("videos"));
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
    void recordInto(const QString& name)
    {
        videos = folder.filePath(name);
        host.settings.setRecordDir(videos);
    }
    QString stopAndWait()
    {
        QSignalSpy finished(recorder.get(), &Recorder::recordingFinished);
        recorder->stop();
        if (finished.isEmpty() && !finished.wait(30000))
            return {};
        const QStringList files = QDir(videos).entryList({QStringLiteral("*.mp4")});
        return files.size() == 1 ? QDir(videos).filePath(files[0]) : QString();
    }
    // The recording's first frame, decoded by ffmpeg, shows the quadrants of `given`.
    void expectFirstFrameIs(const QString& file, const QImage& given)
    {
        const QString first = folder.filePath(QStringLiteral("first.png"));
        mediaprobe::output(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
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
    QString videos;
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

// When the window's pictures arrive, in milliseconds of the recording's clock, and when the stop
// comes: the video lasts from the start to the stop at its own frame rate, whatever the window
// managed to draw.
struct Timing
{
    const char* name;
    int fps;
    std::vector<qint64> picturesMs;
    qint64 stopMs;
};

std::vector<qint64> every(qint64 stepMs, qint64 fromMs, qint64 untilMs)
{
    std::vector<qint64> times;
    for (qint64 t = fromMs; t <= untilMs; t += stepMs)
        times.push_back(t);
    return times;
}

TEST_F(RecorderEncoding, TheVideoLastsFromStartToStopAtItsFrameRateHoweverThePicturesCame)
{
    const Timing cases[] = {
        // One picture read back as the key was pressed and one more on a loaded machine.
        {"two pictures", 30, {1, 1500}, 2000},
        {"a burst, then nothing", 30, every(5, 1, 100), 2000},
        {"the first picture just before the stop", 30, {1900}, 2000},
        {"no picture at all", 30, {}, 2000},
        {"faster than the video", 60, every(4, 4, 2000), 2000},
        {"slow and uneven", 60, {90, 95, 400, 1210, 1215, 1216, 1800}, 2500},
    };
    int n = 0;
    for (const Timing& c : cases) {
        SCOPED_TRACE(c.name);
        host.settings.setAnimationFps(c.fps);
        recordInto(QStringLiteral("case-%1").arg(n++));
        nowMs = 0;
        recorder->start();
        ASSERT_EQ(recorder->state(), Recorder::Recording);
        int i = 0;
        for (const qint64 t : c.picturesMs) {
            nowMs = t;
            recorder->addFrame(frameOf(i++, QSize(320, 240)));
            QCoreApplication::processEvents();
        }
        nowMs = c.stopMs;
        const QString file = stopAndWait();
        ASSERT_FALSE(file.isEmpty());
        const double seconds = double(c.stopMs) / 1000, frame = 1.0 / c.fps;
        EXPECT_NEAR(duration(file), seconds, frame + 0.002);
        const mediaprobe::Stream video = mediaprobe::stream(file, "v:0");
        EXPECT_EQ(video.rate.toStdString(), std::to_string(c.fps) + "/1");
        EXPECT_NEAR(video.frames, seconds * c.fps, 1.0);
    }
}

TEST_F(RecorderEncoding, EachFrameShowsThePictureOfItsTimeAndTheLastIsHeldToTheStop)
{
    // Red is drawn at 0.5 s and shows from the start, as the first picture, until green is drawn
    // at 1.5 s; green is held to the stop at 2 s.
    QImage red(320, 240, QImage::Format_ARGB32_Premultiplied), green(red.size(), red.format());
    red.fill(Qt::red);
    green.fill(Qt::green);
    recorder->start();
    nowMs = 500;
    recorder->addFrame(red);
    nowMs = 1500;
    recorder->addFrame(green);
    nowMs = 2000;
    const QString file = stopAndWait();
    ASSERT_FALSE(file.isEmpty());
    std::string shown;
    for (const QColor& c : mediaprobe::frameColours(file))
        shown += c.red() > 128 && c.green() < 128 ? 'r' : c.green() > 128 && c.red() < 128 ? 'g' : '?';
    EXPECT_EQ(shown, std::string(45, 'r') + std::string(15, 'g'));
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
