#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "framework/LogCapture.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/loading/GifWriter.h"
#include "framework/loading/ImageLoadManager.h"
#include "framework/loading/ImageLoader.h"
#include "framework/vizasettings/VizaJson.h"

namespace {

using namespace Vexalo::Orvena::Framework;
namespace Ex = Vexalo::Morvex::Framework::Ex;
using Ex::FileErrorInfo;
using Ex::FileErrorType;
using Ex::FileType;
using ArchiveFixtures::makeArchive;
using ArchiveFixtures::writeFile;

QByteArray png(QSize size = {8, 6}, QColor colour = Qt::green)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Random pixels: a cut anywhere falls inside the picture data.
QByteArray noisePng(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    quint32 x = 1;
    for (int y = 0; y < size.height(); ++y) {
        for (int i = 0; i < size.width(); ++i)
            image.setPixel(i, y, (x = x * 1664525u + 1013904223u) | 0xff000000u);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray gif(int frames, int delayMs, QSize size = {8, 8})
{
    return GifFixtures::writeGif(GifFixtures::colourFrames(frames, size), delayMs);
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims a width × height far beyond what is sensible to decode.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    QByteArray ihdr = "IHDR" + be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += be32(13) + ihdr + be32(crc32(ihdr));
    const QByteArray idat = QByteArray("IDAT") + QByteArray(64, '\0');
    out += be32(64) + idat + be32(crc32(idat));
    return out;
}

QByteArray vizaJsonNamed(const QString& itemName, const QString& itemIcon = {})
{
    VizaSettingsDocument document;
    document.item.name = itemName;
    document.item.icon = itemIcon;
    return writeVizaJson(document);
}

FileErrorInfo only(const Ex::ImageLoadError& error)
{
    EXPECT_EQ(error.errors.size(), 1u);
    return error.errors.empty() ? FileErrorInfo{} : error.errors.front();
}

FileErrorInfo record(const QString& path, FileErrorType error, FileType file)
{
    return FileErrorInfo{path.toStdString(), error, file, {}};
}

class ImageLoading : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    QString path(const QString& name) const { return temp.filePath(name); }
    FrameworkTest::LogCapture log;

    ImageLoadManager::Result loadFile(const QString& file, const ImageLimits& limits = {})
    {
        ImageLoadRequest request;
        request.filePath = file;
        return loadImageFiles(request, limits);
    }
    ImageLoadManager::Result loadFolder(const QString& folder, const ImageLimits& limits = {})
    {
        ImageLoadRequest request;
        request.dirPath = folder;
        return loadImageFiles(request, limits);
    }
    ImageLoadManager::Result loadZip(const QByteArray& bytes)
    {
        ImageLoadRequest request;
        request.zipData = bytes;
        return loadImageFiles(request);
    }
};

TEST_F(ImageLoading, AnimatedGifGivesEveryFrameAndItsDelayAStillPictureOneFrame)
{
    ASSERT_TRUE(writeFile(path("walk.gif"), gif(10, 40)));
    const auto animated = loadFile(path("walk.gif"));
    ASSERT_TRUE(animated.has_value());
    ASSERT_EQ(animated->images.size(), 10);
    EXPECT_EQ(animated->frameDelay, 40);
    EXPECT_EQ(animated->images[3].pixelColor(2, 2), GifFixtures::colourFrames(10, {8, 8})[3].pixelColor(2, 2));

    ASSERT_TRUE(writeFile(path("still.png"), png()));
    const auto still = loadFile(path("still.png"));
    ASSERT_TRUE(still.has_value());
    ASSERT_EQ(still->images.size(), 1);
    EXPECT_EQ(still->images[0].size(), QSize(8, 6));
    EXPECT_FALSE(still->frameDelay.has_value());
    EXPECT_EQ(still->path, path("still.png"));
}

TEST_F(ImageLoading, DamagedOrUnreadablePictureFilesAreInvalidImages)
{
    const QByteArray good = noisePng({64, 64});
    const std::pair<const char*, QByteArray> table[] = {
        {"noise.png", QByteArray("\x01\x02 no picture here")},
        {"cut.png", good.left(good.size() / 2)},
        {"empty.png", QByteArray()},
    };
    for (const auto& [name, bytes] : table) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFile(path(name), bytes));
        const auto result = loadFile(path(name));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(only(result.error()), record(path(name), FileErrorType::InvalidImage, FileType::GeneralImage));
    }
    EXPECT_FALSE(loadFile(path("missing.png")).has_value());
}

TEST_F(ImageLoading, PictureFileTakesItsNameAndIconFromLiveSettingsElseFromTheFolder)
{
    ASSERT_TRUE(writeFile(path("a/cat.anim.gif"), gif(2, 100)));
    auto result = loadFile(path("a/cat.anim.gif"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->document.item.name, "cat");
    EXPECT_EQ(result->document.item.icon, path("a/cat.anim.gif"));
    EXPECT_TRUE(result->vizaJsonUrl.isEmpty());

    ASSERT_TRUE(writeFile(path("a/ico_cat.png"), png()));
    result = loadFile(path("a/cat.anim.gif"));
    EXPECT_EQ(result->document.item.icon, "ico_cat.png");

    ASSERT_TRUE(writeFile(path("a/cat.viza.json"), vizaJsonNamed("Kitty", "kitty.png")));
    result = loadFile(path("a/cat.anim.gif"));
    EXPECT_EQ(result->document.item.name, "Kitty");
    EXPECT_EQ(result->document.item.icon, "kitty.png");
    EXPECT_EQ(result->vizaJsonUrl, QUrl::fromLocalFile(path("a/cat.viza.json")));

    // Live settings that do not convert only cost a warning.
    ASSERT_TRUE(writeFile(path("a/cat.viza.json"), "{ broken"));
    log.clear();
    result = loadFile(path("a/cat.anim.gif"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->document.item.name, "cat");
    EXPECT_EQ(log.count(QtWarningMsg), 1);
}

TEST_F(ImageLoading, FolderOfPicturesGivesTheirFramesInNameOrder)
{
    ASSERT_TRUE(writeFile(path("seq/b.png"), png({8, 6}, Qt::blue)));
    ASSERT_TRUE(writeFile(path("seq/a.gif"), gif(3, 50)));
    ASSERT_TRUE(writeFile(path("seq/ico_main.png"), png({8, 6}, Qt::red)));
    ASSERT_TRUE(writeFile(path("seq/readme.txt"), "text"));
    const auto result = loadFolder(path("seq"));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->images.size(), 4);
    EXPECT_EQ(result->images[3].pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(result->frameDelay, 50);
    EXPECT_EQ(result->path, path("seq") + "/");
    EXPECT_EQ(result->document.item.name, "seq");
    EXPECT_EQ(result->document.item.icon, "ico_main.png");

    QFile::remove(path("seq/ico_main.png"));
    EXPECT_EQ(loadFolder(path("seq"))->document.item.icon, "a.gif");
}

TEST_F(ImageLoading, FolderWithoutPicturesIsEmpty)
{
    ASSERT_TRUE(writeFile(path("icons/ico_main.png"), png()));
    const auto result = loadFolder(path("icons"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(only(result.error()), record(path("icons"), FileErrorType::Empty, FileType::GeneralAnimationDir));
}

TEST_F(ImageLoading, ArchiveUsesItsRootPicturesInArchiveOrder)
{
    const QByteArray zip = makeArchive({{"z.png", png({8, 6}, Qt::red).toStdString()},
                                        {"sub/x.png", png({8, 6}, Qt::black).toStdString()},
                                        {"ico_a.png", png({8, 6}, Qt::white).toStdString()},
                                        {"a.png", png({8, 6}, Qt::blue).toStdString()},
                                        {"bad.viza.json", "{ broken"},
                                        {"good.viza.json", vizaJsonNamed("Zipped").toStdString()},
                                        {"late.viza.json", vizaJsonNamed("Late").toStdString()}});
    const auto result = loadZip(zip);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->images.size(), 2);
    EXPECT_EQ(result->images[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(result->images[1].pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(result->document.item.name, "Zipped");
    EXPECT_EQ(log.count(QtWarningMsg), 1);
    EXPECT_TRUE(result->path.isEmpty());
    EXPECT_TRUE(result->vizaJsonUrl.isEmpty());
    EXPECT_TRUE(result->document.item.icon.isEmpty());

    const auto nested = loadZip(makeArchive({{"pics/a.png", png().toStdString()}}));
    ASSERT_FALSE(nested.has_value());
    EXPECT_EQ(only(nested.error()), record({}, FileErrorType::Empty, FileType::GeneralImage));
}

TEST_F(ImageLoading, UnreadableArchivesAreErrorsNeverExceptions)
{
    // A zip that breaks off is damaged; a missing file and no request at all are unexpected.
    const FileErrorInfo damaged{{}, FileErrorType::Damaged, FileType::GeneralImage, "Damaged archive"};
    auto result = loadZip("PK\x03\x04 damaged beyond repair");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(only(result.error()), damaged);

    ImageLoadRequest request;
    request.zipPath = path("missing.zip");
    result = loadImageFiles(request);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(only(result.error()), record(path("missing.zip"), FileErrorType::Unexpected, FileType::GeneralImage));

    QByteArray truncated = makeArchive({{"a.png", png({256, 256}).toStdString()}, {"b.png", png().toStdString()}});
    ASSERT_TRUE(writeFile(path("cut.zip"), truncated.left(truncated.size() / 2)));
    request.zipPath = path("cut.zip");
    result = loadImageFiles(request);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(only(result.error()),
              (FileErrorInfo{path("cut.zip").toStdString(), FileErrorType::Damaged, FileType::GeneralImage, "Damaged archive"}));

    const auto none = loadImageFiles(ImageLoadRequest());
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(only(none.error()), record({}, FileErrorType::Unexpected, FileType::GeneralImage));
}

TEST_F(ImageLoading, HeadersBeyondTheLimitsAreRefusedBeforeDecoding)
{
    ASSERT_TRUE(writeFile(path("huge.png"), pngClaiming(40000, 40000)));
    auto result = loadFile(path("huge.png"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(only(result.error()).error, FileErrorType::InvalidImage);
    EXPECT_EQ(log.count(QtWarningMsg, "too large"), 1);

    ASSERT_TRUE(writeFile(path("big-screen.gif"), GifFixtures::writeGif(GifFixtures::colourFrames(1, {4, 4}), 40,
                                                                       QSize(60000, 60000))));
    EXPECT_FALSE(loadFile(path("big-screen.gif")).has_value());

    ImageLimits limits;
    limits.maxFrames = 5;
    ASSERT_TRUE(writeFile(path("long.gif"), gif(6, 40)));
    EXPECT_FALSE(loadFile(path("long.gif"), limits).has_value());
    EXPECT_EQ(log.count(QtWarningMsg, "too many frames"), 1);
    limits.maxFrames = 6;
    EXPECT_EQ(loadFile(path("long.gif"), limits)->images.size(), 6);

    limits = {};
    limits.maxFramePixels = 99;
    ASSERT_TRUE(writeFile(path("ten.png"), png({10, 10})));
    EXPECT_FALSE(loadFile(path("ten.png"), limits).has_value());
    limits.maxFramePixels = 100;
    EXPECT_TRUE(loadFile(path("ten.png"), limits).has_value());
}

TEST_F(ImageLoading, FramesOfOneLoadStayWithinTheMemoryBudget)
{
    // Ten 32×32 frames in a budget of ten 16×16 frames: all of them, at half the size.
    ImageLimits limits;
    limits.maxDecodedBytes = 10 * 16 * 16 * 4;
    ASSERT_TRUE(writeFile(path("anim.gif"), gif(10, 40, {32, 32})));
    const auto animated = loadFile(path("anim.gif"), limits);
    ASSERT_TRUE(animated.has_value());
    ASSERT_EQ(animated->images.size(), 10);
    for (const QImage& frame : animated->images)
        EXPECT_EQ(frame.size(), QSize(16, 16));

    // Frames sampled down to a twentieth keep their colours.
    ASSERT_TRUE(writeFile(path("large.gif"), GifFixtures::writeGif(GifFixtures::colourFrames(10, {320, 320}), 40)));
    const auto whole = loadFile(path("large.gif"));
    const auto small = loadFile(path("large.gif"), limits);
    ASSERT_TRUE(whole.has_value() && small.has_value());
    ASSERT_EQ(small->images.size(), 10);
    for (qsizetype i = 0; i < small->images.size(); ++i) {
        EXPECT_EQ(small->images[i].size(), QSize(16, 16));
        const QColor expected = whole->images[i].pixelColor(160, 160);
        const QColor scaled = small->images[i].pixelColor(8, 8);
        EXPECT_LE(std::abs(scaled.red() - expected.red()) + std::abs(scaled.green() - expected.green()) +
                      std::abs(scaled.blue() - expected.blue()),
                  6)
            << i;
    }

    // A folder counts all of its pictures together, and stops at the frame limit.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(writeFile(path(QStringLiteral("seq/%1.png").arg(i)), png({32, 32})));
    limits.maxFrames = 5;
    limits.maxDecodedBytes = 5 * 16 * 16 * 4;
    const auto folder = loadFolder(path("seq"), limits);
    ASSERT_TRUE(folder.has_value());
    ASSERT_EQ(folder->images.size(), 5);
    EXPECT_EQ(folder->images[4].size(), QSize(16, 16));
    EXPECT_EQ(log.count(QtWarningMsg, "Too many frames"), 1);
}

TEST_F(ImageLoading, FramesOnAScreenLargerThanTheHeaderSaysAreScaledToo)
{
    // Small frames on a large screen: some readers give the frame's size in the header and
    // decode each frame on the whole screen. The first frame sets the size of all of them.
    ImageLimits limits;
    limits.maxDecodedBytes = 8 * 100 * 100 * 4;
    ASSERT_TRUE(writeFile(path("screen.gif"),
                          GifFixtures::writeGif(GifFixtures::colourFrames(8, {1, 1}), 40, {2200, 2200})));
    const auto files = loadFile(path("screen.gif"), limits);
    ASSERT_TRUE(files.has_value());
    ASSERT_EQ(files->images.size(), 8);
    EXPECT_EQ(files->framesLeftOut, 0);
    for (const QImage& frame : files->images)
        EXPECT_LE(frame.sizeInBytes(), 100 * 100 * 4);
}

TEST_F(ImageLoading, ALoadOfTheFirstFramesOnlySaysItIsIncompleteAndAStoppedOneIsCancelled)
{
    ASSERT_TRUE(writeFile(path("anim.gif"), gif(6, 40)));
    ASSERT_TRUE(writeFile(path("still.png"), png()));
    ImageLimits first;
    first.decodeFrames = 1;
    const auto start = loadFile(path("anim.gif"), first);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->images.size(), 1);
    EXPECT_FALSE(start->complete);
    EXPECT_EQ(start->framesLeftOut, 0);
    EXPECT_EQ(start->frameDelay, 40);
    const auto still = loadFile(path("still.png"), first);
    ASSERT_TRUE(still.has_value());
    EXPECT_TRUE(still->complete);

    std::stop_source stop;
    stop.request_stop();
    ImageLoadRequest request;
    request.filePath = path("anim.gif");
    const auto stopped = loadImageFiles(request, {}, stop.get_token());
    ASSERT_FALSE(stopped.has_value());
    EXPECT_EQ(only(stopped.error()).error, FileErrorType::Cancelled);

    // On a load thread of the manager: the whole animation.
    ImageLoadManager manager;
    QObject requester;
    auto whole = manager.loadAsync(path("anim.gif"), &requester);
    whole.waitForFinished();
    ASSERT_TRUE(whole.result().has_value());
    EXPECT_EQ(whole.result()->images.size(), 6);
    EXPECT_TRUE(whole.result()->complete);
}

TEST_F(ImageLoading, ManagerPicksTheRequestFromThePathAndAnnouncesIt)
{
    ImageLoadManager manager;
    int began = 0;
    QObject::connect(&manager, &ImageLoadManager::loadingBegan, [&](const ImageLoadRequest&, ImageLoadProgress* progress) {
        EXPECT_EQ(progress, nullptr);
        ++began;
    });
    ASSERT_TRUE(writeFile(path("pics.zip/a.png"), png()));
    ASSERT_TRUE(writeFile(path("pics.ZIP"), makeArchive({{"a.png", png().toStdString()}, {"b.png", png().toStdString()}})));
    ASSERT_TRUE(writeFile(path("one.png"), png()));

    auto result = manager.load(path("pics.zip"), nullptr);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, path("pics.zip") + "/"); // an existing folder, whatever its name
    EXPECT_EQ(manager.load(path("pics.ZIP"), nullptr)->images.size(), 2);
    EXPECT_EQ(manager.load(QUrl::fromLocalFile(path("one.png")), nullptr)->path, path("one.png"));
    EXPECT_EQ(manager.load(ArchiveFixtures::readFile(path("pics.ZIP")), nullptr)->images.size(), 2);
    EXPECT_EQ(began, 4);
}

} // namespace
