// Scene items and pictures: what the two kinds answer alike and apart, their layout records,
// and the playback of items a collaboration peer shares, on a clock the test moves.
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "tracking/TrackingClock.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class SceneItemsTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        core->settings()->setAutoBlinkEnabled(false);
        previous = Framework::TrackingClock::setSource([this] { return now; });
        scene = new Scene(core->sceneManager());
    }
    void TearDown() override
    {
        Framework::TrackingClock::setSource(previous);
        FullCoreTest::TearDown();
    }

    QUrl demoUrl() const { return QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")); }
    // A still picture, or an animation of `frames` pictures in a folder of its own.
    Item* picture(int frames = 1)
    {
        const QString folder = QDir(home.path()).filePath(QStringLiteral("pictures%1").arg(made++));
        QDir().mkpath(folder);
        for (int i = 0; i < frames; ++i) {
            QImage frame(8, 8, QImage::Format_ARGB32);
            frame.fill(QColor(20 * i, 0, 0));
            frame.save(QDir(folder).filePath(QStringLiteral("f%1.png").arg(i)));
        }
        const QString path = frames == 1 ? QDir(folder).filePath("f0.png") : folder;
        Item* item = scene->addItem(QUrl::fromLocalFile(path)).value_or(nullptr);
        // The first frame shows at once; the others decode on a load thread.
        if (item && frames > 1) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return item->image()->images().size() == frames; }, 10000));
        }
        return item;
    }
    Item* modelItem() { return scene->addItem(demoUrl()).value_or(nullptr); }
    void frame(qint64 ms = 16)
    {
        now += ms * tickMs;
        frameNs += ms * 1'000'000;
        scene->update(frameNs);
    }

    QTemporaryDir home;
    int made = 0;
    Scene* scene = nullptr;
    qint64 now = 1'700'000'000'000LL * tickMs;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
};

} // namespace

TEST_F(SceneItemsTest, APictureHasNoWrapTargetAndScalesAboutItsCentre)
{
    Item* item = picture();
    ASSERT_NE(item, nullptr);
    QSignalSpy wrapOrder(item->image(), &Framework::Image::interlayerOrderChanged);
    item->setWrapTargetModelId(10003);
    item->setWrapOrder(4);
    item->setScalingCenter(QVector2D(0.5f, 0.5f));
    EXPECT_EQ(item->wrapTargetModelId(), -1);
    EXPECT_EQ(item->wrapOrder(), 0);
    EXPECT_EQ(item->wrapTargetModel(), nullptr);
    EXPECT_EQ(item->scalingCenter(), QVector2D(0, 0));
    EXPECT_EQ(wrapOrder.size(), 0);
    EXPECT_EQ(item->boundingRect(), QRectF(-1, -1, 2, 2));
    ASSERT_EQ(item->hitPolygons().size(), 1);
    EXPECT_EQ(item->hitPolygons().first().size(), 4);
    EXPECT_TRUE(item->missingParameterText().isEmpty());
    // Not attached: no relative order, nothing to detach.
    EXPECT_EQ(item->relativeDrawOrder(), 0);
    EXPECT_FALSE(item->detach());
    EXPECT_EQ(item->parameterRanges().size(), 1);
}

TEST_F(SceneItemsTest, InterlayerAndWrapTargetsResolveOnlyToModelsOfTheScene)
{
    Model* model = *scene->addModel(demoUrl());
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    FrameworkTest::LogCapture log;
    for (const qint64 id : {qint64(-1), qint64(20000)}) {
        item->setInterlayerTargetModelId(id);
        EXPECT_EQ(item->interlayerTargetModel(), nullptr);
        EXPECT_EQ(item->layoutRecord().interlayerTargetModelIndex, -1);
    }
    EXPECT_FALSE(log.contains(QtWarningMsg, "Interlayer model not found!"));

    item->setInterlayerTargetModelId(qint64(model->id()));
    item->setInterlayerOrder(3);
    item->setWrapTargetModelId(qint64(model->id()));
    item->setWrapOrder(2);
    EXPECT_EQ(item->interlayerTargetModel(), model);
    EXPECT_EQ(item->wrapTargetModel(), model);
    const ItemGroupSetting record = item->layoutRecord();
    EXPECT_EQ(record.interlayerTargetModelIndex, 0);
    EXPECT_EQ(record.interlayerOrder, 3);
    EXPECT_EQ(record.wrapTargetModelIndex, 0);
    EXPECT_EQ(record.wrapOrder, 2);

    // A model id that names no model of the scene keeps the index at -1 and says so.
    item->setInterlayerTargetModelId(19999);
    item->setWrapTargetModelId(19998);
    const ItemGroupSetting missing = item->layoutRecord();
    EXPECT_EQ(missing.interlayerTargetModelIndex, -1);
    EXPECT_EQ(missing.wrapTargetModelIndex, -1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Interlayer model not found! 19999"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Wrap model not found! 19998"));
}

TEST_F(SceneItemsTest, TheLayoutRecordOfAnAnimationKeepsItsWholeFrameRate)
{
    Item* animated = picture(3);
    ASSERT_NE(animated, nullptr);
    ASSERT_EQ(animated->image()->images().size(), 3);
    animated->image()->setFps(29.97f);
    animated->image()->setMultiplyColor(QColor(10, 20, 30));
    animated->setLocked(true);
    animated->setAttachable(false);
    animated->setReverseHorizontal(true);
    ItemGroupSetting record = animated->layoutRecord();
    EXPECT_EQ(record.animationFps, 29);
    EXPECT_EQ(record.imageMultiplyColor, QColor(10, 20, 30));
    EXPECT_FALSE(record.imageScreenColor.has_value());
    EXPECT_TRUE(record.locked);
    EXPECT_FALSE(record.attachable);
    EXPECT_TRUE(record.reverseHorizontal);
    EXPECT_EQ(record.path, animated->url().toLocalFile());
    EXPECT_EQ(record.order, animated->drawOrder());
    EXPECT_EQ(record.modelIndex, -1);

    // A still picture takes the record's values but keeps its own frame rate.
    Item* still = picture();
    const float fps = still->image()->fps();
    record.animationFps = 12;
    record.effectorWeight = 0.5f;
    still->applyLayoutRecord(record);
    EXPECT_EQ(still->image()->fps(), fps);
    EXPECT_FLOAT_EQ(still->effectorWeight(), 0.5f);
    EXPECT_TRUE(still->isLocked());
    EXPECT_TRUE(still->isReverseHorizontal());
    EXPECT_EQ(still->image()->multiplyColorOverride(), QColor(10, 20, 30));
}

TEST_F(SceneItemsTest, APictureKnowsItsSceneAndAdvancesFromItsFirstUpdate)
{
    Item* item = picture();
    Image* image = item->image();
    EXPECT_EQ(image->scene(), scene);
    EXPECT_TRUE(image->hasItemBehavior());
    EXPECT_EQ(image->attachedModel(), nullptr);
    EXPECT_FALSE(image->attachTarget().has_value());

    Framework::Transform2D target;
    target.x = 1.0f;
    image->transform()->setTransform(target, 100.0f);
    image->update(5'000'000'000);
    EXPECT_FLOAT_EQ(image->transform()->currentTransform().x, 0.0f); // the first call advances by nothing
    image->update(5'050'000'000);
    EXPECT_NEAR(image->transform()->currentTransform().x, 0.5f, 0.05f);
}

TEST_F(SceneItemsTest, APictureFromOutsideTheLibraryIsNamedAfterItsFileAndARegisteredOneTakesTheLibrarysValues)
{
    // From outside the library: a fresh live-settings document named after the file or folder.
    Item* still = picture();
    EXPECT_EQ(still->name(), "f0.png");
    EXPECT_TRUE(still->iconUrl().isEmpty());
    Item* animated = picture(3);
    EXPECT_EQ(animated->name(), QStringLiteral("pictures%1").arg(made - 1));

    // Registered: the library's frame rate and effector weight, and its own document.
    Settings* settings = core->settings();
    const QString folder = QDir(home.path()).filePath("library-source");
    QDir().mkpath(folder);
    for (int i = 0; i < 3; ++i) {
        QImage frame(8, 8, QImage::Format_ARGB32);
        frame.fill(QColor(0, 40 * i, 0));
        frame.save(QDir(folder).filePath(QStringLiteral("g%1.png").arg(i)));
    }
    const QString registered = settings->registerItem(folder);
    const int index = settings->itemIndex(registered);
    ASSERT_GE(index, 0);
    settings->setItemFps(index, 12);
    settings->setItemEffectorWeight(index, 0.25f);
    Item* item = scene->addItem(QUrl::fromLocalFile(registered)).value_or(nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->image()->images().size() == 3; }, 10000));
    EXPECT_FLOAT_EQ(item->image()->fps(), 12.0f);
    EXPECT_FLOAT_EQ(item->effectorWeight(), 0.25f);
    EXPECT_EQ(item->name(), settings->itemName(index));
}

TEST_F(SceneItemsTest, ARemovedItemsObjectIsGoneAndItsIdStaysUnknown)
{
    Item* item = picture();
    const ItemId id = item->sceneObjectId();
    QPointer<Image> image = item->image();
    ASSERT_TRUE(scene->removeItem(item));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(scene->findItem(id), nullptr);
    // An id that is handed out once is never handed out again.
    Item* next = picture();
    EXPECT_NE(next->sceneObjectId(), id);
}

// --- Received items --------------------------------------------------------------------------

TEST_F(SceneItemsTest, AReceivedItemIsHiddenWithoutPhysicsAndDoesNotAnimateByItself)
{
    Model* owner = *scene->addModel(demoUrl());
    Item* item = modelItem();
    ASSERT_TRUE(item && item->isVisible());
    ASSERT_NE(item->model()->physics(), nullptr);
    item->setCollaboration(12, owner);
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->collaborationLinkId(), 12);
    EXPECT_EQ(item->ownerModelId(), ModelId(owner->id()));
    EXPECT_EQ(item->attachedModel(), owner);
    EXPECT_EQ(item->model()->collaborationMode(), 1);
    EXPECT_FALSE(item->model()->isIdleMotionEnabled());

    Item* animated = picture(3);
    animated->image()->setFps(24.0f);
    animated->setCollaboration(13, owner);
    EXPECT_EQ(animated->image()->fps(), 0.0f);
    EXPECT_FALSE(animated->isVisible());
}

TEST_F(SceneItemsTest, AReceivedItemFollowsItsOwnerModelWhenTheOwnerMovesHere)
{
    Model* owner = *scene->addModel(demoUrl());
    owner->setCollaborationMatrix(QMatrix4x4());
    Item* item = picture();
    item->setCollaboration(5, owner);

    QMatrix4x4 sent;
    sent.translate(0.3f, 0.1f);
    ASSERT_TRUE(item->pushMatrixSample(sent, now));
    frame();
    const QMatrix4x4 expected = owner->localMatrix() * sent;
    EXPECT_NEAR(item->transformMatrix()(0, 3), expected(0, 3), 1e-4f);
    EXPECT_NEAR(item->transformMatrix()(1, 3), expected(1, 3), 1e-4f);

    // The owner is moved here: the item moves with it at once, keeping its place beside it.
    QMatrix4x4 moved = owner->localMatrix();
    moved.translate(0.2f, 0.0f);
    const float before = item->transformMatrix()(0, 3);
    owner->setLocalMatrix(moved);
    EXPECT_GT(item->transformMatrix()(0, 3), before + 0.01f);
    EXPECT_NEAR(item->transformMatrix()(0, 3), (owner->localMatrix() * sent)(0, 3), 1e-4f);

    // Once the owner is gone, received placements move nothing.
    item->setOwnerModel(nullptr);
    EXPECT_EQ(item->ownerModelId(), -1);
    const QMatrix4x4 kept = item->transformMatrix();
    QMatrix4x4 away;
    away.translate(-0.9f, 0.0f);
    item->pushMatrixSample(away, now + tickMs);
    frame();
    EXPECT_EQ(item->transformMatrix(), kept);
}

TEST_F(SceneItemsTest, ReceivedValuesPlayBackOnTheItemsParametersAndFrames)
{
    Model* owner = *scene->addModel(demoUrl());
    Item* item = modelItem();
    item->setCollaboration(1, owner);
    const int count = item->model()->parameters().size();
    ASSERT_GT(count, 2);
    Framework::Parameter* p0 = item->model()->parameterAt(0);
    Framework::Parameter* p1 = item->model()->parameterAt(1);

    // One sample: its values, whatever its stamp; a longer list sets the parameters there are.
    QList<float> values(count + 3, 0.0f);
    values[0] = p0->minimumValue();
    values[1] = p1->maximumValue();
    ASSERT_TRUE(item->pushValueSample(values, now - 3600LL * 1000 * tickMs));
    frame();
    EXPECT_FLOAT_EQ(p0->baseValue(), p0->minimumValue());
    EXPECT_FLOAT_EQ(p1->baseValue(), p1->maximumValue());

    // A stamp far ahead, then the peer's stream at its own time again: the playback goes on.
    EXPECT_TRUE(item->pushValueSample(QList<float>(count, p0->maximumValue()), now + 3600LL * 1000 * tickMs));
    for (int i = 0; i < 5; ++i) {
        QList<float> v(count, p0->minimumValue());
        v[0] = p0->minimumValue() + float(i + 1) / 10.0f * (p0->maximumValue() - p0->minimumValue());
        ASSERT_TRUE(item->pushValueSample(v, now + i * 16 * tickMs)) << i;
        frame();
    }
    EXPECT_GT(p0->baseValue(), p0->minimumValue());
    EXPECT_LT(p0->baseValue(), p0->maximumValue());
    // Out of order is refused, as are values that are no numbers.
    EXPECT_FALSE(item->pushValueSample(values, now - 500 * tickMs));
    EXPECT_FALSE(item->pushValueSample({std::numeric_limits<float>::quiet_NaN()}, now + 100 * tickMs));

    // A picture shows the received frame, rounded to the nearest; frames it lacks are refused.
    Item* animated = picture(4);
    animated->setCollaboration(2, owner);
    frame(); // the picture's renderer link comes with the scene's renderer
    EXPECT_FALSE(animated->pushValueSample({4.0f}, now));
    EXPECT_FALSE(animated->pushValueSample({-1.0f}, now));
    ASSERT_TRUE(animated->pushValueSample({2.5f}, now));
    frame();
    ASSERT_NE(animated->image()->rendererDelegate(), nullptr);
    EXPECT_EQ(animated->image()->currentFrame(), 3);
}

TEST_F(SceneItemsTest, MirrorAndOrderReadTheItemsFlagsAndTheRelativeOrderWithin16Bits)
{
    Item* item = picture();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    item->setVisible(false);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(item->isModelItem());
    item->setMirrorX(true);
    EXPECT_TRUE(item->isMirrorX());
    EXPECT_TRUE(item->isReverseHorizontal());
    EXPECT_FALSE(item->isMirrorY());
    item->setMirrorY(true);
    EXPECT_TRUE(item->image()->isMirrorY());

    // Not attached and no override: 0; an override beyond 16 bits is read at the limit.
    EXPECT_EQ(item->order(), 0);
    const struct
    {
        int set;
        int read;
    } cases[] = {{5, 5}, {-3, -3}, {40000, 32767}, {-40000, -32768}};
    for (const auto& c : cases) {
        item->setOrder(c.set);
        EXPECT_EQ(item->order(), c.read) << c.set;
    }
}

TEST_F(SceneItemsTest, AModelResetStandsUprightUnscaledAtTheCentreOfTheView)
{
    Model* model = *scene->addModel(demoUrl());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->boundsRect(), model->initialBoundingRect());
    EXPECT_FALSE(model->boundsRect().isEmpty());
    model->transform().setTransform(Framework::Transform2D{2.0f, 0.7f, 0.4f, -0.3f}, 0.0f, QEasingCurve::Linear);
    model->resetTransform();
    const Framework::Transform2D reset = model->transform().currentTransform();
    EXPECT_NEAR(reset.angle, 0.0f, 1e-5f);
    // Reset is a fixed point: the view it measures does not depend on where the model stood.
    model->resetTransform();
    const Framework::Transform2D again = model->transform().currentTransform();
    EXPECT_NEAR(again.scale, reset.scale, 1e-5f);
    EXPECT_NEAR(again.x, reset.x, 1e-5f);
    EXPECT_NEAR(again.y, reset.y, 1e-5f);

    // resetTransformTo with the identity view: unit scale, no rotation, at the origin.
    model->resetTransformTo(QMatrix4x4());
    const Framework::Transform2D identity = model->transform().currentTransform();
    EXPECT_NEAR(identity.scale, 1.0f, 1e-5f);
    EXPECT_NEAR(identity.angle, 0.0f, 1e-5f);
    EXPECT_NEAR(identity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(identity.y, 0.0f, 1e-5f);
}
