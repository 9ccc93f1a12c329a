#include "framework/model/Drawable.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace ModelTest {
namespace {

using Fw::Drawable;
using Blend = Drawable::ColorBlendType;
using Alpha = Drawable::AlphaBlendType;

moc3::ArtMesh quad(const std::string& id, std::int32_t blendMode = 0, std::uint8_t flags = 0)
{
    moc3::ArtMesh mesh = moc3::ArtMesh::quad(id, "PartRoot", 0.5f);
    mesh.blendMode = blendMode;
    mesh.constantFlags = flags;
    return mesh;
}

TEST(DrawableBlendTypes, ComeFromTheBlendModeBytesOrTheOldFlags)
{
    startFramework();
    moc3::Model v6;
    v6.parts.push_back({.id = "PartRoot"});
    v6.artMeshes = {quad("Normal"), quad("MultiplyConjoint", 0x0306), quad("DisjointScreen", 0x040A),
                    quad("Color", 17)};
    Fw::Model model;
    ASSERT_FALSE(model.setModelFiles(filesOf(mocBytes(v6, 6))).has_value());
    struct Case
    {
        const char* id;
        Blend colour;
        Alpha alpha;
        const char* colourText;
        const char* alphaText;
    };
    const Case cases[] = {
        {"Normal", Blend::Normal, Alpha::Over, "Normal", "Over"},
        {"MultiplyConjoint", Blend::Multiply, Alpha::ConjointOver, "Multiply", "ConjointOver"},
        {"DisjointScreen", Blend::Screen, Alpha::DisjointOver, "Screen", "DisjointOver"},
        {"Color", Blend::Color, Alpha::Over, "Color", "Over"},
    };
    for (const Case& c : cases) {
        const Drawable* drawable = model.drawable(c.id);
        ASSERT_NE(drawable, nullptr) << c.id;
        EXPECT_EQ(drawable->colorBlendType(), c.colour) << c.id;
        EXPECT_EQ(drawable->alphaBlendType(), c.alpha) << c.id;
        EXPECT_EQ(drawable->colorBlendTypeString(), c.colourText) << c.id;
        EXPECT_EQ(drawable->alphaBlendTypeString(), c.alphaText) << c.id;
    }

    // Bytes the core does not know (it refuses such files) are Unknown.
    EXPECT_EQ(Fw::colorBlendTypeOf(18), Blend::Unknown);
    EXPECT_EQ(Fw::colorBlendTypeOf(0x0311), Blend::Color);
    EXPECT_EQ(Fw::alphaBlendTypeOf(0x0500), Alpha::Unknown);
    EXPECT_EQ(Fw::alphaBlendTypeOf(0x0300), Alpha::ConjointOver);

    // Files before blend modes tell additive and multiplicative drawables by two flag bits.
    moc3::Model v5;
    v5.parts.push_back({.id = "PartRoot"});
    v5.artMeshes = {quad("Both", 0, 0x03), quad("Multiplicative", 0, 0x02), quad("Plain"),
                    quad("DoubleSidedInverted", 0, 0x0C)};
    Fw::Model old;
    ASSERT_FALSE(old.setModelFiles(filesOf(mocBytes(v5, 5))).has_value());
    EXPECT_EQ(old.drawable("Both")->colorBlendType(), Blend::AddCompatible);
    EXPECT_EQ(old.drawable("Multiplicative")->colorBlendType(), Blend::MultiplyCompatible);
    EXPECT_EQ(old.drawable("Plain")->colorBlendType(), Blend::Normal);
    EXPECT_EQ(old.drawable("Plain")->alphaBlendType(), Alpha::Over);
    EXPECT_TRUE(old.drawable("Plain")->isCulling());
    EXPECT_FALSE(old.drawable("Plain")->isInvertedMask());
    EXPECT_FALSE(old.drawable("DoubleSidedInverted")->isCulling());
    EXPECT_TRUE(old.drawable("DoubleSidedInverted")->isInvertedMask());
    EXPECT_EQ(old.offscreenCount(), 0);
}

class DrawableTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        model = buildSample(6);
        ASSERT_NE(model, nullptr);
        model->update(0, 60.0f);
        face = model->drawable("ArtMeshFace");
        eye = model->drawable("ArtMeshEye");
        ASSERT_NE(face, nullptr);
        ASSERT_NE(eye, nullptr);
    }

    Fw::Model* model = nullptr;
    Drawable* face = nullptr;
    Drawable* eye = nullptr;
};

TEST_F(DrawableTest, MeshReadsAndTheirRangeChecks)
{
    EXPECT_EQ(face->vertexCount(), 4);
    EXPECT_EQ(face->indexCount(), 6);
    EXPECT_EQ(face->triangleCount(), 2);
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(face->opacity(), 1.0f);
    const QRectF bounds = face->boundingRect();
    EXPECT_GT(bounds.width(), 0.0);
    for (int i = 0; i < face->vertexCount(); ++i)
        EXPECT_TRUE(bounds.contains(face->vertex(i).toPointF()) || bounds.right() == face->vertex(i).x() ||
                    bounds.bottom() == face->vertex(i).y());
    try {
        face->vertex(face->vertexCount());
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Zpk::Drawable::vertex() invalid index!");
    }
    EXPECT_THROW(face->vertex(-1), std::invalid_argument);
    try {
        face->triangle({0, 1, 4});
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Zpk::Drawable::triangle() invalid indices!");
    }
    EXPECT_EQ(face->dataView().index, face->index());
    EXPECT_NE(face->dataView().core, nullptr);
}

TEST_F(DrawableTest, TrianglesPinPointsToTheMesh)
{
    // The canvas flag keeps the triangle order as written: (0, 1, 2), (0, 2, 3).
    moc3::Model description;
    description.canvas.flags = 1;
    description.parts.push_back({.id = "PartRoot"});
    description.artMeshes.push_back(moc3::ArtMesh::quad("Quad", "PartRoot", 0.5f));
    Fw::Model* plain = build(filesOf(mocBytes(description)));
    ASSERT_NE(plain, nullptr);
    plain->update(0, 60.0f);
    Drawable* face = plain->drawable("Quad");
    // Corner 0 to corner 2 is the quad's diagonal, shared by both triangles: the first wins.
    const auto corners = face->triangle({0, 1, 2});
    const QVector2D onDiagonal = (corners[0] + corners[2]) * 0.5f;
    const auto hit = face->triangleAt(onDiagonal);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, (Drawable::Triangle{0, 1, 2}));
    EXPECT_TRUE(face->contains(corners[1]));
    EXPECT_FALSE(face->contains({5.0f, 5.0f}));

    const QVector2D inside = corners[0] * 0.2f + corners[1] * 0.5f + corners[2] * 0.3f;
    const QVector3D weights = face->barycentricCoordinates(*hit, inside);
    EXPECT_NEAR(weights.x(), 0.2f, 1e-5f);
    EXPECT_NEAR(weights.y(), 0.5f, 1e-5f);
    EXPECT_NEAR(weights.z(), 0.3f, 1e-5f);
    const QVector2D back = face->pointFromBarycentric(*hit, weights);
    EXPECT_NEAR(back.x(), inside.x(), 1e-5f);
    EXPECT_NEAR(back.y(), inside.y(), 1e-5f);

    // Three corners on one line: no error, just weights that are not finite.
    const QVector3D degenerate = face->barycentricCoordinates({0, 0, 1}, inside);
    EXPECT_FALSE(std::isfinite(degenerate.x()) && std::isfinite(degenerate.y()));
}

TEST_F(DrawableTest, OutlinesFollowTheDeformedVertices)
{
    ASSERT_EQ(face->outlines().size(), 1);
    EXPECT_EQ(face->outlines()[0].size(), 4);
    const QList<QPolygonF> polygons = face->outlinePolygons();
    ASSERT_EQ(polygons.size(), 1);
    for (qsizetype i = 0; i < polygons[0].size(); ++i)
        EXPECT_EQ(polygons[0][i], face->vertex(face->outlines()[0][i]).toPointF());
}

TEST_F(DrawableTest, ColourOverridesAreSwitchedAndKept)
{
    const QColor fileMultiply = face->mocMultiplyColor();
    EXPECT_FALSE(face->multiplyColor().has_value());
    face->setMultiplyColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f, 1.0f));
    ASSERT_TRUE(face->multiplyColor().has_value());
    EXPECT_NEAR(face->multiplyColor()->redF(), 0.5f, 1e-3f);
    // An invalid colour switches the override off; switching on again shows the kept colour.
    face->setMultiplyColor(QColor());
    EXPECT_FALSE(face->multiplyColor().has_value());
    model->sdkModel()->GetColorOverrides().SetDrawableMultiplyColorEnabled(face->index(), true);
    EXPECT_NEAR(face->multiplyColor()->greenF(), 0.25f, 1e-3f);
    face->resetMultiplyColor();
    EXPECT_FALSE(face->multiplyColor().has_value());
    EXPECT_EQ(face->mocMultiplyColor(), fileMultiply);

    face->setScreenColor(Qt::green);
    ASSERT_TRUE(face->screenColor().has_value());
    EXPECT_EQ(face->screenColor()->green(), 255);
    face->resetScreenColor();
    EXPECT_FALSE(face->screenColor().has_value());
    EXPECT_NEAR(face->mocScreenColor().redF(), 0.1f, 1e-3f);
}

// A colour handed over with a channel that is no finite number (a colour made from NaN or an
// infinity keeps it in its extended channels) is refused by every override and leaves it as it
// was; channels beyond 0 to 1 are held to that range.
TEST_F(DrawableTest, ColourOverridesRefuseChannelsThatAreNoFiniteNumbersAndHoldTheRestToOneUnit)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Fw::Part* root = model->parts()[0];
    Fw::Offscreen* offscreen = model->offscreens()[0];
    const QColor kept = QColor::fromRgbF(0.5f, 0.25f, 1.0f, 1.0f);
    using Set = std::function<bool(const QColor&)>;
    const std::pair<const char*, Set> targets[] = {
        {"drawable multiply", [&](const QColor& c) { return face->setMultiplyColor(c); }},
        {"drawable screen", [&](const QColor& c) { return face->setScreenColor(c); }},
        {"part multiply", [&](const QColor& c) { return root->setMultiplyColor(c); }},
        {"part screen", [&](const QColor& c) { return root->setScreenColor(c); }},
        {"offscreen multiply", [&](const QColor& c) { return offscreen->setMultiplyColor(c); }},
        {"offscreen screen", [&](const QColor& c) { return offscreen->setScreenColor(c); }},
    };
    const std::pair<const char*, std::function<std::optional<QColor>()>> reads[] = {
        {"drawable multiply", [&] { return face->multiplyColor(); }},
        {"drawable screen", [&] { return face->screenColor(); }},
        {"part multiply", [&] { return model->drawable("ArtMeshHidden")->multiplyColor(); }},
        {"part screen", [&] { return root->screenColor(); }},
        {"offscreen multiply", [&] { return offscreen->multiplyColor(); }},
        {"offscreen screen", [&] { return offscreen->screenColor(); }},
    };
    const QColor refused[] = {QColor::fromRgbF(inf, 0.0f, 0.0f, 1.0f), QColor::fromRgbF(2.0f, nan, 0.0f, 1.0f),
                              QColor::fromRgbF(0.0f, 0.0f, -inf, 1.0f)};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        const auto& [what, set] = targets[i];
        const auto& read = reads[i].second;
        ASSERT_TRUE(set(kept)) << what;
        for (const QColor& colour : refused) {
            EXPECT_FALSE(set(colour)) << what;
            ASSERT_TRUE(read().has_value()) << what;
            EXPECT_NEAR(read()->greenF(), 0.25f, 1e-3f) << what;
        }
        // Beyond the range, but finite: held to it.
        EXPECT_TRUE(set(QColor::fromRgbF(3.0f, -1.0f, 0.5f, 1.0f))) << what;
        ASSERT_TRUE(read().has_value()) << what;
        EXPECT_FLOAT_EQ(read()->redF(), 1.0f) << what;
        EXPECT_FLOAT_EQ(read()->greenF(), 0.0f) << what;
        EXPECT_NEAR(read()->blueF(), 0.5f, 1e-3f) << what;
    }
}

TEST_F(DrawableTest, MasksAndTheirMissingObjects)
{
    ASSERT_EQ(eye->masks().size(), 1);
    EXPECT_EQ(eye->masks()[0], face);
    EXPECT_EQ(eye->maskIndices(), QList<int>{face->index()});
    delete face;
    FrameworkTest::LogCapture log;
    EXPECT_TRUE(eye->masks().isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, "Mask mesh not found!"));
}

TEST_F(DrawableTest, UserSettingsArePlainFlags)
{
    EXPECT_TRUE(face->visible());
    EXPECT_TRUE(face->itemAttachEnabled());
    face->setVisible(false);
    face->setItemAttachEnabled(false);
    EXPECT_FALSE(face->visible());
    EXPECT_FALSE(face->itemAttachEnabled());
    EXPECT_TRUE(face->isVisible()); // the core's flag is another thing
}

// Parameters named so that core order and byte order differ; one moves only a draw order,
// one has only the key of its default, one changes nothing.
moc3::Model influenceModel()
{
    moc3::Model description;
    description.parameters = {{.id = "ParamB", .minimum = -1, .maximum = 1},
                              {.id = "ParamA_", .minimum = -1, .maximum = 1},
                              {.id = "ParamA", .minimum = -1, .maximum = 1},
                              {.id = "ParamOrder", .minimum = 0, .maximum = 1},
                              {.id = "ParamDefaultOnly", .minimum = 0, .maximum = 1, .defaultValue = 0.5f},
                              {.id = "ParamClamp", .minimum = 0, .maximum = 1, .defaultValue = 0.5f}};
    description.parts.push_back({.id = "PartRoot"});
    moc3::ArtMesh moved = moc3::ArtMesh::quad("Moved", "PartRoot", 0.5f);
    moved.axes = {{"ParamB", {0, 1}}, {"ParamA_", {0, 1}}, {"ParamA", {0, 1}}};
    const moc3::ArtMeshKeyform rest = moved.keyforms[0];
    moved.keyforms.clear();
    for (int i = 0; i < 8; ++i) {
        moc3::ArtMeshKeyform keyform = rest;
        keyform.positions[0] += 0.01f * static_cast<float>(i);
        moved.keyforms.push_back(keyform);
    }
    moc3::ArtMesh ordered = moc3::ArtMesh::quad("Ordered", "PartRoot", 0.2f);
    ordered.axes = {{"ParamOrder", {0, 1}}, {"ParamDefaultOnly", {0.5f}}};
    ordered.keyforms.push_back(ordered.keyforms[0]);
    ordered.keyforms[1].drawOrder = 600.0f;
    moc3::ArtMesh still = moc3::ArtMesh::quad("Still", "PartRoot", 0.1f);
    description.artMeshes = {moved, ordered, still};
    return description;
}

TEST_F(DrawableTest, TheParametersThatMoveADrawableInByteOrder)
{
    Fw::Model* probed = build(filesOf(mocBytes(influenceModel(), 5)));
    ASSERT_NE(probed, nullptr);
    probed->parameter("ParamB")->setValue(0.7f);
    probed->parameter("ParamClamp")->setValue(0.9f);

    QStringList ids;
    for (const Fw::Parameter* parameter : probed->drawable("Moved")->parameters())
        ids.append(parameter->id());
    EXPECT_EQ(ids, (QStringList{"ParamA", "ParamA_", "ParamB"}));
    ids.clear();
    for (const Fw::Parameter* parameter : probed->drawable("Ordered")->parameters())
        ids.append(parameter->id());
    EXPECT_EQ(ids, QStringList{"ParamOrder"});
    EXPECT_TRUE(probed->drawable("Still")->parameters().isEmpty());

    // The probe leaves every parameter at its default.
    EXPECT_EQ(probed->parameter("ParamB")->value(), 0.0f);
    EXPECT_EQ(probed->parameter("ParamClamp")->value(), 0.5f);
}

TEST_F(DrawableTest, PartsOpacityOverridesAndColourTrees)
{
    Fw::Part* root = model->parts()[0];
    Fw::Part* facePart = face->parentPart();
    ASSERT_NE(facePart, nullptr);
    EXPECT_EQ(facePart->id(), "PartFace");
    EXPECT_EQ(facePart->parentPart(), root);
    EXPECT_EQ(root->parentPart(), nullptr);
    QStringList children;
    for (const Fw::Part* child : root->childParts())
        children.append(child->id());
    EXPECT_EQ(children, (QStringList{"PartFace", "PartHidden"}));
    EXPECT_EQ(facePart->displayName(), "PartFace");

    struct Case
    {
        float given;
        float stored;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{NAN, 0.0f}, Case{0.4f, 0.4f}, Case{0.4f, 0.4f}}) {
        facePart->setOpacity(c.given);
        EXPECT_TRUE(facePart->isOpacityOverridden());
        EXPECT_EQ(facePart->opacityOverride(), c.stored) << c.given;
    }
    model->update(0, 60.0f);
    EXPECT_FLOAT_EQ(facePart->opacity(), 0.4f);
    facePart->setCoreOpacity(0.9f);
    EXPECT_FLOAT_EQ(facePart->opacity(), 0.9f);

    // A colour on the root reaches every part below it, and through the face part its
    // offscreen; an invalid colour switches the whole subtree off again.
    root->setMultiplyColor(Qt::blue);
    EXPECT_TRUE(root->multiplyColor().has_value());
    EXPECT_TRUE(facePart->multiplyColor().has_value());
    EXPECT_TRUE(model->parts()[2]->multiplyColor().has_value());
    EXPECT_TRUE(model->offscreens()[0]->multiplyColor().has_value());
    EXPECT_TRUE(model->drawable("ArtMeshHidden")->multiplyColor().has_value());
    root->setMultiplyColor(QColor());
    for (const Fw::Part* part : model->parts())
        EXPECT_FALSE(part->multiplyColor().has_value()) << part->id().toStdString();
    EXPECT_FALSE(model->drawable("ArtMeshHidden")->multiplyColor().has_value());
    model->parts()[2]->setScreenColor(Qt::white);
    EXPECT_TRUE(model->parts()[2]->screenColor().has_value());
    EXPECT_FALSE(root->screenColor().has_value());
}

TEST_F(DrawableTest, OffscreensReadTheirOwnArrays)
{
    Fw::Offscreen* offscreen = model->offscreens()[0];
    EXPECT_EQ(offscreen->index(), 0);
    EXPECT_EQ(offscreen->ownerIndex(), offscreen->ownerPart()->index());
    EXPECT_EQ(offscreen->colorBlendType(), Blend::Add);
    EXPECT_EQ(offscreen->alphaBlendType(), Alpha::Over);
    EXPECT_EQ(offscreen->colorBlendTypeString(), "Add");
    EXPECT_EQ(offscreen->maskCount(), 1);
    EXPECT_TRUE(offscreen->enabled());
    EXPECT_TRUE(offscreen->isCulling());
    EXPECT_GT(offscreen->opacity(), 0.0f);
    offscreen->setScreenColor(Qt::red);
    ASSERT_TRUE(offscreen->screenColor().has_value());
    offscreen->setScreenColor(QColor());
    EXPECT_FALSE(offscreen->screenColor().has_value());
    offscreen->setMultiplyColor(Qt::red);
    offscreen->resetMultiplyColor();
    EXPECT_FALSE(offscreen->multiplyColor().has_value());
}

} // namespace
} // namespace ModelTest
