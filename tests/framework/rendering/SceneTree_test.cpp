// The scene's render tree without a GPU: item containers, the scene renderer following its
// scene's objects, its projection, transform and colour, the delegates installed in scenes,
// models and images (also once their renderer is gone), item attachment, and the texture
// item's binding and sizes.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "framework/FrameworkStartup.h"
#include "framework/LogCapture.h"
#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Model.h"
#include "framework/rendering/ImageRenderer.h"
#include "framework/rendering/ItemContainer.h"
#include "framework/rendering/ModelRenderer.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/rendering/delegates/ImageRendererDelegate.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"
#include "framework/rendering/delegates/SceneRendererDelegate.h"
#include "framework/scene/Scene.h"

using namespace Vexalo::Orvena::Framework::Rendering;
namespace Fw = Vexalo::Orvena::Framework;
using FrameworkTest::LogCapture;

namespace {

QMatrix4x4 translation(float x, float y)
{
    QMatrix4x4 m;
    m.translate(x, y);
    return m;
}

void expectNear(const QMatrix4x4& a, const QMatrix4x4& b, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "row " << r << ", column " << c;
}

class SceneTree : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Fw::isFrameworkStarted()) {
            ASSERT_TRUE(Fw::startFramework());
        }
    }

    Fw::Image* addImage(Fw::Scene& scene, int frames = 1)
    {
        auto* image = new Fw::Image;
        QList<QImage> pictures;
        for (int i = 0; i < frames; ++i)
            pictures.append(QImage(4, 2, QImage::Format_RGBA8888));
        image->setImages(pictures);
        return scene.addImage(image);
    }
};

TEST_F(SceneTree, AnItemContainerCarriesItsBehavioursMatrixWhileTheBehaviourLives)
{
    auto image = std::make_unique<Fw::Image>();
    auto* behavior = new Fw::ItemBehavior(Fw::ItemReference(image.get()));
    ItemContainer container;
    EXPECT_EQ(container.localMatrix(), QMatrix4x4());
    container.setBehavior(behavior);
    EXPECT_EQ(container.localMatrix(), behavior->matrix());
    QSignalSpy world(&container, &TransformNode::worldMatrixChanged);
    emit behavior->matrixChanged();
    EXPECT_EQ(world.count(), 1);
    // Replacing the behaviour ends the forwarding of the old one.
    container.setBehavior(nullptr);
    emit behavior->matrixChanged();
    EXPECT_EQ(world.count(), 1);
    container.setBehavior(behavior);
    delete behavior;
    EXPECT_EQ(container.localMatrix(), QMatrix4x4());
}

TEST_F(SceneTree, TheProjectionGivesOneSceneUnitThreeHundredViewportUnits)
{
    SceneRenderer renderer;
    EXPECT_EQ(renderer.projectionMatrix(), QMatrix4x4());
    renderer.setViewportSize(QSizeF(1200, 600));
    QMatrix4x4 expected;
    expected.scale(0.5f, 1.0f);
    EXPECT_EQ(renderer.projectionMatrix(), expected);
    renderer.setViewportSize(QSizeF(0, 600));
    EXPECT_EQ(renderer.projectionMatrix(), QMatrix4x4());
}

TEST_F(SceneTree, TheBackgroundColourIsKeptPremultiplied)
{
    SceneRenderer renderer;
    EXPECT_EQ(renderer.backgroundColor().alpha(), 0);
    struct Case
    {
        QColor given;
        QRgba64 stored;
    } cases[] = {
        {QColor(255, 0, 0, 128), QRgba64::fromRgba64(0x8080, 0, 0, 0x8080)},
        {QColor(10, 20, 30, 255), QColor(10, 20, 30, 255).rgba64()},
        {QColor(255, 255, 255, 0), QRgba64::fromRgba64(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        renderer.setBackgroundColor(c.given);
        EXPECT_EQ(renderer.backgroundColor().rgba64(), c.stored) << c.given.name(QColor::HexArgb).toStdString();
    }
    // A half-transparent red keeps red equal to its alpha.
    renderer.setBackgroundColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(renderer.backgroundColor().red(), renderer.backgroundColor().alpha());
}

TEST_F(SceneTree, TheSceneTransformMovesTheWorldAndIsAnnounced)
{
    SceneRenderer renderer;
    QSignalSpy changed(&renderer, &TransformNode::localMatrixChanged);
    renderer.translate(QVector2D(1, 2));
    renderer.zoom(2.0f, QVector2D(0, 0));
    EXPECT_EQ(changed.count(), 2);
    expectNear(renderer.localMatrix(), [] {
        QMatrix4x4 m;
        m.translate(2, 4);
        m.scale(2, 2);
        return m;
    }());
    renderer.rotate(90.0f, QVector2D(0, 0));
    const QVector3D turned = renderer.localMatrix().map(QVector3D(1, 0, 0));
    EXPECT_NEAR(turned.x(), -4.0f, 1e-4f);
    EXPECT_NEAR(turned.y(), 4.0f, 1e-4f);
    renderer.setMatrix(translation(5, -1));
    EXPECT_EQ(changed.count(), 4);
    expectNear(renderer.localMatrix(), translation(5, -1));
}

TEST_F(SceneTree, TheRendererFollowsTheScenesObjects)
{
    Fw::Scene scene;
    Fw::Model* first = scene.addModel(new Fw::Model);
    Fw::Model* second = scene.addModel(new Fw::Model);
    Fw::Image* image = addImage(scene);
    SceneRenderer renderer;
    renderer.setScene(&scene);
    ASSERT_NE(scene.rendererDelegate(), nullptr);
    const Fw::SceneRendererDelegate* delegate = scene.rendererDelegate();

    EXPECT_NE(qobject_cast<ModelRenderer*>(renderer.rendererForObject(first->id())), nullptr);
    EXPECT_NE(qobject_cast<ModelRenderer*>(renderer.rendererForObject(second->id())), nullptr);
    EXPECT_NE(qobject_cast<ImageRenderer*>(renderer.rendererForObject(image->id())), nullptr);
    EXPECT_EQ(renderer.rendererForObject(Fw::SceneObjectId{Fw::SceneObject::ImageKind, first->id()}),
              renderer.rendererForObject(first->id()));
    for (RendererNode* node : {renderer.rendererForObject(first->id()), renderer.rendererForObject(image->id())}) {
        EXPECT_EQ(node->parent(), &renderer);
        EXPECT_EQ(node->parentNode(), &renderer);
    }

    // The same scene again changes nothing and keeps the delegate.
    renderer.setScene(&scene);
    EXPECT_EQ(scene.rendererDelegate(), delegate);

    Fw::Model* later = scene.addModel(new Fw::Model);
    EXPECT_NE(renderer.rendererForObject(later->id()), nullptr);

    LogCapture log;
    RendererNode* kept = renderer.rendererForObject(first->id());
    renderer.addObjectRenderer(Fw::SceneObject(first));
    EXPECT_TRUE(log.has(QtWarningMsg, "Renderer for scene object ID " + std::to_string(first->id()) + " already exists"));
    EXPECT_EQ(renderer.rendererForObject(first->id()), kept);
    renderer.addObjectRenderer(Fw::SceneObject(static_cast<Fw::Model*>(nullptr)));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Unsupported scene object type for ID"));
}

TEST_F(SceneTree, ARendererOfADestroyedObjectIsReleasedAtTheNextDraw)
{
    Fw::Scene scene;
    Fw::Model* model = scene.addModel(new Fw::Model);
    SceneRenderer renderer;
    renderer.setScene(&scene);
    QPointer<RendererNode> node = renderer.rendererForObject(model->id());
    const quint64 id = model->id();
    delete model;
    EXPECT_EQ(renderer.rendererForObject(id), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(node.isNull());
    // Without a QRhi the draw fails, but it still frees the parked renderers.
    EXPECT_FALSE(renderer.draw(QSize(8, 8)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(node.isNull());
}

TEST_F(SceneTree, ASceneRendererWithoutSceneOrQRhiIsNotReady)
{
    SceneRenderer renderer;
    EXPECT_FALSE(renderer.isReady());
    EXPECT_FALSE(renderer.draw(QSize(8, 8)));
    Fw::Scene scene;
    renderer.setScene(&scene);
    EXPECT_FALSE(renderer.isReady());
    EXPECT_FALSE(renderer.draw(QSize(8, 8)));
    EXPECT_EQ(renderer.offscreenTexture(), nullptr);
}

TEST_F(SceneTree, AnItemHangsUnderItsContainerAndItsWorldIsSceneTimesBehaviourTimesLocal)
{
    Fw::Scene scene;
    auto* model = new Fw::Model;
    auto* behavior = new Fw::ItemBehavior(Fw::ItemReference(model));
    scene.addModel(model);
    SceneRenderer renderer;
    renderer.setScene(&scene);
    renderer.translate(QVector2D(3, 0));
    RendererNode* node = renderer.rendererForObject(model->id());
    auto* container = qobject_cast<ItemContainer*>(node->parentNode());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->parent(), node);
    EXPECT_EQ(container->parentNode(), &renderer);
    EXPECT_EQ(container->behavior(), behavior);
    expectNear(model->worldMatrix(), renderer.localMatrix() * behavior->matrix() * model->localMatrix());
}

TEST_F(SceneTree, TheSceneDelegateAnswersThroughTheRendererAndNeutrallyWithoutIt)
{
    Fw::Scene scene;
    auto renderer = std::make_unique<SceneRenderer>();
    renderer->setScene(&scene);
    renderer->setViewportSize(QSizeF(600, 300));
    Fw::SceneRendererDelegate* delegate = scene.rendererDelegate();
    delegate->translate(QVector2D(1, 0));
    const QVector2D view = delegate->mapToView(QVector2D(0, 0));
    EXPECT_NEAR(view.x(), 1.0f, 1e-5f);
    const QVector2D back = delegate->mapFromView(view);
    EXPECT_NEAR(back.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(delegate->mapToWorld(QVector2D(1, 1)).x(), 2.0f, 1e-5f);
    QMatrix4x4 projection;
    projection.scale(1.0f, 2.0f);
    EXPECT_EQ(delegate->projectionMatrix(), projection);
    delegate->setBackgroundColor(QColor(0, 0, 255));
    EXPECT_EQ(delegate->backgroundColor(), QColor(0, 0, 255));

    renderer.reset();
    EXPECT_EQ(delegate->mapToView(QVector2D(2, 3)), QVector2D(2, 3));
    EXPECT_EQ(delegate->mapFromView(QVector2D(2, 3)), QVector2D(2, 3));
    EXPECT_EQ(delegate->mvpMatrix(), QMatrix4x4());
    EXPECT_EQ(delegate->localMatrix(), QMatrix4x4());
    EXPECT_FALSE(delegate->backgroundColor().isValid());
    delegate->translate(QVector2D(1, 1));
    delegate->zoom(2.0f, QVector2D());
    delegate->rotate(10.0f, QVector2D());
    delegate->setMatrix(translation(1, 1));
    delegate->setBackgroundColor(Qt::red);
}

TEST_F(SceneTree, AModelRendererForwardsPlacementAndLeavesANeutralDelegateBehind)
{
    auto model = std::make_unique<Fw::Model>();
    auto renderer = std::make_unique<ModelRenderer>();
    renderer->setModel(model.get());
    Fw::ModelRendererDelegate* delegate = model->rendererDelegate();
    ASSERT_NE(delegate, nullptr);
    EXPECT_FALSE(renderer->isReady());
    EXPECT_FALSE(renderer->draw(QSize(4, 4)));
    EXPECT_FALSE(renderer->drawRange(0, -1));

    QSignalSpy nodeWorld(renderer.get(), &TransformNode::worldMatrixChanged);
    QSignalSpy modelWorld(model.get(), &Fw::Model::worldMatrixChanged);
    model->setX(0.5f);
    EXPECT_GE(nodeWorld.count(), 1);
    ASSERT_GE(modelWorld.count(), 1);
    EXPECT_EQ(modelWorld.last().at(0).value<QMatrix4x4>(), model->localMatrix());
    EXPECT_EQ(delegate->worldMatrix(), model->localMatrix());

    delegate->setVisible(false);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_FALSE(delegate->isVisible());
    delegate->setVisible(true);
    EXPECT_TRUE(delegate->isVisible());

    LogCapture log;
    auto other = std::make_unique<Fw::Model>();
    renderer->setModel(other.get());
    EXPECT_TRUE(log.has(QtWarningMsg, "ModelRenderer already has a model set, cannot change it."));
    EXPECT_EQ(renderer->model(), model.get());
    EXPECT_EQ(other->rendererDelegate(), nullptr);
    ModelRenderer unbound;
    unbound.setModel(nullptr);
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid Model provided"));

    renderer.reset();
    EXPECT_EQ(delegate->worldMatrix(), QMatrix4x4());
    EXPECT_EQ(delegate->mvpMatrix(), QMatrix4x4());
    EXPECT_FALSE(delegate->isVisible());
    delegate->setVisible(true);
    delegate->attachTo(model->id());
    delegate->detach();
    EXPECT_FALSE(delegate->isVisible());
}

TEST_F(SceneTree, AModelRendererWhoseModelDiedIsNotReady)
{
    auto model = std::make_unique<Fw::Model>();
    ModelRenderer renderer;
    renderer.setModel(model.get());
    model.reset();
    EXPECT_FALSE(renderer.isReady());
    EXPECT_FALSE(renderer.draw(QSize(4, 4)));
    EXPECT_EQ(renderer.localMatrix(), QMatrix4x4());
}

TEST_F(SceneTree, AnImageRendererBindsOnceAndFallsBackWhenTheImageGoes)
{
    auto image = std::make_unique<Fw::Image>();
    image->setImages({QImage(4, 4, QImage::Format_RGBA8888), QImage(4, 4, QImage::Format_RGBA8888)});
    auto renderer = std::make_unique<ImageRenderer>();
    renderer->setImage(image.get());
    Fw::ImageRendererDelegate* delegate = image->rendererDelegate();
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(renderer->localMatrix(), image->localMatrix());
    QSignalSpy local(renderer.get(), &TransformNode::localMatrixChanged);
    emit image->localMatrixChanged(QMatrix4x4());
    EXPECT_EQ(local.count(), 1);

    delegate->setCurrentFrame(1);
    EXPECT_EQ(renderer->currentFrame(), 1);
    EXPECT_EQ(image->currentFrame(), 1);

    LogCapture log;
    Fw::Image other;
    renderer->setImage(&other);
    EXPECT_TRUE(log.has(QtWarningMsg, "ImageRenderer already has an image set, cannot change it."));
    EXPECT_EQ(renderer->image(), image.get());
    ImageRenderer unbound;
    unbound.setImage(nullptr);
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid Image provided"));

    // Once the renderer is gone the image's delegate answers neutrally.
    renderer.reset();
    EXPECT_EQ(delegate->mvpMatrix(), QMatrix4x4());
    EXPECT_EQ(delegate->currentFrame(), 0);
    EXPECT_FALSE(delegate->isVisible());
    delegate->setCurrentFrame(1);
    delegate->attachTo(10000);
    EXPECT_EQ(delegate->currentFrame(), 0);

    ImageRenderer orphan;
    auto gone = std::make_unique<Fw::Image>();
    orphan.setImage(gone.get());
    gone.reset();
    EXPECT_EQ(orphan.localMatrix(), QMatrix4x4());
}

TEST_F(SceneTree, AttachingMovesTheContainerUnderTheTargetModelAndBack)
{
    Fw::Scene scene;
    Fw::Model* host = scene.addModel(new Fw::Model);
    Fw::Image* image = addImage(scene);
    auto* behavior = new Fw::ItemBehavior(Fw::ItemReference(image));
    Q_UNUSED(behavior);
    Fw::Image* plain = addImage(scene);
    SceneRenderer renderer;
    renderer.setScene(&scene);
    renderer.translate(QVector2D(0.25f, 0));
    RendererNode* node = renderer.rendererForObject(image->id());
    auto* container = qobject_cast<ItemContainer*>(node->parentNode());
    ASSERT_NE(container, nullptr);

    image->setRenderParent(host->id());
    EXPECT_EQ(container->parentNode(), renderer.rendererForObject(host->id()));
    host->setX(0.5f);
    expectNear(image->worldMatrix(), host->worldMatrix() * container->localMatrix() * image->localMatrix());

    image->resetRenderParent();
    EXPECT_EQ(container->parentNode(), &renderer);
    expectNear(image->worldMatrix(), renderer.localMatrix() * container->localMatrix() * image->localMatrix());

    // A model without renderer leaves the container a root.
    image->setRenderParent(19999);
    EXPECT_EQ(container->parentNode(), nullptr);
    EXPECT_EQ(image->mvpMatrix(), container->localMatrix() * image->localMatrix());
    image->resetRenderParent();
    EXPECT_EQ(container->parentNode(), &renderer);

    // An object without item behaviour hangs straight under the scene and stays there.
    plain->setRenderParent(host->id());
    EXPECT_EQ(renderer.rendererForObject(plain->id())->parentNode(), &renderer);
    EXPECT_EQ(renderer.parentNode(), nullptr);
}

TEST_F(SceneTree, TheTextureItemBindsOneRendererAndFollowsItsSize)
{
    auto item = std::make_unique<RhiTextureItem>();
    LogCapture log;
    EXPECT_FALSE(item->setSceneRenderer(nullptr));
    EXPECT_TRUE(log.has(QtWarningMsg, "Cannot set null SceneRenderer"));

    QPointer<SceneRenderer> renderer = new SceneRenderer;
    item->setSize(QSizeF(300, 200));
    ASSERT_TRUE(item->setSceneRenderer(renderer));
    EXPECT_EQ(renderer->viewportSize(), QSizeF(300, 200));
    SceneRenderer second;
    EXPECT_FALSE(item->setSceneRenderer(&second));
    EXPECT_TRUE(log.has(QtWarningMsg, "SceneRenderer is already set, cannot replace it"));
    EXPECT_EQ(item->sceneRenderer(), renderer.data());

    item->setWidth(400);
    EXPECT_EQ(renderer->viewportSize(), QSizeF(400, 200));
    QSignalSpy fixed(item.get(), &RhiTextureItem::renderSizeFixedChanged);
    item->setRenderSizeFixed(true);
    item->setRenderSizeFixed(true);
    EXPECT_EQ(fixed.count(), 1);
    // Without a window one logical unit is one pixel.
    EXPECT_EQ(item->pixelSize(), QSize(400, 200));
    EXPECT_EQ(renderer->viewportSize(), QSizeF(400, 200));

    item.reset();
    EXPECT_FALSE(renderer.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(renderer.isNull());
}

} // namespace
