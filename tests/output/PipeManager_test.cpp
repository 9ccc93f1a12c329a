#include "output/PipeManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/CaptureLog.h"

using Vexalo::Orvena::Viza::PipeManager;

namespace {

// The reader peer, started against a scene's socket.
struct Reader
{
    explicit Reader(qint64 scene, QStringList arguments = {})
    {
        process.setProgram(QStringLiteral(VIZA_OBS_READER));
        process.setArguments(QStringList{QStringLiteral("--scene"), QString::number(scene)} + arguments);
        process.start();
        process.waitForStarted();
    }
    ~Reader()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Waits until the reader printed a line that starts with `prefix`.
    bool waitFor(const QString& prefix, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (output.contains(QLatin1Char('\n') + prefix) || output.startsWith(prefix))
                return true;
            process.waitForReadyRead(50);
            output += QString::fromUtf8(process.readAllStandardOutput());
            if (process.state() == QProcess::NotRunning) {
                output += QString::fromUtf8(process.readAllStandardOutput());
                return output.contains(QLatin1Char('\n') + prefix) || output.startsWith(prefix);
            }
        }
        return false;
    }
    int finish()
    {
        process.waitForFinished(20000);
        output += QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    }
    QProcess process;
    QString output;
};

QImage picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Hands pictures over until the pipe has a reader.
bool waitForReader(PipeManager& pipe, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pipe.canWrite() && timer.elapsed() < ms)
        QThread::msleep(10);
    return pipe.canWrite();
}

TEST(PipeManager, WithoutAReaderNothingIsWrittenNorLogged)
{
    CaptureLog log;
    PipeManager pipe(3);
    const QString path = PipeManager::socketPath(3);
    EXPECT_TRUE(log.has(QtDebugMsg, "Created NamedPipe(3) successfully."));
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    struct stat folder
    {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const CaptureLog quiet;
    for (int i = 0; i < 5; ++i)
        pipe.sendImage(picture(64, 32, Qt::red));
    EXPECT_FALSE(pipe.canWrite());
    EXPECT_FALSE(quiet.has(QtDebugMsg, "NamedPipe"));
    EXPECT_FALSE(quiet.has(QtWarningMsg, "NamedPipe"));
}

TEST(PipeManager, RecordsOfTwoSizesReachTheReaderWhole)
{
    PipeManager pipe(0);
    pipe.setFrameRate(50);
    Reader reader(0, {QStringLiteral("--records"), QStringLiteral("8")});
    ASSERT_TRUE(reader.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(pipe));
    pipe.sendImage(picture(64, 32, QColor(255, 0, 0, 128)));
    ASSERT_TRUE(reader.waitFor(QStringLiteral("record 0")));
    pipe.writeFrame(picture(20, 90, Qt::blue).constBits(), 20, 90);
    EXPECT_EQ(reader.finish(), 0) << reader.output.toStdString();
    // The first picture until the second takes its place, each record with its own size.
    const QStringList records = reader.output.split(QLatin1Char('\n')).filter(QStringLiteral("record "));
    ASSERT_EQ(records.size(), 8) << reader.output.toStdString();
    EXPECT_EQ(records[0], QStringLiteral("record 0 64 32"));
    EXPECT_TRUE(records[7].endsWith(QStringLiteral(" 20 90"))) << reader.output.toStdString();
    bool second = false;
    for (const QString& record : records) {
        second = second || record.endsWith(QStringLiteral(" 20 90"));
        EXPECT_TRUE(record.endsWith(second ? QStringLiteral(" 20 90") : QStringLiteral(" 64 32")))
            << record.toStdString();
    }
}

TEST(PipeManager, RecordsComeAtTheFrameRateWhateverTheWindowHandsOver)
{
    struct Case
    {
        const char* name;
        // How often the window hands a picture over; 0: once, then never again.
        int handEveryMs;
    };
    const Case cases[] = {{"a window that draws nothing more", 0}, {"a window that draws far faster", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipeManager pipe(9);
        constexpr int rate = 20, records = 11;
        pipe.setFrameRate(rate);
        Reader reader(9, {QStringLiteral("--records"), QString::number(records)});
        ASSERT_TRUE(reader.waitFor(QStringLiteral("connected")));
        ASSERT_TRUE(waitForReader(pipe));
        pipe.sendImage(picture(32, 16, Qt::green));
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QElapsedTimer limit;
        limit.start();
        while (reader.process.state() == QProcess::Running && limit.elapsed() < 20000) {
            if (c.handEveryMs > 0)
                pipe.sendImage(picture(32, 16, Qt::green));
            reader.process.waitForFinished(c.handEveryMs > 0 ? c.handEveryMs : 50);
        }
        const qint64 elapsed = sinceFirst.elapsed();
        EXPECT_EQ(reader.finish(), 0) << reader.output.toStdString();
        // Ten frame times at least lie between the first record and the last; a loaded machine
        // only makes it longer.
        EXPECT_GE(elapsed, (records - 1) * 1000 / rate - 20) << elapsed << " ms";
    }
}

TEST(PipeManager, ALinkSwitchedOffStopsTheRecordsUntilTheNextPicture)
{
    PipeManager pipe(10);
    pipe.setFrameRate(100);
    Reader reader(10, {QStringLiteral("--records"), QStringLiteral("1000"), QStringLiteral("--timeout-ms"),
                       QStringLiteral("20000")});
    ASSERT_TRUE(reader.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(pipe));
    pipe.sendImage(picture(8, 8, Qt::red));
    ASSERT_TRUE(reader.waitFor(QStringLiteral("record 3")));
    pipe.withdraw();
    // The writer takes the withdrawal: it finishes the record under way and waits for a picture.
    QElapsedTimer limit;
    limit.start();
    while (!pipe.waitsForPicture() && limit.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_TRUE(pipe.waitsForPicture()) << "the records go on";
    const qint64 written = pipe.recordsWritten();
    // Whatever was written arrives; the next picture, of another size, is the very next record.
    ASSERT_TRUE(reader.waitFor(QStringLiteral("record %1 8 8").arg(written - 1))) << reader.output.toStdString();
    pipe.sendImage(picture(4, 2, Qt::red));
    EXPECT_TRUE(reader.waitFor(QStringLiteral("record %1 4 2").arg(written))) << reader.output.toStdString();
}

TEST(PipeManager, APictureReadBackRedFirstReachesTheReaderInTheRecordsOrder)
{
    const QString png = QDir(QDir::tempPath()).filePath(QStringLiteral("pipe-red-first-%1.png").arg(::getpid()));
    PipeManager pipe(7);
    Reader reader(7, {QStringLiteral("--png"), png});
    ASSERT_TRUE(reader.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(pipe));
    QImage grabbed(8, 4, QImage::Format_RGBA8888_Premultiplied);
    grabbed.fill(QColor(200, 100, 50));
    pipe.sendImage(grabbed);
    EXPECT_EQ(reader.finish(), 0) << reader.output.toStdString();
    const QImage written(png);
    QFile::remove(png);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.pixelColor(3, 2), QColor(200, 100, 50));
}

TEST(PipeManager, AClosedReaderMakesRoomForTheNextOneWhichGetsWholeRecords)
{
    CaptureLog log;
    PipeManager pipe(1);
    {
        Reader first(1, {QStringLiteral("--records"), QStringLiteral("1")});
        ASSERT_TRUE(first.waitFor(QStringLiteral("connected")));
        ASSERT_TRUE(waitForReader(pipe));
        // A second reader is refused while the first one reads.
        Reader second(1);
        EXPECT_EQ(second.finish(), 3) << second.output.toStdString();
        pipe.sendImage(picture(640, 480, Qt::green));
        EXPECT_EQ(first.finish(), 0);
    }
    // Writing into the closed stream fails; the pipe listens again.
    QElapsedTimer timer;
    timer.start();
    while (!log.has(QtDebugMsg, "Couldn't write NamedPipe(1).") && timer.elapsed() < 10000) {
        pipe.sendImage(picture(640, 480, Qt::green));
        QThread::msleep(20);
    }
    ASSERT_TRUE(log.has(QtDebugMsg, "Couldn't write NamedPipe(1)."));
    // The pipe's thread makes the pipe again only after saying it could not write, and a loaded
    // machine may not have run it that far yet.
    timer.restart();
    while (log.count(QtDebugMsg, "Created NamedPipe(1) successfully.") < 2 && timer.elapsed() < 30000)
        QThread::msleep(10);
    EXPECT_EQ(log.count(QtDebugMsg, "Created NamedPipe(1) successfully."), 2);

    Reader next(1, {QStringLiteral("--records"), QStringLiteral("3")});
    ASSERT_TRUE(next.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(pipe));
    timer.restart();
    while (next.process.state() == QProcess::Running && timer.elapsed() < 10000) {
        pipe.sendImage(picture(320, 200, Qt::white));
        next.process.waitForFinished(20);
    }
    EXPECT_EQ(next.finish(), 0) << next.output.toStdString();
    EXPECT_TRUE(next.output.contains(QStringLiteral("record 0 320 200")));
}

TEST(PipeManager, AReaderThatStopsReadingNeverHoldsTheWindowAndIsDropped)
{
    CaptureLog log;
    PipeManager pipe(4);
    Reader reader(4, {QStringLiteral("--records"), QStringLiteral("3"), QStringLiteral("--stall-after"),
                      QStringLiteral("1"), QStringLiteral("--stall-ms"), QStringLiteral("6000")});
    ASSERT_TRUE(reader.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(pipe));
    const QImage big = picture(1920, 1080, Qt::red);
    pipe.sendImage(big);
    ASSERT_TRUE(reader.waitFor(QStringLiteral("stalling")));
    // The socket's buffer fills at once; every hand-over after it still returns, without
    // waiting for the reader: a write that waited would take the reader's 6 s stall, so a
    // bound of a sixth of it tells the two apart on a loaded machine too (how fast a hand-over
    // is belongs to the benchmarks).
    QElapsedTimer slowest;
    qint64 worst = 0;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 5500) {
        slowest.start();
        pipe.sendImage(big);
        worst = std::max(worst, slowest.nsecsElapsed());
        QThread::msleep(16);
    }
    EXPECT_LT(worst, 1'000'000'000) << "a hand-over took " << worst << " ns";
    QElapsedTimer dropped;
    dropped.start();
    while (!log.has(QtWarningMsg, "NamedPipe(4): the reader took nothing") && dropped.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(log.has(QtWarningMsg, "NamedPipe(4): the reader took nothing"));
    EXPECT_NE(reader.finish(), 0) << "the reader's stream ended before its third record";
}

TEST(PipeManager, AReaderOfAnotherUserIsRefused)
{
    PipeManager::setPeerUserForTesting([](int, uid_t& user) {
        user = ::getuid() + 1;
        return true;
    });
    CaptureLog log;
    {
        PipeManager pipe(5);
        Reader stranger(5);
        stranger.finish();
        EXPECT_TRUE(log.has(QtWarningMsg, "a reader of another user was refused"));
        EXPECT_FALSE(pipe.canWrite());
        EXPECT_TRUE(stranger.output.contains(QStringLiteral("read 0 records"))) << stranger.output.toStdString();
    }
    PipeManager::setPeerUserForTesting({});
}

TEST(PipeManager, ScenesHaveSocketsOfTheirOwnAndANegativeIdHasNone)
{
    EXPECT_TRUE(PipeManager::socketPath(12).endsWith(QStringLiteral("/orvenaVIZA/12")));
    PipeManager zero(0);
    PipeManager twelve(12);
    Reader readerOfTwelve(12, {QStringLiteral("--records"), QStringLiteral("1")});
    ASSERT_TRUE(readerOfTwelve.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(twelve));
    EXPECT_FALSE(zero.canWrite());
    twelve.sendImage(picture(12, 12, Qt::white));
    EXPECT_EQ(readerOfTwelve.finish(), 0);

    CaptureLog log;
    PipeManager negative(-1);
    EXPECT_TRUE(log.has(QtWarningMsg, "SceneId is invalid."));
    EXPECT_TRUE(log.has(QtWarningMsg, "Couldn't create NamedPipe(-1)."));
    EXPECT_FALSE(negative.isRunning());
    negative.sendImage(picture(4, 4, Qt::white));
}

// The socket folder as an earlier run or another program may have left it, each in a runtime
// folder of its own.
TEST(PipeManager, TheSocketFolderIsARealFolderClosedToOthersAndOnlyAStaleSocketIsReplaced)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
    const auto inRuntime = [](const QTemporaryDir& runtime) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        return runtime.filePath(QStringLiteral("orvenaVIZA"));
    };

    // A folder left open to everyone is closed before a socket goes in.
    {
        QTemporaryDir runtime;
        const QString folder = inRuntime(runtime);
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        PipeManager pipe(7);
        EXPECT_TRUE(pipe.isRunning());
        struct stat info
        {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(::lstat(QFile::encodeName(folder + QStringLiteral("/7")).constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
    }

    // A link in the folder's place is not followed, even to a private folder of this user.
    {
        QTemporaryDir runtime;
        QTemporaryDir elsewhere;
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
        const QString folder = inRuntime(runtime);
        ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
        CaptureLog log;
        EXPECT_TRUE(PipeManager::socketPath(7).isEmpty());
        PipeManager pipe(7);
        EXPECT_FALSE(pipe.isRunning());
        EXPECT_TRUE(log.has(QtWarningMsg, "Couldn't create NamedPipe(7)."));
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        EXPECT_TRUE(QFileInfo(folder).isSymLink());
    }

    // A plain file at the socket's name is somebody's: kept whole, and no socket made.
    {
        QTemporaryDir runtime;
        const QString folder = inRuntime(runtime);
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString name = folder + QStringLiteral("/7");
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        CaptureLog log;
        PipeManager pipe(7);
        EXPECT_FALSE(pipe.isRunning());
        EXPECT_TRUE(log.has(QtWarningMsg, "Couldn't create NamedPipe(7)."));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("keep"));
    }
}

TEST(PipeManager, APictureTooLargeForARecordIsSkippedWithOneWarning)
{
    PipeManager pipe(6);
    Reader reader(6, {QStringLiteral("--records"), QStringLiteral("1")});
    ASSERT_TRUE(reader.waitFor(QStringLiteral("connected")));
    ASSERT_TRUE(waitForReader(pipe));
    CaptureLog log;
    // 2^31 bytes of pixels without the memory: the size is checked before the pixels are read.
    static const uchar pixel[4] = {};
    pipe.writeFrame(pixel, 32768, 16384);
    pipe.writeFrame(pixel, 32768, 16384);
    EXPECT_EQ(log.count(QtWarningMsg, "too large"), 1);
    pipe.sendImage(picture(8, 8, Qt::black));
    EXPECT_EQ(reader.finish(), 0);
    EXPECT_TRUE(reader.output.contains(QStringLiteral("record 0 8 8")));
}

} // namespace
