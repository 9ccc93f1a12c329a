#include "framework/scene/Scene.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/rendering/delegates/SceneRendererDelegate.h"
#include "framework/transform/Transform2D.h"

namespace ModelTest {
namespace {

using Fw::Scene;
using Fw::SceneObject;
using Fw::SceneObjectId;

SceneObjectId idOf(const SceneObject& object)
{
    return {object.kind(), object.id()};
}

class SceneTest : public testing::Test
{
protected:
    void SetUp() override { startFramework(); }
    void TearDown() override { runDeferredDeletes(); }

    // Six objects A to F (models and images in turn) with draw orders 0 to 5.
    void fill()
    {
        for (int i = 0; i < 6; ++i) {
            if (i % 2 == 0) {
                auto* model = scene.addModel(new Fw::Model);
                model->setDrawOrder(i);
                objects.append(SceneObject(model));
            } else {
                auto* image = scene.addImage(new Fw::Image);
                image->setDrawOrder(i);
                objects.append(SceneObject(image));
            }
        }
    }

    QList<int> drawOrders() const
    {
        QList<int> orders;
        for (const SceneObject& object : objects)
            orders.append(object.drawOrder());
        return orders;
    }

    Scene scene;
    QList<SceneObject> objects;
};

TEST(SceneIds, CountUpAndRunOutAfter9999)
{
    // In a fresh process, so that the ids this takes are not missing from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto first = std::make_unique<Scene>();
            const quint64 start = first->id();
            if (start >= 10000u || Scene().id() != start + 1)
                std::exit(2);
            quint64 last = start + 1;
            std::string failure;
            for (;;) {
                try {
                    last = Scene().id();
                } catch (const std::runtime_error& e) {
                    failure = e.what();
                    break;
                }
            }
            if (last != 9999u || failure != "ID overflow")
                std::exit(3);
            try {
                Scene again;
                std::exit(4);
            } catch (const std::runtime_error&) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SceneTest, AddingAnnouncesTheObjectThenTheCount)
{
    QStringList order;
    QObject::connect(&scene, &Scene::added, [&](const SceneObject& o) { order.append(QStringLiteral("added %1").arg(o.kind())); });
    QObject::connect(&scene, &Scene::countChanged, [&](int n) { order.append(QStringLiteral("count %1").arg(n)); });
    auto* model = new Fw::Model;
    EXPECT_EQ(scene.addModel(model), model);
    EXPECT_EQ(model->parent(), &scene);
    scene.addImage(new Fw::Image);
    EXPECT_EQ(order, (QStringList{"added 0", "count 1", "added 1", "count 2"}));
    EXPECT_EQ(scene.models(), QList<Fw::Model*>{model});
    EXPECT_EQ(scene.images().size(), 1);

    // Destroyed by other means: the entry leaves without a count.
    QSignalSpy counts(&scene, &Scene::countChanged);
    delete model;
    EXPECT_EQ(scene.objects().size(), 1);
    EXPECT_EQ(counts.count(), 0);

    Fw::Model stranger;
    scene.removeModel(&stranger);
    EXPECT_EQ(counts.count(), 0);
    Fw::Image* image = scene.images()[0];
    scene.removeImage(image);
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 0);
    EXPECT_EQ(image->parent(), &scene) << "removing does not reparent";
    delete image;
}

TEST_F(SceneTest, LookupsCompareOnlyTheNumber)
{
    fill();
    const SceneObject c = objects[2];
    EXPECT_EQ(scene.object({SceneObject::ImageKind, c.id()}), c);
    EXPECT_EQ(scene.findObjectById(idOf(c)), c.qobject());
    const SceneObject none = scene.object({SceneObject::ModelKind, 12345678});
    EXPECT_EQ(none.kind(), SceneObject::ModelKind);
    EXPECT_EQ(none.model(), nullptr);
    EXPECT_EQ(scene.findObjectById({SceneObject::ImageKind, 1}), nullptr);
}

TEST_F(SceneTest, QueriesFilterItemsAndSortByDrawOrder)
{
    fill();
    // The third model becomes an item.
    new Fw::ItemBehavior(Fw::ItemReference(objects[4].model()));
    EXPECT_EQ(scene.modelCount(Fw::Items), 1);
    EXPECT_EQ(scene.modelCount(Fw::NonItems), 2);
    EXPECT_EQ(scene.modelCount(7), 3);
    EXPECT_EQ(scene.imageCount(Fw::All), 3);
    EXPECT_EQ(scene.maxDrawOrder(), 5);

    const QList<Fw::Model*> listed = scene.models(Fw::ListOrder, Fw::All);
    QList<Fw::Model*> reversed = listed;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(scene.models(Fw::Reversed, Fw::All), reversed);
    EXPECT_EQ(scene.models(3, Fw::All), listed);
    EXPECT_EQ(scene.models(Fw::ListOrder, Fw::NonItems).size(), 2);

    objects[0].setDrawOrder(9);
    objects[5].setDrawOrder(3); // ties with D: list order decides, every time
    QList<int> ascending;
    for (const SceneObject& object : scene.orderedObjects(Fw::DrawOrderAscending, Fw::All))
        ascending.append(static_cast<int>(objects.indexOf(object)));
    EXPECT_EQ(ascending, (QList<int>{1, 2, 3, 5, 4, 0}));
    QList<int> descending;
    for (const SceneObject& object : scene.orderedObjects(Fw::DrawOrderDescending, Fw::All))
        descending.append(static_cast<int>(objects.indexOf(object)));
    EXPECT_EQ(descending, (QList<int>{0, 4, 3, 5, 2, 1}));

    Scene empty;
    EXPECT_EQ(empty.maxDrawOrder(), -1);
    EXPECT_TRUE(empty.orderedObjects(Fw::DrawOrderAscending, Fw::All).isEmpty());
}

TEST_F(SceneTest, DraggingOneObjectClosesTheGap)
{
    fill();
    auto* g = scene.addImage(new Fw::Image);
    g->setDrawOrder(6);
    objects.append(SceneObject(g));
    struct Case
    {
        int from, to;
        QList<int> result;
    };
    const Case cases[] = {
        {2, 5, {0, 1, 5, 2, 3, 4, 6}},
        {5, 2, {0, 1, 3, 4, 5, 2, 6}},
        {3, 3, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < objects.size(); ++i)
            objects[i].setDrawOrder(i);
        QSignalSpy order(&scene, &Scene::objectOrderChanged);
        scene.moveDrawOrder(c.from, c.to);
        EXPECT_EQ(drawOrders(), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(order.count(), 1);
    }
    for (int i = 0; i < objects.size(); ++i)
        objects[i].setDrawOrder(i);
    scene.moveObject(idOf(objects[1]), idOf(objects[4]));
    EXPECT_EQ(drawOrders(), (QList<int>{0, 4, 1, 2, 3, 5, 6}));
    QSignalSpy order(&scene, &Scene::objectOrderChanged);
    scene.moveObject(idOf(objects[1]), {SceneObject::ModelKind, 424242});
    EXPECT_EQ(order.count(), 0) << "a move onto no object is ignored";
}

TEST_F(SceneTest, DraggingASelectionMovesItTogetherAndNumbersFromZero)
{
    fill();
    // B onto E with {B, D}: A 0, C 1, E 2, B 3, D 4, F 5.
    scene.reorderObjects(idOf(objects[1]), idOf(objects[4]), {idOf(objects[1]), idOf(objects[3])});
    EXPECT_EQ(drawOrders(), (QList<int>{0, 3, 1, 4, 2, 5}));
    for (int i = 0; i < objects.size(); ++i)
        objects[i].setDrawOrder(i);
    // E onto B with {E, F}: A 0, E 1, F 2, B 3, C 4, D 5.
    scene.reorderObjects(idOf(objects[4]), idOf(objects[1]), {idOf(objects[4]), idOf(objects[5])});
    EXPECT_EQ(drawOrders(), (QList<int>{0, 3, 4, 5, 1, 2}));
    // A group of only the two gives the single move, numbered densely.
    for (int i = 0; i < objects.size(); ++i)
        objects[i].setDrawOrder(i * 10);
    scene.reorderObjects(idOf(objects[0]), idOf(objects[2]), {idOf(objects[0]), idOf(objects[2])});
    EXPECT_EQ(drawOrders(), (QList<int>{2, 0, 1, 3, 4, 5}));
}

// A renderer that keeps the scene transform as a plain matrix.
class ViewDelegate : public Fw::SceneRendererDelegate
{
public:
    QVector2D mapFromView(const QVector2D& p) const override { return p * 2.0f; }
    QVector2D mapToView(const QVector2D& p) const override { return p; }
    QVector2D mapToWorld(const QVector2D& p) const override { return p + QVector2D(1, 1); }
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override { return matrix; }
    QMatrix4x4 mvpMatrix() const override { return matrix; }
    QMatrix4x4 localMatrix() const override { return matrix; }
    void setMatrix(const QMatrix4x4& m) override { matrix = m; }
    void translate(const QVector2D& d) override { matrix.translate(d.x(), d.y()); }
    void zoom(float f, const QVector2D&) override { matrix.scale(f); }
    void rotate(float degrees, const QVector2D&) override { matrix.rotate(degrees, 0, 0, 1); }
    void setBackgroundColor(const QColor&) override {}
    QColor backgroundColor() const override { return {}; }
    QMatrix4x4 matrix;
};

TEST_F(SceneTest, TheTransformGoesToTheRenderer)
{
    QSignalSpy local(&scene, &Scene::localMatrixChanged);
    scene.translate({1, 0});
    scene.zoom(2, {});
    scene.rotate(10, {});
    scene.setTransform(QMatrix4x4());
    EXPECT_EQ(local.count(), 0);
    EXPECT_TRUE(scene.localMatrix().isIdentity());
    EXPECT_TRUE(scene.mvpMatrix().isIdentity());
    EXPECT_EQ(scene.mapFromView({3, 4}), QVector2D(0, 0));
    EXPECT_EQ(scene.mapToWorld({3, 4}), QVector2D(0, 0));

    scene.setRendererDelegate(std::make_unique<ViewDelegate>());
    scene.translate({1, 0});
    ASSERT_EQ(local.count(), 1);
    EXPECT_EQ(local.at(0).at(0).value<QMatrix4x4>()(0, 3), 1.0f);
    scene.zoom(2, {});
    EXPECT_EQ(scene.localMatrix()(0, 0), 2.0f);
    scene.setTransform(QMatrix4x4());
    EXPECT_EQ(local.count(), 3);
    EXPECT_TRUE(scene.localMatrix().isIdentity());
    EXPECT_EQ(scene.mapFromView({3, 4}), QVector2D(6, 8));
    EXPECT_EQ(scene.mapToWorld({3, 4}), QVector2D(4, 5));
}

// The scene's view is placed by the user and by scripts; a step to NaN or an infinity, handed
// over or reached by overflowing, leaves the view as it was and is answered false.
TEST_F(SceneTest, AViewChangeThatIsNoFiniteMatrixIsRefusedAndTheViewStays)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    scene.setRendererDelegate(std::make_unique<ViewDelegate>());
    ASSERT_TRUE(scene.translate({0.5f, 0.25f}));
    const QMatrix4x4 placed = scene.localMatrix();
    QMatrix4x4 notANumber;
    notANumber(1, 3) = nan;
    QSignalSpy local(&scene, &Scene::localMatrixChanged);
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"translate by NaN",
         [&] {
             return scene.translate({nan, 0.0f});
         }},
        {"zoom by infinity", [&] { return scene.zoom(inf, {}); }},
        {"zoom about a NaN centre",
         [&] {
             return scene.zoom(2.0f, {0.0f, nan});
         }},
        {"rotate by minus infinity", [&] { return scene.rotate(-inf, {}); }},
        {"a matrix holding NaN", [&] { return scene.setTransform(notANumber); }},
        {"zoom past a float",
         [&] {
             return scene.zoom(std::numeric_limits<float>::max(), {}) &&
                    scene.zoom(std::numeric_limits<float>::max(), {});
         }},
    };
    for (const auto& [what, change] : cases) {
        EXPECT_FALSE(change()) << what;
        EXPECT_TRUE(Fw::isFinite(scene.localMatrix())) << what;
        if (std::string_view(what) != "zoom past a float") {
            EXPECT_EQ(scene.localMatrix(), placed) << what;
            EXPECT_EQ(local.count(), 0) << what;
        }
    }
}

} // namespace
} // namespace ModelTest
