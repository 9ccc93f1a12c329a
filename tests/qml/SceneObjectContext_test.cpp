// The layer list's controller: Ctrl, Shift and per-model selection by row, the current row,
// opening the drawable editor on a model or an item model (its models, cancel), and fitting or
// resetting the selected items and models (locked and attached items stay where they are).
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include "SceneObjectFixture.h"
#include "framework/LogCapture.h"
#include "framework/model/Drawable.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "qml/drawable/DrawableList.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class SceneObjectContextTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        // A view of its own size, so placements are measured in a real projection.
        scene->setWidth(640);
        scene->setHeight(360);
    }
    int row(Item* item) const { return rowOf(item->object()); }
    static QList<ItemId> ids(std::initializer_list<Item*> items)
    {
        QList<ItemId> list;
        for (Item* item : items)
            list.append(item->sceneObjectId());
        return list;
    }
    // Height and centre of the item's content in normalised device coordinates.
    static std::tuple<float, float, float> shown(Item* item)
    {
        const QRectF r = item->contentRect();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            const QVector3D v = item->mvpMatrix().map(QVector3D(float(p.x()), float(p.y()), 0.0f));
            minX = std::min(minX, v.x());
            maxX = std::max(maxX, v.x());
            minY = std::min(minY, v.y());
            maxY = std::max(maxY, v.y());
        }
        return {maxY - minY, (minX + maxX) / 2, (minY + maxY) / 2};
    }
};

} // namespace

TEST_F(SceneObjectContextTest, CtrlTogglesAnItemAndAModelRowIsRefused)
{
    Model* holder = model(0);
    Item* a = picture(1);
    Item* b = picture(2);
    makeList();
    QSignalSpy changed(context, &Qml::SceneObjectContext::itemSelectionChanged);
    context->selectAdditional(row(a));
    context->selectAdditional(row(b));
    EXPECT_EQ(scene->selectedItemIds(), ids({a, b}));
    context->selectAdditional(row(a));
    EXPECT_EQ(scene->selectedItemIds(), ids({b}));
    EXPECT_EQ(changed.size(), 3);

    FrameworkTest::LogCapture log;
    context->selectAdditional(rowOf(holder));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to select additional item. Invalid ID!! maybe model's ID"));
    // Rows outside the scene's objects, with the count in the warning.
    for (int index : {-1, 3, 100}) {
        log.clear();
        context->selectAdditional(index);
        context->selectRangeTo(index);
        context->selectAllItemsOfModel(index);
        EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to select additional item. Invalid index!!"));
        EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to select range to item. Invalid index!!"));
        EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to select all attached items. Invalid index!!"));
        EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("%1 3").arg(index).toStdString()));
    }
    EXPECT_EQ(scene->selectedItemIds(), ids({b}));
}

TEST_F(SceneObjectContextTest, ShiftSelectsTheRangeFromTheAnchorWhichStaysLast)
{
    Item* a = picture(0);
    Item* b = picture(1);
    Item* c = picture(2);
    Item* d = picture(3);
    makeList();
    const ItemId goneAnchor{Framework::SceneObject::ImageKind, 29999};
    const struct
    {
        const char* name;
        QList<ItemId> before;
        Item* clicked;
        QList<ItemId> after;
    } cases[] = {
        {"empty selection", {}, c, ids({c})},
        {"down the order", ids({b}), d, ids({d, c, b})},
        {"up the order", ids({d, c, b}), a, ids({a, b})},
        {"the anchor itself", ids({a, b}), b, ids({b})},
        {"gone anchor, inside", {goneAnchor}, c, ids({c, b, a})},
        {"gone anchor, last", {goneAnchor}, d, ids({d, b, c, a})},
    };
    for (const auto& k : cases) {
        scene->setItemSelection(k.before);
        context->selectRangeTo(row(k.clicked));
        EXPECT_EQ(scene->selectedItemIds(), k.after) << k.name;
    }
}

TEST_F(SceneObjectContextTest, AModelsButtonSelectsExactlyItsAttachedItems)
{
    Model* holder = model(0);
    Model* bare = model(1);
    Item* pinned = modelItem(2);
    Item* pinnedPicture = picture(3);
    Item* loose = picture(4);
    ASSERT_TRUE(holder && bare && pinned && pinnedPicture && loose);
    holder->attachItem(pinned, "NoSuchDrawable", 0, 1, 2, {1, 0, 0}, {1, 0, 0}, {});
    holder->attachItem(pinnedPicture, "NoSuchDrawable", 0, 1, 2, {1, 0, 0}, {1, 0, 0}, {});
    makeList();
    scene->setModelSelection({ModelId(bare->id())});
    scene->setItemSelection(ids({loose}));
    context->selectAllItemsOfModel(rowOf(holder));
    EXPECT_EQ(scene->selectedItemIds(), ids({pinned, pinnedPicture}));
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{ModelId(bare->id())});
    context->selectAllItemsOfModel(rowOf(bare));
    EXPECT_TRUE(scene->selectedItemIds().isEmpty());

    FrameworkTest::LogCapture log;
    context->selectAllItemsOfModel(row(loose));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to select all attached items.Invalid ID!! maybe item's ID"));
}

TEST_F(SceneObjectContextTest, TheCurrentRowFollowsItsObjectThroughMoves)
{
    model(0);
    Item* a = picture(1);
    Item* b = picture(2);
    Qml::SceneObjectList* list = makeList();
    EXPECT_EQ(context->currentSelectedItemIndex(), -1);
    context->setCurrentSelectedItemId(row(a));
    EXPECT_EQ(context->currentSelectedItemIndex(), row(a));
    list->moveData(row(a), row(b));
    EXPECT_EQ(context->currentSelectedItemIndex(), row(a));
    EXPECT_EQ(row(a), 0);
    context->setCurrentSelectedItemId(list->rowCount());
    EXPECT_EQ(context->currentSelectedItemIndex(), -1);
    context->setCurrentSelectedItemId(-4);
    EXPECT_EQ(context->currentSelectedItemIndex(), -1);
}

TEST_F(SceneObjectContextTest, OpeningTheEditorSelectsTheModelOrTheItemAndSaysWhichItIs)
{
    Model* holder = model(0);
    Model* other = model(1);
    Item* vexalo = modelItem(2);
    Item* still = picture(3);
    ASSERT_TRUE(holder && other && vexalo && still);
    makeList();
    QSignalSpy editing(context, &Qml::SceneObjectContext::isEditingItemChanged);
    scene->setItemSelection(ids({still}));
    scene->setModelPreSelection({ModelId(other->id())});

    context->updateDrawableList(QString::number(holder->id()));
    EXPECT_EQ(editing.size(), 1);
    EXPECT_FALSE(context->isEditingItem());
    EXPECT_EQ(context->editedModel(), holder);
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{ModelId(holder->id())});
    EXPECT_TRUE(scene->preSelectedModelIds().isEmpty());
    // Opening a model leaves the item selection alone.
    EXPECT_EQ(scene->selectedItemIds(), ids({still}));
    // Also when nothing changes, the signal comes again.
    context->updateDrawableList(QString::number(holder->id()));
    EXPECT_EQ(editing.size(), 2);

    context->updateDrawableList(QStringLiteral("Model_%1").arg(vexalo->model()->id() - 10000));
    EXPECT_EQ(editing.size(), 3);
    EXPECT_TRUE(context->isEditingItem());
    EXPECT_EQ(context->editedItem(), vexalo);
    EXPECT_EQ(scene->selectedItemIds(), ids({vexalo}));
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{ModelId(holder->id())});

    FrameworkTest::LogCapture log;
    context->updateDrawableList(QString::number(still->image()->id()));
    EXPECT_EQ(log.all().size(), 0u);
    for (const char* text : {"", "abc", "19999", "-5"}) {
        log.clear();
        context->updateDrawableList(QString::fromLatin1(text));
        EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to update drawable list. Invalid Model ID!!")) << text;
    }
    EXPECT_EQ(editing.size(), 3);
    EXPECT_EQ(context->editedItem(), vexalo);
}

TEST_F(SceneObjectContextTest, TheEditorsModelsShowTheOpenedModelAndCancelPutsItsDrawablesBack)
{
    Model* holder = model(0);
    Item* vexalo = modelItem(1);
    ASSERT_TRUE(holder && vexalo);
    makeList();
    QAbstractItemModel* drawables = context->drawableList();
    QAbstractItemModel* tree = context->partTree();
    auto* filter = qobject_cast<QSortFilterProxyModel*>(context->filterDrawableList());
    ASSERT_TRUE(drawables && tree && filter);
    // The same objects for the context's life, children of it, empty before the first opening.
    EXPECT_EQ(drawables->parent(), context);
    EXPECT_EQ(tree->parent(), context);
    EXPECT_EQ(filter->sourceModel(), drawables);
    EXPECT_EQ(drawables->rowCount(), 0);
    EXPECT_EQ(tree->rowCount(), 0);

    context->updateDrawableList(QString::number(holder->id()));
    const int rows = holder->drawableCount() + holder->offscreenCount();
    ASSERT_GT(rows, 1);
    EXPECT_EQ(drawables->rowCount(), rows);
    EXPECT_EQ(filter->rowCount(), rows);
    EXPECT_GT(tree->rowCount(), 0);
    EXPECT_EQ(context->drawableList(), drawables);

    // A hide through the list reaches the live drawable; cancel shows it again.
    const QModelIndex first = drawables->index(0, 0);
    const QString id = first.data(Qml::DrawableList::MorvexIdRole).toString();
    ASSERT_TRUE(drawables->setData(first, false, Qml::DrawableList::VisibleRole));
    EXPECT_FALSE(holder->drawable(id)->visible());
    QSignalSpy refreshed(drawables, &QAbstractItemModel::dataChanged);
    context->updateDrawableListDisplay();
    EXPECT_EQ(refreshed.size(), 1);
    context->undoDrawableList();
    EXPECT_TRUE(holder->drawable(id)->visible());

    // The item model's own drawables, and an undo point of its own: the main model's hidden
    // drawable is no longer the editor's to restore.
    holder->drawable(id)->setVisible(false);
    context->updateDrawableList(QString::number(vexalo->model()->id()));
    EXPECT_TRUE(context->isEditingItem());
    EXPECT_EQ(drawables->index(0, 0).data(Qml::DrawableList::MorvexIdRole).toString(), id);
    context->undoDrawableList();
    EXPECT_FALSE(holder->drawable(id)->visible());
    EXPECT_TRUE(vexalo->model()->drawable(id)->visible());

    // The edited item goes: nothing is edited, and undo has nothing left to act on.
    ASSERT_TRUE(scene->removeItem(vexalo));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(context->isEditingItem());
    context->undoDrawableList();
    EXPECT_FALSE(holder->drawable(id)->visible());

    // The three models go with the context.
    QPointer<QAbstractItemModel> gone = drawables;
    delete context;
    context = nullptr;
    EXPECT_TRUE(gone.isNull());
}

TEST_F(SceneObjectContextTest, FittingFillsTheViewHeightOrWidthCentredAndSkipsLockedAndAttachedItems)
{
    Model* holder = model(0);
    Item* free1 = picture(1);
    Item* locked = picture(2);
    Item* pinned = picture(3);
    ASSERT_TRUE(holder && free1 && locked && pinned);
    holder->attachItem(pinned, "NoSuchDrawable", 0, 1, 2, {1, 0, 0}, {1, 0, 0}, {});
    makeList();
    for (Item* item : {free1, locked, pinned})
        item->transform()->setTransform(Framework::Transform2D{0.3f, 0.8f, 0.4f, -0.6f}, 0.0f, QEasingCurve::Linear);
    locked->setLocked(true);
    const Framework::Transform2D lockedBefore = locked->transform()->currentTransform();
    const Framework::Transform2D pinnedBefore = pinned->transform()->currentTransform();
    scene->setItemSelection(ids({free1, locked, pinned}));

    context->fitSelectedItemsToViewport(true);
    const auto [height, x, y] = shown(free1);
    EXPECT_NEAR(height, 2.0f, 1e-4f);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    EXPECT_NEAR(free1->transform()->currentTransform().angle, 0.0f, 1e-5f);
    EXPECT_EQ(locked->transform()->currentTransform(), lockedBefore);
    EXPECT_EQ(pinned->transform()->currentTransform(), pinnedBefore);

    // By width: the square picture spans the view's width, its height the aspect's share.
    context->fitSelectedItemsToViewport(false);
    const QRectF r = free1->contentRect();
    const QVector3D left = free1->mvpMatrix().map(QVector3D(float(r.left()), 0, 0));
    const QVector3D right = free1->mvpMatrix().map(QVector3D(float(r.right()), 0, 0));
    EXPECT_NEAR(std::abs(right.x() - left.x()), 2.0f, 1e-4f);
    EXPECT_EQ(scene->selectedItemIds(), ids({free1, locked, pinned}));
}

TEST_F(SceneObjectContextTest, ResetHalvesTheSelectedItemsOrSpreadsTheSelectedModelsAcrossTheView)
{
    Model* m0 = model(0);
    Model* m1 = model(1);
    Model* m2 = model(2);
    Item* free1 = picture(3);
    Item* locked = picture(4);
    ASSERT_TRUE(m0 && m1 && m2 && free1 && locked);
    makeList();
    locked->transform()->setTransform(Framework::Transform2D{0.3f, 0.8f, 0.4f, -0.6f}, 0.0f, QEasingCurve::Linear);
    locked->setLocked(true);
    const Framework::Transform2D lockedBefore = locked->transform()->currentTransform();
    free1->transform()->setTransform(Framework::Transform2D{0.3f, 0.8f, 0.4f, -0.6f}, 0.0f, QEasingCurve::Linear);

    scene->setItemSelection(ids({free1, locked}));
    scene->setModelSelection({ModelId(m0->id())});
    const Framework::Transform2D m0Before = m0->transform().currentTransform();
    context->resetScene();
    free1->resetTransform();
    const float unit = free1->transform()->currentTransform().scale;
    free1->transform()->setTransform(Framework::Transform2D{0.3f, 0.8f, 0.4f, -0.6f}, 0.0f, QEasingCurve::Linear);
    context->resetScene();
    EXPECT_NEAR(free1->transform()->currentTransform().scale, unit * 0.5f, 1e-5f);
    EXPECT_NEAR(free1->transform()->currentTransform().angle, 0.0f, 1e-5f);
    EXPECT_EQ(locked->transform()->currentTransform(), lockedBefore);
    // With items selected the models stay.
    EXPECT_EQ(m0->transform().currentTransform(), m0Before);

    scene->setItemSelection({});
    scene->setModelSelection({ModelId(m2->id()), ModelId(m0->id()), ModelId(m1->id())});
    for (Model* m : {m0, m1, m2})
        m->transform().setTransform(Framework::Transform2D{2.0f, 1.0f, 0.5f, 0.5f}, 0.0f, QEasingCurve::Linear);
    context->resetScene();
    const QMatrix4x4 world = scene->localMatrix();
    const float expectedX[] = {-0.5f, 0.0f, 0.5f};
    int i = 0;
    for (Model* m : {m2, m0, m1}) {
        const Framework::TransformWithAspect placed =
            Framework::Transform2D::fromMatrixWithAspect(world * m->transform().matrix());
        EXPECT_NEAR(placed.transform.scale, 1.0f, 1e-4f) << i;
        EXPECT_NEAR(placed.transform.angle, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(placed.transform.x, expectedX[i] * placed.aspect, 1e-4f) << i;
        EXPECT_NEAR(placed.transform.y, 0.0f, 1e-4f) << i;
        ++i;
    }
}

TEST_F(SceneObjectContextTest, TheGesturesKeepToTheWindowsSceneWhenAnotherIsCurrent)
{
    model(0);
    Item* item = picture(1);
    makeList();
    // A second scene made current: the window's list and gestures keep to the window's scene.
    Scene* other = core->createScene();
    core->setCurrentSceneId(other->id());
    context->selectAdditional(row(item));
    EXPECT_EQ(scene->selectedItemIds(), ids({item}));
    EXPECT_EQ(context->sceneObjectList()->rowCount(), 2);
}
