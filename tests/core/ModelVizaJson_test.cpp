#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"
#include "tracking/control/ControlParameter.h"
#include "tracking/control/VexaloControlParameter.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class ModelVizaJsonTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        // The demo folder may bring its own; these tests start from a folder without one.
        for (const QString& f : QDir(home.path()).entryList({QStringLiteral("*.viza.json")}, QDir::Files))
            QFile::remove(home.filePath(f));
        scene = new Scene(core->sceneManager());
    }

    Model* add()
    {
        auto added = scene->addModel(QUrl::fromLocalFile(home.filePath(QStringLiteral("Nori.model3.json"))));
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }
    QString vizaJson() const { return home.filePath(QStringLiteral("Nori.viza.json")); }
    QStringList backups() const
    {
        return QDir(home.path()).entryList({QStringLiteral("Nori.viza.json.bak*")}, QDir::Files);
    }
    QString firstParameter(Model* m) const { return m->parameters().first()->id(); }

    QTemporaryDir home;
    Scene* scene = nullptr;
};
} // namespace

TEST_F(ModelVizaJsonTest, AFolderWithoutOneGetsTheDefaultsWrittenAndReadBackEqual)
{
    Model* first = add();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QFileInfo::exists(vizaJson()));
    EXPECT_TRUE(first->vizaSettings()->filePath().isEmpty());
    EXPECT_FALSE(first->isVizaJsonEdited());
    Framework::ParameterSettings defaults;
    Framework::buildDefaultConnections(defaults, *first);
    ASSERT_FALSE(defaults.isEmpty());
    EXPECT_EQ(first->vizaSettings()->document()->parameterSettings, defaults);
    EXPECT_FALSE(first->controlParameters().isEmpty());

    Model* second = add();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QFileInfo(second->vizaSettings()->filePath()).fileName(), QStringLiteral("Nori.viza.json"));
    EXPECT_EQ(second->vizaSettings()->document()->parameterSettings, defaults);
}

TEST_F(ModelVizaJsonTest, AnUnreadableFileIsNeverReplacedByDefaults)
{
    const QList<QByteArray> unread = {
        QByteArrayLiteral("{ this is not json"),
        QByteArrayLiteral("{\"major\": 99, \"minor\": 0, \"parameterSettings\": \"a later format\"}"),
        // An old node-graph document whose graph cannot be converted.
        QByteArrayLiteral("{\"major\": 2, \"animation\": {\"ptr_wrapper\": {\"id\": 7}}}"),
    };
    int kept = 0;
    for (const QByteArray& text : unread) {
        writeAll(vizaJson(), text);
        Model* model = add();
        ASSERT_NE(model, nullptr) << text.constData();
        if (!model->vizaSettings()->filePath().isEmpty())
            continue; // read after all: it is the user's document, not defaults
        ++kept;
        EXPECT_EQ(readAll(vizaJson()), text) << text.constData();
        EXPECT_TRUE(backups().isEmpty());
        // Saving on purpose keeps a copy of the unread file first.
        model->saveVizaJson();
        ASSERT_EQ(backups().size(), 1) << text.constData();
        EXPECT_EQ(readAll(home.filePath(backups().first())), text);
        QFile::remove(home.filePath(backups().first()));
        static_cast<Framework::Scene*>(scene)->removeModel(model);
    }
    EXPECT_GE(kept, 2);
}

TEST_F(ModelVizaJsonTest, AFailingFirstSaveIsReportedAndTheModelStillLoads)
{
    // A folder where the file should go: the save cannot open it.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Nori.viza.json")));
    Model* model = add();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->controlParameters().isEmpty());
    EXPECT_THROW(model->saveVizaJson(), std::runtime_error);
}

TEST_F(ModelVizaJsonTest, LoadingAndSavingChosenFiles)
{
    Model* model = add();
    ASSERT_NE(model, nullptr);
    EXPECT_THROW(model->loadVizaJson(QUrl::fromLocalFile(home.filePath(QStringLiteral("missing.viza.json")))),
                 std::runtime_error);
    EXPECT_THROW(model->saveVizaJson(QUrl(QStringLiteral("https://example.invalid/a.viza.json"))), std::logic_error);

    // Saving elsewhere leaves the file path where it was, and the edits unsaved: the model's
    // own file still holds the old settings, which the exit's question must offer to replace.
    model->addAutomationConnection(firstParameter(model), 0.0f, 1.0f);
    EXPECT_TRUE(model->isVizaJsonEdited());
    QSignalSpy saved(model, &Model::vizaJsonSaved);
    const QString other = home.filePath(QStringLiteral("other.viza.json"));
    model->saveVizaJson(QUrl::fromLocalFile(other));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(model->isVizaJsonEdited());
    EXPECT_TRUE(model->vizaSettings()->filePath().isEmpty());
    // Chosen by name, the model's own file is a save like any other.
    const QString own = Framework::defaultVizaJsonPath(model->vizaSettings());
    ASSERT_FALSE(own.isEmpty());
    model->saveVizaJson(QUrl::fromLocalFile(own));
    EXPECT_FALSE(model->isVizaJsonEdited());
    // An export of unedited settings leaves them unedited.
    model->saveVizaJson(QUrl::fromLocalFile(other));
    EXPECT_FALSE(model->isVizaJsonEdited());

    // Loading it installs it, records its path and rebuilds the objects.
    QPointer<ControlParameter> oldControl = model->controlParameters().first();
    QSignalSpy loaded(model, &Model::vizaJsonLoaded);
    model->loadVizaJson(QUrl::fromLocalFile(other));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(model->vizaSettings()->filePath(), other);
    EXPECT_NE(model->controlParameters().first(), oldControl.data());
    EXPECT_TRUE(model->vizaSettings()->automationConnectionFor(firstParameter(model)).has_value());

    writeAll(home.filePath(QStringLiteral("bad.viza.json")), "{ not json");
    EXPECT_ANY_THROW(model->loadVizaJson(QUrl::fromLocalFile(home.filePath(QStringLiteral("bad.viza.json")))));
}

TEST_F(ModelVizaJsonTest, SingleConnectionEdits)
{
    Model* model = add();
    ASSERT_NE(model, nullptr);
    Framework::VizaSettings* live = model->vizaSettings();
    const QString id = firstParameter(model);
    for (const QString& c : {id, QStringLiteral("<X>")})
        while (live->anyConnectionFor(c))
            live->removeConnection(c);

    QSignalSpy tracking(model, &Model::trackingConnectionAdded);
    QSignalSpy automation(model, &Model::automationConnectionAdded);
    QSignalSpy time(model, &Model::timeConnectionAdded);
    model->addTrackingConnection(QStringLiteral("FaceAngleX"), id);
    model->addAutomationConnection(id, 0.2f, 0.8f);
    model->addTimeConnection(id, 1);
    EXPECT_EQ(tracking.count(), 1);
    EXPECT_EQ(automation.count(), 1);
    EXPECT_EQ(time.count(), 1);
    EXPECT_EQ(live->connectionFor(id)->sourceId, QStringLiteral("FaceAngleX"));
    EXPECT_FLOAT_EQ(live->automationConnectionFor(id)->max, 0.8f);
    EXPECT_EQ(live->timeConnectionFor(id)->mode, Framework::TimeConnection::Mode::Time12h);
    EXPECT_THROW(model->addTimeConnection(id, 7), std::logic_error);

    // One removal takes the tracking connection first.
    model->removeConnection(id);
    EXPECT_FALSE(live->connectionFor(id).has_value());
    EXPECT_TRUE(live->automationConnectionFor(id).has_value());

    // The control parameters of a source, and exchanging two sources.
    model->addTrackingConnection(QStringLiteral("LeftHandX"), id);
    model->addTrackingConnection(QStringLiteral("LeftHandX"), QStringLiteral("<X>"));
    model->addTrackingConnection(QStringLiteral("LeftHandX"), QStringLiteral("<W>"));
    const QList<ControlParameter*> driven = model->connectedControlParameters(QStringLiteral("LeftHandX"));
    ASSERT_EQ(driven.size(), 2);
    EXPECT_EQ(driven[0]->controlId(), id);
    EXPECT_EQ(driven[1]->controlId(), QStringLiteral("<X>"));
    EXPECT_TRUE(model->swapConnectionSources(QStringLiteral("LeftHandX"), QStringLiteral("RightHandX")));
    EXPECT_EQ(live->connectionFor(id)->sourceId, QStringLiteral("RightHandX"));
    EXPECT_TRUE(model->connectedControlParameters(QStringLiteral("LeftHandX")).isEmpty());
    EXPECT_FALSE(model->swapConnectionSources(QStringLiteral("Nobody"), QStringLiteral("NoOne")));
}

TEST_F(ModelVizaJsonTest, TheControlsOfASourceFollowItsConnectionsAndTheControlsThemselves)
{
    Model* model = add();
    ASSERT_NE(model, nullptr);
    Framework::VizaSettings* live = model->vizaSettings();
    ASSERT_GE(model->parameters().size(), 2);
    const QString a = model->parameters().at(0)->id();
    const QString b = model->parameters().at(1)->id();
    for (const QString& c : {a, b, QStringLiteral("<Y>")})
        while (live->anyConnectionFor(c))
            live->removeConnection(c);
    const QString left = QStringLiteral("LeftHandX");
    const QString right = QStringLiteral("RightHandX");
    const auto ids = [model](const QString& source) {
        QStringList found;
        for (ControlParameter* control : model->connectedControlParameters(source)) {
            EXPECT_EQ(control->parent(), model);
            found << control->controlId();
        }
        return found;
    };

    model->addTrackingConnection(left, a);
    EXPECT_EQ(ids(left), QStringList{a});
    model->addTrackingConnection(left, QStringLiteral("<Y>"));
    model->addTrackingConnection(left, b);
    EXPECT_EQ(ids(left), (QStringList{a, QStringLiteral("<Y>"), b}));
    Framework::TrackingConnection moved = *live->connectionFor(a);
    moved.sourceId = right;
    live->setConnection(moved);
    EXPECT_EQ(ids(left), (QStringList{QStringLiteral("<Y>"), b}));
    EXPECT_EQ(ids(right), QStringList{a});
    model->removeConnection(b);
    EXPECT_EQ(ids(left), QStringList{QStringLiteral("<Y>")});

    // New controls in place of the old ones: the new ones are given.
    QPointer<ControlParameter> before = model->controlParameter(a, 0);
    model->rebuildUi();
    ASSERT_NE(model->controlParameter(a, 0), nullptr);
    EXPECT_NE(model->controlParameter(a, 0), before.data());
    EXPECT_EQ(model->connectedControlParameters(right), QList<ControlParameter*>{model->controlParameter(a, 0)});

    // A control gone, then one made again for the id.
    delete model->controlParameter(a, 0);
    EXPECT_EQ(model->controlParameter(a, 0), nullptr);
    EXPECT_EQ(model->controlParameter(a, 2), nullptr);
    EXPECT_TRUE(ids(right).isEmpty());
    auto* again = new VexaloControlParameter(a, model);
    EXPECT_EQ(model->controlParameter(a, 0), again);
    EXPECT_EQ(model->controlParameter(a, 2), again);
    EXPECT_EQ(model->controlParameter(a, 1), nullptr);
    EXPECT_EQ(ids(right), QStringList{a});
    EXPECT_NE(model->controlParameter(QStringLiteral("<Y>"), 1), nullptr);
    EXPECT_EQ(model->controlParameter(QStringLiteral("<Y>"), 0), nullptr);
    EXPECT_EQ(model->controlParameter(a, 3), nullptr);
}

TEST_F(ModelVizaJsonTest, PastingMergesByControl)
{
    Model* model = add();
    ASSERT_NE(model, nullptr);
    Framework::VizaSettings* live = model->vizaSettings();
    const QString a = model->parameters()[0]->id();
    const QString b = model->parameters()[1]->id();
    const QString c = model->parameters()[2]->id();
    for (const QString& id : {a, b, c})
        while (live->anyConnectionFor(id))
            live->removeConnection(id);
    live->addConnection(Framework::TimeConnection{a, Framework::TimeConnection::Mode::Time24h});
    live->addConnection(Framework::defaultTrackingConnection(QStringLiteral("FaceAngleY"), b));

    // The pasted document: another model's settings with the same controls, and one it lacks.
    Framework::VizaSettingsDocument other;
    other.parameterSettings = Framework::ParameterSettings{};
    other.parameterSettings->add(Framework::TimeConnection{a, Framework::TimeConnection::Mode::Time12h});
    other.parameterSettings->add(Framework::TimeConnection{b, Framework::TimeConnection::Mode::Time12h});
    other.parameterSettings->add(Framework::defaultTrackingConnection(QStringLiteral("FaceAngleZ"), c));
    other.parameterSettings->add(Framework::defaultTrackingConnection(QStringLiteral("FaceAngleZ"), QStringLiteral("NoSuchParam")));
    other.parameterSettings->add(Framework::defaultTrackingConnection(QStringLiteral("FaceAngleZ"), QStringLiteral("<X>")));
    other.physicsWeight.whole = 0.5f;
    Framework::VizaSettings carrier;
    carrier.loadDocument(other);
    const QByteArray text = carrier.toJson();

    const bool hadX = live->connectionFor(QStringLiteral("<X>")).has_value();
    model->pasteVizaJson(text);
    EXPECT_EQ(live->timeConnectionFor(a)->mode, Framework::TimeConnection::Mode::Time24h); // kept
    EXPECT_TRUE(live->timeConnectionFor(b).has_value());                                  // replaced the tracking one
    EXPECT_FALSE(live->connectionFor(b).has_value());
    EXPECT_EQ(live->connectionFor(c)->sourceId, QStringLiteral("FaceAngleZ"));
    EXPECT_FALSE(live->anyConnectionFor(QStringLiteral("NoSuchParam")).has_value());
    EXPECT_EQ(live->connectionFor(QStringLiteral("<X>")).has_value(), hadX);
    EXPECT_FLOAT_EQ(live->physicsWeightWhole(), 0.5f);

    // A document with an automation range of nothing is refused as a whole.
    const QByteArray before = live->toJson();
    Framework::VizaSettingsDocument refused;
    refused.parameterSettings = Framework::ParameterSettings{};
    refused.parameterSettings->automationConnections.append(Framework::defaultAutomationConnection(a, 0.5f, 0.5f));
    refused.physicsWeight.whole = 0.25f;
    QByteArray refusedText = Framework::writeVizaJson(refused);
    model->pasteVizaJson(refusedText);
    EXPECT_EQ(live->toJson(), before);

    // One without connections still brings its physics weight.
    Framework::VizaSettingsDocument weightOnly;
    weightOnly.physicsWeight.whole = 0.75f;
    model->pasteVizaJson(Framework::writeVizaJson(weightOnly));
    EXPECT_FLOAT_EQ(live->physicsWeightWhole(), 0.75f);
}

TEST_F(ModelVizaJsonTest, TheFileSavedLastBesideTheModelIsTheOneItsNextLoadTakes)
{
    Model* first = add();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->vizaJsonName(), "Nori.viza.json") << "the first file written for it";
    first->vizaSettings()->setPhysicsWeightWhole(0.25f);
    first->saveVizaJson(QUrl::fromLocalFile(home.filePath("Zed.viza.json")));
    EXPECT_EQ(first->vizaJsonName(), "Zed.viza.json");
    // An export to another folder is not beside the model.
    QTemporaryDir elsewhere;
    first->saveVizaJson(QUrl::fromLocalFile(elsewhere.filePath("Other.viza.json")));
    EXPECT_EQ(first->vizaJsonName(), "Zed.viza.json");

    const SceneIniLayout layout = scene->captureLayout();
    ASSERT_EQ(layout.modelGroups.size(), 1);
    EXPECT_EQ(layout.modelGroups[0].vizaJson, "Zed.viza.json");

    // As at the next start: the stored scene names the file, and the load takes it.
    core->settings()->setSceneIniLayout(layout);
    Model* second = add();
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->vizaSettings()->physicsWeightWhole(), 0.25f);
    QSignalSpy told(second, &Model::severalVizaJsonsFound);
    ASSERT_TRUE(told.wait(2000));
    std::optional<Model::VizaJsonNotice> notice = second->takeVizaJsonNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->taken, "Zed.viza.json");
    EXPECT_EQ(notice->count, 2);
    EXPECT_TRUE(notice->lastSaved);
    EXPECT_FALSE(second->takeVizaJsonNotice().has_value()) << "told once";

    // Without a record the first by name is taken, and the notice says so.
    core->settings()->setSceneIniLayout({});
    Model* third = add();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->vizaJsonName(), "Nori.viza.json");
    notice = third->takeVizaJsonNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_FALSE(notice->lastSaved);
}
