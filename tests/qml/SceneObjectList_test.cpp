// The layer list of a scene: rows front first, the roles of each kind of row, what writing a
// role changes in the scene, reordering and the draw orders it leaves, removal and the bulk
// setters, and the refusals (locked weight, interlayer without a model below, gone rows).
#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

#include "SceneObjectFixture.h"
#include "framework/LogCapture.h"
#include "framework/image/Image.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Qml::SceneObjectList;

namespace {

class SceneObjectListTest : public SceneObjectTest
{
protected:
    // The objects' order from back to front.
    QList<QObject*> backToFront() const
    {
        QList<QObject*> order;
        for (const Framework::SceneObject& o : scene->orderedObjects(Framework::DrawOrderAscending, Framework::All))
            order.append(o.qobject());
        return order;
    }
};

} // namespace

TEST_F(SceneObjectListTest, RowsComeFrontFirstWithTheRolesOfTheirKind)
{
    Model* back = model(0);
    Item* still = picture(1);
    Item* animated = picture(2, 3);
    Item* vexalo = modelItem(3);
    Model* front = model(4);
    ASSERT_TRUE(back && still && animated && vexalo && front);
    SceneObjectList* list = makeList();
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(rowOf(front), 0);
    EXPECT_EQ(rowOf(vexalo->object()), 1);
    EXPECT_EQ(rowOf(animated->object()), 2);
    EXPECT_EQ(rowOf(still->object()), 3);
    EXPECT_EQ(rowOf(back), 4);

    const struct
    {
        int row;
        const char* type;
        bool item;
    } kinds[] = {{0, "Model", false}, {1, "Vexalo", true}, {2, "animated", true}, {3, "still", true}, {4, "Model", false}};
    for (const auto& k : kinds) {
        EXPECT_EQ(at(k.row, Role::TypeRole).toString(), k.type) << k.row;
        EXPECT_EQ(at(k.row, Qt::DisplayRole), at(k.row, Role::NameRole)) << k.row;
        EXPECT_TRUE(at(k.row, Role::IsLocalRole).toBool()) << k.row;
        // Only item rows show a visibility of their own.
        EXPECT_EQ(at(k.row, Role::SceneObjectVisibleRole).toBool(), k.item) << k.row;
        EXPECT_FALSE(at(k.row, Role::DetailVisibleRole).toBool()) << k.row;
        EXPECT_FALSE(at(k.row, Role::AttachedRole).toBool()) << k.row;
    }
    EXPECT_EQ(at(0, Role::PathRole).toUrl(), front->modelUrl());
    EXPECT_EQ(at(3, Role::PathRole).toUrl(), QUrl::fromLocalFile(still->image()->path()));
    EXPECT_EQ(at(2, Role::FpsRole).toInt(), int(animated->image()->fps()));
    EXPECT_EQ(at(3, Role::FpsRole).toInt(), 0);
    EXPECT_EQ(at(0, Role::SceneObjectIdRole).toLongLong(), qint64(front->id()));
    // Colour roles: none set reads invalid and draws transparent.
    EXPECT_FALSE(at(3, Role::ImageMultiplyColorRole).isValid());
    EXPECT_EQ(at(3, Role::MainColorRole).value<QColor>(), QColor(Qt::transparent));
    // Roles the list does not have, and rows it does not have.
    EXPECT_FALSE(at(0, Qt::DecorationRole).isValid());
    EXPECT_FALSE(at(0, Role::LineColorRole + 1).isValid());
    EXPECT_FALSE(list->data(list->index(5), Role::NameRole).isValid());
    EXPECT_EQ(list->roleNames().size(), 25);
    EXPECT_EQ(list->roleNames().value(Role::InterlayerEnabledRole), "_interlayerEnabled");
    EXPECT_EQ(list->roleNames().value(Role::LineColorRole), "_lineColor");
    EXPECT_EQ(list->indexOf(modelObjectId(ModelId(back->id()))), 4);
    EXPECT_EQ(list->indexOf(modelObjectId(19999)), -1);
}

TEST_F(SceneObjectListTest, WritingARoleChangesTheItemAndEqualValuesChangeNothing)
{
    model(0);
    Item* item = picture(1);
    ASSERT_NE(item, nullptr);
    SceneObjectList* list = makeList();
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int row = rowOf(item->object());

    const struct
    {
        int role;
        std::function<bool()> read;
    } flags[] = {
        {Role::SceneObjectVisibleRole, [&] { return item->isVisible(); }},
        {Role::LockedRole, [&] { return item->isLocked(); }},
        {Role::ReverseHRole, [&] { return item->isReverseHorizontal(); }},
        {Role::ReverseVRole, [&] { return item->isReverseVertical(); }},
        {Role::AttachableRole, [&] { return item->isAttachable(); }},
        {Role::DetailVisibleRole, [&] { return at(row, Role::DetailVisibleRole).toBool(); }},
    };
    for (const auto& f : flags) {
        const bool before = f.read();
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        EXPECT_FALSE(write(row, before, f.role)) << f.role;
        EXPECT_EQ(changed.size(), 0) << f.role;
        EXPECT_TRUE(write(row, !before, f.role)) << f.role;
        EXPECT_EQ(f.read(), !before) << f.role;
        EXPECT_EQ(at(row, f.role).toBool(), !before) << f.role;
        ASSERT_EQ(changed.size(), 1) << f.role;
        EXPECT_EQ(changed.first().at(0).toModelIndex().row(), row);
        EXPECT_EQ(changed.first().at(2).value<QList<int>>(), QList<int>{f.role});
        write(row, before, f.role);
    }

    // A model row has no item flags: the write changes nothing but is answered.
    const int modelRow = rowOf(scene->models().first());
    EXPECT_TRUE(write(modelRow, true, Role::LockedRole));
    EXPECT_FALSE(scene->models().first()->isLocked());

    FrameworkTest::LogCapture log;
    EXPECT_FALSE(list->setData(list->index(7), true, Role::LockedRole));
    EXPECT_FALSE(list->setData(QModelIndex(), true, Role::LockedRole));
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid item edit value!!"), 2);
    EXPECT_FALSE(write(row, QVariant(), Role::LockedRole));
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid item edit value!!"), 3);
    // A role the list does not write.
    EXPECT_FALSE(write(row, QStringLiteral("x"), Role::NameRole));
}

TEST_F(SceneObjectListTest, TheWeightIsAtLeastTheSmallestStepAndALockedItemKeepsIt)
{
    Item* item = picture(0);
    ASSERT_NE(item, nullptr);
    makeList();
    const struct
    {
        QVariant written;
        float stored;
        float read;
    } cases[] = {{0.5, 0.5f, 0.5f}, {0.0, 0.01f, 0.0f}, {-3.0, 0.01f, 0.0f}, {QStringLiteral("abc"), 0.01f, 0.0f}};
    for (const auto& c : cases) {
        item->setEffectorWeight(0.75f);
        EXPECT_TRUE(write(0, c.written, Role::EffectorWeightRole)) << c.written.toString().toStdString();
        EXPECT_FLOAT_EQ(item->effectorWeight(), c.stored);
        EXPECT_FLOAT_EQ(at(0, Role::EffectorWeightRole).toFloat(), c.read);
    }

    item->setEffectorWeight(0.75f);
    item->setLocked(true);
    FrameworkTest::LogCapture log;
    EXPECT_TRUE(write(0, 0.2, Role::EffectorWeightRole));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to edit weight! (Locked)"));
    EXPECT_FLOAT_EQ(item->effectorWeight(), 0.75f);
}

TEST_F(SceneObjectListTest, AnImageHoldsOneColourAtATimeAndAnInvalidOneTurnsTheOverrideOff)
{
    Item* item = picture(0);
    ASSERT_NE(item, nullptr);
    makeList();
    Framework::Image* image = item->image();

    EXPECT_TRUE(write(0, QColor(Qt::red), Role::ImageMultiplyColorRole));
    EXPECT_EQ(image->multiplyColorOverride(), QColor(Qt::red));
    EXPECT_EQ(at(0, Role::MainColorRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(at(0, Role::LineColorRole).value<QColor>(), QColor(Qt::black));

    // The screen colour replaces the multiply colour.
    EXPECT_TRUE(write(0, QColor(Qt::blue), Role::ImageScreenColorRole));
    EXPECT_FALSE(image->multiplyColorOverride().has_value());
    EXPECT_EQ(image->screenColorOverride(), QColor(Qt::blue));
    EXPECT_EQ(at(0, Role::LineColorRole).value<QColor>(), QColor(Qt::white));

    // Null clears; a value that is no colour clears too, and never leaves a half state.
    EXPECT_TRUE(write(0, QVariant::fromValue(nullptr), Role::ImageScreenColorRole));
    EXPECT_FALSE(image->screenColorOverride().has_value());
    write(0, QColor(Qt::green), Role::ImageMultiplyColorRole);
    EXPECT_TRUE(write(0, QStringLiteral("no colour"), Role::ImageMultiplyColorRole));
    EXPECT_FALSE(image->multiplyColorOverride().has_value());
    EXPECT_FALSE(image->screenColorOverride().has_value());
    EXPECT_TRUE(write(0, QStringLiteral("#80ff0000"), Role::ImageScreenColorRole));
    EXPECT_EQ(image->screenColorOverride(), QColor::fromString("#80ff0000"));
    EXPECT_EQ(at(0, Role::MainColorRole).value<QColor>(), QColor::fromString("#80ff0000"));
}

TEST_F(SceneObjectListTest, InterlayerAndWrapTakeTheModelBelowAndMapTheOrderToZeroOne)
{
    Model* holder = model(0);
    Item* picture1 = picture(1);
    Item* vexalo = modelItem(2);
    ASSERT_TRUE(holder && picture1 && vexalo);
    makeList();
    const int pictureRow = rowOf(picture1->object());
    const int n = holder->drawableAndOffscreenCount();
    ASSERT_GT(n, 0);

    EXPECT_TRUE(write(pictureRow, true, Role::InterlayerEnabledRole));
    EXPECT_EQ(picture1->interlayerTargetModelId(), qint64(holder->id()));
    EXPECT_TRUE(at(pictureRow, Role::InterlayerEnabledRole).toBool());
    // A new relation starts in front of the target's drawing.
    EXPECT_EQ(picture1->interlayerOrder(), n);
    EXPECT_FLOAT_EQ(at(pictureRow, Role::InsertNormOrderRole).toFloat(), 1.0f);
    const struct
    {
        float x;
        int order;
    } interlayer[] = {{0.0f, 0}, {1.0f, n}, {0.55f, int(std::roundf(n * 0.55f))}, {0.25f, int(std::roundf(n * 0.25f))},
                      {7.0f, n}, {-2.0f, 0}};
    for (const auto& c : interlayer) {
        write(pictureRow, c.x, Role::InsertNormOrderRole);
        EXPECT_EQ(picture1->interlayerOrder(), c.order) << c.x;
        EXPECT_FLOAT_EQ(at(pictureRow, Role::InsertNormOrderRole).toFloat(), float(c.order) / float(n)) << c.x;
    }
    write(pictureRow, false, Role::InterlayerEnabledRole);
    EXPECT_EQ(picture1->interlayerTargetModelId(), -1);
    EXPECT_FLOAT_EQ(at(pictureRow, Role::InsertNormOrderRole).toFloat(), 0.0f);

    // Wrap on the item model: the order counts the item model's own positions, from the front.
    const int itemRow = rowOf(vexalo->object());
    const int own = vexalo->model()->drawableAndOffscreenCount();
    EXPECT_TRUE(write(itemRow, true, Role::WrapEnabledRole));
    EXPECT_EQ(vexalo->wrapTargetModelId(), qint64(holder->id()));
    EXPECT_EQ(vexalo->wrapOrder(), 0);
    write(itemRow, 0.25f, Role::InsertNormOrderRole);
    EXPECT_EQ(vexalo->wrapOrder(), int(std::roundf(own * 0.75f)));
    EXPECT_NEAR(at(itemRow, Role::InsertNormOrderRole).toFloat(), 1.0f - float(vexalo->wrapOrder()) / float(own), 1e-6f);
}

TEST_F(SceneObjectListTest, WithoutAModelBelowInterlayerIsRefusedAndWrapDoesNothing)
{
    Item* below = picture(0);
    Item* belowModel = modelItem(1);
    model(2);
    ASSERT_TRUE(below && belowModel);
    makeList();
    FrameworkTest::LogCapture log;
    EXPECT_TRUE(write(rowOf(below->object()), true, Role::InterlayerEnabledRole));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid Item Interlayer Parent!!"));
    EXPECT_FALSE(at(rowOf(below->object()), Role::InterlayerEnabledRole).toBool());
    log.clear();
    EXPECT_TRUE(write(rowOf(belowModel->object()), true, Role::WrapEnabledRole));
    EXPECT_FALSE(at(rowOf(belowModel->object()), Role::WrapEnabledRole).toBool());
    EXPECT_EQ(log.count(QtWarningMsg), 0);
}

TEST_F(SceneObjectListTest, MovingTheTargetModelAboveTheItemCutsTheRelation)
{
    Model* holder = model(0);
    Item* item = picture(1);
    Model* other = model(2);
    ASSERT_TRUE(holder && item && other);
    SceneObjectList* list = makeList();
    write(rowOf(item->object()), true, Role::InterlayerEnabledRole);
    ASSERT_EQ(item->interlayerTargetModelId(), qint64(holder->id()));

    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    // The holder onto the front model's place: now nothing is below the item.
    list->moveData(rowOf(holder), rowOf(other));
    EXPECT_EQ(backToFront(), (QList<QObject*>{item->object(), other, holder}));
    EXPECT_EQ(item->interlayerTargetModelId(), -1);
    bool toldAll = false;
    for (const QList<QVariant>& signal : changed) {
        toldAll |= signal.at(0).toModelIndex().row() == 0 && signal.at(1).toModelIndex().row() == 2
                   && signal.at(2).value<QList<int>>() == QList<int>{Role::InterlayerEnabledRole};
    }
    EXPECT_TRUE(toldAll);
}

TEST_F(SceneObjectListTest, ASelectedItemTakesTheSelectionAlongAndAnUnselectedOneMovesAlone)
{
    const struct
    {
        const char* name;
        int from;
        int to;
        bool selectGroup;
        QList<int> backToFront;
    } cases[] = {
        {"selected up", 1, 4, true, {0, 2, 4, 1, 3}},
        {"selected down", 3, 0, true, {1, 3, 0, 2, 4}},
        {"single", 1, 4, false, {0, 2, 3, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Item* item : scene->items())
            scene->removeItem(item);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete context;
        context = nullptr;
        QList<Item*> p;
        for (int i = 0; i < 5; ++i)
            p.append(picture(i));
        SceneObjectList* list = makeList();
        if (c.selectGroup)
            scene->setItemSelection({p[1]->sceneObjectId(), p[3]->sceneObjectId()});
        list->moveData(rowOf(p[c.from]->object()), rowOf(p[c.to]->object()));
        QList<QObject*> expected;
        for (int i : c.backToFront)
            expected.append(p[i]->object());
        EXPECT_EQ(backToFront(), expected);
        // Draw orders stay distinct, and the list shows them front first.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rowOf(expected[i]), 4 - i);
    }
}

TEST_F(SceneObjectListTest, MovingAModelRowMovesTheModelAndBadRowsMoveNothing)
{
    Model* a = model(0);
    Item* item = picture(1);
    Model* b = model(2);
    SceneObjectList* list = makeList();
    list->moveData(rowOf(a), rowOf(b));
    EXPECT_EQ(backToFront(), (QList<QObject*>{item->object(), b, a}));
    // A picture dragged onto the front model's row is drawn in front of it.
    list->moveData(rowOf(item->object()), rowOf(a));
    EXPECT_EQ(backToFront(), (QList<QObject*>{b, a, item->object()}));
    EXPECT_EQ(rowOf(item->object()), 0);
    const QList<QObject*> before = backToFront();
    for (const auto& [from, to] : {std::pair{-1, 0}, std::pair{0, 3}, std::pair{9, 1}})
        list->moveData(from, to);
    EXPECT_EQ(backToFront(), before);
}

TEST_F(SceneObjectListTest, RemovalKeepsLockedAndParticipantsItemsAndTheBulkSettersSkipThem)
{
    Model* holder = model(0);
    Item* plain = picture(1);
    Item* locked = picture(2);
    Item* received = picture(3);
    Item* selected = picture(4);
    ASSERT_TRUE(holder && plain && locked && received && selected);
    locked->setLocked(true);
    received->setCollaboration(7, holder);
    SceneObjectList* list = makeList();
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(at(rowOf(received->object()), Role::IsLocalRole).toBool());

    list->setAllExpand(true);
    EXPECT_TRUE(at(rowOf(holder), Role::DetailVisibleRole).toBool());
    EXPECT_TRUE(at(rowOf(plain->object()), Role::DetailVisibleRole).toBool());
    EXPECT_FALSE(at(rowOf(received->object()), Role::DetailVisibleRole).toBool());

    list->setAllItemVisible(false);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_FALSE(selected->isVisible());
    list->setAllItemLocked(false);
    EXPECT_FALSE(locked->isLocked());
    locked->setLocked(true);

    // No selection: nothing goes, and the list is reloaded all the same.
    QSignalSpy reloaded(list, &QAbstractItemModel::modelReset);
    list->removeSelectedItems();
    EXPECT_EQ(reloaded.size(), 1);
    EXPECT_EQ(scene->items().size(), 4);

    scene->setItemSelection({selected->sceneObjectId(), locked->sceneObjectId()});
    const quint64 selectedNumber = selected->sceneObjectId().id;
    list->removeSelectedItems();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->indexOf({Framework::SceneObject::ImageKind, selectedNumber}), -1);
    EXPECT_EQ(scene->items().size(), 3);

    list->removeAllItems();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scene->items(), (QList<Item*>{locked, received}));
    EXPECT_EQ(list->rowCount(), 3);
}

TEST_F(SceneObjectListTest, FoldStatesLeaveWithTheirObjects)
{
    model(0);
    Item* item = picture(1);
    SceneObjectList* list = makeList();
    const quint64 number = item->sceneObjectId().id;
    write(rowOf(item->object()), true, Role::DetailVisibleRole);
    scene->removeItem(item);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->indexOf({Framework::SceneObject::ImageKind, number}), -1);
    Item* later = picture(2);
    EXPECT_FALSE(at(rowOf(later->object()), Role::DetailVisibleRole).toBool());
}

TEST_F(SceneObjectListTest, SelectingAnItemSelectsItAloneAndHighlightIsTheScenes)
{
    model(0);
    Item* a = picture(1);
    Item* b = picture(2);
    SceneObjectList* list = makeList();
    scene->setItemSelection({a->sceneObjectId(), b->sceneObjectId()});
    EXPECT_TRUE(at(rowOf(a->object()), Role::SelectedRole).toBool());
    // Writing selected acts even on a selected row, and false selects too.
    EXPECT_TRUE(write(rowOf(a->object()), true, Role::SelectedRole));
    EXPECT_EQ(scene->selectedItemIds(), QList<ItemId>{a->sceneObjectId()});
    EXPECT_TRUE(write(rowOf(b->object()), false, Role::SelectedRole));
    EXPECT_EQ(scene->selectedItemIds(), QList<ItemId>{b->sceneObjectId()});

    QSignalSpy highlight(scene, &Scene::highlightObjectIdChanged);
    EXPECT_TRUE(write(rowOf(a->object()), true, Role::HighlightRole));
    EXPECT_TRUE(at(rowOf(a->object()), Role::HighlightRole).toBool());
    EXPECT_FALSE(at(rowOf(b->object()), Role::HighlightRole).toBool());
    EXPECT_TRUE(write(rowOf(a->object()), false, Role::HighlightRole));
    EXPECT_FALSE(scene->highlightObjectId().has_value());
    EXPECT_EQ(highlight.size(), 2);
    Q_UNUSED(list);
}

TEST_F(SceneObjectListTest, ALockedItemReadsLockedAndAnItemAttachedToAModelShowsItsHolder)
{
    Model* holder = model(0);
    Item* item = modelItem(1);
    ASSERT_TRUE(holder && item);
    holder->attachItem(item, "NoSuchDrawable", 0, 1, 2, {1, 0, 0}, {1, 0, 0}, {});
    SceneObjectList* list = makeList();
    const int row = rowOf(item->object());
    EXPECT_TRUE(at(row, Role::AttachedRole).toBool());
    const QUrl icon = holder->iconUrl();
    EXPECT_EQ(at(row, Role::AttachedModelRole).toUrl(),
              icon.isEmpty() ? QUrl("qrc:/qml/images/noimage.png") : icon);
    // Switching "pin to model" off lets the item go.
    EXPECT_TRUE(write(row, false, Role::AttachableRole));
    EXPECT_FALSE(item->isAttached());
    EXPECT_FALSE(at(rowOf(item->object()), Role::AttachedRole).toBool());
    Q_UNUSED(list);
}

TEST_F(SceneObjectListTest, AListWithoutItsSceneHasNoRows)
{
    FrameworkTest::LogCapture log;
    SceneObjectList list(core.get(), 9999);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid Scene!!"));
    EXPECT_EQ(list.sceneObjectIdAt(0).id, quint64(-1));
    EXPECT_EQ(list.indexOf(modelObjectId(10000)), -1);
    list.moveData(0, 1);
    list.removeAllItems();
    EXPECT_FALSE(list.setData(list.index(0), true, SceneObjectList::LockedRole));
}
