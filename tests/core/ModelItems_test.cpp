#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/ItemRestore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/SceneIniLayout.h"
#include "framework/LogCapture.h"
#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Drawable.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "framework/vizasettings/VizaSettings.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

// A holder and item models made from copies of the demo character, in one scene.
class ModelItemsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(holderHome.isValid() && itemHome.isValid() && pictures.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), holderHome.path());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), itemHome.path());
        scene = new Scene(core->sceneManager());
        holder = scene->addModel(QUrl::fromLocalFile(holderPath())).value_or(nullptr);
        ASSERT_NE(holder, nullptr);
        frame();
        star = holder->drawable("ClipStar");
        ASSERT_NE(star, nullptr);
    }

    QString holderPath() const { return QDir(holderHome.path()).filePath("Nori.model3.json"); }
    QString itemPath() const { return QDir(itemHome.path()).filePath("Nori.model3.json"); }

    Item* modelItem()
    {
        auto restored = scene->restoreItem(QUrl::fromLocalFile(itemPath()), QMatrix4x4(), 5);
        return restored.value_or(nullptr);
    }

    Item* imageItem()
    {
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("pic%1.png").arg(pictureCount++));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(path);
        return scene->restoreItem(QUrl::fromLocalFile(path), QMatrix4x4(), 6).value_or(nullptr);
    }

    void frame()
    {
        nowNs += 16'000'000;
        scene->update(nowNs);
    }

    // The star clip's triangle under its centre, and that triangle's middle, in the holder's space.
    Framework::Drawable::Triangle firstTriangle() const
    {
        return star->triangleAt(centreOf(star)).value_or(Framework::Drawable::Triangle{});
    }
    QVector2D starPoint() const
    {
        const auto corners = star->triangle(firstTriangle());
        return (corners[0] + corners[1] + corners[2]) / 3.0f;
    }
    static QVector2D centreOf(const Framework::Drawable* d)
    {
        const QPointF c = d->boundingRect().center();
        return {static_cast<float>(c.x()), static_cast<float>(c.y())};
    }

    // Ten frames with the holder's head turned, so an attached item follows it away.
    void turnHolder()
    {
        for (int i = 0; i < 10; ++i) {
            holder->previewParameterValue("ParamAngleX", 30.0f);
            frame();
        }
    }
    // Where an attached item is shown: the holder's matrix without its depth, the follow
    // transform and the item's own matrix.
    QMatrix4x4 shownMatrix(Item* item) const
    {
        QMatrix4x4 flatHost = holder->localMatrix();
        flatHost(2, 3) = 0.0f;
        return flatHost * item->behavior()->followTransform().toMatrix() * item->transformMatrix();
    }

    // Where the item's follow transform puts the point it was pinned at.
    static QVector2D followedAnchor(Item* item)
    {
        const auto& target = item->behavior()->attachment();
        const QVector3D p = item->behavior()->followTransform().toMatrix().map(QVector3D(target->anchor, 0.0f));
        return p.toVector2D();
    }

    QTemporaryDir holderHome;
    QTemporaryDir itemHome;
    QTemporaryDir pictures;
    int pictureCount = 0;
    Scene* scene = nullptr;
    Model* holder = nullptr;
    Framework::Drawable* star = nullptr;
    qint64 nowNs = 1;
};

bool near(const QVector2D& a, const QVector2D& b, float tolerance = 1e-4f)
{
    return (a - b).length() < tolerance;
}

} // namespace

// --- Pinning at a point ----------------------------------------------------------------------

TEST_F(ModelItemsTest, AnItemDroppedOnTheHolderIsPinnedThereAndFollowsTheDrawableAsItMoves)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    QSignalSpy attached(holder, &Model::attached);

    const QVector2D p = starPoint();
    QList<Framework::Drawable*> candidates = holder->hitAreasAt(p, true, true, true);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](auto* a, auto* b) { return a->renderOrder() > b->renderOrder(); });
    ASSERT_FALSE(candidates.isEmpty());

    const QString id = holder->attachAt(item, holder->mapToView(p));
    EXPECT_EQ(id, candidates.first()->id());
    ASSERT_EQ(attached.count(), 1);
    EXPECT_EQ(attached.at(0).at(0).value<Item*>(), item);
    EXPECT_TRUE(holder->isAttached(item));
    EXPECT_EQ(holder->attachedItems(), QList<Item*>{item});
    EXPECT_EQ(item->model()->ownerModel(), holder);
    EXPECT_EQ(item->attachedModel(), holder);

    // The stored target reproduces the point, and the control point lies 0.1 to its right.
    const AttachTarget target = *item->behavior()->attachment();
    Framework::Drawable* pinned = target.drawable;
    ASSERT_NE(pinned, nullptr);
    EXPECT_TRUE(near(pinned->pointFromBarycentric(target.triangle, target.pointWeights), p));
    EXPECT_TRUE(near(pinned->pointFromBarycentric(target.triangle, target.directionWeights), p + QVector2D(0.1f, 0.0f)));
    EXPECT_NEAR(target.pointWeights.x() + target.pointWeights.y() + target.pointWeights.z(), 1.0f, 1e-5f);
    EXPECT_TRUE(near(target.anchor, p));

    // Turning the head moves the pinned spot; the item goes with it.
    for (int i = 0; i < 20; ++i) {
        holder->previewParameterValue("ParamAngleX", 30.0f);
        holder->previewParameterValue("ParamAngleZ", 30.0f);
        frame();
    }
    const QVector2D moved = pinned->pointFromBarycentric(target.triangle, target.pointWeights);
    EXPECT_GT((moved - p).length(), 0.005f) << "the head turn did not move the drawable";
    EXPECT_TRUE(near(followedAnchor(item), moved, 1e-3f));
    EXPECT_TRUE(holder->isAttached(item));
}

TEST_F(ModelItemsTest, DroppingSkipsDrawablesThatRefuseItemsAreHiddenOrAreHitAreas)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    const QVector2D p = starPoint();
    QList<Framework::Drawable*> candidates = holder->hitAreasAt(p, true, true, true);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](auto* a, auto* b) { return a->renderOrder() > b->renderOrder(); });
    ASSERT_GE(candidates.size(), 2) << "the star clip should lie over another drawable";

    // The front one refuses items: the one behind it takes the item.
    candidates[0]->setItemAttachEnabled(false);
    EXPECT_EQ(holder->attachAt(item, holder->mapToView(p)), candidates[1]->id());
    holder->detach(item);

    // A hidden drawable never takes it, even though it accepts items.
    candidates[0]->setItemAttachEnabled(true);
    candidates[0]->setVisible(false);
    EXPECT_EQ(holder->attachAt(item, holder->mapToView(p)), candidates[1]->id());
    holder->detach(item);

    // With every other drawable hidden, only the head's hit area lies under the point.
    QSignalSpy attached(holder, &Model::attached);
    for (int i = 0; i < holder->drawableCount(); ++i) {
        Framework::Drawable* d = holder->drawableAt(i);
        if (!d->id().startsWith("HitArea"))
            d->setVisible(false);
    }
    const QVector2D head = centreOf(holder->drawable("HitAreaHead"));
    ASSERT_TRUE(holder->drawable("HitAreaHead")->contains(head));
    EXPECT_EQ(holder->attachAt(item, holder->mapToView(head)), QString());
    EXPECT_EQ(holder->attachAt(item, QVector2D(50.0f, 50.0f)), QString());
    EXPECT_EQ(attached.count(), 0);
    EXPECT_FALSE(holder->isAttached(item));
}

TEST_F(ModelItemsTest, OnlyHoldersTakeItems)
{
    Item* item = modelItem();
    Item* other = modelItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(other, nullptr);
    FrameworkTest::LogCapture log;
    EXPECT_EQ(other->model()->attachAt(item, QVector2D(0.0f, 0.0f)), QString());
    EXPECT_TRUE(other->model()->attachedItems().isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, "Can not attach items!!"));
    EXPECT_NO_THROW(other->model()->detachAll());
    EXPECT_FALSE(other->model()->isAttached(item));
    EXPECT_EQ(holder->ownerModel(), nullptr);
    EXPECT_EQ(item->model()->ownerModel(), nullptr);
}

// --- Stored targets --------------------------------------------------------------------------

TEST_F(ModelItemsTest, AStoredTargetIsUsedAsItStandsAndAnUnknownDrawableLetsTheItemGo)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    const Framework::Drawable::Triangle t = firstTriangle();
    const QVector3D weight(0.2f, 0.3f, 0.5f);
    const QVector3D control(0.9f, -0.1f, 0.2f);
    holder->attachItem(item, "ClipStar", t.first, t.second, t.third, weight, control, QVector2D(0.25f, -0.5f));
    AttachTarget target = *item->behavior()->attachment();
    EXPECT_EQ(target.drawable.data(), star);
    EXPECT_EQ(target.triangle, t);
    EXPECT_EQ(target.pointWeights, weight);
    EXPECT_EQ(target.directionWeights, control);
    EXPECT_EQ(target.anchor, QVector2D(0.25f, -0.5f));
    holder->detach(item);

    // An id the holder lacks still attaches, with no drawable ...
    QSignalSpy attached(holder, &Model::attached);
    QSignalSpy detached(holder, &Model::detached);
    holder->attachItem(item, "NoSuchDrawable", 0, 1, 2, weight, control, QVector2D());
    EXPECT_EQ(attached.count(), 1);
    EXPECT_TRUE(holder->isAttached(item));
    EXPECT_EQ(item->behavior()->attachment()->drawable.data(), nullptr);

    // ... but with nothing to follow the first frame sets it free, and the holder stops
    // listing it.
    FrameworkTest::LogCapture log;
    frame();
    EXPECT_FALSE(item->isAttached());
    EXPECT_FALSE(holder->isAttached(item));
    EXPECT_EQ(detached.count(), 1);
    EXPECT_TRUE(holder->attachedItems().isEmpty());
}

// --- Detaching and listing -------------------------------------------------------------------

TEST_F(ModelItemsTest, TheListKeepsAttachOrderAndDetachingKeepsTheRestInOrder)
{
    Item* a = modelItem();
    Item* b = imageItem();
    Item* c = modelItem();
    ASSERT_TRUE(a && b && c);
    const QVector2D view = holder->mapToView(starPoint());
    for (Item* item : {a, b, c})
        EXPECT_FALSE(holder->attachAt(item, view).isEmpty());
    EXPECT_EQ(holder->attachedItems(), (QList<Item*>{a, b, c}));
    EXPECT_EQ(b->attachedModel(), holder);

    QSignalSpy detached(holder, &Model::detached);
    holder->detach(b);
    EXPECT_EQ(holder->attachedItems(), (QList<Item*>{a, c}));
    ASSERT_EQ(detached.count(), 1);
    EXPECT_EQ(detached.at(0).at(0).value<Item*>(), b);
    EXPECT_FALSE(b->isAttached());

    holder->detachAll();
    EXPECT_TRUE(holder->attachedItems().isEmpty());
    ASSERT_EQ(detached.count(), 3);
    EXPECT_EQ(detached.at(1).at(0).value<Item*>(), a);
    EXPECT_EQ(detached.at(2).at(0).value<Item*>(), c);
    EXPECT_EQ(a->model()->ownerModel(), nullptr);
    EXPECT_FALSE(a->detach());
}

TEST_F(ModelItemsTest, DetachingStaysWhereItWasOnScreen)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    QMatrix4x4 placed;
    placed.translate(0.3f, -0.2f);
    placed.scale(0.5f);
    item->setTransformMatrix(placed);
    ASSERT_FALSE(holder->attachAt(item, holder->mapToView(starPoint())).isEmpty());
    turnHolder();
    const QMatrix4x4 onScreen = shownMatrix(item);
    holder->detach(item);
    const QMatrix4x4 after = item->transformMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after.constData()[i], onScreen.constData()[i], 1e-4f) << i;
}

TEST_F(ModelItemsTest, MisusedDetachRaisesTheFixedErrors)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    const auto message = [&](Item* which) -> std::string {
        try {
            holder->detach(which);
        } catch (const std::invalid_argument& e) {
            return std::string("invalid_argument: ") + e.what();
        } catch (const std::logic_error& e) {
            return std::string("logic_error: ") + e.what();
        }
        return "none";
    };
    EXPECT_EQ(message(nullptr), "invalid_argument: Argument is null! (Model::detach)");
    EXPECT_EQ(message(item), "invalid_argument: Item not attached! (Model::detach)");

    // Attached twice: the first detach removes one entry, frees the item and then complains.
    const QVector2D view = holder->mapToView(starPoint());
    holder->attachAt(item, view);
    holder->attachAt(item, view);
    EXPECT_EQ(holder->attachedItems(), (QList<Item*>{item, item}));
    QSignalSpy detached(holder, &Model::detached);
    EXPECT_EQ(message(item), "logic_error: Item not detached! (Model::detach)");
    EXPECT_EQ(holder->attachedItems(), QList<Item*>{item});
    EXPECT_FALSE(item->isAttached());
    EXPECT_EQ(detached.count(), 0);
}

TEST_F(ModelItemsTest, AnAttachedItemThatIsDeletedLeavesTheList)
{
    Item* a = modelItem();
    Item* b = modelItem();
    ASSERT_TRUE(a && b);
    const QVector2D view = holder->mapToView(starPoint());
    holder->attachAt(a, view);
    holder->attachAt(b, view);
    delete a->model();
    EXPECT_EQ(holder->attachedItems(), QList<Item*>{b});
    frame();
    holder->detachAll();
    EXPECT_TRUE(holder->attachedItems().isEmpty());
}

TEST_F(ModelItemsTest, TheCoreFindsItemsByTheirObjectNumber)
{
    Item* model = modelItem();
    Item* image = imageItem();
    ASSERT_TRUE(model && image);
    EXPECT_EQ(scene->items(), (QList<Item*>{model, image}));
    EXPECT_EQ(scene->models(), QList<Model*>{holder});
    EXPECT_EQ(model->sceneObjectId().kind, 0);
    EXPECT_EQ(image->sceneObjectId().kind, 1);
    EXPECT_EQ(core->item(model->sceneObjectId()), model);
    EXPECT_EQ(core->item(image->sceneObjectId()), image);
    // Only the number counts.
    EXPECT_EQ(core->item({1, model->sceneObjectId().id}), model);
    EXPECT_EQ(core->item({0, static_cast<quint64>(holder->id())}), nullptr);
    EXPECT_EQ(core->item({0, 999'999}), nullptr);
}

// --- Restoring from a stored layout ----------------------------------------------------------

TEST_F(ModelItemsTest, AStoredItemIsRestoredPinnedToItsHolder)
{
    const Framework::Drawable::Triangle t = firstTriangle();
    const QVector2D p = starPoint();
    ItemGroupSetting record;
    record.path = itemPath();
    record.order = 7;
    record.modelIndex = 1;
    record.drawableId = "ClipStar";
    record.index0 = t.first;
    record.index1 = t.second;
    record.index2 = t.third;
    record.weight = star->barycentricCoordinates(t, p);
    record.controlWeight = star->barycentricCoordinates(t, p + QVector2D(0.1f, 0.0f));
    record.attachPosition = p;
    record.matrix.translate(0.1f, 0.2f);
    const QList<Model*> paths{nullptr, holder};

    FrameworkTest::LogCapture log;
    auto restored = restoreStoredItem(*scene, record, paths);
    ASSERT_TRUE(restored.has_value()) << restored.error().toStdString();
    Item* item = *restored;
    EXPECT_EQ(scene->items(), QList<Item*>{item});
    EXPECT_EQ(item->model()->drawOrder(), 7);
    EXPECT_EQ(holder->attachedItems(), QList<Item*>{item});
    EXPECT_TRUE(log.has(QtDebugMsg, "Attach from ini"));
    EXPECT_FALSE(item->model()->vizaSettings()->isEdited());

    // It keeps its stored place on screen, now relative to the holder.
    const QMatrix4x4 shown = shownMatrix(item);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(shown.constData()[i], record.matrix.constData()[i], 1e-4f) << i;

    for (int i = 0; i < 20; ++i) {
        holder->previewParameterValue("ParamAngleX", -30.0f);
        frame();
    }
    const QVector2D moved = star->pointFromBarycentric(t, record.weight);
    EXPECT_GT((moved - p).length(), 0.005f);
    EXPECT_TRUE(near(followedAnchor(item), moved, 1e-3f));
}

TEST_F(ModelItemsTest, AStoredItemWithABadTargetIsRestoredFreeWithAWarning)
{
    const Framework::Drawable::Triangle t = firstTriangle();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        int modelIndex;
        QString drawableId;
        int index0;
        int index2;
        QVector3D weight;
        const char* warning;
    };
    const Case cases[] = {
        {"index past the model list", 2, "ClipStar", t.first, t.third, {0.3f, 0.3f, 0.4f}, "Failed to attach model!!"},
        {"huge index", 1 << 30, "ClipStar", t.first, t.third, {0.3f, 0.3f, 0.4f}, "Failed to attach model!!"},
        {"model that did not load", 0, "ClipStar", t.first, t.third, {0.3f, 0.3f, 0.4f}, "Failed to attach model!!"},
        {"empty drawable id", 1, "", t.first, t.third, {0.3f, 0.3f, 0.4f}, "Invalid drawable ID!!"},
        {"unknown drawable", 1, "NoSuchMesh", t.first, t.third, {0.3f, 0.3f, 0.4f}, "no drawable NoSuchMesh"},
        {"negative vertex", 1, "ClipStar", -1, t.third, {0.3f, 0.3f, 0.4f}, "vertex index -1"},
        {"vertex past the mesh", 1, "ClipStar", t.first, 100000, {0.3f, 0.3f, 0.4f}, "vertex index 100000"},
        {"weights not numbers", 1, "ClipStar", t.first, t.third, {nan, 0.3f, 0.4f}, "weights that are not numbers"},
    };
    const QList<Model*> paths{nullptr, holder};
    for (const Case& c : cases) {
        ItemGroupSetting record;
        record.path = itemPath();
        record.modelIndex = c.modelIndex;
        record.drawableId = c.drawableId;
        record.index0 = c.index0;
        record.index1 = t.second;
        record.index2 = c.index2;
        record.weight = c.weight;
        record.controlWeight = c.weight;
        FrameworkTest::LogCapture log;
        auto restored = restoreStoredItem(*scene, record, paths);
        ASSERT_TRUE(restored.has_value()) << c.what;
        EXPECT_TRUE(scene->items().contains(*restored)) << c.what;
        EXPECT_FALSE((*restored)->isAttached()) << c.what;
        EXPECT_TRUE(holder->attachedItems().isEmpty()) << c.what;
        EXPECT_TRUE(log.contains(QtWarningMsg, c.warning)) << c.what;
        EXPECT_FALSE(log.has(QtDebugMsg, "Attach from ini")) << c.what;
        frame();
    }
}

TEST_F(ModelItemsTest, AStoredItemWhoseFileIsMissingIsAnErrorAndAddsNothing)
{
    ItemGroupSetting record;
    record.path = QDir(itemHome.path()).filePath("Gone.model3.json");
    record.modelIndex = 0;
    record.drawableId = "ClipStar";
    EXPECT_FALSE(restoreStoredItem(*scene, record, {holder}).has_value());
    record.path = QDir(pictures.path()).filePath("gone.png");
    EXPECT_FALSE(restoreStoredItem(*scene, record, {holder}).has_value());
    EXPECT_TRUE(scene->items().isEmpty());
    EXPECT_TRUE(holder->attachedItems().isEmpty());
}

TEST_F(ModelItemsTest, RemovingTheHolderFreesItsItemsWhereTheyAre)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(holder->attachAt(item, holder->mapToView(starPoint())).isEmpty());
    turnHolder();
    const QMatrix4x4 onScreen = shownMatrix(item);
    QSignalSpy detached(holder, &Model::detached);

    ASSERT_TRUE(scene->removeModel(holder));
    EXPECT_EQ(detached.count(), 1);
    EXPECT_FALSE(item->isAttached());
    EXPECT_EQ(scene->items(), QList<Item*>{item});
    const QMatrix4x4 after = item->transformMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after.constData()[i], onScreen.constData()[i], 1e-4f) << i;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame();
    EXPECT_FALSE(item->isAttached());
}

TEST_F(ModelItemsTest, ADetachedItemModelFollowsTheScenesMainModelOrNone)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    Model* follower = item->model();
    ASSERT_FALSE(holder->attachAt(item, holder->mapToView(starPoint())).isEmpty());
    holder->setMobileUserId("phone-1");
    EXPECT_EQ(follower->mobileUserId(), "phone-1");

    // The holder is the scene's main model, so the freed item keeps following it.
    holder->detach(item);
    holder->setMobileUserId("phone-2");
    EXPECT_EQ(follower->mobileUserId(), "phone-2");

    // With every scene model locked to a participant, a freed item follows nothing.
    ASSERT_FALSE(holder->attachAt(item, holder->mapToView(starPoint())).isEmpty());
    holder->setupCollaborationModel(3, QMatrix4x4());
    ASSERT_TRUE(holder->isCollaborationLocked());
    holder->detach(item);
    const QString before = follower->mobileUserId();
    emit holder->mobileUserIdChanged("phone-9");
    EXPECT_EQ(follower->mobileUserId(), before);
}

// An item model is never given the post-load set-up of a scene model, but a folder without a
// viza.json still gets the default connections from loading, and no file is written for it.
TEST_F(ModelItemsTest, AnItemModelGetsTheDefaultConnectionsAndNoFile)
{
    Item* item = modelItem();
    ASSERT_NE(item, nullptr);
    Model* model = item->model();
    const Framework::VizaSettingsDocument* document = model->vizaSettings()->document();
    ASSERT_TRUE(document && document->parameterSettings);
    Framework::ParameterSettings defaults;
    Framework::buildDefaultConnections(defaults, *model);
    EXPECT_EQ(*document->parameterSettings, defaults);
    EXPECT_TRUE(QDir(itemHome.path()).entryList({QStringLiteral("*.viza.json")}, QDir::Files).isEmpty());
}

TEST_F(ModelItemsTest, AStoredItemGetsItsRecordedSettings)
{
    ItemGroupSetting record;
    record.path = itemPath();
    record.effectorWeight = 0.25f;
    record.attachable = false;
    record.locked = true;
    record.actExpIndices = {0, 999};
    record.drawables = {DrawableSetting{"ClipStar", false, false, {}, {}}, DrawableSetting{"NoSuchMesh", false, {}, {}, {}}};
    FrameworkTest::LogCapture log;
    auto restored = restoreStoredItem(*scene, record, {});
    ASSERT_TRUE(restored.has_value());
    Item* item = *restored;
    EXPECT_FLOAT_EQ(item->effectorWeight(), 0.25f);
    EXPECT_FALSE(item->isAttachable());
    EXPECT_TRUE(item->model()->isLocked());
    ASSERT_NE(item->model()->expressionActionAt(0), nullptr);
    EXPECT_TRUE(item->model()->expressionActionAt(0)->isActive());
    Framework::Drawable* clip = item->model()->drawable("ClipStar");
    EXPECT_FALSE(clip->visible());
    EXPECT_FALSE(clip->itemAttachEnabled());
    EXPECT_TRUE(log.contains(QtWarningMsg, "Drawable not found: \"NoSuchMesh\" in item"));

    // A weight that is no number would spoil every later pose; it follows exactly instead.
    record.effectorWeight = std::numeric_limits<float>::quiet_NaN();
    item->applyLayoutRecord(record);
    EXPECT_FLOAT_EQ(item->effectorWeight(), 1.0f);
}
