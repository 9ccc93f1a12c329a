// A shared model's state taken from a live scene: the demo character as the shared model, with
// pictures and a copy of the character attached to it as items.
#include <array>
#include <functional>
#include <memory>

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Drawable.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "online/collaboration/VexaloData.h"
#include "support/CopyFolder.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Collaboration::quantize;
using Collaboration::VexaloData;

std::array<float, 16> rowMajor(const QMatrix4x4& m)
{
    std::array<float, 16> out{};
    m.copyDataTo(out.data());
    return out;
}

class ModelUpdate : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        Framework::startFramework();
    }
    static void TearDownTestSuite() { Framework::disposeFramework(); }

    void SetUp() override
    {
        ASSERT_TRUE(holderHome.isValid() && itemHome.isValid() && pictures.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), holderHome.path());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), itemHome.path());
        CoreParts::install({});
        core = std::make_unique<VizaCore>(&network);
        scene = new Scene(core->sceneManager());
        holder = scene->addModel(QUrl::fromLocalFile(QDir(holderHome.path()).filePath("Nori.model3.json")))
                     .value_or(nullptr);
        ASSERT_NE(holder, nullptr);
        // Moved off the centre, so that a matrix read in the wrong order shows.
        holder->transform().setTransform(Framework::Transform2D{0.8f, 0.3f, 0.25f, -0.5f}, 0.0f, QEasingCurve::Linear);
        frame();
        star = holder->drawable("ClipStar");
        ASSERT_NE(star, nullptr);
    }
    void TearDown() override
    {
        core.reset();
        CoreParts::install({});
    }

    void frame()
    {
        nowNs += 16'000'000;
        scene->update(nowNs);
    }

    // A picture or a copy of the character, pinned to the holder's star clip.
    Item* attached(bool model = false)
    {
        QString path = QDir(itemHome.path()).filePath("Nori.model3.json");
        if (!model) {
            path = QDir(pictures.path()).filePath(QStringLiteral("pic%1.png").arg(made++));
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            picture.save(path);
        }
        Item* item = scene->restoreItem(QUrl::fromLocalFile(path), QMatrix4x4(), 5).value_or(nullptr);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        const QPointF c = star->boundingRect().center();
        const auto t =
            star->triangleAt(QVector2D(float(c.x()), float(c.y()))).value_or(Framework::Drawable::Triangle{});
        holder->attachItem(item, "ClipStar", t.first, t.second, t.third, QVector3D(0.3f, 0.3f, 0.4f),
                           QVector3D(0.3f, 0.3f, 0.4f), QVector2D(float(c.x()), float(c.y())));
        return item;
    }

    static qint16 idOf(const Item* item) { return static_cast<qint16>(item->sceneObjectId().id); }
    QList<qint16> entryIds() const
    {
        QList<qint16> ids;
        for (const VexaloData::ItemState& entry : state.items)
            ids << entry.id;
        return ids;
    }

    QNetworkAccessManager network;
    std::unique_ptr<VizaCore> core;
    QTemporaryDir holderHome;
    QTemporaryDir itemHome;
    QTemporaryDir pictures;
    int made = 0;
    Scene* scene = nullptr;
    Model* holder = nullptr;
    Framework::Drawable* star = nullptr;
    qint64 nowNs = 1;
    VexaloData state;
};

TEST_F(ModelUpdate, TheModelsValuesPartsAndMatrixAreTakenAndOnlyLengthChangesGrowTheRevision)
{
    state.update(*holder);
    EXPECT_EQ(state.revision, 1);
    const QList<Framework::Parameter*> parameters = holder->parameters();
    ASSERT_EQ(state.parameterValues.size(), parameters.size());
    ASSERT_FALSE(parameters.isEmpty());
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const Framework::Parameter* p = parameters[i];
        EXPECT_EQ(state.parameterValues[i], quantize(p->value(), p->minimumValue(), p->maximumValue()))
            << p->id().toStdString();
    }
    ASSERT_EQ(state.partOpacities.size(), holder->parts().size());
    EXPECT_EQ(state.partOpacities.first(), quantize(holder->parts().first()->opacity(), 0, 1));
    EXPECT_EQ(state.matrix, rowMajor(holder->localMatrix()));
    EXPECT_NE(state.matrix[3], 0.0f) << "row-major: the x translation ends the first row";
    EXPECT_TRUE(state.items.isEmpty());

    // New values and a new place alone keep the revision.
    holder->previewParameterValue("ParamAngleX", 30.0f);
    holder->transform().setTransform(Framework::Transform2D{1.2f, 0.0f, -0.4f, 0.1f}, 0.0f, QEasingCurve::Linear);
    frame();
    const QList<qint16> before = state.parameterValues;
    state.update(*holder);
    EXPECT_EQ(state.revision, 1);
    EXPECT_NE(state.parameterValues, before);
    EXPECT_EQ(state.matrix, rowMajor(holder->localMatrix()));

    // A state whose lists were of another length (another model before) counts a change.
    state.partOpacities.removeLast();
    state.update(*holder);
    EXPECT_EQ(state.revision, 2);
    EXPECT_EQ(state.partOpacities.size(), holder->parts().size());
}

TEST_F(ModelUpdate, EntriesAreFilledFromTheAttachedItems)
{
    Item* picture = attached();
    Item* copy = attached(true);
    ASSERT_TRUE(picture && copy);
    // Items in the scene but on no model get no entry.
    ASSERT_TRUE(scene->addItem(QUrl::fromLocalFile(QDir(itemHome.path()).filePath("Nori.model3.json"))).has_value());
    picture->setMirrorX(true);
    copy->setMirrorY(true);
    copy->setOrder(-3);
    frame();
    QSignalSpy added(&state, &VexaloData::itemAdded);
    state.update(*holder);
    EXPECT_EQ(entryIds(), (QList<qint16>{idOf(picture), idOf(copy)}));
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added[0][0].value<Item*>(), picture);
    EXPECT_EQ(added[1][0].value<Item*>(), copy);
    EXPECT_EQ(state.revision, 1);

    const VexaloData::ItemState& p = state.items[0];
    EXPECT_EQ(p.flags, VexaloData::Visible | VexaloData::MirrorX);
    EXPECT_EQ(p.parameterValues.size(), 1) << "a picture sends its frame";
    EXPECT_TRUE(p.partOpacities.isEmpty());
    const VexaloData::ItemState& c = state.items[1];
    EXPECT_EQ(c.flags, VexaloData::Visible | VexaloData::MirrorY);
    EXPECT_EQ(c.order, -3);
    EXPECT_EQ(c.parameterValues.size(), copy->model()->parameters().size());
    EXPECT_EQ(c.partOpacities.size(), copy->model()->parts().size());
    EXPECT_EQ(c.matrix, rowMajor(copy->matrixInModel(holder->localMatrix())));
    EXPECT_EQ(copy->attachedMatrix(), holder->localMatrix());
    EXPECT_EQ(scene->itemObjectIds().size(), 3);
    EXPECT_EQ(scene->itemObjectIds().first(), picture->sceneObjectId());

    // Written and read back, the entries arrive as they were taken.
    const VexaloData read(state.toCommonData());
    ASSERT_EQ(read.items.size(), 2);
    EXPECT_EQ(read.items[1].partOpacities, c.partOpacities);
    EXPECT_EQ(read.items[1].matrix, c.matrix);
}

TEST_F(ModelUpdate, TenEntriesAtMostHiddenItemsKeepTheirSlotsAndRemovedOnesMoveTheRestUp)
{
    QList<Item*> items;
    for (int i = 0; i < 11; ++i)
        items << attached();
    ASSERT_FALSE(items.contains(nullptr));
    frame();
    QSignalSpy added(&state, &VexaloData::itemAdded);
    QSignalSpy removed(&state, &VexaloData::itemRemoved);
    state.update(*holder);
    ASSERT_EQ(state.items.size(), 10);
    EXPECT_EQ(added.count(), 10);
    EXPECT_FALSE(entryIds().contains(idOf(items[10]))) << "all ten are visible: the eleventh waits";
    EXPECT_EQ(state.revision, 1);
    state.update(*holder);
    EXPECT_EQ(state.revision, 1);

    // Hidden: the slot is the eleventh's at once, and the revision grows.
    items[3]->setVisible(false);
    state.update(*holder);
    EXPECT_EQ(state.items[3].id, idOf(items[10]));
    EXPECT_TRUE(state.items[3].flags & VexaloData::Visible);
    EXPECT_EQ(state.revision, 2);
    EXPECT_EQ(added.count(), 11);
    // Shown again, the slot is gone and every entry is visible: no entry.
    items[3]->setVisible(true);
    state.update(*holder);
    EXPECT_FALSE(entryIds().contains(idOf(items[3])));
    EXPECT_EQ(state.revision, 2);

    // With room to spare a hidden item keeps its place, and is refilled in it when shown.
    items[5]->setVisible(false);
    const int ninth = idOf(items[9]);
    ASSERT_TRUE(scene->removeItem(items[9]));
    state.update(*holder);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toInt(), ninth);
    ASSERT_EQ(state.items.size(), 10) << "the freed slot went to the item that had none";
    EXPECT_EQ(state.items[5].id, idOf(items[5]));
    EXPECT_FALSE(state.items[5].flags & VexaloData::Visible);
    EXPECT_EQ(state.items.last().id, idOf(items[3]));
    EXPECT_EQ(state.revision, 3);

    ASSERT_TRUE(scene->removeItem(items[3]));
    ASSERT_TRUE(scene->removeItem(items[1]));
    state.update(*holder);
    EXPECT_EQ(entryIds(), (QList<qint16>{idOf(items[0]), idOf(items[2]), idOf(items[10]), idOf(items[4]),
                                         idOf(items[5]), idOf(items[6]), idOf(items[7]), idOf(items[8])}));
    EXPECT_EQ(state.revision, 4);
    items[5]->setVisible(true);
    state.update(*holder);
    EXPECT_EQ(state.items[4].id, idOf(items[5]));
    EXPECT_TRUE(state.items[4].flags & VexaloData::Visible);
    EXPECT_EQ(state.revision, 4) << "shown again in its own slot: no layout change";

    // The revision is one byte.
    state.revision = 255;
    ASSERT_TRUE(scene->removeItem(items[0]));
    state.update(*holder);
    EXPECT_EQ(state.revision, 0);
}

TEST_F(ModelUpdate, ADetachedItemKeepsItsEntryHidden)
{
    Item* item = attached();
    ASSERT_NE(item, nullptr);
    frame();
    state.update(*holder);
    ASSERT_EQ(state.items.size(), 1);
    ASSERT_TRUE(item->detach());
    state.update(*holder);
    ASSERT_EQ(state.items.size(), 1);
    EXPECT_FALSE(state.items[0].flags & VexaloData::Visible);
    EXPECT_EQ(state.revision, 1);
    EXPECT_EQ(item->attachedMatrix(), QMatrix4x4());
}

// The model's matrix follows each input of its placement, a glide's steps included, into the
// state and into the entries of the items attached to it.
TEST_F(ModelUpdate, TheMatrixFollowsEveryChangeOfThePlacement)
{
    Item* copy = attached(true);
    ASSERT_NE(copy, nullptr);
    frame();
    state.update(*holder);
    ASSERT_EQ(state.items.size(), 1);
    struct Case
    {
        const char* name;
        std::function<void(Model&)> move;
    };
    // The offsets and the zoom are set between a frame and the state taken, as each frame sets
    // them again from the model's controls.
    const Case cases[] = {
        {"transform", [](Model& m) { m.transform().setTransform({1.1f, -0.2f, 0.1f, 0.3f}, 0.0f, QEasingCurve::Linear); }},
        {"a glide begun",
         [this](Model& m) {
             m.transform().setTransform({0.7f, 0.4f, -0.2f, 0.1f}, 200.0f, QEasingCurve::Linear);
             frame();
         }},
        {"a glide going on", [this](Model&) { frame(); }},
        {"x", [](Model& m) { m.setX(0.4f); }},
        {"y", [](Model& m) { m.setY(-0.7f); }},
        {"zoom", [](Model& m) { m.setZoom(0.5f); }},
        {"mirror x", [](Model& m) { m.setMirrorX(true); }},
        {"mirror y", [](Model& m) { m.setMirrorY(true); }},
        // Mirrored, the anchor is where the model turns about.
        {"anchor", [](Model& m) { m.setAnchor(QVector2D(0.2f, -0.1f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<float, 16> before = state.matrix;
        c.move(*holder);
        state.update(*holder);
        EXPECT_NE(state.matrix, before) << "the case moves the model";
        EXPECT_EQ(state.matrix, rowMajor(holder->localMatrix()));
        EXPECT_EQ(state.items[0].matrix, rowMajor(copy->matrixInModel(holder->localMatrix())));
    }
}

} // namespace
