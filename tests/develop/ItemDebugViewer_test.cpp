// The item debug viewer over a scene of the live core with an attached, an interlayer and a
// wrapped item: its rows and render-slot columns, and an empty table once the core is gone.
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "develop/ItemDebugViewer.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class ItemDebugViewerTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(holderHome.isValid() && itemHome.isValid() && pictures.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), holderHome.path());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), itemHome.path());
        scene = core->createScene();
        ASSERT_NE(scene, nullptr);
        core->setCurrentSceneId(scene->id());
        ASSERT_EQ(core->currentScene(), scene);
        holder = scene->addModel(QUrl::fromLocalFile(QDir(holderHome.path()).filePath("Nori.model3.json"))).value_or(nullptr);
        ASSERT_NE(holder, nullptr);
        scene->update(16'000'000);
    }

    Item* modelItem()
    {
        const QUrl url = QUrl::fromLocalFile(QDir(itemHome.path()).filePath("Nori.model3.json"));
        return scene->restoreItem(url, QMatrix4x4(), 5).value_or(nullptr);
    }
    Item* imageItem()
    {
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("pic%1.png").arg(made++));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(path);
        return scene->restoreItem(QUrl::fromLocalFile(path), QMatrix4x4(), 6).value_or(nullptr);
    }
    // The middle of the drawable's triangle under its centre, in view coordinates.
    QVector2D pointOn(Framework::Drawable* drawable) const
    {
        const QPointF centre = drawable->boundingRect().center();
        const auto triangle = drawable->triangleAt(QVector2D(float(centre.x()), float(centre.y())));
        EXPECT_TRUE(triangle.has_value());
        const auto corners = drawable->triangle(triangle.value_or(Framework::Drawable::Triangle{}));
        return holder->mapToView((corners[0] + corners[1] + corners[2]) / 3.0f);
    }

    static QStringList rowOf(const QTableWidget& table, int row)
    {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << (table.item(row, column) ? table.item(row, column)->text() : QStringLiteral("<none>"));
        return cells;
    }
    // The slot texts the viewer should show, found independently of it.
    static QString expectedSlot(const Framework::Model* model, int k)
    {
        for (const Framework::Drawable* drawable : model->drawables()) {
            if (drawable->renderOrder() == k)
                return QStringLiteral("D: ") + drawable->id();
        }
        for (const Framework::Offscreen* offscreen : model->offscreens()) {
            if (offscreen->renderOrder() == k)
                return QStringLiteral("OS: ") +
                       (offscreen->ownerPart() ? offscreen->ownerPart()->displayName() : offscreen->id());
        }
        return QStringLiteral("(不明 %1)").arg(k);
    }

    QTemporaryDir holderHome;
    QTemporaryDir itemHome;
    QTemporaryDir pictures;
    Scene* scene = nullptr;
    Model* holder = nullptr;
    int made = 0;
};

TEST_F(ItemDebugViewerTest, ListsEachItemsAttachmentAndPlaceInTheRenderOrder)
{
    Item* attached = modelItem();
    Item* interlayer = imageItem();
    Item* wrapped = modelItem();
    Item* missing = imageItem();
    ASSERT_TRUE(attached && interlayer && wrapped && missing);

    Framework::Drawable* star = holder->drawable(QStringLiteral("ClipStar"));
    ASSERT_NE(star, nullptr);
    const QString drawableId = holder->attachAt(attached, pointOn(star));
    ASSERT_FALSE(drawableId.isEmpty());
    const Framework::AttachPoint point = *attached->behavior()->attachment();

    const int slotCount = holder->drawableAndOffscreenCount();
    ASSERT_GT(slotCount, 2);
    interlayer->setInterlayerTargetModelId(qint64(holder->id()));
    interlayer->setInterlayerOrder(slotCount);
    wrapped->setWrapTargetModelId(qint64(holder->id()));
    wrapped->setWrapOrder(1);
    missing->setInterlayerTargetModelId(19999);
    missing->setInterlayerOrder(2);

    ItemDebugViewer viewer(core.get());
    QTableWidget* table = viewer.table();
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Item Debug Viewer"));
    EXPECT_EQ(table->columnCount(), 9);
    EXPECT_EQ(table->horizontalHeaderItem(8)->text(), QStringLiteral("Behind | Front"));
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(table->rowCount(), 4);

    const QString triangle = QStringLiteral("[%1, %2, %3]")
                                 .arg(point.triangle.first)
                                 .arg(point.triangle.second)
                                 .arg(point.triangle.third);
    const auto shown = [](const QString& name) { return name.isEmpty() ? QStringLiteral("-") : name; };
    const QString holderName = shown(holder->name());
    const QStringList expected[] = {
        {shown(attached->name()), "Yes", holderName, drawableId, triangle, "OFF", "-", "-", "-"},
        {shown(interlayer->name()), "No", "-", "-", "-", "interlayer", holderName, QStringLiteral("%1 / %1").arg(slotCount),
         expectedSlot(holder, slotCount - 1) + " | (端)"},
        {shown(wrapped->name()), "No", "-", "-", "-", "wrap", holderName,
         QStringLiteral("1 / %1").arg(wrapped->model()->drawableAndOffscreenCount()),
         expectedSlot(wrapped->model(), 0) + " | " + expectedSlot(wrapped->model(), 1)},
        {shown(missing->name()), "No", "-", "-", "-", "interlayer", "(missing)", "2 / -1", "- | -"},
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rowOf(*table, row), expected[row]);
    }
    EXPECT_TRUE(rowOf(*table, 1)[8].startsWith(QStringLiteral("D: ")) || rowOf(*table, 1)[8].startsWith(QStringLiteral("OS: ")));

    // Without an insert target the item is drawn in its own place.
    missing->setInterlayerTargetModelId(-1);
    EXPECT_EQ(missing->wrapTargetModelId(), -1);
    viewer.refresh();
    EXPECT_EQ(rowOf(*table, 3)[5], QStringLiteral("OFF"));
}

TEST_F(ItemDebugViewerTest, SlotsOutsideTheModelAndWithoutOneAreMarked)
{
    EXPECT_EQ(ItemDebugViewer::slotText(nullptr, 0), QStringLiteral("-"));
    EXPECT_EQ(ItemDebugViewer::slotText(holder, -1), QStringLiteral("(端)"));
    EXPECT_EQ(ItemDebugViewer::slotText(holder, holder->drawableAndOffscreenCount()), QStringLiteral("(端)"));
    for (int k = 0; k < holder->drawableAndOffscreenCount(); ++k)
        EXPECT_EQ(ItemDebugViewer::slotText(holder, k), expectedSlot(holder, k)) << k;
}

TEST_F(ItemDebugViewerTest, TheTableFollowsTheSceneAndEmptiesOnceTheCoreIsGone)
{
    ASSERT_NE(modelItem(), nullptr);
    auto* viewer = new ItemDebugViewer(core.get());
    QPointer<ItemDebugViewer> alive = viewer;
    viewer->show();
    ASSERT_EQ(viewer->table()->rowCount(), 1);

    // Another scene without items shows at the next tick.
    Scene* empty = core->createScene();
    core->setCurrentSceneId(empty->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->table()->rowCount() == 0; }, 3000));
    core->setCurrentSceneId(scene->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->table()->rowCount() == 1; }, 3000));

    core.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->table()->rowCount() == 0; }, 3000));

    // Closing deletes the window with its table and timer.
    viewer->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 3000));
}

} // namespace
