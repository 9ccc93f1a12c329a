#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// Media files made with ffmpeg for the tests: video whose frames show their own number as
// eight blocks across the picture (bit 0 on the left, bright for 1), and a 440 Hz tone.
class MediaFixtures
{
public:
    static MediaFixtures& instance()
    {
        static MediaFixtures fixtures;
        return fixtures;
    }

    // A video of `seconds` at 30 frames per second, with sound unless `silent`.
    QString video(int width, int height, double seconds = 1.0, bool silent = false)
    {
        const QString name = QStringLiteral("v%1x%2-%3%4.mp4").arg(width).arg(height).arg(seconds).arg(silent ? "s" : "");
        const QString path = m_dir.filePath(name);
        if (QFileInfo::exists(path))
            return path;
        QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i",
                              QStringLiteral("color=c=black:s=%1x%2:r=30:d=%3,format=yuv420p,"
                                             "geq=lum='if(mod(trunc(N/pow(2\\,trunc(X*8/W)))\\,2)\\,235\\,16)'"
                                             ":cb=128:cr=128")
                                  .arg(width)
                                  .arg(height)
                                  .arg(seconds)};
        if (!silent)
            arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
        arguments << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
        if (!silent)
            arguments << "-c:a" << "aac" << "-shortest";
        arguments << path;
        run(arguments);
        return path;
    }

    // Half a second of silent lossless video of one colour (0xRRGGBB) in an RGB pixel format
    // of ffmpeg's ("bgr0", "gbrp", ...).
    QString colourVideo(const QString& pixelFormat, const QString& colour)
    {
        const QString path = m_dir.filePath(QStringLiteral("c-%1-%2.mkv").arg(pixelFormat, colour));
        if (!QFileInfo::exists(path))
            run({"-v", "error", "-y", "-f", "lavfi", "-i",
                 QStringLiteral("color=c=0x%1:s=64x48:r=10:d=0.5").arg(colour), "-c:v", "ffv1", "-pix_fmt",
                 pixelFormat, path});
        return path;
    }

    // Sound alone, `seconds` long.
    QString tone(double seconds)
    {
        const QString path = m_dir.filePath(QStringLiteral("tone-%1.wav").arg(seconds));
        if (!QFileInfo::exists(path))
            run({"-v", "error", "-y", "-f", "lavfi", "-i",
                 QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-ac", "1", path});
        return path;
    }

    // The number a frame shows, read from its eight blocks.
    static int frameNumber(const QImage& image)
    {
        int number = 0;
        for (int bit = 0; bit < 8; ++bit) {
            const QColor colour = image.pixelColor((2 * bit + 1) * image.width() / 16, image.height() / 2);
            number |= (colour.lightness() > 128 ? 1 : 0) << bit;
        }
        return number;
    }

private:
    MediaFixtures() = default;

    void run(const QStringList& arguments)
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            qFatal("ffmpeg failed: %s", ffmpeg.readAllStandardError().constData());
    }

    QTemporaryDir m_dir;
};

// Runs the event loop until the condition holds or the time is up.
template <typename Condition> bool spinUntil(Condition condition, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return condition();
}

inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// The numbers the pictures among a spy's first arguments show, in the order they came.
inline QList<int> frameNumbers(const QSignalSpy& pictures)
{
    QList<int> numbers;
    for (const auto& arguments : pictures) {
        const QImage image = arguments.first().value<QImage>();
        if (!image.isNull())
            numbers << MediaFixtures::frameNumber(image);
    }
    return numbers;
}
