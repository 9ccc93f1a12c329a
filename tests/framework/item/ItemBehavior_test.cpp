#include "framework/item/ItemBehavior.h"

#include <cmath>
#include <numbers>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "framework/image/Image.h"
#include "framework/item/ItemController.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Parameter.h"
#include "framework/rendering/delegates/ImageRendererDelegate.h"

namespace ModelTest {
namespace {

using Fw::AttachPoint;
using Fw::ItemBehavior;
using Fw::ItemController;
using Fw::ItemReference;

constexpr float kPi = std::numbers::pi_v<float>;

// A square "Arm" around the origin that a parameter turns by 30 degrees, and a second mesh
// that never moves. The canvas flag keeps the triangles as written.
moc3::Model armModel()
{
    moc3::Model description;
    description.canvas = {.pixelsPerUnit = 1000.0f, .originX = 1000.0f, .originY = 1000.0f, .width = 2000.0f,
                          .height = 2000.0f, .flags = 1};
    description.parameters.push_back({.id = "ParamTurn", .minimum = 0.0f, .maximum = 1.0f});
    description.parts.push_back({.id = "PartRoot"});
    moc3::ArtMesh arm = moc3::ArtMesh::quad("Arm", "PartRoot", 0.5f);
    arm.axes = {{"ParamTurn", {0.0f, 1.0f}}};
    moc3::ArtMeshKeyform turned = arm.keyforms[0];
    const float c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    for (std::size_t i = 0; i + 1 < turned.positions.size(); i += 2) {
        const float x = turned.positions[i], y = turned.positions[i + 1];
        turned.positions[i] = c * x - s * y;
        turned.positions[i + 1] = s * x + c * y;
    }
    arm.keyforms.push_back(turned);
    description.artMeshes.push_back(arm);
    description.artMeshes.push_back(moc3::ArtMesh::quad("Still", "PartRoot", 0.2f));
    return description;
}

// What an image's render node was asked.
class NodeRecorder : public Fw::ImageRendererDelegate
{
public:
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override { return {}; }
    QMatrix4x4 mvpMatrix() const override { return {}; }
    void attachTo(quint64 id) override { parent = static_cast<qint64>(id); }
    void detach() override { parent = -1; }
    bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    int currentFrame() const override { return 0; }
    void setCurrentFrame(int) override {}
    qint64 parent = -1;
};

class ItemBehaviorTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        host = build(filesOf(mocBytes(armModel())));
        ASSERT_NE(host, nullptr);
        host->setIdleMotionEnabled(false);
        host->update(0, 60.0f);
        arm = host->drawable("Arm");
        image = std::make_unique<Fw::Image>();
        image->setImages({QImage(20, 10, QImage::Format_RGBA8888)});
        auto recorder = std::make_unique<NodeRecorder>();
        node = recorder.get();
        image->setRendererDelegate(std::move(recorder));
        behavior = new ItemBehavior(ItemReference(image.get()));
    }
    void TearDown() override
    {
        image.reset();
        ModelFixture::TearDown();
    }

    // The attach point the live model builds for a point of the host.
    AttachPoint pointOn(Fw::Drawable* drawable, const QVector2D& at)
    {
        const auto triangle = drawable->triangleAt(at);
        EXPECT_TRUE(triangle.has_value());
        return {host, drawable, *triangle, drawable->barycentricCoordinates(*triangle, at),
                drawable->barycentricCoordinates(*triangle, at + QVector2D(0.1f, 0.0f)), at};
    }

    // Where the item is drawn: the host, the follow transform, the item's own transform.
    QMatrix4x4 onScreen() const
    {
        QMatrix4x4 h = behavior->hostMatrix();
        h(2, 3) = 0.0f;
        QMatrix4x4 follow = behavior->matrix();
        follow(2, 3) = 0.0f;
        return h * follow * image->transform()->matrix();
    }

    void turn(float value)
    {
        host->parameter("ParamTurn")->setBaseValue(value);
        host->update(16'000'000, 60.0f);
    }

    Fw::Model* host = nullptr;
    Fw::Drawable* arm = nullptr;
    std::unique_ptr<Fw::Image> image;
    NodeRecorder* node = nullptr;
    ItemBehavior* behavior = nullptr;
};

void expectNear(const QMatrix4x4& a, const QMatrix4x4& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << r << "," << c;
}

TEST_F(ItemBehaviorTest, ADetachedItemHasNoHost)
{
    EXPECT_EQ(behavior->parent(), image.get());
    EXPECT_EQ(behavior->hostModelId(), -1);
    EXPECT_TRUE(behavior->hostMatrix().isIdentity());
    QSignalSpy changed(behavior, &ItemBehavior::matrixChanged);
    behavior->update(1.0f);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ItemBehaviorTest, AttachingKeepsTheItemWhereItIsAndParentsItsNode)
{
    host->setX(0.3f);
    image->transform()->setTransform({0.5f, 0.2f, 0.4f, -0.1f});
    const QMatrix4x4 before = image->transform()->matrix();
    QSignalSpy changed(behavior, &ItemBehavior::matrixChanged);
    behavior->attach(pointOn(arm, {0.1f, 0.2f}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(behavior->hostModelId(), static_cast<qint64>(host->id()));
    EXPECT_EQ(node->parent, static_cast<qint64>(host->id()));
    // A mesh that has not moved maps the anchor onto itself, unturned.
    EXPECT_NEAR(behavior->followTransform().angle, 0.0f, 1e-5f);
    expectNear(onScreen(), before);

    behavior->detach();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(behavior->hostModelId(), -1);
    EXPECT_EQ(node->parent, -1);
    expectNear(image->transform()->matrix(), before);
}

TEST_F(ItemBehaviorTest, TheItemTurnsAndMovesWithTheMesh)
{
    const QVector2D at(0.4f, 0.0f);
    behavior->attach(pointOn(arm, at));
    turn(1.0f);
    behavior->update(1.0f);
    const Fw::Transform2D follow = behavior->followTransform();
    EXPECT_NEAR(follow.angle, kPi / 6, 1e-4f);
    // The anchor lands on the turned point.
    const QVector2D landed = follow.toMatrix().map(QVector3D(at, 0)).toVector2D();
    EXPECT_NEAR(landed.x(), 0.4f * std::cos(kPi / 6), 1e-4f);
    EXPECT_NEAR(landed.y(), 0.4f * std::sin(kPi / 6), 1e-4f);

    // Back and forth with half weight: half the way each frame, for the turn and the place.
    turn(0.0f);
    behavior->update(0.5f);
    EXPECT_NEAR(behavior->followTransform().angle, kPi / 12, 1e-4f);
    const QVector2D halfway = behavior->followTransform().toMatrix().map(QVector3D(at, 0)).toVector2D();
    EXPECT_NEAR(halfway.x(), (0.4f * std::cos(kPi / 6) + 0.4f) / 2, 1e-4f);
    EXPECT_NEAR(halfway.y(), 0.4f * std::sin(kPi / 6) / 2, 1e-4f);
    behavior->update(0.5f);
    EXPECT_NEAR(behavior->followTransform().angle, kPi / 24, 1e-4f);

    // While the host moves, the item moves with it.
    behavior->update(1.0f);
    const QMatrix4x4 placed = onScreen();
    host->setX(0.5f);
    behavior->update(1.0f);
    const QVector3D shifted = onScreen().map(QVector3D(0, 0, 0)) - placed.map(QVector3D(0, 0, 0));
    EXPECT_NEAR(shifted.x(), 0.5f, 1e-5f);
    EXPECT_NEAR(shifted.y(), 0.0f, 1e-5f);
}

TEST_F(ItemBehaviorTest, AnItemWhoseDrawableIsGoneIsDetached)
{
    behavior->attach(pointOn(arm, {0.1f, 0.1f}));
    delete arm;
    FrameworkTest::LogCapture log;
    QSignalSpy changed(behavior, &ItemBehavior::matrixChanged);
    behavior->update(1.0f);
    EXPECT_FALSE(behavior->isAttached());
    EXPECT_EQ(behavior->hostModelId(), -1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "the item is detached"));
    EXPECT_EQ(changed.count(), 1);

    // A triangle the mesh does not have is treated the same.
    AttachPoint wrong = pointOn(host->drawable("Still"), {0.0f, 0.0f});
    wrong.triangle = {0, 1, 40};
    behavior->attach(wrong);
    behavior->update(1.0f);
    EXPECT_FALSE(behavior->isAttached());
}

TEST_F(ItemBehaviorTest, ModelsAreItemsToo)
{
    Fw::Model* item = buildSample(6);
    ASSERT_NE(item, nullptr);
    auto* modelBehavior = new ItemBehavior(ItemReference(item));
    item->transform().setTransform({1.0f, 0.0f, 0.2f, 0.0f});
    const QMatrix4x4 before = item->transform().matrix();
    modelBehavior->attach(pointOn(arm, {0.0f, 0.0f}));
    modelBehavior->update(1.0f);
    modelBehavior->detach();
    expectNear(item->transform().matrix(), before);
}

TEST(ItemControllerTest, ItemsAreFoundByTheirObject)
{
    startFramework();
    Fw::Model host;
    Fw::Model other;
    Fw::Image picture;
    auto* controller = new ItemController(&host);
    EXPECT_EQ(controller->parent(), &host);
    controller->append(ItemReference(&other));
    controller->append(ItemReference(&picture));
    EXPECT_EQ(controller->indexOf(ItemReference(&picture)), 1);
    // Equal by object, whatever the kind says.
    ItemReference sameObject(&other);
    EXPECT_TRUE(controller->contains(sameObject));
    EXPECT_EQ(controller->objects(), (QList<QObject*>{&other, &picture}));
    controller->remove(ItemReference(&other));
    EXPECT_FALSE(controller->contains(ItemReference(&other)));
    EXPECT_FALSE(controller->indexOf(ItemReference(&other)).has_value());
    controller->removeAt(5);
    controller->removeAt(0);
    EXPECT_TRUE(controller->items().isEmpty());
}

} // namespace
} // namespace ModelTest
