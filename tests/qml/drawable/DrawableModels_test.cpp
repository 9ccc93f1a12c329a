// The drawable editor's models and the developer tools' structure tree over a writer-made
// model with nested parts and offscreen groups: tree shapes, the values each row shows and
// the writes a row accepts, checked by Qt's model tester as they happen.
#include <memory>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "framework/model/Drawable.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"
#include "qml/develop/ModelStructureTreeModel.h"
#include "qml/drawable/DrawableList.h"
#include "qml/drawable/PartDrawableTreeModel.h"
#include "qml/drawable/NestedModel.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::ModelStructureTreeModel;
using Viza::Qml::DrawableList;
using Viza::Qml::PartDrawableTreeModel;

class DrawableModels : public ModelTest::ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        model = build(ModelTest::filesOf(ModelTest::mocBytes(DrawableTest::nestedModel(), 6)));
        ASSERT_NE(model, nullptr);
    }

    Framework::Drawable* drawable(const char* id) { return model->drawable(QString::fromLatin1(id)); }
    Framework::Offscreen* offscreenOf(const char* part)
    {
        for (Framework::Offscreen* offscreen : model->offscreens())
            if (offscreen->ownerPart() && offscreen->ownerPart()->id() == QLatin1String(part))
                return offscreen;
        return nullptr;
    }

    Framework::Model* model = nullptr;
};

// The ids of the rows below an index, in row order, through the given role.
QStringList childIds(const QAbstractItemModel& tree, const QModelIndex& parent, int role)
{
    QStringList ids;
    for (int row = 0; row < tree.rowCount(parent); ++row)
        ids.append(tree.index(row, 0, parent).data(role).toString());
    return ids;
}

// The index reached through the rows' ids (by the role), from the top.
QModelIndex find(const QAbstractItemModel& tree, const QStringList& path, int role)
{
    QModelIndex at;
    for (const QString& id : path) {
        QModelIndex next;
        for (int row = 0; row < tree.rowCount(at); ++row)
            if (tree.index(row, 0, at).data(role).toString() == id)
                next = tree.index(row, 0, at);
        if (!next.isValid())
            return {};
        at = next;
    }
    return at;
}

// --- The structure tree -------------------------------------------------------------------

TEST_F(DrawableModels, TheStructureTreeNestsPartsThenOffscreensThenDrawables)
{
    ModelStructureTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    tree.setModel(model);
    const int display = Qt::DisplayRole;
    const QString faceOffscreen = offscreenOf("Face")->id();
    const QString soloOffscreen = offscreenOf("Solo")->id();

    EXPECT_EQ(childIds(tree, {}, display), (QStringList{"Body", "Empty", "Solo", "Loose"}));
    EXPECT_EQ(childIds(tree, find(tree, {"Body"}, display), display), (QStringList{"Head", "BodyMesh"}));
    EXPECT_EQ(childIds(tree, find(tree, {"Body", "Head"}, display), display),
              (QStringList{"Face", "Hair", "HeadMesh"}));
    EXPECT_EQ(childIds(tree, find(tree, {"Body", "Head", "Face"}, display), display),
              (QStringList{faceOffscreen, "FaceA", "FaceB"}));
    EXPECT_EQ(childIds(tree, find(tree, {"Solo"}, display), display), (QStringList{soloOffscreen}));
    EXPECT_FALSE(tree.hasChildren(find(tree, {"Empty"}, display)));

    // parent() of a drawable two parts down is its part's row within the part above.
    const QModelIndex faceB = find(tree, {"Body", "Head", "Face", "FaceB"}, display);
    ASSERT_TRUE(faceB.isValid());
    EXPECT_EQ(tree.parent(faceB), find(tree, {"Body", "Head", "Face"}, display));
    EXPECT_EQ(tree.parent(faceB).row(), 0);
    EXPECT_EQ(tree.parent(find(tree, {"Body", "Head", "HeadMesh"}, display)).row(), 0);
    EXPECT_FALSE(tree.parent(find(tree, {"Loose"}, display)).isValid());
    EXPECT_FALSE(tree.index(0, 1).isValid());
    EXPECT_FALSE(tree.index(-1, 0).isValid());
}

TEST_F(DrawableModels, TheStructureTreeRowsCarryTheirElementsAttributes)
{
    drawable("FaceB")->setVisible(false);
    ModelStructureTreeModel tree;
    tree.setModel(model);
    const int display = Qt::DisplayRole;
    const QModelIndex hair = find(tree, {"Body", "Head", "Hair", "HairMesh"}, display);
    const QModelIndex face = find(tree, {"Body", "Head", "Face"}, display);
    const QModelIndex offscreen = tree.index(0, 0, face);
    using R = ModelStructureTreeModel;

    struct Case
    {
        QModelIndex at;
        int role;
        QVariant expected;
    };
    const Case cases[] = {
        {hair, R::TypeRole, R::Drawable},
        {hair, R::IdRole, "HairMesh"},
        {hair, R::NameRole, ""},
        {hair, R::IndexRole, drawable("HairMesh")->index()},
        {hair, R::MaskCountRole, 1},
        {hair, R::MaskIndicesRole, QString::number(drawable("FaceA")->index())},
        {hair, R::VertexCountRole, 4},
        {hair, R::PolygonCountRole, 2},
        {hair, R::ColorBlendRole, "Normal"},
        {hair, R::AlphaBlendRole, "Over"},
        {hair, R::TextureIndexRole, 0},
        {hair, R::IsVisibleRole, true},
        {hair, R::DrawOrderRole, drawable("HairMesh")->drawOrder()},
        {hair, R::RenderOrderRole, drawable("HairMesh")->renderOrder()},
        {find(tree, {"Body", "Head", "Face", "FaceB"}, display), R::IsVisibleRole, false},
        {find(tree, {"Body", "Head", "Face", "FaceA"}, display), R::MaskIndicesRole, ""},
        {face, R::TypeRole, R::Part},
        {face, R::IdRole, "Face"},
        {face, R::IsVisibleRole, true},
        {face, R::TextureIndexRole, -1},
        {face, R::ColorBlendRole, ""},
        {offscreen, R::TypeRole, R::Offscreen},
        {offscreen, R::IdRole, ""},
        {offscreen, R::IsVisibleRole, true},
        {offscreen, R::MaskCountRole, 1},
        {offscreen, R::MaskIndicesRole, QString::number(drawable("BodyMesh")->index())},
        {offscreen, R::ColorBlendRole, "Normal"},
        {offscreen, R::DrawOrderRole, 0},
        {offscreen, R::VertexCountRole, 0},
        {hair, R::CustomRoles(Qt::UserRole), QVariant()},
        {hair, R::PolygonCountRole + 1, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.data().toString().toStdString() << " role " << c.role);
        ASSERT_TRUE(c.at.isValid());
        EXPECT_EQ(tree.data(c.at, c.role), c.expected);
    }
    EXPECT_EQ(tree.roleNames().value(R::PolygonCountRole), "polygonCount");
    EXPECT_EQ(tree.roleNames().value(R::TypeRole), "nodeType");
}

TEST_F(DrawableModels, TheStructureTreeIsRebuiltOnEverySetModelAndEmptyWithoutAModel)
{
    ModelStructureTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&tree, &QAbstractItemModel::modelReset);
    tree.setModel(model);
    tree.setModel(model);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(childIds(tree, {}, Qt::DisplayRole), (QStringList{"Body", "Empty", "Solo", "Loose"}));

    QObject other;
    for (QObject* given : {static_cast<QObject*>(nullptr), &other}) {
        tree.setModel(given);
        EXPECT_EQ(tree.rowCount(), 0);
        EXPECT_FALSE(tree.hasChildren());
    }
    EXPECT_EQ(resets.count(), 4);
}

// --- The drawable list --------------------------------------------------------------------

TEST_F(DrawableModels, TheDrawableListShowsDrawablesThenOffscreens)
{
    DrawableList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setModel(model);
    ASSERT_EQ(list.rowCount(), 8);
    const int hairRow = drawable("HairMesh")->index();
    const int looseRow = drawable("Loose")->index();
    auto at = [&](int row, int role) { return list.data(list.index(row), role); };

    EXPECT_EQ(at(hairRow, Qt::DisplayRole).toString(), "HairMesh  ( Hair )");
    EXPECT_EQ(at(looseRow, Qt::DisplayRole).toString(), "Loose");
    EXPECT_EQ(at(hairRow, DrawableList::ParentPartNameRole).toString(), "Hair");
    EXPECT_EQ(at(looseRow, DrawableList::ParentPartNameRole).toString(), "");
    EXPECT_EQ(at(hairRow, DrawableList::MorvexIdRole).toString(), "HairMesh");
    EXPECT_EQ(at(hairRow, DrawableList::IsOffscreenRole), false);
    EXPECT_EQ(at(6, DrawableList::IsOffscreenRole), true);
    EXPECT_EQ(at(6, DrawableList::MorvexIdRole).toString(), model->offscreens()[0]->id());
    EXPECT_EQ(at(6, Qt::DisplayRole).toString(),
              QStringLiteral("オフスクリーン  ( %1 )").arg(model->offscreens()[0]->ownerPart()->id()));
    EXPECT_EQ(at(7, DrawableList::VisibleRole), true);
    EXPECT_EQ(at(7, DrawableList::ItemAttachEnabledRole), true);
    EXPECT_FALSE(at(hairRow, DrawableList::MainColorRole).isValid());
    EXPECT_FALSE(at(hairRow, DrawableList::LineColorRole).isValid());
    EXPECT_FALSE(at(hairRow, DrawableList::IsOffscreenRole + 1).isValid());
}

TEST_F(DrawableModels, TheDrawableListWritesSwitchesAndOneColourKindAtATime)
{
    DrawableList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setModel(model);
    Framework::Drawable* hair = drawable("HairMesh");
    const QModelIndex row = list.index(hair->index());
    const QModelIndex offscreenRow = list.index(6);
    Framework::Offscreen* offscreen = model->offscreens()[0];
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(list.setData(row, false, DrawableList::VisibleRole));
    EXPECT_FALSE(hair->visible());
    EXPECT_TRUE(list.setData(row, 0, DrawableList::ItemAttachEnabledRole));
    EXPECT_FALSE(hair->itemAttachEnabled());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), (QList<int>{DrawableList::VisibleRole}));

    EXPECT_TRUE(list.setData(row, QColor(Qt::red), DrawableList::MultiplyColorRole));
    EXPECT_EQ(hair->multiplyColor(), QColor(Qt::red));
    EXPECT_EQ(list.data(row, DrawableList::LineColorRole), QColor(Qt::black));
    // A screen colour switches the multiply colour off.
    EXPECT_TRUE(list.setData(row, QStringLiteral("blue"), DrawableList::ScreenColorRole));
    EXPECT_FALSE(hair->multiplyColor().has_value());
    EXPECT_EQ(hair->screenColor(), QColor(Qt::blue));
    EXPECT_EQ(list.data(row, DrawableList::MainColorRole), QColor(Qt::blue));
    EXPECT_EQ(list.data(row, DrawableList::LineColorRole), QColor(Qt::white));
    EXPECT_FALSE(list.data(row, DrawableList::MultiplyColorRole).value<QColor>().isValid());
    EXPECT_EQ(changed.last().at(2).value<QList<int>>(),
              (QList<int>{DrawableList::ScreenColorRole, DrawableList::MultiplyColorRole, DrawableList::MainColorRole,
                          DrawableList::LineColorRole}));

    // Whatever is no colour turns the override off; nothing is left half set.
    for (const QVariant& bad : {QVariant(), QVariant::fromValue(nullptr), QVariant(QStringLiteral("#zz0000")),
                                QVariant(42), QVariant(QColor())}) {
        SCOPED_TRACE(bad.typeName() ? bad.typeName() : "invalid");
        ASSERT_TRUE(list.setData(row, QColor(Qt::green), DrawableList::ScreenColorRole));
        EXPECT_TRUE(list.setData(row, bad, DrawableList::MultiplyColorRole));
        EXPECT_FALSE(hair->multiplyColor().has_value());
        EXPECT_FALSE(hair->screenColor().has_value());
        EXPECT_FALSE(list.data(row, DrawableList::MainColorRole).isValid());
        EXPECT_FALSE(list.data(row, DrawableList::LineColorRole).isValid());
    }

    // An offscreen takes colours, not switches.
    EXPECT_TRUE(list.setData(offscreenRow, QColor(Qt::yellow), DrawableList::ScreenColorRole));
    EXPECT_EQ(offscreen->screenColor(), QColor(Qt::yellow));
    changed.clear();
    EXPECT_FALSE(list.setData(offscreenRow, false, DrawableList::VisibleRole));
    EXPECT_FALSE(list.setData(offscreenRow, false, DrawableList::ItemAttachEnabledRole));
    EXPECT_FALSE(list.setData(row, true, DrawableList::MorvexIdRole));
    EXPECT_FALSE(list.setData(row, true, Qt::DisplayRole));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DrawableModels, TheDrawableListRefusesRowsThatAreNotItsOwn)
{
    DrawableList list;
    list.setModel(model);
    DrawableList other;
    other.setModel(model);
    FrameworkTest::LogCapture log;
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // Rows QML makes up: past the end, of another list, of no list.
    EXPECT_FALSE(list.data(list.index(8), Qt::DisplayRole).isValid());
    EXPECT_FALSE(list.setData(list.index(-1), false, DrawableList::VisibleRole));
    EXPECT_FALSE(list.setData(other.index(0), false, DrawableList::VisibleRole));
    EXPECT_FALSE(list.setData(QModelIndex(), false, DrawableList::VisibleRole));
    EXPECT_TRUE(drawable("BodyMesh")->visible());
    EXPECT_EQ(changed.count(), 0);
    // Roles between display and the user roles read nothing, without a word.
    EXPECT_FALSE(list.data(list.index(0), Qt::DecorationRole).isValid());

    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    list.setModel(model);
    EXPECT_EQ(resets.count(), 0);
    list.refreshAll();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 7);

    // A model that went: every call answers as without one.
    models.clear();
    ModelTest::runDeferredDeletes();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.data(list.index(0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(list.setData(list.index(0), true, DrawableList::VisibleRole));
    EXPECT_FALSE(list.data(list.index(0), Qt::DecorationRole).isValid());
    EXPECT_TRUE(log.contains(QtWarningMsg, "DrawableList: Failed to setData! Model is null!!"));
}

// --- The part tree ------------------------------------------------------------------------

class PartTree : public DrawableModels
{
protected:
    void SetUp() override
    {
        DrawableModels::SetUp();
        tree.setModel(model);
    }
    QModelIndex at(const QStringList& path) { return find(tree, path, PartDrawableTreeModel::MorvexIdRole); }
    QVariant value(const QStringList& path, int role) { return tree.data(at(path), role); }

    PartDrawableTreeModel tree;
    QAbstractItemModelTester tester{&tree, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(PartTree, OffscreensComeFirstThenPartsThenDrawables)
{
    const int id = PartDrawableTreeModel::MorvexIdRole;
    const QString face = offscreenOf("Face")->id();
    EXPECT_EQ(childIds(tree, {}, id), (QStringList{"Body", "Empty", "Solo", "Loose"}));
    EXPECT_EQ(childIds(tree, at({"Body", "Head"}), id), (QStringList{"Face", "Hair", "HeadMesh"}));
    EXPECT_EQ(childIds(tree, at({"Body", "Head", "Face"}), id), (QStringList{face, "FaceA", "FaceB"}));
    EXPECT_EQ(tree.parent(at({"Body", "Head", "Hair", "HairMesh"})), at({"Body", "Head", "Hair"}));
    EXPECT_EQ(tree.parent(at({"Body", "Head", "Hair"})).row(), 0);
    EXPECT_EQ(at({"Body", "Head", "Hair"}).row(), 1);

    const QModelIndex offscreen = at({"Body", "Head", "Face", face});
    EXPECT_EQ(tree.data(offscreen).toString(), "オフスクリーン");
    EXPECT_EQ(tree.data(offscreen, PartDrawableTreeModel::IsOffscreenRole), true);
    EXPECT_EQ(tree.data(at({"Body"}), PartDrawableTreeModel::IsPartRole), true);
    EXPECT_EQ(tree.data(at({"Loose"}), PartDrawableTreeModel::IsPartRole), false);
    EXPECT_EQ(tree.data(at({"Body"})).toString(), "Body");
    EXPECT_EQ(tree.data(QModelIndex(), PartDrawableTreeModel::MorvexIdRole).toString(), "__SYSTEM_ROOT__");
    EXPECT_EQ(tree.roleNames().value(PartDrawableTreeModel::LineColorRole), "lineColor");
}

TEST_F(PartTree, VisibilityAndAttachAreThreeStateOverSubtrees)
{
    // Face: FaceA shown, FaceB hidden; Head holds Face and its own HeadMesh, hidden too.
    drawable("FaceB")->setVisible(false);
    drawable("HeadMesh")->setVisible(false);
    drawable("HairMesh")->setItemAttachEnabled(false);
    const int visible = PartDrawableTreeModel::VisibleRole;
    const int attach = PartDrawableTreeModel::ItemAttachEnabledRole;
    const QString faceOffscreen = offscreenOf("Face")->id();
    const QString soloOffscreen = offscreenOf("Solo")->id();

    struct Case
    {
        QStringList path;
        int role;
        int expected;
    };
    const Case cases[] = {
        {{"Body", "Head", "Face"}, visible, Qt::PartiallyChecked},
        // A half-shown child part counts as hidden: Head's children are all off.
        {{"Body", "Head"}, visible, Qt::PartiallyChecked},
        {{"Body"}, visible, Qt::PartiallyChecked},
        {{"Body", "Head", "Face", "FaceB"}, visible, Qt::Unchecked},
        {{"Body", "Head", "Face", "FaceA"}, visible, Qt::Checked},
        {{"Body", "Head", "Face", faceOffscreen}, visible, Qt::Checked},
        {{"Empty"}, visible, Qt::Checked},
        {{"Solo"}, visible, Qt::Checked},
        {{"Body", "Head", "Hair"}, attach, Qt::Unchecked},
        {{"Body", "Head"}, attach, Qt::PartiallyChecked},
        {{"Body", "Head", "Face"}, attach, Qt::Checked},
        {{"Empty"}, attach, Qt::Checked},
        {{"Solo", soloOffscreen}, attach, Qt::Checked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        EXPECT_EQ(value(c.path, c.role), c.expected);
    }
    // Head: Face (partial, so off), Hair (on) and HeadMesh (off): one on of three.
    EXPECT_EQ(value({"Body", "Head"}, visible), Qt::PartiallyChecked);
    drawable("HairMesh")->setVisible(false);
    EXPECT_EQ(value({"Body", "Head"}, visible), Qt::Unchecked);
    EXPECT_FALSE(value({"Body"}, PartDrawableTreeModel::CheckStateRole).isValid());
}

TEST_F(PartTree, AWriteOnAPartReachesEverythingBelowIt)
{
    QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(tree.setData(at({"Body", "Head"}), Qt::Unchecked, PartDrawableTreeModel::VisibleRole));
    for (const char* id : {"FaceA", "FaceB", "HairMesh", "HeadMesh"})
        EXPECT_FALSE(drawable(id)->visible()) << id;
    EXPECT_TRUE(drawable("BodyMesh")->visible());
    EXPECT_EQ(value({"Body", "Head"}, PartDrawableTreeModel::VisibleRole), Qt::Unchecked);
    EXPECT_EQ(value({"Body"}, PartDrawableTreeModel::VisibleRole), Qt::PartiallyChecked);
    EXPECT_GT(changed.count(), 0);

    // Colours reach the offscreen group below too; null takes both kinds off everything.
    ASSERT_TRUE(tree.setData(at({"Body"}), QColor(Qt::red), PartDrawableTreeModel::ScreenColorRole));
    EXPECT_EQ(offscreenOf("Face")->screenColor(), QColor(Qt::red));
    EXPECT_EQ(drawable("HairMesh")->screenColor(), QColor(Qt::red));
    EXPECT_FALSE(drawable("Loose")->screenColor().has_value());
    ASSERT_TRUE(tree.setData(at({"Body"}), QVariant::fromValue(nullptr), PartDrawableTreeModel::MultiplyColorRole));
    for (const char* id : {"BodyMesh", "FaceA", "HairMesh"}) {
        EXPECT_FALSE(drawable(id)->screenColor().has_value()) << id;
        EXPECT_FALSE(drawable(id)->multiplyColor().has_value()) << id;
    }
    EXPECT_FALSE(offscreenOf("Face")->screenColor().has_value());

    // An offscreen row takes no switch but says so; display, check state and isPart are read only.
    changed.clear();
    const QModelIndex offscreen = at({"Solo", offscreenOf("Solo")->id()});
    EXPECT_TRUE(tree.setData(offscreen, Qt::Unchecked, PartDrawableTreeModel::VisibleRole));
    EXPECT_EQ(changed.count(), 2);
    changed.clear();
    for (int role : {int(Qt::DisplayRole), int(Qt::CheckStateRole), int(PartDrawableTreeModel::IsPartRole)})
        EXPECT_FALSE(tree.setData(at({"Loose"}), true, role)) << role;
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PartTree, AWriteOnADrawableTellsItsRowAndItsParentsOnly)
{
    QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
    const QModelIndex faceA = at({"Body", "Head", "Face", "FaceA"});
    ASSERT_TRUE(tree.setData(faceA, QColor(Qt::red), PartDrawableTreeModel::MultiplyColorRole));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), faceA);
    EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>(), at({"Body", "Head", "Face"}));
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>().size(), 5);

    // refreshAll tells every level, one range per node with children.
    changed.clear();
    tree.refreshAll();
    EXPECT_EQ(changed.count(), 6);
    for (const QList<QVariant>& signal : changed)
        EXPECT_TRUE(signal.at(2).value<QList<int>>().isEmpty());
}

TEST_F(PartTree, SwatchesShowOneColourAFadeOrTwoColours)
{
    const QStringList face{"Body", "Head", "Face"};
    using R = PartDrawableTreeModel;
    // Red on one of Face's drawables: mixed, red fading to transparent, multiply's border.
    drawable("FaceA")->setMultiplyColor(Qt::red);
    EXPECT_FALSE(value(face, R::MultiplyColorRole).value<QColor>().isValid());
    EXPECT_TRUE(value(face, R::MultiplyColorRole).isValid());
    EXPECT_FALSE(value(face, R::ScreenColorRole).isValid());
    EXPECT_EQ(value(face, R::MainColorRole), QColor(Qt::red));
    EXPECT_EQ(value(face, R::SubColorRole), QColor(Qt::transparent));
    EXPECT_EQ(value(face, R::LineColorRole), QColor(Qt::black));

    // The same on every leaf (the offscreen group included): that colour alone.
    drawable("FaceB")->setMultiplyColor(Qt::red);
    offscreenOf("Face")->setMultiplyColor(Qt::red);
    EXPECT_EQ(value(face, R::MultiplyColorRole), QColor(Qt::red));
    EXPECT_EQ(value(face, R::MainColorRole), QColor(Qt::red));
    EXPECT_FALSE(value(face, R::SubColorRole).isValid());

    // Two screen colours: both, in some order, with the screen border.
    for (auto* element : {drawable("FaceA"), drawable("FaceB")})
        element->resetMultiplyColor();
    offscreenOf("Face")->resetMultiplyColor();
    drawable("FaceA")->setScreenColor(Qt::red);
    drawable("FaceB")->setScreenColor(Qt::blue);
    const QColor main = value(face, R::MainColorRole).value<QColor>();
    const QColor sub = value(face, R::SubColorRole).value<QColor>();
    EXPECT_TRUE((main == QColor(Qt::red) && sub == QColor(Qt::blue)) ||
                (main == QColor(Qt::blue) && sub == QColor(Qt::red)));
    EXPECT_EQ(value(face, R::LineColorRole), QColor(Qt::white));

    // Both kinds on one drawable (a restored scene can do that): multiply, then screen, no border.
    drawable("Loose")->setMultiplyColor(Qt::green);
    drawable("Loose")->setScreenColor(Qt::yellow);
    EXPECT_EQ(value({"Loose"}, R::MainColorRole), QColor(Qt::green));
    EXPECT_EQ(value({"Loose"}, R::SubColorRole), QColor(Qt::yellow));
    EXPECT_FALSE(value({"Loose"}, R::LineColorRole).isValid());

    // A part without children has no colour at all.
    for (int role : {R::MultiplyColorRole, R::ScreenColorRole, R::MainColorRole, R::SubColorRole, R::LineColorRole})
        EXPECT_FALSE(value({"Empty"}, role).isValid()) << role;
}

TEST_F(PartTree, ARebuildOrAGoneModelLeavesNoIndexToFollow)
{
    const QModelIndex old = at({"Body", "Head"});
    QSignalSpy resets(&tree, &QAbstractItemModel::modelReset);
    tree.setModel(model);
    EXPECT_EQ(resets.count(), 1);
    FrameworkTest::LogCapture log;
    // The old index names a node that is gone: refused, never followed.
    EXPECT_FALSE(tree.setData(old, Qt::Unchecked, PartDrawableTreeModel::VisibleRole));
    EXPECT_TRUE(drawable("HeadMesh")->visible());
    EXPECT_TRUE(log.contains(QtWarningMsg, "PartDrawableTreeModel: Failed to setData! Node instance is null!!"));

    tree.setModel(nullptr);
    EXPECT_EQ(tree.rowCount(), 0);
    tree.setModel(model);
    models.clear();
    ModelTest::runDeferredDeletes();
    EXPECT_EQ(tree.rowCount(), 0);
    EXPECT_FALSE(tree.index(0, 0).isValid());
    EXPECT_FALSE(tree.data(QModelIndex()).isValid());
    EXPECT_TRUE(log.contains(QtWarningMsg, "PartDrawableTreeModel: Model instance is null!!"));
}

} // namespace
