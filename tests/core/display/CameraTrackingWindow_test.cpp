// Camera tracking end to end: the synthetic turning head (and a lossless video of a head) read
// through the landmark library's fiducial back-end into the demo character shown in a window;
// the window's picture is read back from the X server.

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../tracking/mediapipe/LandmarkFixture.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "display/ModelTestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/model/Parameter.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "tracking/camera/AnalysisThreads.h"

using namespace Vexalo::Orvena;
using namespace scenerender_test;
namespace Rendering = Vexalo::Orvena::Framework::Rendering;

namespace {

constexpr int kSide = 256;

// The window as the X server shows it: xwd's dump of the window, ZPixmap of 24 or 32 bits per
// pixel, in either byte order.
QImage xwdPicture(WId window)
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(window)});
    if (!xwd.waitForFinished(10000) || xwd.exitCode() != 0)
        return {};
    const QByteArray dump = xwd.readAllStandardOutput();
    if (dump.size() < 100)
        return {};
    const auto field = [&](int index) { return qFromBigEndian<quint32>(dump.constData() + 4 * index); };
    const quint32 headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const quint32 byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const quint32 redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 ||
        start + qint64(bytesPerLine) * height > dump.size())
        return {};
    const auto channel = [](quint32 pixel, quint32 mask) {
        if (!mask)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
    };
    QImage image(int(width), int(height), QImage::Format_RGB32);
    const int bytes = int(bitsPerPixel / 8);
    for (quint32 y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uchar*>(dump.constData() + start + qint64(y) * bytesPerLine);
        for (quint32 x = 0; x < width; ++x) {
            const uchar* p = row + x * bytes;
            quint32 pixel = 0;
            for (int i = 0; i < bytes; ++i)
                pixel |= quint32(p[i]) << (8 * (byteOrder == 0 ? i : bytes - 1 - i));
            image.setPixel(int(x), int(y), qRgb(channel(pixel, redMask), channel(pixel, greenMask), channel(pixel, blueMask)));
        }
    }
    return image;
}

// The mean channel difference inside the middle of two pictures of one size, where the
// character's face is.
double faceRegionDifference(const QImage& a, const QImage& b)
{
    const QRect face(a.width() / 4, a.height() / 8, a.width() / 2, a.height() / 2);
    double sum = 0;
    for (int y = face.top(); y <= face.bottom(); ++y) {
        for (int x = face.left(); x <= face.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * face.width() * face.height());
}

class CameraTrackingWindowTest : public RhiTest
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        RhiTest::SetUp();
        scenerender_test::startFramework();
    }

    // A copy of the demo character, since the scene writes its first viza.json beside it.
    QString demoCopy()
    {
        const QString from = QString::fromStdString(demoFolder().string());
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString target = QDir(home.path()).filePath(QDir(from).relativeFilePath(path));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
        const QStringList found = QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
        return found.isEmpty() ? QString() : home.filePath(found.first());
    }

    // Runs the core in real time for up to `ms`, until `done` holds.
    void run(Viza::VizaCore& core, int ms, const std::function<bool()>& done = {})
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            frameNs += 16'000'000;
            core.update(frameNs);
            if (done && done())
                return;
            QThread::msleep(10);
        }
    }

    QTemporaryDir home;
    qint64 frameNs = 1;
};

struct LiveWindow
{
    QQuickWindow window;
    QPointer<Rendering::RhiTextureItem> item;

    explicit LiveWindow(Viza::Scene* scene)
    {
        window.setColor(Qt::black);
        window.resize(kSide, kSide);
        auto* renderer = new Rendering::SceneRenderer(scene);
        renderer->setScene(scene);
        item = new Rendering::RhiTextureItem(window.contentItem());
        item->setSize(QSizeF(kSide, kSide));
        item->setSceneRenderer(renderer);
        window.show();
    }
    ~LiveWindow()
    {
        delete item.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QImage picture()
    {
        item->update();
        QTest::qWait(150);
        item->update();
        QTest::qWait(150);
        return xwdPicture(window.winId());
    }
};

// The turning head's yaw reaches 25 degrees a second into its cycle.
void expectTheModelFollowsTheHead(CameraTrackingWindowTest& test, Viza::VizaCore& core, Viza::Model* model,
                                  LiveWindow& window, const QImage& rest, const std::function<void()>& start,
                                  const std::function<void(Viza::VizaCore&, int, const std::function<bool()>&)>& run,
                                  int withinMs)
{
    Q_UNUSED(test);
    Framework::Parameter* angle = model->parameter("ParamAngleX");
    ASSERT_NE(angle, nullptr);
    start();
    float widest = 0.0f;
    run(core, withinMs, [&] {
        widest = std::max(widest, std::abs(angle->baseValue()));
        return widest > 10.0f;
    });
    EXPECT_GT(widest, 10.0f) << "ParamAngleX did not follow the drawn yaw";
    const QImage turned = window.picture();
    ASSERT_FALSE(turned.isNull()) << "xwd gave no picture";
    ASSERT_EQ(turned.size(), rest.size());
    EXPECT_GT(faceRegionDifference(turned, rest), 1.0);
}

} // namespace

TEST_F(CameraTrackingWindowTest, TheSyntheticTurningHeadTurnsTheModelInTheWindow)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    QNetworkAccessManager network;
    auto core = std::make_unique<Viza::VizaCore>(&network);
    core->settings()->setAutoBlinkEnabled(false);
    auto* scene = new Viza::Scene(core->sceneManager());
    const QString modelJson = demoCopy();
    ASSERT_FALSE(modelJson.isEmpty());
    auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
    ASSERT_TRUE(added.has_value());
    Viza::Model* model = *added;

    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    LiveWindow window(scene);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.window));
    run(*core, 300);
    const QImage rest = window.picture();
    ASSERT_FALSE(rest.isNull()) << "xwd gave no picture";

    expectTheModelFollowsTheHead(*this, *core, model, window, rest,
                                 [&] { model->setCameraDeviceId(QStringLiteral("synthetic:turn")); },
                                 [this](Viza::VizaCore& c, int ms, const std::function<bool()>& done) { run(c, ms, done); },
                                 2000);
    EXPECT_EQ(model->cameraDeviceId(), QStringLiteral("synthetic:turn"));

    // The core goes while the analysis runs.
    core.reset();
}

TEST_F(CameraTrackingWindowTest, ALosslessVideoOfTheHeadTurnsTheModelInTheWindow)
{
    // Three turns of the head to 30 degrees and back, two seconds each, lossless in YUV 4:4:4 (the
    // media player reads RGB files with a padding byte as transparent when a display is up). A
    // busy machine can play the first turn before the tracker takes frames; the later ones remain.
    const QString video = home.filePath(QStringLiteral("turn.mkv"));
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "640x480", "-r", "30", "-i", "-",
                      "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-shortest", "-c:v", "ffv1", "-pix_fmt", "yuv444p",
                      "-c:a", "pcm_s16le", video});
        ASSERT_TRUE(ffmpeg.waitForStarted());
        std::vector<std::uint8_t> rgb(640 * 480 * 3);
        for (int number = 0; number < 180; ++number) {
            HeadPose pose;
            pose.yawDegrees = float(30.0 * std::sin(3.14159265 * (number % 60) / 59.0));
            platform::camera::synthetic::drawPose(pose, std::uint64_t(number), 640, 480, rgb.data(), 640 * 3);
            ffmpeg.write(reinterpret_cast<const char*>(rgb.data()), qint64(rgb.size()));
            ffmpeg.waitForBytesWritten(10000);
        }
        ffmpeg.closeWriteChannel();
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    }

    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    QNetworkAccessManager network;
    Viza::VizaCore core(&network);
    core.settings()->setAutoBlinkEnabled(false);
    auto* scene = new Viza::Scene(core.sceneManager());
    const QString modelJson = demoCopy();
    ASSERT_FALSE(modelJson.isEmpty());
    auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
    ASSERT_TRUE(added.has_value());
    Viza::Model* model = *added;

    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    LiveWindow window(scene);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.window));
    run(core, 300);
    const QImage rest = window.picture();
    ASSERT_FALSE(rest.isNull()) << "xwd gave no picture";

    expectTheModelFollowsTheHead(*this, core, model, window, rest,
                                 [&] { model->setVideoFile(video); },
                                 [this](Viza::VizaCore& c, int ms, const std::function<bool()>& done) { run(c, ms, done); },
                                 // The player may take a while to start on a busy machine.
                                 10000);
}
