// A scene's picture from its own renderer, drawn offscreen: the demo character, a picture item
// and a background picture each show, and what a scene refuses (a broken archive in place of a
// model, a ninth model) leaves the picture exactly as it was.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "display/ModelTestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "tracking/TrackingClock.h"

using namespace Vexalo::Orvena;
using namespace scenerender_test;
namespace Fw = Vexalo::Orvena::Framework;
namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {

constexpr int kSide = 256;

QByteArray zipOf(const QString& folder)
{
    std::vector<ArchiveFixtures::RawEntry> entries;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entries.emplace_back(QDir(folder).relativeFilePath(path).toStdString(), file.readAll().toStdString());
    }
    return ArchiveFixtures::makeArchive(entries);
}

// How many pixels lie within the tolerance of the colour (premultiplied, opaque).
int countNear(const QImage& image, const QColor& colour, int tolerance = 8)
{
    const Rgba wanted{colour.red(), colour.green(), colour.blue(), 255};
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(pixel(image, x, y), wanted, tolerance) ? 1 : 0;
    }
    return count;
}

// How many pixels of the two pictures differ by more than the tolerance in some channel.
int countDiffering(const QImage& a, const QImage& b, int tolerance = 8)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += near(pixel(a, x, y), pixel(b, x, y), tolerance) ? 0 : 1;
    }
    return count;
}

class SceneFrameTest : public RhiTest
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        RhiTest::SetUp();
        scenerender_test::startFramework();
        previous = Fw::TrackingClock::setSource([this] { return now; });
        ASSERT_TRUE(home.isValid());
        // A copy, since the scene writes the model's first viza.json beside it.
        const QString from = QString::fromStdString(demoFolder().string());
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString target = QDir(home.path()).filePath(QDir(from).relativeFilePath(path));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
        const QStringList found = QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
        ASSERT_FALSE(found.isEmpty());
        modelUrl = QUrl::fromLocalFile(home.filePath(found.first()));
        core = std::make_unique<Viza::VizaCore>(&network);
        core->settings()->setAutoBlinkEnabled(false);
        scene = new Viza::Scene(core->sceneManager());
        Fw::Rendering::SceneRenderer* renderer = scene->renderer();
        ASSERT_NE(renderer, nullptr);
        renderer->setViewportSize(QSizeF(kSide, kSide));
        renderer->setRhi(rhi, nullptr);
    }
    void TearDown() override
    {
        if (scene && scene->renderer())
            scene->renderer()->releaseRhi();
        delete scene;
        core.reset();
        Fw::TrackingClock::setSource(previous);
        RhiTest::TearDown();
    }

    // One frame of the scene, drawn by its own renderer.
    QImage frame()
    {
        now += 16 * 10000;
        frameNs += 16'000'000;
        scene->update(frameNs);
        return draw();
    }
    // The picture as the scene stands, without a frame in between.
    QImage draw()
    {
        Fw::Rendering::SceneRenderer* renderer = scene->renderer();
        EXPECT_TRUE(renderer->draw(QSize(kSide, kSide)));
        return read(renderer->offscreenTexture());
    }
    QString pictureFile(const QString& name, const QColor& colour)
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = home.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    QUrl brokenZip()
    {
        const QString path = home.filePath("broken.zip");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 not really an archive");
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir home;
    QUrl modelUrl;
    QNetworkAccessManager network;
    std::unique_ptr<Viza::VizaCore> core;
    Viza::Scene* scene = nullptr;
    qint64 now = 1'700'000'000'000LL * 10000;
    qint64 frameNs = 1;
    Fw::TrackingClock::Source previous;
};

} // namespace

TEST_F(SceneFrameTest, TheCharacterAPictureItemAndTheBackgroundPictureAllShow)
{
    const QImage empty = frame();
    const QColor blue(0, 0, 255), green(0, 255, 0);

    scene->setBackgroundMode(Viza::Scene::BackgroundMode::Image);
    scene->setBackgroundImage(pictureFile("background.png", blue));
    const QImage background = frame();
    EXPECT_GT(countNear(background, blue), kSide * kSide * 9 / 10);
    EXPECT_LT(countNear(empty, blue), kSide);

    // A picture item in the top left corner, away from where the character stands.
    auto item = scene->addItem(QUrl::fromLocalFile(pictureFile("item.png", green)));
    ASSERT_TRUE(item.has_value());
    // Placed at half the view's size, its scale is half the view's half width.
    Fw::Transform2D corner = (*item)->transform()->currentTransform();
    const float halfView = corner.scale * 2.0f;
    corner.scale *= 0.5f;
    corner.x -= 0.6f * halfView;
    corner.y += 0.6f * halfView;
    (*item)->transform()->setTransform(corner, 0.0f);
    const QImage withItem = frame();
    const int itemPixels = countNear(withItem, green);
    EXPECT_GT(itemPixels, kSide * kSide / 200);
    EXPECT_EQ(countNear(background, green), 0);

    auto model = scene->addModel(modelUrl);
    ASSERT_TRUE(model.has_value());
    const QImage all = frame();
    // The character covers part of the background but not the picture item in the corner.
    EXPECT_GT(countDiffering(all, withItem), kSide * kSide / 50);
    EXPECT_GT(countNear(all, green), itemPixels * 9 / 10);
    EXPECT_GT(countNear(all, blue), kSide * kSide / 4);

    // Without a background the character and the item still show over nothing.
    scene->setBackgroundMode(Viza::Scene::BackgroundMode::Transparent);
    const QImage transparent = frame();
    EXPECT_LT(countNear(transparent, blue), kSide);
    EXPECT_GT(countDiffering(transparent, empty), itemPixels);
}

TEST_F(SceneFrameTest, ABrokenArchiveInPlaceOfAModelLeavesThePictureAsItWas)
{
    auto model = scene->addModel(modelUrl);
    ASSERT_TRUE(model.has_value());
    const Viza::ModelId id = Viza::ModelId((*model)->id());
    frame();
    const QImage before = draw();

    auto changed = scene->changeModel(id, brokenZip());
    EXPECT_FALSE(changed.has_value());
    EXPECT_EQ(scene->findModel(id), *model);
    EXPECT_EQ(scene->models().size(), 1);
    EXPECT_EQ(meanDifference(draw(), before), 0.0);
}

TEST_F(SceneFrameTest, ABrokenArchiveFromAParticipantLeavesTheirModelInThePicture)
{
    QMatrix4x4 matrix;
    auto model = scene->addCollaborationModel(zipOf(QString::fromStdString(demoFolder().string())), 3, matrix);
    ASSERT_TRUE(model.has_value());
    const Viza::ModelId id = Viza::ModelId((*model)->id());
    frame();
    const QImage before = draw();
    EXPECT_GT(countDiffering(before, QImage(before.size(), before.format())), 0);

    auto changed = scene->changeCollaborationModel(id, QByteArray("not a zip"), matrix);
    EXPECT_FALSE(changed.has_value());
    EXPECT_EQ(scene->findModel(id), *model);
    EXPECT_EQ(meanDifference(draw(), before), 0.0);
}

TEST_F(SceneFrameTest, ANinthModelIsRefusedAndThePictureStaysTheSame)
{
    for (int i = 0; i < Viza::Scene::maxModels; ++i)
        ASSERT_TRUE(scene->addModel(modelUrl).has_value()) << i;
    frame();
    const QImage eight = draw();

    auto ninth = scene->addModel(modelUrl);
    ASSERT_FALSE(ninth.has_value());
    const auto& details = ninth.error().errors;
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].error, Ex::FileErrorType::TooManyModels);
    EXPECT_EQ(details[0].file, Ex::FileType::ModelJson);
    EXPECT_EQ(scene->models().size(), Viza::Scene::maxModels);
    EXPECT_EQ(meanDifference(draw(), eight), 0.0);
}
