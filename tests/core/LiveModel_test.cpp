#include <cmath>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/model/WallClock.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "develop/OptionValues.h"
#include "framework/item/ItemBehavior.h"
#include "framework/item/ItemController.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/model/Motion.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"
#include "framework/scene/SceneIds.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"
#include "script/ScriptContext.h"
#include "script/ScriptDirInfoList.h"
#include "script/ScriptManager.h"
#include "script/ScriptModel.h"
#include "tracking/TrackingClock.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QString demoFolder()
{
    return QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
}

QString modelJsonIn(const QString& folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found.first());
}

// Every file of the folder as an archive entry under its relative path, plus extra entries.
QByteArray zipOf(const QString& folder, std::vector<ArchiveFixtures::RawEntry> extra = {})
{
    std::vector<ArchiveFixtures::RawEntry> entries;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = file.readAll();
        entries.emplace_back(QDir(folder).relativeFilePath(path).toStdString(), data.toStdString());
    }
    for (auto& e : extra)
        entries.push_back(std::move(e));
    return ArchiveFixtures::makeArchive(entries);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A renderer stand-in whose render matrix the test sets.
class FakeRenderer : public Framework::ModelRendererDelegate
{
public:
    QMatrix4x4 projectionMatrix() const override { return {}; }
    QMatrix4x4 viewMatrix() const override { return {}; }
    QMatrix4x4 worldMatrix() const override { return mvp; }
    QMatrix4x4 mvpMatrix() const override { return mvp; }
    void attachTo(quint64) override {}
    void detach() override {}
    bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    QMatrix4x4 mvp;
};

class LiveModelTest : public CoreTest
{
protected:
    // Scripts and room participants are managers above the core.
    LiveModelTest() { withUpperParts(); }

    void SetUp() override
    {
        CoreTest::SetUp();
        previous = Framework::TrackingClock::setSource([this] { return now; });
        ASSERT_TRUE(home.isValid());
        copyFolder(demoFolder(), home.path());
        modelJson = modelJsonIn(home.path());
        ASSERT_FALSE(modelJson.isEmpty());
        scene = new Scene(core->sceneManager());
        core->settings()->setAutoBlinkEnabled(false);
    }
    void TearDown() override
    {
        Framework::TrackingClock::setSource(previous);
        setScripting(core.get(), false);
        CoreTest::TearDown();
    }

    Model* loadFolderModel()
    {
        auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }

    void frame(Model* model, qint64 ms)
    {
        now += ms * tickMs;
        frameNs += ms * 1'000'000;
        model->update(frameNs, now);
    }

    qint64 now = 1'700'000'000'000LL * tickMs;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    QTemporaryDir home;
    QString modelJson;
    Scene* scene = nullptr;
};
} // namespace

// --- The model object ------------------------------------------------------------------------

TEST_F(LiveModelTest, TheRoleDecidesBetweenItemControllerAndItemBehaviour)
{
    Model holder(scene, false, nullptr);
    Model item(scene, true, nullptr);
    EXPECT_NE(holder.findChild<Framework::ItemController*>(), nullptr);
    EXPECT_EQ(holder.findChild<Framework::ItemBehavior*>(), nullptr);
    EXPECT_NE(item.findChild<Framework::ItemBehavior*>(), nullptr);
    EXPECT_EQ(item.findChild<Framework::ItemController*>(), nullptr);
    EXPECT_EQ(holder.vizaCore(), core.get());
    EXPECT_NO_THROW(holder.vizaSettings());
}

TEST_F(LiveModelTest, AHandsErrorIsReportedAsACameraErrorAndDropsTheDevice)
{
    Model model(scene, false, nullptr);
    QSignalSpy errors(&model, &Model::sourceErrorOccured);
    auto* hands = model.findChild<AbstractTrackingSource*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(hands, nullptr);
    emit hands->errorOccurred(QStringLiteral("camera gone"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].value<Model::SourceErrorType>(), Model::Camera);
    EXPECT_EQ(errors[0][1].toString(), QStringLiteral("camera gone"));
    EXPECT_TRUE(model.handTrackingDeviceId().isEmpty());
}

// --- Loading ---------------------------------------------------------------------------------

TEST_F(LiveModelTest, AFolderModelLoadsWithNameDefaultConnectionsAndApprovedScripts)
{
    QSignalSpy added(scene, &Scene::modelAdded);
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(scene->models(), QList<Model*>{model});
    EXPECT_EQ(scene->currentModel(), model);
    EXPECT_EQ(model->origin(), Model::Origin::Folder);
    EXPECT_TRUE(model->areScriptsApproved());
    EXPECT_FALSE(model->initialBoundingRect().isNull());
    EXPECT_NE(model->scriptModel(), nullptr);

    Framework::VizaSettings* live = model->vizaSettings();
    EXPECT_EQ(live->modelName(), model->Framework::Model::name());
    const Framework::VizaSettingsDocument* doc = live->document();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->parameterSettings.has_value());
    EXPECT_NE(doc->parameterSettings->findTrackingConnection("ParamAngleX"), nullptr);
    EXPECT_NE(doc->parameterSettings->findTrackingConnection("<X>"), nullptr);
}

TEST_F(LiveModelTest, AZipModelLoadsWithItsArchivedScriptsUnapproved)
{
    const QString zipPath = QDir(home.path()).filePath("demo.ZIP");
    ASSERT_TRUE(writeFile(zipPath, zipOf(demoFolder(), {{"scripts/hello.js", "function update() {}"},
                                                        {"scripts/LOUD.JS", "function update() {}"}})));
    auto added = scene->addModel(QUrl::fromLocalFile(zipPath));
    ASSERT_TRUE(added.has_value());
    Model* model = *added;
    EXPECT_EQ(model->origin(), Model::Origin::Archive);
    EXPECT_FALSE(model->areScriptsApproved());
    const QList<Framework::ScriptContext*> contexts = model->scriptContexts();
    ASSERT_EQ(contexts.size(), 1); // the suffix is tested case-sensitively
    EXPECT_EQ(contexts[0]->name(), "hello.js");
    EXPECT_EQ(contexts[0]->source(), "function update() {}");
    EXPECT_FALSE(contexts[0]->isApproved());

    // Even an enabled script of an archive does not run before the user approved it.
    setScripting(core.get(), true);
    contexts[0]->setEnabled(true);
    EXPECT_FALSE(contexts[0]->isActive());
    model->setScriptsApproved(true);
    EXPECT_TRUE(contexts[0]->isActive());
}

TEST_F(LiveModelTest, AReceivedModelGetsARestrictedScriptObjectAndIsLockedToItsParticipant)
{
    auto added = scene->addCollaborationModel(zipOf(demoFolder()), 3, QMatrix4x4());
    ASSERT_TRUE(added.has_value());
    Model* model = *added;
    EXPECT_EQ(model->origin(), Model::Origin::ReceivedBytes);
    EXPECT_EQ(model->collaborationMode(), 1);
    EXPECT_TRUE(model->scriptContexts().isEmpty());
    ASSERT_NE(model->scriptModel(), nullptr);
    EXPECT_TRUE(model->scriptModel()->isDisabled());
    EXPECT_TRUE(model->scriptModel()->homeDir().isEmpty());
    // The scene makes it the participant's locked model.
    EXPECT_TRUE(model->isCollaborationLocked());
    EXPECT_EQ(model->collaborationUserNo(), 3);
    EXPECT_TRUE(model->expressionActions().isEmpty());

    // Loading the bytes alone leaves the connections empty.
    Model received(scene, false, nullptr);
    ASSERT_FALSE(received.load(zipOf(demoFolder())).has_value());
    const Framework::VizaSettingsDocument* doc = received.vizaSettings()->document();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->parameterSettings.has_value());
    EXPECT_TRUE(doc->parameterSettings->isEmpty());
}

TEST_F(LiveModelTest, ARefusedLoadLeavesNothingBehind)
{
    QFile::remove(modelJson);
    auto refused = scene->addModel(QUrl::fromLocalFile(modelJson));
    EXPECT_FALSE(refused.has_value());
    EXPECT_TRUE(scene->models().isEmpty());

    // Damaged moc beside a live-settings file: the refused model keeps no file path a later
    // save could write over the user's file with.
    copyFolder(demoFolder(), home.path());
    ASSERT_TRUE(writeFile(QDir(home.path()).filePath("demo.viza.json"), "{\"Version\":\"3.0\"}"));
    for (const QString& moc : QDir(home.path()).entryList({"*.moc3"}, QDir::Files))
        ASSERT_TRUE(writeFile(QDir(home.path()).filePath(moc), QByteArray(4096, '\x07')));
    Model model(scene, false, nullptr);
    EXPECT_TRUE(model.load(QUrl::fromLocalFile(modelJson)).has_value());
    EXPECT_TRUE(model.vizaSettings()->filePath().isEmpty());
    EXPECT_TRUE(model.load(QByteArray("not an archive")).has_value());
}

// --- Scripts folder --------------------------------------------------------------------------

TEST_F(LiveModelTest, TheScriptsFolderIsFollowedAndAnyChangeClearsTheApproval)
{
    const QString scripts = QDir(home.path()).filePath("scripts");
    ASSERT_TRUE(writeFile(scripts + "/a.js", "1"));
    ASSERT_TRUE(writeFile(scripts + "/b.js", "2"));
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->scriptContexts().size(), 2);
    EXPECT_TRUE(model->areScriptsApproved());
    ScriptManager* manager = core->scriptManager();
    EXPECT_TRUE(manager->contains(QFileInfo(scripts + "/a.js").absoluteFilePath()));
    ASSERT_EQ(manager->dirInfoList()->count(), 2); // after the application's folder

    // "Reload Script": one removed, one added.
    QFile::remove(scripts + "/a.js");
    ASSERT_TRUE(writeFile(scripts + "/c.js", "3"));
    manager->reloadModelScripts();
    QStringList names;
    for (Framework::ScriptContext* c : model->scriptContexts())
        names.append(c->name());
    EXPECT_EQ(names, (QStringList{"b.js", "c.js"}));
    EXPECT_FALSE(model->areScriptsApproved());
    QTest::qWait(0);
    EXPECT_FALSE(manager->contains(QFileInfo(scripts + "/a.js").absoluteFilePath()));

    // The folder watcher: a file dropped in while running.
    model->setScriptsApproved(true);
    ASSERT_TRUE(writeFile(scripts + "/d.js", "4"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->scriptContexts().size() == 3; }, 5000));
    EXPECT_FALSE(model->areScriptsApproved());

    // The whole folder gone.
    QDir(scripts).removeRecursively();
    model->refreshScripts();
    EXPECT_TRUE(model->scriptContexts().isEmpty());
}

TEST_F(LiveModelTest, ScriptValuesReachTheModelOnlyWhileScriptingIsOn)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Parameter* angle = model->parameter("ParamAngleX");
    ASSERT_NE(angle, nullptr);
    Framework::ScriptModel* object = model->scriptModel();

    object->parameter("ParamAngleX")->setScriptValue(7.0f);
    frame(model, 16);
    EXPECT_NE(angle->baseValue(), 7.0f);

    setScripting(core.get(), true);
    frame(model, 16);
    EXPECT_FLOAT_EQ(angle->baseValue(), 7.0f);
    EXPECT_TRUE(object->scriptValues().isEmpty()); // reset after use

    // A tracking value written by a script overrides for that frame only.
    object->vizaParameters()->setValue("Yaw", 25.0f);
    frame(model, 16);
    EXPECT_FLOAT_EQ(model->sourceValues().value("Yaw"), 25.0f);

    // The parameter editor's preview of a tracking value wins over the script's.
    object->vizaParameters()->setValue("Yaw", 25.0f);
    model->previewSourceValue("Yaw", -12.0f);
    frame(model, 16);
    EXPECT_FLOAT_EQ(model->sourceValues().value("Yaw"), -12.0f);
}

// A script of the model's own folder, enabled and running, loaded with the model.
static Framework::ScriptContext* runningScript(Model* model, VizaCore* core)
{
    const QList<Framework::ScriptContext*> contexts = model->scriptContexts();
    if (contexts.size() != 1)
        return nullptr;
    setScripting(core, true);
    contexts[0]->setEnabled(true);
    return contexts[0]->isActive() ? contexts[0] : nullptr;
}

TEST_F(LiveModelTest, AModelScriptOverridesTrackingValuesForTheFrameItWritesThem)
{
    ASSERT_TRUE(writeFile(QDir(home.path()).filePath("scripts/live.js"), R"(
        var frames = 0;
        function update(model, values) {
            frames++;
            if (frames == 1) {
                hadOwn = values.contains("OwnValue");
                own = values.value("OwnValue");
                yaw = values.Yaw;
                values.MouthOpen = 1;
            } else if (frames == 2) {
                values.setValue("MyKey", 4);
                values.EyeOpenLeft = NaN;
                readBack = values.EyeOpenLeft;
            }
        })"));
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 10; ++i) {
        model->pushSourceValuesNow("Face1", {{"MouthOpen", 0.25f}, {"EyeOpenLeft", 0.5f}});
        frame(model, 16);
    }
    ASSERT_FLOAT_EQ(model->sourceValues().value("MouthOpen"), 0.25f);
    Framework::ScriptContext* script = runningScript(model, core.get());
    ASSERT_NE(script, nullptr);
    QSignalSpy mouth(model->scriptModel()->vizaParameters(), &Framework::ScriptVizaParameterValues::mouthOpenChanged);

    model->pushSourceValuesNow("Face1", {{"MouthOpen", 0.25f}, {"EyeOpenLeft", 0.5f}});
    frame(model, 16);
    const QJSValue globals = script->engine()->globalObject();
    EXPECT_FALSE(globals.property("hadOwn").toBool()); // no source gives it
    EXPECT_EQ(globals.property("own").toNumber(), 0.0);
    EXPECT_EQ(globals.property("yaw").toNumber(), 0.0); // no face found yet
    EXPECT_FLOAT_EQ(model->sourceValues().value("MouthOpen"), 1.0f);
    ASSERT_EQ(mouth.count(), 1);
    EXPECT_EQ(mouth[0][0].toFloat(), 1.0f);

    // The next frame the tracking value is back; a NaN leaves it in force and a new key arrives.
    model->pushSourceValuesNow("Face1", {{"MouthOpen", 0.25f}, {"EyeOpenLeft", 0.5f}});
    frame(model, 16);
    EXPECT_FLOAT_EQ(model->sourceValues().value("MouthOpen"), 0.25f);
    EXPECT_FLOAT_EQ(model->sourceValues().value("EyeOpenLeft"), 0.5f);
    EXPECT_TRUE(std::isnan(globals.property("readBack").toNumber()));
    EXPECT_FLOAT_EQ(model->sourceValues().value("MyKey"), 4.0f);
    EXPECT_EQ(mouth.count(), 1); // setValue announces nothing
}

TEST_F(LiveModelTest, AScriptsParameterValueHoldsFiveHundredMillisecondsOrUntilReset)
{
    ASSERT_TRUE(writeFile(QDir(home.path()).filePath("scripts/angle.js"), R"(
        var frames = 0;
        function update(self, values) {
            frames++;
            var angle = self.parameter("ParamAngleX");
            if (frames == 1)
                angle.value = 7;
            if (frames == 2)
                angle.scriptValue = Infinity;
        })"));
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Parameter* angle = model->parameter("ParamAngleX");
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(runningScript(model, core.get()), nullptr);
    Framework::ScriptParameter* wrapper = model->scriptModel()->parameter("ParamAngleX");
    ASSERT_NE(wrapper, nullptr);

    frame(model, 16);
    EXPECT_FLOAT_EQ(angle->baseValue(), 7.0f);
    EXPECT_TRUE(std::isnan(wrapper->scriptValue())); // reset after the step
    for (int elapsed = 16; elapsed < 480; elapsed += 16)
        frame(model, 16);
    EXPECT_FLOAT_EQ(angle->baseValue(), 7.0f); // the infinite value never replaced it
    for (int i = 0; i < 4; ++i)
        frame(model, 16);
    EXPECT_NE(angle->baseValue(), 7.0f);

    // Without the reset the value applies until the script takes it back.
    wrapper->setAutoReset(false);
    wrapper->setValue(-7.0f);
    for (int i = 0; i < 60; ++i)
        frame(model, 16);
    EXPECT_FLOAT_EQ(angle->baseValue(), -7.0f);
    wrapper->reset();
    for (int i = 0; i < 40; ++i)
        frame(model, 16);
    EXPECT_NE(angle->baseValue(), -7.0f);
}

TEST_F(LiveModelTest, AParticipantsModelOffersItsScriptsNoneOfItsMembers)
{
    auto added = scene->addCollaborationModel(zipOf(demoFolder()), 2, QMatrix4x4());
    ASSERT_TRUE(added.has_value());
    Framework::ScriptModel* object = (*added)->scriptModel();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->parameters().isEmpty());
    EXPECT_EQ(object->parameter("ParamAngleX"), nullptr);
    EXPECT_TRUE(object->modelJsonPath().isEmpty());
    EXPECT_TRUE(object->vizaJson().isEmpty());
    EXPECT_FALSE(object->name().isEmpty());
    EXPECT_EQ(object->id(), Framework::modelIdText(qint64((*added)->id())));
}

// --- The frame -------------------------------------------------------------------------------

TEST_F(LiveModelTest, TrackingValuesMoveHeadAndEyesThroughTheDefaultConnections)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Parameter* angle = model->parameter("ParamAngleX");
    Framework::Parameter* eye = model->parameter("ParamEyeLOpen");
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(eye, nullptr);
    const float restAngle = angle->baseValue();
    for (int i = 0; i < 90; ++i) {
        model->pushSourceValuesNow("Face1", {{"FaceFound", 1.0f}, {"Yaw", 25.0f}, {"EyeOpenLeft", 0.0f}});
        frame(model, 16);
    }
    EXPECT_GT(angle->baseValue(), restAngle + 5.0f);
    EXPECT_LT(eye->baseValue(), 0.2f);
    for (int i = 0; i < 90; ++i) {
        model->pushSourceValuesNow("Face1", {{"FaceFound", 1.0f}, {"Yaw", -25.0f}, {"EyeOpenLeft", 1.0f}});
        frame(model, 16);
    }
    EXPECT_LT(angle->baseValue(), restAngle - 5.0f);
    EXPECT_GT(eye->baseValue(), 0.8f);
}

TEST_F(LiveModelTest, WindDecaysOncePerFrameWithElapsedTimeButNotForAParticipant)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    model->resetUpdateClock();
    physics->setWind({1.0f, 0.0f});
    model->update(frameNs, now); // the first frame counts no time
    EXPECT_FLOAT_EQ(physics->wind().x(), 1.0f);
    frame(model, 16);
    EXPECT_FLOAT_EQ(physics->wind().x(), 0.9f);
    Qml::OptionValues::setPhysicsWindDecay(0.5f);
    frame(model, 16);
    EXPECT_FLOAT_EQ(physics->wind().x(), 0.45f);
    Qml::OptionValues::setPhysicsWindDecay(0.1f);
    model->setCollaborationMode(1);
    frame(model, 16);
    EXPECT_FLOAT_EQ(physics->wind().x(), 0.45f);
}

// --- Gravity and wind ------------------------------------------------------------------------

TEST_F(LiveModelTest, GravityFollowsTheSettingAndTheModelsTurn)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    Settings* settings = core->settings();

    QMatrix4x4 upsideDown;
    upsideDown.rotate(180.0f, 0, 0, 1);
    model->setLocalMatrix(upsideDown * model->localMatrix());
    settings->setPhysicsGravity(false);
    settings->setPhysicsGravity(true);
    EXPECT_LT(physics->gravity().y(), 0.0f); // still downwards when the model stands on its head
    settings->setPhysicsGravity(false);
    EXPECT_EQ(physics->gravity(), QVector2D(0.0f, -1.0f));

    auto renderer = std::make_unique<FakeRenderer>();
    FakeRenderer* fake = renderer.get();
    model->setRendererDelegate(std::move(renderer));
    settings->setPhysicsGravity(true);
    fake->mvp.setToIdentity();
    fake->mvp.rotate(90.0f, 0, 0, 1);
    emit model->worldMatrixChanged(fake->mvp);
    EXPECT_NEAR(physics->gravity().x(), 1.0f, 1e-5f);
    EXPECT_NEAR(physics->gravity().y(), 0.0f, 1e-5f);
}

TEST_F(LiveModelTest, MovingTheModelBlowsWindAndAZeroScaleGivesNoInfiniteWind)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    core->settings()->setPhysicsWind(true);
    core->settings()->setPhysicsGravity(false);
    auto renderer = std::make_unique<FakeRenderer>();
    FakeRenderer* fake = renderer.get();
    model->setRendererDelegate(std::move(renderer));

    physics->setWind({});
    fake->mvp.setToIdentity();
    fake->mvp.translate(0.5f, 0.25f);
    emit model->worldMatrixChanged(fake->mvp); // against the start: the whole displacement
    EXPECT_NEAR(physics->wind().x(), 0.5f, 1e-5f);
    EXPECT_NEAR(physics->wind().y(), 0.25f, 1e-5f);

    // A turn across the wrap counts as the small turn it is.
    physics->setWind({});
    fake->mvp.setToIdentity();
    fake->mvp.translate(0.5f, 0.25f);
    fake->mvp.rotate(179.0f, 0, 0, 1);
    emit model->worldMatrixChanged(fake->mvp);
    physics->setWind({});
    fake->mvp.setToIdentity();
    fake->mvp.translate(0.5f, 0.25f);
    fake->mvp.rotate(-179.0f, 0, 0, 1);
    emit model->worldMatrixChanged(fake->mvp);
    EXPECT_NEAR(physics->wind().x(), 0.02f, 1e-3f);

    fake->mvp = QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    emit model->worldMatrixChanged(fake->mvp);
    fake->mvp.setToIdentity();
    emit model->worldMatrixChanged(fake->mvp);
    EXPECT_TRUE(std::isfinite(physics->wind().x()));
    EXPECT_TRUE(std::isfinite(physics->wind().y()));
}

// --- Placement -------------------------------------------------------------------------------

TEST_F(LiveModelTest, PlacementFromMatricesRoundTrips)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    QSignalSpy moved(&model->transform(), &Framework::InterpolatedTransform2D::matrixChanged);
    model->setPlacementMatrix(QMatrix4x4());
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(model->transform().currentTransform(), Framework::Transform2D{});

    QMatrix4x4 target;
    target.translate(0.3f, -0.2f);
    target.rotate(30.0f, 0, 0, 1);
    target.scale(0.5f, 0.5f);
    model->setLocalMatrix(target);
    const QMatrix4x4 local = model->localMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(local.constData()[i], target.constData()[i], 1e-4f) << i;
    const Framework::Transform2D before = model->transform().currentTransform();
    model->setLocalMatrix(model->localMatrix());
    const Framework::Transform2D after = model->transform().currentTransform();
    EXPECT_NEAR(after.scale, before.scale, 1e-5f);
    EXPECT_NEAR(after.angle, before.angle, 1e-5f);
    EXPECT_NEAR(after.x, before.x, 1e-5f);

    // Under an outer matrix the model sits at the neutral placement.
    QMatrix4x4 outer;
    outer.translate(1.0f, 0.5f);
    outer.scale(2.0f, 2.0f);
    model->setPlacementMatrix(outer);
    const QMatrix4x4 shown = outer * model->transform().matrix();
    EXPECT_TRUE(qFuzzyCompare(shown, QMatrix4x4()));

    // A singular matrix inverts to the identity: the neutral matrix alone is applied.
    model->setPlacementMatrix(QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(model->transform().currentTransform().scale));
    EXPECT_EQ(model->controlOffset(), QVector3D(model->x(), model->y(), model->zoom()));
}

// --- Loading off the GUI thread --------------------------------------------------------------

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>

TEST_F(LiveModelTest, ALargeArchiveLoadsWhileTheEventLoopKeepsRunning)
{
    // 100 MB that do not compress, beside the model, stored as they are.
    QByteArray blob(100 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(blob.data()), blob.size() / 4);
    const QString zipPath = QDir(home.path()).filePath("large.zip");
    ASSERT_TRUE(writeFile(zipPath, zipOf(demoFolder(), {{"extra/blob.bin", blob.toStdString()}})));
    blob.clear();

    int ticks = 0;
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        ++ticks;
    });
    timer.start(5);
    auto future = scene->addModelAsync(QUrl::fromLocalFile(zipPath));
    sinceTick.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
    timer.stop();
    const auto result = future.result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(scene->models(), QList<Model*>{*result});
    EXPECT_EQ((*result)->origin(), Model::Origin::Archive);
    EXPECT_GT(ticks, 0);
    // Only building the model runs on the GUI thread; reading the archive does not block it.
    EXPECT_LT(longestGapMs, 2000);

    auto refused = scene->addModelAsync(QUrl::fromLocalFile(QDir(home.path()).filePath("missing.zip")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.isFinished(); }, 10000));
    EXPECT_FALSE(refused.result().has_value());
    EXPECT_EQ(scene->models().size(), 1);
}

#include "framework/FrameworkStartup.h"
#include "framework/image/Image.h"
#include "framework/loading/GifWriter.h"
#include "framework/loading/ModelLoadManager.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"

namespace {

// The five loads the tests start at once: folders and archives of the demo character.
QList<QFuture<std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError>>> startFiveLoads(
    Scene* scene, const QString& modelJson, const QString& zipPath)
{
    QList<QFuture<std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError>>> loads;
    for (int i = 0; i < 5; ++i)
        loads.append(scene->addModelAsync(QUrl::fromLocalFile(i % 2 ? zipPath : modelJson)));
    return loads;
}

} // namespace

TEST_F(LiveModelTest, LoadsOfASceneDeletedMidLoadEndWithIt)
{
    const QString zipPath = QDir(home.path()).filePath("demo.zip");
    ASSERT_TRUE(writeFile(zipPath, zipOf(demoFolder())));
    Framework::ModelLoadManager* manager = core->modelLoadManager();
    ASSERT_NE(manager, nullptr);
    const auto loads = startFiveLoads(scene, modelJson, zipPath);
    EXPECT_GT(manager->runningLoads(), 0);
    delete scene;
    scene = nullptr;
    // The loads of the models that went stop; none builds a model into the scene that is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->runningLoads() == 0; }, 60000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& load : loads)
        EXPECT_TRUE(load.isFinished() || load.isCanceled());

    // The manager takes loads as before.
    scene = new Scene(core->sceneManager());
    auto again = scene->addModelAsync(QUrl::fromLocalFile(zipPath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isFinished(); }, 60000));
    ASSERT_TRUE(again.result().has_value());
    EXPECT_EQ(scene->models().size(), 1);
}

TEST_F(LiveModelTest, TheCoreEndsItsLoadsBeforeTheFrameworkIsDisposed)
{
    const QString zipPath = QDir(home.path()).filePath("demo.zip");
    ASSERT_TRUE(writeFile(zipPath, zipOf(demoFolder())));
    const auto loads = startFiveLoads(scene, modelJson, zipPath);
    ASSERT_GT(core->modelLoadManager()->runningLoads(), 0);
    // The order of shutting down: the core, then the framework whose shared values loads read.
    scene = nullptr;
    core.reset();
    Framework::disposeFramework();
    Framework::startFramework();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& load : loads)
        EXPECT_TRUE(load.isFinished() || load.isCanceled());
}

TEST_F(LiveModelTest, AnAnimatedPictureShowsItsFirstFrameAtOnceAndTheRestWhenDecoded)
{
    QList<QImage> frames;
    for (int i = 0; i < 120; ++i) {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(QColor::fromHsv(i * 3, 200, 200));
        frames.append(frame);
    }
    const QString gif = QDir(home.path()).filePath("spin.gif");
    ASSERT_TRUE(writeFile(gif, GifFixtures::writeGif(frames, 40)));

    auto created = scene->restoreItem(QUrl::fromLocalFile(gif), QMatrix4x4(), 3);
    ASSERT_TRUE(created.has_value());
    Framework::Image* image = (*created)->image();
    ASSERT_NE(image, nullptr);
    ASSERT_GE(image->images().size(), 1);
    EXPECT_EQ(image->images().first().size(), QSize(64, 48));
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->images().size() == 120; }, 60000));
    EXPECT_EQ(image->images().last().size(), QSize(64, 48));

    // A scene deleted while frames decode takes the loads with it.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(scene->restoreItem(QUrl::fromLocalFile(gif), QMatrix4x4(), 4 + i).has_value());
    delete scene;
    scene = nullptr;
    QCoreApplication::processEvents();
}

// --- More of loading -------------------------------------------------------------------------


TEST_F(LiveModelTest, StoredConnectionsAreKeptAndOnlyASectionlessFileGetsTheDefaults)
{
    Framework::VizaSettingsDocument stored;
    Framework::ParameterSettings connections;
    Framework::TrackingConnection only;
    only.sourceId = "Pitch";
    only.controlId = "ParamAngleX";
    connections.trackingConnections.append(only);
    stored.parameterSettings = connections;
    const QString vizaJson = QDir(home.path()).filePath("mine.viza.json");
    ASSERT_TRUE(writeFile(vizaJson, Framework::writeVizaJson(stored)));
    Model* kept = loadFolderModel();
    ASSERT_NE(kept, nullptr);
    const Framework::VizaSettingsDocument* doc = kept->vizaSettings()->document();
    ASSERT_TRUE(doc && doc->parameterSettings);
    ASSERT_EQ(doc->parameterSettings->trackingConnections.size(), 1);
    EXPECT_EQ(doc->parameterSettings->trackingConnections[0].sourceId, "Pitch");

    stored.parameterSettings.reset();
    ASSERT_TRUE(writeFile(vizaJson, Framework::writeVizaJson(stored)));
    Model* filled = loadFolderModel();
    ASSERT_NE(filled, nullptr);
    doc = filled->vizaSettings()->document();
    ASSERT_TRUE(doc && doc->parameterSettings);
    EXPECT_GT(doc->parameterSettings->trackingConnections.size(), 1);
}

TEST_F(LiveModelTest, ABadMotionIsReportedAfterLoadAndTheFirstUpdateStartsNoIdleMotion)
{
    ASSERT_TRUE(writeFile(QDir(home.path()).filePath("motions/Nod.motion3.json"), "{ broken"));
    Model model(scene, false, nullptr);
    model.setIdleMotionEnabled(true);
    QSignalSpy failed(&model, &Model::motionLoadFailed);
    ASSERT_FALSE(model.load(QUrl::fromLocalFile(modelJson)).has_value());
    EXPECT_EQ(failed.count(), 0); // only on a later turn of the event loop
    EXPECT_TRUE(model.isIdleMotionEnabled());
    for (Framework::Motion* motion : model.motions())
        EXPECT_FALSE(motion->playing()) << motion->name().toStdString();
    QTest::qWait(0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toStringList().size(), 1);

    Model clean(scene, false, nullptr);
    QFile::remove(QDir(home.path()).filePath("motions/Nod.motion3.json"));
    copyFolder(demoFolder(), home.path());
    QSignalSpy none(&clean, &Model::motionLoadFailed);
    ASSERT_FALSE(clean.load(QUrl::fromLocalFile(modelJson)).has_value());
    QTest::qWait(0);
    EXPECT_EQ(none.count(), 0);
}

// --- Names and the set-up of motions ---------------------------------------------------------

TEST_F(LiveModelTest, LoadingAnnouncesTheModelsOwnName)
{
    Framework::VizaSettingsDocument stored;
    stored.model.name = QStringLiteral("Fox");
    ASSERT_TRUE(writeFile(QDir(home.path()).filePath("mine.viza.json"), Framework::writeVizaJson(stored)));
    Model model(scene, false, nullptr);
    QSignalSpy named(&model, &Model::nameChanged);
    ASSERT_FALSE(model.load(QUrl::fromLocalFile(modelJson)).has_value());
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named[0][0].toString(), QStringLiteral("Fox"));
    EXPECT_NE(model.Framework::Model::name(), QStringLiteral("Fox"));
}

TEST_F(LiveModelTest, SettingUpTheMotionsAnnouncesEachOverridingPhysicsFlagOnce)
{
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    const QList<Framework::Motion*> motions = model->motions();
    ASSERT_FALSE(motions.isEmpty());
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (Framework::Motion* motion : motions)
        spies.push_back(std::make_unique<QSignalSpy>(motion, &Framework::Motion::overridingPhysicsChanged));
    model->rebuildUi();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 1);
}

// --- The computer's clock --------------------------------------------------------------------

namespace {
// Installs a wall clock for one test.
struct FixedWallClock
{
    explicit FixedWallClock(qint64& ms) : previous(WallClock::setSource([&ms] { return ms; })) {}
    ~FixedWallClock() { WallClock::setSource(previous); }
    WallClock::Source previous;
};
constexpr qint64 midnight = 1'699'920'000'000LL; // 2023-11-14 00:00 UTC
constexpr qint64 hourMs = 3'600'000;
} // namespace

// Time connections follow the computer's clock of each frame: a correction of the clock while
// the program runs moves them at once, while the tracking clock keeps its own steady time.
TEST_F(LiveModelTest, TimeConnectionsFollowTheComputersClockEveryFrame)
{
    qint64 wall = midnight + 12 * hourMs;
    FixedWallClock clock(wall);
    core->settings()->setTimeOffsetHours(0);
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Parameter* breath = model->parameter("ParamBreath");
    ASSERT_NE(breath, nullptr);
    Framework::VizaSettings* live = model->vizaSettings();
    while (live->anyConnectionFor(breath->id()))
        live->removeConnection(breath->id());
    model->addTimeConnection(breath->id(), int(Framework::TimeConnection::Mode::Time24h));
    const auto fraction = [breath] {
        return (breath->baseValue() - breath->minimumValue()) / (breath->maximumValue() - breath->minimumValue());
    };
    frame(model, 16);
    EXPECT_NEAR(fraction(), 0.5f, 1e-3f) << "noon, whatever the tracking clock says";
    wall += 6 * hourMs; // the clock is put right by six hours
    frame(model, 16);
    EXPECT_NEAR(fraction(), 0.75f, 1e-3f);
}

// The gusts of the wind come from the computer's clock: in a slow period whose step is small a
// gust blows, in one whose step is large none does.
TEST_F(LiveModelTest, WindGustsFollowTheComputersClock)
{
    qint64 wall = 0;
    FixedWallClock clock(wall);
    Settings* settings = core->settings();
    settings->setPhysicsWind(false);
    settings->setWindEnabled(true);
    settings->setWindDirection(0.0f);
    settings->setWindStrength(10.0f);
    Model* model = loadFolderModel();
    ASSERT_NE(model, nullptr);
    Framework::Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    const struct
    {
        qint64 ms;
        float gust;
    } cases[] = {
        // k = 1: sin 1 - sin 0 = 0.84, below the step limit; a quarter into the second the
        // fast wave is at its top: (0.38 + 0.62 sin 1) x 0.5 x 10 / 10.
        {2'250, float((0.38 + 0.62 * std::sin(1.0)) * 0.5)},
        // k = 16: sin 16 - sin 15 = 0.94, beyond the step limit.
        {32'250, 0.0f},
    };
    for (const auto& c : cases) {
        wall = c.ms;
        model->resetUpdateClock(); // a frame without elapsed time: no decay of the wind
        physics->setWind({0.0f, 0.0f});
        model->update(frameNs, now);
        EXPECT_NEAR(physics->wind().x(), c.gust, 1e-4f) << c.ms;
        EXPECT_FLOAT_EQ(physics->wind().y(), 0.0f);
    }
}
