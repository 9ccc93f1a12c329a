// A model's placement, matrices, bounds and hit tests.
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Drawable.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"

namespace ModelTest {
namespace {

// A canvas 2000 pixels high at 1000 pixels per unit: the fit scale is 1.
moc3::Model unitCanvas(std::vector<moc3::ArtMesh> meshes)
{
    moc3::Model description;
    description.canvas = {.pixelsPerUnit = 1000.0f, .originX = 1000.0f, .originY = 1000.0f, .width = 2000.0f,
                          .height = 2000.0f, .flags = 1};
    description.parts.push_back({.id = "PartRoot"});
    description.artMeshes = std::move(meshes);
    return description;
}

moc3::ArtMesh square(const std::string& id, float x0, float y0, float x1, float y1, float drawOrder = 500.0f)
{
    moc3::ArtMesh mesh = moc3::ArtMesh::quad(id, "PartRoot", 0.5f, drawOrder);
    mesh.keyforms[0].positions = {x0, y0, x1, y0, x1, y1, x0, y1};
    return mesh;
}

// The render node seen by the model: its view is the model's own local matrix.
class ViewDelegate : public Fw::ModelRendererDelegate
{
public:
    explicit ViewDelegate(std::function<QMatrix4x4()> view) : view(std::move(view)) {}
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override { return view(); }
    QMatrix4x4 mvpMatrix() const override { return view(); }
    void attachTo(quint64) override {}
    void detach() override {}
    bool isVisible() const override { return true; }
    void setVisible(bool) override {}

    std::function<QMatrix4x4()> view;
};

class ModelPlacementTest : public ModelFixture
{
protected:
    Fw::Model* unit(std::vector<moc3::ArtMesh> meshes)
    {
        Fw::Model* model = build(filesOf(mocBytes(unitCanvas(std::move(meshes)))));
        if (model)
            model->update(0, 60.0f);
        return model;
    }
};

TEST_F(ModelPlacementTest, AnUntouchedModelIsTheFitScaleAlone)
{
    Fw::Model* sample = buildSample(6); // 1000 px high at 1000 px a unit
    ASSERT_NE(sample, nullptr);
    EXPECT_FLOAT_EQ(sample->canvasFitScale(), 2.0f);
    QMatrix4x4 fit;
    fit.scale(2.0f, 2.0f);
    EXPECT_EQ(sample->localMatrix(), fit);
    EXPECT_FALSE(sample->isMirrorX());
    EXPECT_EQ(sample->anchor(), QVector2D(0, 0));

    Fw::Model* model = unit({square("A", 0, 0, 1, 1)});
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->canvasFitScale(), 1.0f);
    EXPECT_TRUE(model->localMatrix().isIdentity());
}

TEST_F(ModelPlacementTest, MirrorZoomAndOffsetApplyInTheirOrder)
{
    Fw::Model* model = unit({square("A", 0, 0, 1, 1)});
    ASSERT_NE(model, nullptr);
    model->setAnchor({0.5f, 0.0f});
    model->setMirrorX(true);
    EXPECT_TRUE(model->isMirrorX());
    struct Case
    {
        QVector2D point;
        QVector2D expected;
    };
    for (const Case& c : {Case{{0.5f, 0.3f}, {0.5f, 0.3f}}, Case{{1.0f, 0.0f}, {0.0f, 0.0f}}, Case{{0.0f, 1.0f}, {1.0f, 1.0f}}}) {
        const QVector2D local = model->mapToLocal(c.point);
        EXPECT_NEAR(local.x(), c.expected.x(), 1e-6f);
        EXPECT_NEAR(local.y(), c.expected.y(), 1e-6f);
    }
    model->setMirrorX(false);
    model->setAnchor({0, 0});
    model->setZoom(2.0f); // a factor of 1 + 0.5 * 2
    EXPECT_EQ(model->mapToLocal({0.5f, -1.0f}), QVector2D(1.0f, -2.0f));
    model->setX(0.25f);
    model->setY(-0.5f);
    // The offset is applied to points first, then the zoom.
    EXPECT_EQ(model->mapToLocal({0, 0}), QVector2D(0.5f, -1.0f));
    model->setMirrorY(true);
    EXPECT_EQ(model->mapToLocal({0, 0}), QVector2D(0.5f, 1.0f));
    // The animated transform comes last.
    model->transform().setTransform({1.0f, 0.0f, 3.0f, 0.0f});
    EXPECT_EQ(model->mapToLocal({0, 0}), QVector2D(3.5f, 1.0f));
}

TEST_F(ModelPlacementTest, PlacementSettersAnnounceTheMatrixEveryTime)
{
    Fw::Model* model = unit({square("A", 0, 0, 1, 1)});
    ASSERT_NE(model, nullptr);
    QSignalSpy local(model, &Fw::Model::localMatrixChanged);
    model->setX(0.0f);
    model->setZoom(0.0f);
    EXPECT_EQ(local.count(), 2);
    model->setMirrorX(true);
    ASSERT_EQ(local.count(), 4);
    EXPECT_EQ(local.at(2).at(0).value<QMatrix4x4>(), local.at(3).at(0).value<QMatrix4x4>());
    model->transform().translate({1, 0}, 100.0f);
    EXPECT_EQ(local.count(), 4);
    model->update(50'000'000, 60.0f); // the transform glides with the model's time
    ASSERT_EQ(local.count(), 5);
    EXPECT_EQ(local.last().at(0).value<QMatrix4x4>(), model->localMatrix());
}

TEST_F(ModelPlacementTest, OffsetsAndZoomTogetherAnnounceTheMatrixOnce)
{
    Fw::Model* model = unit({square("A", 0, 0, 1, 1)});
    ASSERT_NE(model, nullptr);
    QSignalSpy local(model, &Fw::Model::localMatrixChanged);
    model->setOffsetsAndZoom(0.5f, -0.25f, 1.0f);
    ASSERT_EQ(local.count(), 1);
    EXPECT_EQ(model->x(), 0.5f);
    EXPECT_EQ(model->y(), -0.25f);
    EXPECT_EQ(model->zoom(), 1.0f);
    EXPECT_EQ(local.last().at(0).value<QMatrix4x4>(), model->localMatrix());
    // The same as the three setters one after the other.
    Fw::Model* other = unit({square("A", 0, 0, 1, 1)});
    ASSERT_NE(other, nullptr);
    other->setX(0.5f);
    other->setY(-0.25f);
    other->setZoom(1.0f);
    EXPECT_EQ(other->localMatrix(), model->localMatrix());
    // Those not given stay; with none given nothing is announced.
    model->setOffsetsAndZoom(std::nullopt, 0.75f, std::nullopt);
    EXPECT_EQ(local.count(), 2);
    EXPECT_EQ(model->x(), 0.5f);
    EXPECT_EQ(model->y(), 0.75f);
    EXPECT_EQ(model->zoom(), 1.0f);
    model->setOffsetsAndZoom(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(local.count(), 2);
}

// Offsets, zoom and anchor are the model's own placement beside its transform: a value that is no
// finite number (a tracking value, a stored or a plug-in's one), or one whose matrix would
// overflow, is refused, unannounced.
TEST_F(ModelPlacementTest, OffsetsZoomAndAnchorRefuseValuesThatAreNoFiniteNumbers)
{
    Fw::Model* model = unit({square("A", 0, 0, 1, 1)});
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->setOffsetsAndZoom(0.5f, -0.25f, 1.0f));
    ASSERT_TRUE(model->setAnchor({0.1f, 0.2f}));
    const QMatrix4x4 placed = model->localMatrix();
    QSignalSpy local(model, &Fw::Model::localMatrixChanged);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"x NaN", [&] { return model->setX(nan); }},
        {"y infinite", [&] { return model->setY(-inf); }},
        {"zoom infinite", [&] { return model->setZoom(inf); }},
        {"one of three NaN", [&] { return model->setOffsetsAndZoom(0.0f, nan, 0.0f); }},
        {"anchor NaN",
         [&] {
             return model->setAnchor({nan, 0.0f});
         }},
        {"zoom past what a placement takes", [&] { return model->setZoom(1e30f); }},
    };
    for (const auto& [what, change] : cases) {
        EXPECT_FALSE(change()) << what;
        EXPECT_EQ(model->localMatrix(), placed) << what;
    }
    EXPECT_EQ(local.count(), 0);
    EXPECT_EQ(model->x(), 0.5f);
    EXPECT_EQ(model->y(), -0.25f);
    EXPECT_EQ(model->zoom(), 1.0f);
}

TEST_F(ModelPlacementTest, BoundsCoverEveryVertex)
{
    Fw::Model* negative = unit({square("A", -3, 1, -2, 2), square("B", -1.5f, -1, -0.5f, 0)});
    ASSERT_NE(negative, nullptr);
    const QRectF bounds = negative->boundingRect();
    EXPECT_FLOAT_EQ(bounds.left(), -3.0f);
    EXPECT_FLOAT_EQ(bounds.right(), -0.5f) << "the largest of the negative x values";
    EXPECT_FLOAT_EQ(bounds.top(), -1.0f);
    EXPECT_FLOAT_EQ(bounds.bottom(), 2.0f);

    Fw::Model empty;
    EXPECT_TRUE(empty.boundingRect().isEmpty());
}

TEST_F(ModelPlacementTest, HitTestsByMeshAndHitAreas)
{
    Fw::Model* model = unit({square("Body", 0, 0, 2, 2, 500), square("HitAreaHead", 0.5f, 0.5f, 1.5f, 1.5f, 510),
                             square("Front", 1, 1, 3, 3, 520)});
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->hitAreaPolygons(false).size(), 2);
    EXPECT_EQ(model->hitAreaPolygons(true).size(), 3);

    const QVector2D both(1.2f, 1.2f); // in all three
    QStringList ids;
    for (const Fw::Drawable* d : model->hitAreasAt(both, false, true, true))
        ids.append(d->id());
    EXPECT_EQ(ids, (QStringList{"Body", "HitAreaHead", "Front"}));
    ids.clear();
    for (const Fw::Drawable* d : model->hitAreasAt(both, true, true, true))
        ids.append(d->id());
    EXPECT_EQ(ids, (QStringList{"Body", "Front"}));
    EXPECT_EQ(model->topmostDrawableAt(both, false, true, true)->id(), "Front");
    model->drawable("Front")->setVisible(false);
    EXPECT_EQ(model->topmostDrawableAt(both, false, true, true)->id(), "HitAreaHead");
    EXPECT_EQ(model->topmostDrawableAt(both, false, true, false)->id(), "Front");
    EXPECT_EQ(model->topmostDrawableAt({5, 5}, false, false, false), nullptr);
    EXPECT_EQ(model->hitAreaPolygons(true).size(), 2) << "hidden by the user";
}

TEST_F(ModelPlacementTest, TheDemoCharactersHitAreasAnswerAtItsHead)
{
    Fw::ModelLoadManager manager;
    const auto files = manager.load(demoFolder() + "/Nori.model3.json", nullptr);
    ASSERT_TRUE(files.has_value());
    Fw::Model* model = build(*files);
    ASSERT_NE(model, nullptr);
    model->update(0, 60.0f);
    const Fw::Drawable* head = model->drawable("HitAreaHead");
    ASSERT_NE(head, nullptr);
    const QVector2D centre(head->boundingRect().center());
    const QList<Fw::Drawable*> all = model->hitAreasAt(centre, false, false, false);
    EXPECT_TRUE(all.contains(head));
    EXPECT_FALSE(model->hitAreasAt(centre, true, false, false).contains(head));
    const Fw::Drawable* top = model->topmostDrawableAt(centre, true, false, false);
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->id().startsWith("HitArea"));
    EXPECT_TRUE(model->boundingRect().contains(head->boundingRect()));
    EXPECT_TRUE(model->hitAreasAt({100.0f, 100.0f}, false, false, false).isEmpty());
}

TEST_F(ModelPlacementTest, AligningPutsTheModelBesideTheOther)
{
    Fw::Model* other = unit({square("A", 0, 0, 0.4f, 1)});
    Fw::Model* model = unit({square("B", 0, 0, 0.2f, 1)});
    ASSERT_NE(other, nullptr);
    ASSERT_NE(model, nullptr);
    FrameworkTest::LogCapture log;
    model->align(nullptr);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to align!!"));
    EXPECT_EQ(model->transform().currentTransform(), Fw::Transform2D{});

    other->setRendererDelegate(std::make_unique<ViewDelegate>([other] { return other->localMatrix(); }));
    other->transform().setTransform({1.0f, 0.0f, 0.1f, 0.0f});
    QSignalSpy local(model, &Fw::Model::localMatrixChanged);
    model->align(other);
    EXPECT_EQ(local.count(), 1);
    const Fw::Transform2D placed = model->transform().currentTransform();
    EXPECT_NEAR(placed.x, 0.1f + (0.4f + 0.2f) / 2, 1e-5f);
    EXPECT_NEAR(placed.y, 0.0f, 1e-6f);
    EXPECT_NEAR(placed.scale, 1.0f, 1e-5f);
    // Far beyond the view's edge, the place is kept inside it.
    other->transform().setTransform({1.0f, 0.0f, 5.0f, 0.0f});
    model->align(other);
    EXPECT_NEAR(model->transform().currentTransform().x, 1.0f, 1e-5f);
}

} // namespace
} // namespace ModelTest
