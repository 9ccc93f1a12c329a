// The parameter settings context over a writer-made live model: its source trees and lists,
// the candidates of the add popup with the drawable filter, the selection's preview, the clock,
// connecting and moving controls with their refusals, and the commands on the whole settings.
#include <cmath>
#include <limits>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include "ParameterFixture.h"
#include "app/Clipboard.h"
#include "core/model/WallClock.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "online/account/UrlOpener.h"
#include "qml/parameter/AutoParameterList.h"
#include "qml/parameter/CandidateControlParameterList.h"
#include "qml/parameter/CurveEditor.h"
#include "qml/parameter/ParameterDetailPanel.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/PhysicsParameterList.h"
#include "qml/parameter/SourceParameterList.h"
#include "qml/parameter/SourceParameterTree.h"
#include "qml/parameter/TimeParameterList.h"
#include "qtex/Dialogs.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/control/ControlParameter.h"

using namespace Vexalo::Orvena;
using Framework::SourceAttributes;
using Viza::Qml::AutoParameterList;
using Viza::Qml::CandidateControlParameterList;
using Viza::Qml::ControlParameterList;
using Viza::Qml::ParameterDetailPanel;
using Viza::Qml::ParameterSettingsContext;
using Viza::Qml::PhysicsParameterList;
using Viza::Qml::SourceParameterList;
using Viza::Qml::SourceParameterTree;
using Viza::Qml::TimeParameterList;

namespace {

// The editor's model with four parameters whose ids hold pattern characters, and two drawables:
// D1 moved by "P(1" and "P.2", D2 by "P.2" and "P3". "PX2" would pass the pattern "P.2".
viza::moc3::Model contextModel()
{
    viza::moc3::Model model = ParameterTest::editorModel();
    for (const char* id : {"P(1", "P.2", "P3", "PX2"})
        model.parameters.push_back({.id = id, .minimum = 0.0f, .maximum = 10.0f, .defaultValue = 2.0f});
    auto moved = [](const char* id, const char* first, const char* second) {
        viza::moc3::ArtMesh mesh = viza::moc3::ArtMesh::quad(id, "PartRoot", 0.2f);
        mesh.axes = {{first, {0, 10}}, {second, {0, 10}}};
        const viza::moc3::ArtMeshKeyform rest = mesh.keyforms[0];
        mesh.keyforms.clear();
        for (int i = 0; i < 4; ++i) {
            viza::moc3::ArtMeshKeyform keyform = rest;
            keyform.positions[0] += 0.01f * static_cast<float>(i + 1);
            keyform.positions[3] += 0.02f * static_cast<float>(i % 2);
            mesh.keyforms.push_back(keyform);
        }
        return mesh;
    };
    model.artMeshes.push_back(moved("D1", "P(1", "P.2"));
    model.artMeshes.push_back(moved("D2", "P.2", "P3"));
    return model;
}

Framework::ModelFiles filesIn(const QString& folder, const QString& name)
{
    Framework::ModelFiles files;
    files.moc = (name + ".moc3").toStdString();
    files.textures = {(name + ".png").toStdString()};
    files.physics = (name + ".physics3.json").toStdString();
    files.home = folder + "/";
    files.url = QUrl::fromLocalFile(folder + "/" + name + ".model3.json");
    files.entries.insert(name + ".moc3", ModelTest::mocBytes(contextModel()));
    files.entries.insert(name + ".png", ModelTest::pngBytes());
    files.entries.insert(name + ".physics3.json", ModelTest::physicsJson({}));
    return files;
}

QStringList rowsOf(const QAbstractItemModel* list, int role = Qt::UserRole)
{
    QStringList rows;
    for (int row = 0; row < list->rowCount(); ++row)
        rows.append(list->data(list->index(row, 0), role).toString());
    return rows;
}

SourceParameterList* category(QAbstractListModel* tree, const QString& name)
{
    return static_cast<SourceParameterTree*>(tree)->findCategory(name);
}

ControlParameterList* sourceList(QAbstractListModel* tree, const QString& categoryName, const QString& sourceId)
{
    SourceParameterList* list = category(tree, categoryName);
    if (!list)
        return nullptr;
    for (ControlParameterList* source : list->sources()) {
        if (source->sourceId() == sourceId)
            return source;
    }
    return nullptr;
}

// Milliseconds since 1970 of a UTC time of day on 2026-03-01.
qint64 utc(int hour, int minute, int second)
{
    const qint64 day = 1772323200000LL; // 2026-03-01T00:00:00Z
    return day + ((hour * 60LL + minute) * 60LL + second) * 1000LL;
}

// What the save command needs of the main window context.
class FakeMainContext : public QObject
{
    Q_OBJECT
signals:
    void motionContextChanged();
    void expressionContextChanged();
};

class ParameterSettingsContextTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ParameterTest::LiveModel::startFramework(); }
    static void TearDownTestSuite() { Framework::disposeFramework(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousWall = Viza::WallClock::setSource([this] { return wallMs; });
        previousTicks = Framework::TrackingClock::setSource([this] { return ticks; });
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.title + ": " + request.text);
            return QMessageBox::Ok;
        });
        QtEx::setOpenFilePresenter([this](const QString& caption, const QString& start) {
            dialogs.append(caption + " @ " + start);
            return openAnswer;
        });
        QtEx::setSaveFileUrlPresenter([this](const QString& caption, const QUrl& proposed) {
            dialogs.append(caption + " @ " + proposed.toLocalFile());
            return saveAnswer;
        });
        previousOpener = Oidc::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        live = std::make_unique<ParameterTest::LiveModel>(filesIn(folder.path(), "M"));
        ASSERT_TRUE(live->loaded);
        model = live->model;
        model->setupUi();
    }
    void TearDown() override
    {
        contexts.clear();
        live.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Oidc::setUrlOpener(previousOpener);
        QtEx::setSaveFileUrlPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        QtEx::setMessageBoxPresenter(nullptr);
        Framework::TrackingClock::setSource(previousTicks);
        Viza::WallClock::setSource(previousWall);
    }

    ParameterSettingsContext* makeContext(Viza::Model* over = nullptr)
    {
        contexts.push_back(std::make_unique<ParameterSettingsContext>(over ? over : model, live->core->clipboard()));
        return contexts.back().get();
    }

    // One model frame 34 ms after the last.
    void frame(Viza::Model* target = nullptr)
    {
        ticks += 34 * 10'000;
        frameNs += 34'000'000;
        (target ? target : model)->update(frameNs, ticks);
    }
    float value(const QString& id) const { return model->parameter(id)->value(); }

    Framework::TrackingConnection tracking(const QString& controlId) const
    {
        return live->settings()->connectionFor(controlId).value_or(Framework::TrackingConnection{});
    }
    void connectTracking(const QList<std::pair<QString, QString>>& pairs)
    {
        Framework::ParameterSettings connections;
        for (const auto& [source, control] : pairs) {
            Framework::TrackingConnection c;
            c.sourceId = source;
            c.controlId = control;
            connections.add(c);
        }
        live->settings()->setParameterSettings(connections);
    }

    QTemporaryDir folder;
    std::unique_ptr<ParameterTest::LiveModel> live;
    Viza::Model* model = nullptr;
    std::vector<std::unique_ptr<ParameterSettingsContext>> contexts;
    qint64 wallMs = utc(12, 0, 0);
    qint64 ticks = 1'700'000'000'000LL * 10'000;
    qint64 frameNs = 1;
    QStringList boxes;
    QStringList dialogs;
    QString openAnswer;
    QUrl saveAnswer;
    QList<QUrl> opened;
    Viza::WallClock::Source previousWall;
    Framework::TrackingClock::Source previousTicks;
    Oidc::UrlOpener previousOpener;
};

// ---- trees and lists ----

TEST_F(ParameterSettingsContextTest, TreesHoldTheirCategoriesWithTheRegisteredSources)
{
    ParameterSettingsContext* context = makeContext();
    struct Category
    {
        QAbstractListModel* tree;
        QString name;
        QString source; // empty: the sources are given
        QString group;  // empty with a source: any category
    };
    const QString own = "orvena VIZA";
    const QList<Category> table = {
        {context->generalSourceTree(), "Face", own, "Face"},
        {context->generalSourceTree(), "Eye", own, "Eye"},
        {context->generalSourceTree(), "Mouth", own, "Mouth"},
        {context->generalSourceTree(), "LipSync", "LipSync", {}},
        {context->generalSourceTree(), "iOS", own, "iOS"},
        {context->generalSourceTree(), "Desktop", own, "Desktop"},
        {context->handsSourceTree(), "HandLeft", own, "HandLeft"},
        {context->handsSourceTree(), "HandRight", own, "HandRight"},
        {context->handsSourceTree(), "HandBoth", own, "HandBoth"},
        {context->arkitSourceTree(), "ARKitEye", "ARKit", "Eye"},
        {context->arkitSourceTree(), "ARKitJaw", "ARKit", "Jaw"},
        {context->arkitSourceTree(), "ARKitMouth", "ARKit", "Mouth"},
        {context->arkitSourceTree(), "ARKitBrow", "ARKit", "Brow"},
        {context->arkitSourceTree(), "ARKitCheek", "ARKit", "Cheek"},
        {context->arkitSourceTree(), "ARKitNose", "ARKit", "Nose"},
        {context->arkitSourceTree(), "ARKitTongue", "ARKit", "Tongue"},
        {context->mocopiSourceTree(), "mocopiFace", {}, {}},
        {context->mocopiSourceTree(), "mocopiBody", "mocopi", "Body"},
        {context->mocopiSourceTree(), "mocopiArmLeft", "mocopi", "ArmLeft"},
        {context->mocopiSourceTree(), "mocopiArmRight", "mocopi", "ArmRight"},
        {context->mocopiSourceTree(), "mocopiHandLeft", {}, {}},
        {context->mocopiSourceTree(), "mocopiHandRight", {}, {}},
        {context->mocopiSourceTree(), "mocopiLegLeft", "mocopi", "LegLeft"},
        {context->mocopiSourceTree(), "mocopiLegRight", "mocopi", "LegRight"},
        {context->mocopiSourceTree(), "mocopiFootLeft", "mocopi", "FootLeft"},
        {context->mocopiSourceTree(), "mocopiFootRight", "mocopi", "FootRight"},
    };
    QHash<QAbstractListModel*, QStringList> names;
    for (const Category& c : table)
        names[c.tree].append(c.name);
    for (QAbstractListModel* tree : names.keys()) {
        QAbstractItemModelTester tester(tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(rowsOf(tree), names.value(tree));
        EXPECT_EQ(tree->roleNames(), (QHash<int, QByteArray>{{256, "category"}, {257, "beginIndex"}, {258, "sourceList"}}));
    }

    const QStringList faceIds = {"Yaw", "Pitch", "Roll", "RollRelative", "PositionX", "PositionY", "PositionZ"};
    auto handIds = [](const QString& side) {
        QStringList ids;
        for (const char* value : {"Found", "AngleX", "AngleY", "AngleZ", "PositionX", "PositionY", "PositionZ"})
            ids.append("Hand" + side + value);
        return ids;
    };
    QHash<QAbstractListModel*, int> nextIndex;
    for (const Category& c : table) {
        SCOPED_TRACE(c.name.toStdString());
        QStringList expected;
        if (c.name == "mocopiFace") {
            for (const QString& id : faceIds)
                if (SourceAttributes::isRegistered(id))
                    expected.append(id);
        }
        for (const SourceAttributes::Attribute& a : SourceAttributes::attributes()) {
            if (c.name.startsWith("mocopiHand"))
                if (handIds(c.name.mid(10)).contains(a.id))
                    expected.append(a.id);
            if (!c.source.isEmpty() && a.createdBy == c.source && (c.group.isEmpty() || a.group == c.group))
                expected.append(a.id);
        }
        SourceParameterList* list = category(c.tree, c.name);
        ASSERT_NE(list, nullptr);
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(rowsOf(list), expected);
        EXPECT_EQ(list->property("length").toInt(), expected.size());
        // Numbering continues across the categories of a tree.
        const int begin = nextIndex.value(c.tree, 1);
        EXPECT_EQ(list->property("beginIndex").toInt(), begin);
        nextIndex[c.tree] = begin + static_cast<int>(expected.size());
        for (int row = 0; row < list->rowCount(); ++row) {
            auto* sources = qobject_cast<ControlParameterList*>(
                list->data(list->index(row), SourceParameterList::ControlListRole).value<QObject*>());
            ASSERT_NE(sources, nullptr);
            EXPECT_EQ(sources->sourceId(), expected.at(row));
        }
    }
    // The built-in sources are there whatever registered the rest, and a hand value shows in both
    // hand categories.
    EXPECT_EQ(rowsOf(category(context->generalSourceTree(), "Face")),
              (QStringList{"FaceFound", "Yaw", "Pitch", "Roll", "PositionX", "PositionY", "PositionZ"}));
    EXPECT_TRUE(rowsOf(category(context->handsSourceTree(), "HandLeft")).contains("HandLeftAngleX"));
    EXPECT_TRUE(rowsOf(category(context->mocopiSourceTree(), "mocopiHandLeft")).contains("HandLeftAngleX"));
    EXPECT_FALSE(rowsOf(category(context->mocopiSourceTree(), "mocopiHandLeft")).contains("HandLeftOpen"));
}

TEST_F(ParameterSettingsContextTest, CategoriesNumberOnOrFromOne)
{
    for (int i = 0; i < 4; ++i)
        SourceAttributes::append({QString("NumberA%1").arg(i), "NumberTest", "A", 1, 0, 0, false});
    for (int i = 0; i < 3; ++i)
        SourceAttributes::append({QString("NumberB%1").arg(i), "NumberTest", "B", 1, 0, 0, false});
    auto filter = [](const QString& group) {
        return [group](const SourceAttributes::Attribute& a) { return a.createdBy == "NumberTest" && a.group == group; };
    };
    SourceParameterTree tree;
    SourceParameterList first("B", filter("B"), nullptr, &tree);
    SourceParameterList second("A", filter("A"), nullptr, &tree);
    SourceParameterList third("A", filter("A"), nullptr, &tree);
    SourceParameterList alone("B", filter("B"), nullptr, &tree);
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    tree.appendCategory(&first, true);
    tree.appendCategory(&second, true);
    tree.appendCategory(&third, true);
    tree.appendCategory(&alone, false);
    EXPECT_EQ(first.beginIndex(), 1);
    EXPECT_EQ(second.beginIndex(), 4);
    EXPECT_EQ(third.beginIndex(), 8);
    EXPECT_EQ(alone.beginIndex(), 1);
    EXPECT_EQ(tree.data(tree.index(2), SourceParameterTree::BeginIndexRole).toInt(), 8);
    EXPECT_EQ(tree.findCategory("A"), &second);
    EXPECT_EQ(tree.findCategory("a"), nullptr);

    // An empty id never becomes a row.
    first.addSource(QString());
    EXPECT_EQ(first.rowCount(), 3);
}

TEST_F(ParameterSettingsContextTest, SourcesRegisteredLaterJoinTheirCategories)
{
    ParameterSettingsContext* context = makeContext();
    QAbstractListModel* user = context->userSourceTree();
    const int before = user->rowCount();
    EXPECT_FALSE(rowsOf(user).contains("PlugTest"));

    SourceAttributes::append({"PlugTestOne", "PlugTest", "Face", 1, 0, 0, false});
    ASSERT_EQ(user->rowCount(), before + 1);
    EXPECT_EQ(rowsOf(user).last(), "PlugTest");
    SourceParameterList* plug = category(user, "PlugTest");
    EXPECT_EQ(plug->beginIndex(), 1);
    EXPECT_EQ(rowsOf(plug), QStringList{"PlugTestOne"});
    SourceAttributes::append({"PlugTestTwo", "PlugTest", "Other", 1, 0, 0, false});
    EXPECT_EQ(user->rowCount(), before + 1);
    EXPECT_EQ(rowsOf(plug), (QStringList{"PlugTestOne", "PlugTestTwo"}));

    // A script's attribute of the category "Face" shows under "Script" only.
    SourceAttributes::append({"ScriptTestFace", "Script", "Face", 1, 0, 0, false});
    EXPECT_TRUE(rowsOf(category(user, "Script")).contains("ScriptTestFace"));
    EXPECT_FALSE(rowsOf(category(context->generalSourceTree(), "Face")).contains("ScriptTestFace"));
    // A built-in kind of source gets no user category; a built-in attribute joins its category.
    SourceAttributes::append({"HandLeftTestExtra", "orvena VIZA", "HandLeft", 1, 0, 0, false});
    EXPECT_EQ(rowsOf(category(context->handsSourceTree(), "HandLeft")).last(), "HandLeftTestExtra");
    EXPECT_FALSE(rowsOf(user).contains("orvena VIZA"));

    // Removing an attribute from the registry leaves its row; mocopiFace never grows.
    const int face = category(context->mocopiSourceTree(), "mocopiFace")->rowCount();
    SourceAttributes::remove("PlugTestOne");
    EXPECT_EQ(rowsOf(plug), (QStringList{"PlugTestOne", "PlugTestTwo"}));
    SourceAttributes::append({"MocopiTestFace", "mocopi", "Face", 1, 0, 0, false});
    EXPECT_EQ(category(context->mocopiSourceTree(), "mocopiFace")->rowCount(), face);
}

TEST_F(ParameterSettingsContextTest, ConnectionListsReadTheLiveSettingsAtEveryCall)
{
    connectTracking({{"Yaw", "ParamAngleX"}, {"Yaw", "ParamSmile"}, {"Yaw", "<X>"}, {"Pitch", "ParamEyeOpen"}});
    ParameterSettingsContext* context = makeContext();
    ControlParameterList* yaw = sourceList(context->generalSourceTree(), "Face", "Yaw");
    ASSERT_NE(yaw, nullptr);
    QAbstractItemModelTester tester(yaw, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowsOf(yaw), (QStringList{"ParamAngleX", "ParamSmile", "<X>"}));
    EXPECT_EQ(yaw->roleNames(), (QHash<int, QByteArray>{{256, "controlId"}, {257, "name"}}));
    EXPECT_TRUE(yaw->containsControlId("ParamSmile"));
    EXPECT_FALSE(yaw->containsControlId("ParamEyeOpen"));

    // match: upper-cased names against the upper-cased keyword.
    const QString name = yaw->data(yaw->index(1), ControlParameterList::NameRole).toString();
    EXPECT_TRUE(yaw->match(name.toLower()));
    EXPECT_FALSE(yaw->match("no such name"));
    ControlParameterList* roll = sourceList(context->generalSourceTree(), "Face", "Roll");
    EXPECT_FALSE(roll->match(QString()));
    for (QAbstractListModel* always : {context->automation(), context->physics(), context->time24h()})
        EXPECT_TRUE(static_cast<ControlParameterList*>(always)->match("anything"));

    // A row read after its connection went (a view that was not told) reads "Invalid".
    const QModelIndex last = yaw->index(2);
    live->settings()->removeConnection("<X>");
    EXPECT_EQ(yaw->rowCount(), 2);
    EXPECT_EQ(yaw->data(last, ControlParameterList::ControlIdRole).toString(), "Invalid");
    EXPECT_EQ(yaw->data(last, ControlParameterList::NameRole).toString(), "Invalid");
    EXPECT_FALSE(yaw->data(yaw->index(0), Qt::DisplayRole).isValid());

    // openDetail inside and outside the rows.
    QSignalSpy detail(context, &ParameterSettingsContext::currentDetailItemChanged);
    yaw->openDetail(5);
    EXPECT_EQ(detail.count(), 0);
    yaw->openDetail(1);
    ASSERT_EQ(detail.count(), 1);
    EXPECT_EQ(qobject_cast<ParameterDetailPanel*>(context->currentDetailItem())->morvexId(), "ParamSmile");

    // The physics list shows what the physics moves; time lists their clock's connections.
    EXPECT_EQ(rowsOf(context->physics()), QStringList{"ParamHairSwing"});
    model->addTimeConnection("ParamD44", 1);
    EXPECT_EQ(rowsOf(context->time12h()), QStringList{"ParamD44"});
    EXPECT_TRUE(rowsOf(context->time24h()).isEmpty());
}

TEST_F(ParameterSettingsContextTest, SourceValuesAreNormalisedToTheAttributesRange)
{
    ParameterSettingsContext* context = makeContext();
    ControlParameterList* yaw = sourceList(context->generalSourceTree(), "Face", "Yaw");
    ASSERT_NE(yaw, nullptr);
    ASSERT_NE(model->sourceParameter("Yaw"), nullptr);
    QSignalSpy changed(yaw, &ControlParameterList::sourceValueChanged);

    // Yaw spans -30..30: 0.75 of it is 15.
    yaw->setTemporarySourceValue(0.75f);
    frame();
    EXPECT_FLOAT_EQ(yaw->sourceValue(), 15.0f);
    EXPECT_FLOAT_EQ(yaw->normalizedSourceValue(), 0.75f);
    EXPECT_GE(changed.count(), 1);

    // A value that is not finite is not sent.
    yaw->setTemporarySourceValue(std::numeric_limits<float>::quiet_NaN());
    frame();
    EXPECT_TRUE(std::isfinite(yaw->sourceValue()));

    // A source without a registered attribute shows its raw value.
    ControlParameterList unknown("UnregisteredTestSource", context);
    EXPECT_EQ(unknown.sourceValue(), 0.0f);
    EXPECT_EQ(unknown.normalizedSourceValue(), 0.0f);
    // Without a context the list is empty and reads 0.
    ControlParameterList orphan("Yaw");
    EXPECT_EQ(orphan.rowCount(), 0);
    EXPECT_EQ(orphan.sourceValue(), 0.0f);
}

TEST_F(ParameterSettingsContextTest, RemovingRowsDeletesTheirSettingsAndRefreshesTheOthers)
{
    connectTracking({{"Yaw", "ParamAngleX"}, {"Yaw", "ParamSmile"}, {"Yaw", "ParamEyeOpen"}, {"Yaw", "ParamD44"}});
    ParameterSettingsContext* context = makeContext();
    ParameterSettingsContext* otherWindow = makeContext();
    ControlParameterList* yaw = sourceList(context->generalSourceTree(), "Face", "Yaw");
    ControlParameterList* sibling = sourceList(otherWindow->generalSourceTree(), "Face", "Yaw");
    QAbstractItemModelTester tester(yaw, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removing(yaw, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy siblingReset(sibling, &QAbstractItemModel::modelReset);

    struct Refused
    {
        int row, count;
        bool validParent;
    };
    for (const Refused& r : {Refused{3, 2, false}, Refused{4, 1, false}, Refused{-1, 1, false}, Refused{0, 0, false},
                             Refused{1, 5, false}, Refused{0, 1, true}}) {
        SCOPED_TRACE(testing::Message() << r.row << "+" << r.count);
        const QModelIndex parent = r.validParent ? yaw->index(0) : QModelIndex();
        EXPECT_FALSE(yaw->removeRows(r.row, r.count, parent));
    }
    EXPECT_EQ(removing.count(), 0);
    EXPECT_EQ(rowsOf(yaw).size(), 4);

    context->select("ParamSmile");
    auto* panelB = qobject_cast<ParameterDetailPanel*>(context->currentDetailItem());
    context->select("ParamEyeOpen");
    auto* panelC = qobject_cast<ParameterDetailPanel*>(context->currentDetailItem());
    ASSERT_TRUE(panelB && panelC);
    QSignalSpy announcedB(panelB, &ParameterDetailPanel::hasCurveChanged);
    QSignalSpy announcedC(panelC, &ParameterDetailPanel::repeatModeChanged);

    EXPECT_TRUE(yaw->removeRows(1, 2));
    EXPECT_EQ(rowsOf(yaw), (QStringList{"ParamAngleX", "ParamD44"}));
    EXPECT_FALSE(live->settings()->connectionFor("ParamSmile").has_value());
    EXPECT_FALSE(live->settings()->connectionFor("ParamEyeOpen").has_value());
    EXPECT_EQ(announcedB.count(), 1);
    EXPECT_EQ(announcedC.count(), 1);
    EXPECT_EQ(siblingReset.count(), 1);
    EXPECT_EQ(rowsOf(sibling), (QStringList{"ParamAngleX", "ParamD44"}));
}

TEST_F(ParameterSettingsContextTest, TheRegistryHoldsTheListsWhileTheyLive)
{
    const auto& registry = ControlParameterList::registry();
    const int autoLists = static_cast<int>(registry.value("Auto").size());
    const int yawLists = static_cast<int>(registry.value("Yaw").size());
    ParameterSettingsContext* first = makeContext();
    makeContext();
    EXPECT_EQ(registry.value("Auto").size(), autoLists + 2);
    // Yaw is in the general tree and in mocopiFace.
    EXPECT_EQ(registry.value("Yaw").size(), yawLists + 4);
    std::erase_if(contexts, [first](const auto& c) { return c.get() == first; });
    EXPECT_EQ(registry.value("Auto").size(), autoLists + 1);
    EXPECT_EQ(registry.value("Yaw").size(), yawLists + 2);
    for (const QPointer<ControlParameterList>& list : registry.value("Yaw"))
        EXPECT_FALSE(list.isNull());
}

// ---- the context ----

// The rates the window runs at: the curve's live input marker is redrawn ten times a second,
// the clock of the time lists twice.
TEST(ParameterSettingsRates, TheRatesTheProgramRunsWith)
{
    const struct
    {
        const char* what;
        int value;
        int expected;
    } cases[] = {
        {"curve repaint", ParameterSettingsContext::curveUpdateIntervalMs, 100},
        {"clock", ParameterSettingsContext::clockIntervalMs, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
}

TEST_F(ParameterSettingsContextTest, TheClockIsUtcMovedByTheSettingsOffset)
{
    struct Case
    {
        int hour, minute, second, offset;
        const char* time;
        const char* time12;
    };
    Viza::Settings* settings = live->core->settings();
    ASSERT_NE(settings, nullptr);
    for (const Case& c : {Case{0, 30, 15, 0, "00:30:15", "12:30:15"}, Case{13, 5, 9, 0, "13:05:09", "01:05:09"},
                          Case{16, 0, 0, 9, "01:00:00", "01:00:00"}, Case{1, 0, 0, -2, "23:00:00", "11:00:00"},
                          Case{12, 0, 0, 0, "12:00:00", "12:00:00"}}) {
        SCOPED_TRACE(c.time);
        settings->setTimeOffsetHours(c.offset);
        wallMs = utc(c.hour, c.minute, c.second);
        contexts.clear();
        ParameterSettingsContext* context = makeContext();
        EXPECT_EQ(context->timeOffsetHours(), c.offset);
        EXPECT_EQ(context->currentTime(), c.time);
        EXPECT_EQ(context->currentTime12h(), c.time12);
    }

    // A tick with an unchanged text only ticks; a changed offset is taken at once.
    ParameterSettingsContext* context = contexts.back().get();
    QSignalSpy changed(context, &ParameterSettingsContext::currentTimeChanged);
    QSignalSpy ticked(context, &ParameterSettingsContext::timeTick);
    QSignalSpy offset(context, &ParameterSettingsContext::timeOffsetHoursChanged);
    context->updateCurrentTime();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ticked.count(), 1);
    settings->setTimeOffsetHours(3);
    EXPECT_EQ(offset.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(context->currentTime(), "15:00:00");
    settings->setTimeOffsetHours(0);
}

TEST_F(ParameterSettingsContextTest, TimeListsReadTheFractionOfTheDay)
{
    struct Case
    {
        int hour, offset;
        float day, halfDay;
    };
    Viza::Settings* settings = live->core->settings();
    ParameterSettingsContext* context = makeContext();
    auto* time24 = static_cast<TimeParameterList*>(context->time24h());
    auto* time12 = static_cast<TimeParameterList*>(context->time12h());
    EXPECT_EQ(time24->sourceId(), "Time24h");
    EXPECT_EQ(time12->sourceId(), "Time12h");
    for (const Case& c : {Case{18, 0, 0.75f, 0.5f}, Case{1, -2, 23.0f / 24.0f, 11.0f / 12.0f}, Case{6, 0, 0.25f, 0.5f}}) {
        SCOPED_TRACE(c.hour);
        settings->setTimeOffsetHours(c.offset);
        wallMs = utc(c.hour, 0, 0);
        EXPECT_FLOAT_EQ(time24->normalizedSourceValue(), c.day);
        EXPECT_FLOAT_EQ(time24->sourceValue(), c.day);
        EXPECT_FLOAT_EQ(time12->normalizedSourceValue(), c.halfDay);
    }
    settings->setTimeOffsetHours(0);

    // The lists announce a new value at the context's tick, and only then.
    QSignalSpy changed(time24, &ControlParameterList::sourceValueChanged);
    context->updateCurrentTime();
    context->updateCurrentTime();
    EXPECT_EQ(changed.count(), 1);
    wallMs += 1000;
    context->updateCurrentTime();
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ParameterSettingsContextTest, SelectingAPanelAnnouncesItEveryTime)
{
    ParameterSettingsContext* context = makeContext();
    QSignalSpy changed(context, &ParameterSettingsContext::currentDetailItemChanged);
    context->select("ParamAngleX");
    context->select("ParamAngleX");
    ASSERT_EQ(changed.count(), 2);
    auto* panel = qobject_cast<ParameterDetailPanel*>(context->currentDetailItem());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->morvexId(), "ParamAngleX");
    EXPECT_EQ(changed.at(1).front().value<QObject*>(), panel);
    context->select("<Y>");
    EXPECT_EQ(qobject_cast<ParameterDetailPanel*>(context->currentDetailItem())->morvexId(), "<Y>");

    context->select("NoSuchControl");
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(qobject_cast<ParameterDetailPanel*>(context->currentDetailItem())->morvexId(), "<Y>");
    context->select(QString());
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(context->currentDetailItem(), nullptr);
    EXPECT_EQ(changed.back().front().value<QObject*>(), nullptr);
    context->select(QString());
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(ParameterSettingsContextTest, TheSelectionIsPreviewedAndEveryPreviewedParameterGoesBack)
{
    ParameterSettingsContext* context = makeContext();
    QSignalSpy selected(context, &ParameterSettingsContext::selectedParameterIdsChanged);
    QSignalSpy temporary(context, &ParameterSettingsContext::temporaryParameterValueChanged);

    context->applySelectedParameterIds(QJsonArray{"P3"});
    EXPECT_EQ(context->selectedParameterIds(), QStringList{"P3"});
    context->setSelectedParameterIds({"P3"});
    EXPECT_EQ(selected.count(), 1);

    // Preview off: nothing is sent and the value stays.
    context->setTemporaryParameterValue(0.5f);
    EXPECT_EQ(context->temporaryParameterValue(), 0.0f);
    EXPECT_EQ(temporary.count(), 0);
    frame();
    EXPECT_FLOAT_EQ(value("P3"), 2.0f);

    context->setPreviewEnabled(true);
    context->setTemporaryParameterValue(0.5f);
    EXPECT_EQ(context->temporaryParameterValue(), 0.5f);
    EXPECT_EQ(temporary.count(), 1);
    frame();
    EXPECT_FLOAT_EQ(value("P3"), 5.0f);
    context->setTemporaryParameterValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(context->temporaryParameterValue(), 0.5f);

    context->setSelectedParameterIds({});
    frame();
    EXPECT_FLOAT_EQ(value("P3"), 2.0f);

    context->applySelectedParameterIds(QJsonArray{"P.2", 7});
    EXPECT_EQ(context->selectedParameterIds(), (QStringList{"P.2", QString()}));
    context->setTemporaryParameterValue(1.0f);
    frame();
    EXPECT_FLOAT_EQ(value("P.2"), 10.0f);
    // An empty selection sets back every parameter ever previewed.
    context->setSelectedParameterIds({});
    frame();
    EXPECT_FLOAT_EQ(value("P.2"), 2.0f);
    EXPECT_FLOAT_EQ(value("P3"), 2.0f);
}

TEST_F(ParameterSettingsContextTest, CandidatesAreTheFreeAndTheMovableControls)
{
    connectTracking({{"Yaw", "ParamAngleX"}, {"Pitch", "ParamSmile"}});
    model->addAutomationConnection("ParamD44", 0, 100);
    ParameterSettingsContext* context = makeContext();
    QAbstractItemModel* connectable = context->connectableList();
    QAbstractItemModel* reconnectable = context->reconnectableList();
    QAbstractItemModelTester first(connectable, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester second(reconnectable, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(connectable->rowCount(), 0);

    context->setCurrentSourceId("Yaw");
    context->resetConnectableList();
    const QStringList free = rowsOf(connectable);
    EXPECT_FALSE(free.contains("ParamAngleX"));
    EXPECT_FALSE(free.contains("ParamHairSwing"));
    EXPECT_TRUE(free.contains("P3"));
    EXPECT_TRUE(free.contains("<X>"));
    // Connected elsewhere and movable; the open source's own and the physics output are not.
    EXPECT_EQ(rowsOf(reconnectable), (QStringList{"ParamSmile", "ParamD44"}));

    auto* candidates = qobject_cast<CandidateControlParameterList*>(
        static_cast<QSortFilterProxyModel*>(connectable)->sourceModel());
    ASSERT_NE(candidates, nullptr);
    const QModelIndex p3 = connectable->index(static_cast<int>(free.indexOf("P3")), 0);
    EXPECT_FLOAT_EQ(connectable->data(p3, CandidateControlParameterList::ValueRole).toFloat(), 2.0f);
    EXPECT_FLOAT_EQ(connectable->data(p3, CandidateControlParameterList::NormalizedValueRole).toFloat(), 0.2f);
    EXPECT_FLOAT_EQ(connectable->data(p3, CandidateControlParameterList::MaxRole).toFloat(), 10.0f);
    EXPECT_FLOAT_EQ(connectable->data(p3, CandidateControlParameterList::MinRole).toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(connectable->data(p3, CandidateControlParameterList::DefaultValueRole).toFloat(), 2.0f);
    EXPECT_TRUE(connectable->data(p3, CandidateControlParameterList::HighlightRole).toBool());
    EXPECT_FALSE(connectable->data(p3, CandidateControlParameterList::SelectedRole).toBool());
    const QModelIndex flat = connectable->index(static_cast<int>(free.indexOf("ParamFlat")), 0);
    EXPECT_FALSE(std::isfinite(connectable->data(flat, CandidateControlParameterList::NormalizedValueRole).toFloat()));

    QSignalSpy roles(candidates, &QAbstractItemModel::dataChanged);
    context->setSelectedParameterIds({"P3"});
    EXPECT_TRUE(connectable->data(p3, CandidateControlParameterList::SelectedRole).toBool());
    ASSERT_EQ(roles.count(), 1);
    EXPECT_EQ(roles.front().at(2).value<QList<int>>(), QList<int>{CandidateControlParameterList::SelectedRole});
    context->setPreviewEnabled(true);
    context->setTemporaryParameterValue(0.3f);
    ASSERT_EQ(roles.count(), 2);
    EXPECT_EQ(roles.back().at(2).value<QList<int>>(),
              (QList<int>{CandidateControlParameterList::ValueRole, CandidateControlParameterList::NormalizedValueRole}));

    // The model rebuilds its controls under the open popup: the old candidates read "Invalid".
    model->rebuildUi();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(connectable->data(connectable->index(0, 0), CandidateControlParameterList::NameRole).toString(), "Invalid");
    EXPECT_FALSE(connectable->data(connectable->index(0, 0), CandidateControlParameterList::ValueRole).isValid());
    context->resetConnectableList();
    EXPECT_TRUE(rowsOf(connectable).contains("P3"));
}

TEST_F(ParameterSettingsContextTest, DrawablesFilterOrDimTheCandidates)
{
    ParameterSettingsContext* context = makeContext();
    context->resetConnectableList();
    QAbstractItemModel* connectable = context->connectableList();
    const int all = connectable->rowCount();
    ASSERT_GT(all, 5);
    auto highlighted = [connectable] {
        QStringList ids;
        for (int row = 0; row < connectable->rowCount(); ++row)
            if (connectable->data(connectable->index(row, 0), CandidateControlParameterList::HighlightRole).toBool())
                ids.append(connectable->data(connectable->index(row, 0), CandidateControlParameterList::ControlIdRole).toString());
        return ids;
    };

    // Each id is taken as written: "(" breaks nothing and "." does not let "PX2" through.
    context->updateDrawableIds({"D1", "D2"}, true);
    EXPECT_EQ(rowsOf(connectable), (QStringList{"P(1", "P.2", "P3"}));
    EXPECT_EQ(rowsOf(context->reconnectableList()), QStringList());
    EXPECT_EQ(highlighted().size(), 3);
    context->updateDrawableId("D1", true);
    EXPECT_EQ(rowsOf(connectable), (QStringList{"P(1", "P.2"}));
    // A drawable the model does not have changes nothing.
    context->updateDrawableId("NoSuchDrawable", true);
    EXPECT_EQ(rowsOf(connectable), (QStringList{"P(1", "P.2"}));

    context->updateDrawableId(QString(), true);
    EXPECT_EQ(connectable->rowCount(), all);
    context->updateDrawableIds({"D1", "D2"}, false);
    EXPECT_EQ(connectable->rowCount(), all);
    EXPECT_EQ(highlighted(), (QStringList{"P(1", "P.2", "P3"}));
    context->updateDrawableIds({}, false);
    EXPECT_EQ(highlighted().size(), all);
    // None of the drawables exists: the strong filter passes everything.
    context->updateDrawableIds({"NoSuchDrawable"}, true);
    EXPECT_EQ(connectable->rowCount(), all);
}

TEST_F(ParameterSettingsContextTest, SwappingTheHandsTwiceRestoresThem)
{
    connectTracking({{"HandLeftAngleX", "ParamAngleX"}, {"HandRightOpen", "ParamSmile"},
                     {"HandLeftFingerPinky", "ParamD44"}, {"HandBothFound", "ParamEyeOpen"}});
    ParameterSettingsContext* context = makeContext();
    QSignalSpy left(category(context->handsSourceTree(), "HandLeft"), &QAbstractItemModel::modelReset);
    QSignalSpy right(category(context->handsSourceTree(), "HandRight"), &QAbstractItemModel::modelReset);

    context->swapModelHands();
    EXPECT_EQ(tracking("ParamAngleX").sourceId, "HandRightAngleX");
    EXPECT_EQ(tracking("ParamSmile").sourceId, "HandLeftOpen");
    EXPECT_EQ(tracking("ParamD44").sourceId, "HandRightFingerPinky");
    EXPECT_EQ(tracking("ParamEyeOpen").sourceId, "HandBothFound");
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(rowsOf(sourceList(context->handsSourceTree(), "HandLeft", "HandLeftOpen")), QStringList{"ParamSmile"});

    context->swapModelHands();
    EXPECT_EQ(tracking("ParamAngleX").sourceId, "HandLeftAngleX");
    EXPECT_EQ(tracking("ParamSmile").sourceId, "HandRightOpen");
    EXPECT_EQ(tracking("ParamD44").sourceId, "HandLeftFingerPinky");
}

TEST_F(ParameterSettingsContextTest, AppendAndReconnectFollowTheirTable)
{
    connectTracking({{"Yaw", "ParamAngleX"}, {"NotShownTestSource", "ParamSmile"}});
    model->addAutomationConnection("ParamD44", 0, 100);
    ParameterSettingsContext* context = makeContext();
    ControlParameterList* pitch = sourceList(context->generalSourceTree(), "Face", "Pitch");
    ControlParameterList* yaw = sourceList(context->generalSourceTree(), "Face", "Yaw");
    auto* automation = static_cast<ControlParameterList*>(context->automation());
    auto* time24 = static_cast<ControlParameterList*>(context->time24h());
    auto* time12 = static_cast<ControlParameterList*>(context->time12h());
    auto* physics = static_cast<ControlParameterList*>(context->physics());
    QAbstractItemModelTester tester(pitch, QAbstractItemModelTester::FailureReportingMode::Fatal);

    struct Case
    {
        ControlParameterList* list;
        bool reconnect;
        QString id;
        QString box; // empty: accepted
    };
    const QList<Case> table = {
        {pitch, false, "", "Error: [E301]Failed to append."},
        {pitch, false, "NoSuch", "Error: [E301]Failed to connect. Invalid parameter."},
        {pitch, true, "", "Error: [E301]Failed to reconnect."},
        {pitch, true, "NoSuch", "Error: [E301]Failed to reconnect. Invalid parameter."},
        {automation, false, "", "Error: [E301]Failed to append(auto)."},
        {automation, false, "NoSuch", "Error: [E301]Failed to append(auto). Invalid parameter."},
        {automation, true, "", "Error: [E301]Failed to reconnect(auto)."},
        {automation, true, "NoSuch", "Error: [E301]Failed to reconnect(auto). Invalid parameter."},
        {time24, false, "", "Error: [E301]Failed to append(time)."},
        {time24, false, "NoSuch", "Error: [E301]Failed to append(time). Invalid parameter."},
        {time24, true, "", "Error: [E301]Failed to reconnect(time)."},
        {time24, true, "NoSuch", "Error: [E301]Failed to reconnect(time). Invalid parameter."},
        {physics, false, "P3", "Error: [E301]Failed to append(physics). Invalid call!"},
        {physics, true, "ParamAngleX", "Error: [E301]Failed to reconnect(physics). Invalid call!"},
        // Connected but shown in no list: the automatic and time lists cannot take it from one.
        {automation, true, "ParamSmile", "Error: [E301]Failed to reconnect(auto). Can not remove"},
        {time12, true, "ParamSmile", "Error: [E301]Failed to reconnect(time). Can not remove"},
    };
    const QByteArray before = live->settings()->toJson();
    for (const Case& c : table) {
        SCOPED_TRACE((c.list->sourceId() + (c.reconnect ? " reconnect " : " append ") + c.id).toStdString());
        boxes.clear();
        c.reconnect ? c.list->reconnect(c.id) : c.list->append(c.id);
        EXPECT_EQ(boxes, QStringList{c.box});
    }
    EXPECT_EQ(live->settings()->toJson(), before);

    boxes.clear();
    context->select("P3");
    auto* panel = qobject_cast<ParameterDetailPanel*>(context->currentDetailItem());
    QSignalSpy announced(panel, &ParameterDetailPanel::hasCurveChanged);
    QSignalSpy inserted(pitch, &QAbstractItemModel::rowsInserted);
    pitch->append("P3");
    EXPECT_EQ(tracking("P3").sourceId, "Pitch");
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 0);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_TRUE(announced.front().front().toBool());

    // Moving from a shown list takes the row away there.
    QSignalSpy removed(yaw, &QAbstractItemModel::rowsRemoved);
    pitch->reconnect("ParamAngleX");
    EXPECT_EQ(tracking("ParamAngleX").sourceId, "Pitch");
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(rowsOf(pitch), (QStringList{"P3", "ParamAngleX"}));
    // Connected but shown in no list: a tracking list still takes it, its old settings gone.
    pitch->reconnect("ParamSmile");
    EXPECT_EQ(tracking("ParamSmile").sourceId, "Pitch");
    // The automatic list takes one from a tracking list, with its range.
    automation->reconnect("P3");
    EXPECT_FALSE(live->settings()->connectionFor("P3").has_value());
    ASSERT_TRUE(live->settings()->automationConnectionFor("P3").has_value());
    EXPECT_EQ(rowsOf(automation), (QStringList{"ParamD44", "P3"}));
    time12->reconnect("ParamD44");
    EXPECT_EQ(rowsOf(automation), QStringList{"P3"});
    EXPECT_EQ(rowsOf(time12), QStringList{"ParamD44"});
    time24->append("<Z>");
    EXPECT_EQ(rowsOf(time24), QStringList{"<Z>"});
    automation->append("P(1");
    EXPECT_EQ(rowsOf(automation), (QStringList{"P3", "P(1"}));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ParameterSettingsContextTest, PropertiesWriteThroughToTheModel)
{
    ParameterSettingsContext* context = makeContext();
    EXPECT_EQ(context->modelName(), model->displayName());
    EXPECT_EQ(context->lipSync(), static_cast<QObject*>(live->core->lipSyncManager()));
    ASSERT_NE(context->rizadeZizaSettings(), nullptr);

    QSignalSpy weight(context, &ParameterSettingsContext::physicsWeightChanged);
    context->select("ParamAngleX");
    QSignalSpy panelWeight(qobject_cast<ParameterDetailPanel*>(context->currentDetailItem()),
                           &ParameterDetailPanel::weightChanged);
    const float start = context->physicsWeight();
    context->setPhysicsWeight(start);
    EXPECT_EQ(weight.count(), 0);
    context->setPhysicsWeight(0.25f);
    EXPECT_FLOAT_EQ(live->settings()->physicsWeightWhole(), 0.25f);
    EXPECT_FLOAT_EQ(context->physicsWeight(), 0.25f);
    EXPECT_EQ(weight.count(), 1);
    EXPECT_EQ(panelWeight.count(), 1);

    QSignalSpy lipSync(context, &ParameterSettingsContext::currentModelLipSyncEnabledChanged);
    const bool on = context->currentModelLipSyncEnabled();
    context->setCurrentModelLipSyncEnabled(on);
    EXPECT_EQ(lipSync.count(), 0);
    context->setCurrentModelLipSyncEnabled(!on);
    EXPECT_EQ(model->isLipSyncEnabled(), !on);
    EXPECT_EQ(lipSync.count(), 1);

    QSignalSpy source(context, &ParameterSettingsContext::currentSourceIdChanged);
    QSignalSpy preview(context, &ParameterSettingsContext::previewEnabledChanged);
    context->setCurrentSourceId("Yaw");
    context->setCurrentSourceId("Yaw");
    context->setPreviewEnabled(true);
    context->setPreviewEnabled(true);
    EXPECT_EQ(source.count(), 1);
    EXPECT_EQ(preview.count(), 1);
}

TEST_F(ParameterSettingsContextTest, WithoutItsModelTheContextReadsDefaultsAndDoesNothing)
{
    ParameterSettingsContext* context = makeContext();
    context->resetConnectableList();
    const int candidates = context->connectableList()->rowCount();
    delete live->scene;
    live->scene = nullptr;
    model = nullptr;
    EXPECT_EQ(context->model(), nullptr);
    EXPECT_EQ(context->modelName(), "No model");
    EXPECT_EQ(context->physicsWeight(), 0.0f);
    EXPECT_TRUE(context->currentModelLipSyncEnabled());
    EXPECT_EQ(context->timeOffsetHours(), 0);
    EXPECT_EQ(context->physics()->rowCount(), 0);
    context->setPhysicsWeight(0.5f);
    context->swapModelHands();
    context->resetConnectableList();
    context->openAppOptionWindow();
    context->setPreviewEnabled(true);
    context->setTemporaryParameterValue(0.5f);
    EXPECT_EQ(context->temporaryParameterValue(), 0.0f);
    EXPECT_EQ(context->connectableList()->rowCount(), candidates);
    context->copyVizaSettings();
    context->pasteVizaSettings();
    context->loadVizaSettings();
    context->saveVizaSettings();
    context->saveAsVizaSettings();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    static_cast<ControlParameterList*>(context->automation())->append("P3");
    EXPECT_EQ(boxes, QStringList{"Error: [E301]Failed to append(auto)."});
    // The filter is cleared without a model, and the time lists still run.
    context->updateDrawableId(QString(), true);
    EXPECT_GE(static_cast<TimeParameterList*>(context->time24h())->normalizedSourceValue(), 0.0f);
}

TEST_F(ParameterSettingsContextTest, ThePainterFollowsTheShownPanelAndItsHost)
{
    connectTracking({{"Yaw", "ParamAngleX"}});
    ParameterSettingsContext* context = makeContext();
    auto* painter = context->findChild<Viza::CurvePainter*>();
    EXPECT_EQ(painter, nullptr); // it has no parent until a window hosts it
    QQuickItem host;
    host.setSize({346, 331});
    context->setPaintedItemParent(&host);
    painter = host.findChild<Viza::CurvePainter*>();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->parentItem(), &host);
    EXPECT_EQ(painter->size(), QSizeF(346, 331));
    EXPECT_EQ(context->paintedItemParent(), &host);
    context->setPaintedItemParent(nullptr);
    EXPECT_EQ(painter->parentItem(), &host);
    EXPECT_EQ(context->paintedItemParent(), nullptr);
    context->select("ParamAngleX");
    auto* panel = qobject_cast<ParameterDetailPanel*>(context->currentDetailItem());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->controlParameter()->controlId(), "ParamAngleX");
    contexts.clear();
    // The window keeps the painter it hosts.
    EXPECT_EQ(host.findChild<Viza::CurvePainter*>(), painter);
}

// ---- the commands ----

TEST_F(ParameterSettingsContextTest, CopyInOneModelPastesIntoAnother)
{
    QTemporaryDir otherFolder;
    Viza::Model* other = live->add(filesIn(otherFolder.path(), "N"));
    ASSERT_NE(other, nullptr);
    other->setupUi();
    other->vizaSettings()->setParameterSettings({});
    model->addTrackingConnection("Pitch", "P3");
    model->addAutomationConnection("P(1", 0, 10);
    ParameterSettingsContext* source = makeContext();
    ParameterSettingsContext* target = makeContext(other);

    // Nothing copied yet: only a warning.
    QSignalSpy resetBefore(target->automation(), &QAbstractItemModel::modelReset);
    target->pasteVizaSettings();
    EXPECT_EQ(resetBefore.count(), 0);

    source->copyVizaSettings();
    EXPECT_EQ(live->core->clipboard()->vizaJson(), live->settings()->toJson());
    target->select("P3");
    const QPointer<QObject> oldPanel = target->currentDetailItem();
    target->setCurrentSourceId("Pitch");
    QSignalSpy pitchReset(sourceList(target->generalSourceTree(), "Face", "Pitch"), &QAbstractItemModel::modelReset);
    QSignalSpy automationReset(target->automation(), &QAbstractItemModel::modelReset);
    QSignalSpy detail(target, &ParameterSettingsContext::currentDetailItemChanged);
    auto* candidates = qobject_cast<CandidateControlParameterList*>(
        static_cast<QSortFilterProxyModel*>(target->connectableList())->sourceModel());
    QSignalSpy candidatesReset(candidates, &QAbstractItemModel::modelReset);

    target->pasteVizaSettings();
    EXPECT_EQ(other->vizaSettings()->connectionFor("P3").value_or(Framework::TrackingConnection{}).sourceId, "Pitch");
    EXPECT_TRUE(other->vizaSettings()->automationConnectionFor("P(1").has_value());
    EXPECT_EQ(rowsOf(sourceList(target->generalSourceTree(), "Face", "Pitch")), QStringList{"P3"});
    EXPECT_EQ(pitchReset.count(), 1);
    EXPECT_EQ(automationReset.count(), 1);
    ASSERT_EQ(detail.count(), 1);
    EXPECT_EQ(target->currentDetailItem(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldPanel.isNull());
    target->select("P3");
    EXPECT_NE(target->currentDetailItem(), nullptr);
    EXPECT_EQ(candidatesReset.count(), 1);
    EXPECT_FALSE(rowsOf(target->connectableList()).contains("P3"));

    // A text that is no settings document is refused by the model; the lists are still reset.
    live->core->clipboard()->setVizaJson("{not json");
    target->pasteVizaSettings();
    EXPECT_EQ(automationReset.count(), 2);
    EXPECT_TRUE(other->vizaSettings()->automationConnectionFor("P(1").has_value());
}

TEST_F(ParameterSettingsContextTest, LoadingAFileMakesItTheSettingsOwn)
{
    ParameterSettingsContext* context = makeContext();
    openAnswer.clear();
    context->loadVizaSettings();
    EXPECT_EQ(dialogs, QStringList{"Load Viza Settings @ " + model->homeDir()});
    EXPECT_TRUE(boxes.isEmpty());

    // A folder of that name exists but cannot be read as a file.
    openAnswer = QDir(folder.path()).filePath("folder.viza.json");
    ASSERT_TRUE(QDir().mkpath(openAnswer));
    context->loadVizaSettings();
    EXPECT_EQ(boxes, QStringList{"Load Error: Failed to serialize. Failed to open viza.json file!!"});
    boxes.clear();
    openAnswer = QDir(folder.path()).filePath("missing.viza.json");
    context->loadVizaSettings();
    EXPECT_EQ(boxes, QStringList{"Load Error: Failed to serialize. File not found!!"});

    // A good file: loaded, announced, and the target of the next save.
    boxes.clear();
    model->addTrackingConnection("Pitch", "P3");
    const QString elsewhere = QDir(folder.path()).filePath("elsewhere.viza.json");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(live->settings()->toJson());
    }
    live->settings()->removeConnection("P3");
    QSignalSpy loaded(model, &Viza::Model::vizaJsonLoaded);
    openAnswer = elsewhere;
    context->loadVizaSettings();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(live->settings()->connectionFor("P3").has_value());
    EXPECT_EQ(QFileInfo(live->settings()->filePath()), QFileInfo(elsewhere));
}

TEST_F(ParameterSettingsContextTest, SavingMovesTheCurveBaselinesAndSaveAsExports)
{
    model->addTrackingConnection("Pitch", "P3");
    FakeMainContext main;
    auto* context = new ParameterSettingsContext(model, live->core->clipboard(), &main);
    QSignalSpy motion(&main, &FakeMainContext::motionContextChanged);
    QSignalSpy expression(&main, &FakeMainContext::expressionContextChanged);
    context->select("P3");
    auto* editor = qobject_cast<ParameterDetailPanel*>(context->currentDetailItem())->curveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(model->controlParameter("P3", 0)->addPoint({0.75f, 0.8f}));
    const QString edited = model->controlParameter("P3", 0)->curveJson();

    context->saveVizaSettings();
    EXPECT_TRUE(boxes.isEmpty());
    const QString own = QDir(folder.path()).filePath("M.viza.json");
    EXPECT_TRUE(QFile::exists(own));
    EXPECT_EQ(motion.count(), 1);
    EXPECT_EQ(expression.count(), 1);
    // Resetting returns to the curve as saved.
    ASSERT_TRUE(model->controlParameter("P3", 0)->addPoint({0.25f, 0.1f}));
    editor->resetCurve();
    EXPECT_EQ(model->controlParameter("P3", 0)->curveJson(), edited);

    // Save as proposes the model's name in its folder and opens the folder written to.
    QTemporaryDir exportFolder;
    const QString exported = QDir(exportFolder.path()).filePath("copy.viza.json");
    saveAnswer = QUrl::fromLocalFile(exported);
    context->saveAsVizaSettings();
    EXPECT_EQ(dialogs, QStringList{"Save viza.json @ " + QDir(model->homeDir()).filePath("M.viza.json")});
    EXPECT_TRUE(QFile::exists(exported));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(exportFolder.path()));
    // The next plain save still writes the settings' own file.
    model->addTrackingConnection("Roll", "P(1");
    context->saveVizaSettings();
    QFile ownFile(own);
    ASSERT_TRUE(ownFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ownFile.readAll().contains("P(1"));
    QFile exportedFile(exported);
    ASSERT_TRUE(exportedFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(exportedFile.readAll().contains("P(1"));

    // Cancelled; then a place that is no local file.
    dialogs.clear();
    saveAnswer = QUrl();
    context->saveAsVizaSettings();
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
    saveAnswer = QUrl("https://example.invalid/M.viza.json");
    context->saveAsVizaSettings();
    EXPECT_EQ(boxes, QStringList{QString("Save Error: ") + ParameterSettingsContext::tr("エクスポートに失敗しました。 %1")
                                                              .arg("Path is not local file")});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ParameterSettingsContextTest, SavesOutsideTheMainWindowAndFailedSaves)
{
    ParameterSettingsContext* context = makeContext();
    context->select("P3");
    QSignalSpy saved(model, &Viza::Model::vizaJsonSaved);
    context->saveVizaSettings();
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(boxes.isEmpty());

    // The settings' own file lies in a folder that is gone; the boxes speak the user's language.
    QTranslator english;
    ASSERT_TRUE(english.load(":/translation/tr_en.qm"));
    QCoreApplication::installTranslator(&english);
    live->settings()->setFilePath(QDir(folder.path()).filePath("gone/M.viza.json"));
    context->saveVizaSettings();
    EXPECT_EQ(boxes, QStringList{"Error: Failed to save"});
    boxes.clear();
    saveAnswer = QUrl::fromLocalFile(QDir(folder.path()).filePath("gone/copy.viza.json"));
    context->saveAsVizaSettings();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().startsWith("Save Error: Failed to export. ")) << boxes.front().toStdString();
    EXPECT_TRUE(opened.isEmpty());
    QCoreApplication::removeTranslator(&english);
}

TEST_F(ParameterSettingsContextTest, NamesFromFilesProposeOnlyPlainFileNames)
{
    ParameterSettingsContext* context = makeContext();
    saveAnswer = QUrl();
    struct Case
    {
        QString name;
        QString proposed;
    };
    for (const Case& c : {Case{"Alice", "Alice"}, Case{"../up", "default"}, Case{"a/b", "default"},
                          Case{"a\\b", "default"}, Case{"..", "default"}, Case{"line\nbreak", "default"},
                          Case{"v1..2", "v1..2"}, Case{"モデル", "モデル"}}) {
        SCOPED_TRACE(c.name.toStdString());
        dialogs.clear();
        live->settings()->setModelName(c.name);
        context->saveAsVizaSettings();
        EXPECT_EQ(dialogs, QStringList{"Save viza.json @ " + QDir(model->homeDir()).filePath(c.proposed + ".viza.json")});
    }
}

} // namespace

#include "ParameterSettingsContext_test.moc"
