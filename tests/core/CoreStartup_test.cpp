#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "framework/LogCapture.h"
#include "framework/model/Drawable.h"
#include "framework/transform/Transform2D.h"
#include "qml/effect/Effect.h"
#include "script/FrameworkScriptManager.h"
#include "script/ScriptContext.h"
#include "script/ScriptManager.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class CoreStartupTest : public CoreTest
{
protected:
    // Scripts and room participants are managers above the core.
    CoreStartupTest() { withUpperParts(); }

    void SetUp() override
    {
        CoreTest::SetUp();
        qRegisterMetaType<Model*>();
        ASSERT_TRUE(root.isValid());
        for (const char* name : {"A", "B", "Hat", "Probe"})
            copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(root.path()).filePath(name));

        // A drawable of the demo character that an item can be pinned to.
        Scene probe;
        auto loaded = probe.addModel(QUrl::fromLocalFile(modelPath("Probe")));
        ASSERT_TRUE(loaded.has_value());
        for (Framework::Drawable* drawable : (*loaded)->drawables()) {
            if (drawable->vertexCount() >= 3) {
                pinDrawable = drawable->id();
                break;
            }
        }
        ASSERT_FALSE(pinDrawable.isEmpty());
        firstDrawable = (*loaded)->drawables().first()->id();
        // The effect documents the scenes announce, for their windows' effect contexts to apply.
        QObject::connect(core.get(), &VizaCore::sceneAdded, core.get(), [this](Scene* scene) {
            QObject::connect(scene, &Scene::effectLoaded, scene,
                             [this](const QJsonObject& document) { announcedEffects.append(document); });
        });
    }
    void TearDown() override
    {
        setScripting(core.get(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    QList<QJsonObject> announcedEffects;

    QString modelPath(const char* folder) const
    {
        return QDir(root.path()).filePath(QStringLiteral("%1/Nori.model3.json").arg(folder));
    }

    // A gone model first, then A (with its state and devices) and B; an item for the gone model,
    // one pinned to A, and one whose file is gone.
    SceneIniLayout storedLayout() const
    {
        SceneIniLayout layout;
        layout.matrix.translate(0.1f, 0.2f);
        layout.effect = QJsonObject{{"major", 2}, {"minor", 1}, {"type", "orvena VIZA Effect"}, {"overall", QJsonObject{{"colorCorrection", QJsonArray{QJsonObject{{"name", "sepia"}}}}}}};

        ModelGroupSetting gone;
        gone.path = modelPath("Gone");
        ModelGroupSetting a;
        a.path = modelPath("A");
        a.matrix.translate(-0.3f, 0.0f);
        a.order = 3;
        a.actExpIndices = {1, 99, -1};
        a.actMtnIndices = {0, 1000};
        a.usingMobile = true;
        a.cameraId = "cam0";
        a.handCameraId = "hand0";
        a.usingAi = true;
        a.lipSyncEnabled = false;
        a.usingMocopi = true;
        a.pluginTrackingDeviceToken = "plugin-token";
        a.drawables = {DrawableSetting{firstDrawable, false, std::nullopt, std::nullopt, std::nullopt},
                       DrawableSetting{"NoSuchDrawable", false, std::nullopt, std::nullopt, std::nullopt}};
        ModelGroupSetting b;
        b.path = modelPath("B");
        b.order = 5;
        layout.modelGroups = {gone, a, b};

        ItemGroupSetting forGone;
        forGone.path = modelPath("Hat");
        forGone.order = 6;
        forGone.modelIndex = 0;
        forGone.drawableId = pinDrawable;
        ItemGroupSetting pinned = forGone;
        pinned.order = 7;
        pinned.modelIndex = 1;
        pinned.index0 = 0;
        pinned.index1 = 1;
        pinned.index2 = 2;
        pinned.weight = QVector3D(0.2f, 0.3f, 0.5f);
        pinned.controlWeight = QVector3D(0.2f, 0.3f, 0.5f);
        ItemGroupSetting missing;
        missing.path = QDir(root.path()).filePath("gone.png");
        layout.itemGroups = {forGone, pinned, missing};
        return layout;
    }

    QTemporaryDir root;
    QString pinDrawable;
    QString firstDrawable;
};

} // namespace

TEST_F(CoreStartupTest, StoredSceneComesBackWithoutTheModelThatIsGone)
{
    Settings* settings = core->settings();
    settings->setAutoCamera(true);
    settings->setSceneIniLayout(storedLayout());
    settings->setLastEffect(storedLayout().effect);
    QSignalSpy sceneAdded(core.get(), &VizaCore::sceneAdded);
    QSignalSpy modelAdded(core.get(), &VizaCore::modelAdded);
    // The scripts' start is announced while scripting is on.
    setScripting(core.get(), true);
    QSignalSpy started(core->scriptManager(), &Framework::ScriptManager::startEventOccurred);

    FrameworkTest::LogCapture log;
    core->createInitialScene();

    ASSERT_EQ(core->scenes().size(), 1);
    Scene* scene = core->scenes().first();
    EXPECT_EQ(core->currentScene(), scene);
    EXPECT_EQ(sceneAdded.size(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to load! "));
    EXPECT_TRUE(log.contains(QtWarningMsg, modelPath("Gone").toStdString()));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to load model!"));

    const QList<Model*> models = scene->models();
    ASSERT_EQ(models.size(), 2);
    Model* a = models[0];
    Model* b = models[1];
    EXPECT_EQ(a->modelUrl(), QUrl::fromLocalFile(modelPath("A")));
    EXPECT_EQ(b->modelUrl(), QUrl::fromLocalFile(modelPath("B")));
    // The first model came with its scene; the second was announced.
    ASSERT_EQ(modelAdded.size(), 1);
    EXPECT_EQ(modelAdded.at(0).at(0).value<Model*>(), b);

    EXPECT_EQ(a->drawOrder(), 3);
    EXPECT_EQ(b->drawOrder(), 5);
    EXPECT_TRUE(qFuzzyCompare(a->localMatrix(), storedLayout().modelGroups[1].matrix));
    EXPECT_FALSE(a->drawable(firstDrawable)->visible());
    EXPECT_TRUE(log.contains(QtWarningMsg, "Drawable not found:"));

    // State: only the indices the model has; the AI role; the lip-sync switch per model.
    for (int i = 0; i < a->expressionActions().size(); ++i)
        EXPECT_EQ(a->expressionActionAt(i)->isActive(), i == 1) << i;
    EXPECT_EQ(core->aiModel(), a);
    EXPECT_FALSE(a->isLipSyncEnabled());
    EXPECT_TRUE(b->isLipSyncEnabled());

    // Devices: the phone wins over the stored camera; the hand camera is asked for anyway.
    EXPECT_TRUE(a->isMobileWaiting());
    EXPECT_TRUE(log.contains(QtDebugMsg, "use mobile"));
    EXPECT_FALSE(log.contains(QtDebugMsg, "use webcam"));
    EXPECT_TRUE(log.contains(QtDebugMsg, "use hand tracking"));
    EXPECT_TRUE(a->isMocopiWaiting());
    EXPECT_EQ(a->pluginTrackingDeviceToken(), "plugin-token");
    EXPECT_EQ(scene->captureLayout().modelGroups.value(0).pluginTrackingDeviceToken, "plugin-token");
    EXPECT_FALSE(b->isMocopiWaiting());

    // Items: the one for the gone model stays free, the one for A is pinned, the gone file is
    // left out with its error.
    const QList<Item*> items = scene->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->attachedModel(), nullptr);
    EXPECT_EQ(items[1]->attachedModel(), a);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to attach model!!"));

    EXPECT_EQ(announcedEffects, QList<QJsonObject>{storedLayout().effect});
    EXPECT_EQ(started.size(), 1);
}

// Two copies of one model file: the items name their models by position, so an item pinned to
// the first copy goes back to the first, and one drawn between the second's drawables to the
// second.
TEST_F(CoreStartupTest, AnItemGoesBackToTheCopyItWasPinnedTo)
{
    SceneIniLayout layout;
    ModelGroupSetting first;
    first.path = modelPath("A");
    first.order = 0;
    ModelGroupSetting second = first;
    second.order = 1;
    layout.modelGroups = {first, second};
    ItemGroupSetting item;
    item.path = modelPath("Hat");
    item.order = 2;
    item.modelIndex = 0;
    item.drawableId = pinDrawable;
    item.index0 = 0;
    item.index1 = 1;
    item.index2 = 2;
    item.weight = QVector3D(0.2f, 0.3f, 0.5f);
    item.controlWeight = item.weight;
    item.interlayerTargetModelIndex = 1;
    layout.itemGroups = {item};
    core->settings()->setSceneIniLayout(layout);

    core->createInitialScene();

    ASSERT_EQ(core->scenes().size(), 1);
    Scene* scene = core->scenes().first();
    const QList<Model*> models = scene->models();
    ASSERT_EQ(models.size(), 2);
    ASSERT_EQ(scene->items().size(), 1);
    Item* restored = scene->items().first();
    EXPECT_EQ(restored->attachedModel(), models[0]);
    EXPECT_EQ(restored->interlayerTargetModelId(), models[1]->id());

    // Captured again, the layout names the same positions.
    const SceneIniLayout again = scene->captureLayout();
    ASSERT_EQ(again.itemGroups.size(), 1);
    EXPECT_EQ(again.itemGroups[0].modelIndex, 0);
    EXPECT_EQ(again.itemGroups[0].interlayerTargetModelIndex, 1);
}

// Every motion is listed with its mode and state; only a playing loop is started at the next
// start. Active expressions are listed by their action's index.
TEST_F(CoreStartupTest, CaptureListsEveryMotionAndTheLoopsThatPlay)
{
    Scene* scene = core->createScene();
    auto loaded = scene->addModel(QUrl::fromLocalFile(modelPath("A")));
    ASSERT_TRUE(loaded.has_value());
    Model* model = *loaded;
    const QList<MotionAction*> motions = model->motionActions();
    ASSERT_GE(motions.size(), 1);
    ASSERT_GE(model->expressionActions().size(), 2);
    model->expressionActionAt(1)->setActive(true);

    struct Case
    {
        const char* mode;
        bool play;
        bool listed;
    };
    const Case cases[] = {{"Loop", true, true}, {"Loop", false, false}, {"Idle", true, false}, {"Normal", true, false}};
    for (const Case& c : cases) {
        MotionAction* action = motions.first();
        action->setEventName(QString::fromLatin1(c.mode));
        if (c.play)
            action->start();
        else
            action->stop();
        const ModelGroupSetting record = scene->captureLayout().modelGroups.value(0);
        ASSERT_EQ(record.motions.size(), motions.size()) << c.mode;
        EXPECT_EQ(record.motions[0].index, action->index()) << c.mode;
        EXPECT_EQ(record.motions[0].eventName, c.mode) << c.mode;
        EXPECT_EQ(record.motions[0].running, action->isPlaying()) << c.mode;
        EXPECT_EQ(record.actMtnIndices.contains(action->index()), c.listed) << c.mode << c.play;
        EXPECT_EQ(record.actExpIndices, QList<int>{model->expressionActionAt(1)->index()});
        EXPECT_TRUE(record.collaborationUserName.isEmpty());
    }
}

TEST_F(CoreStartupTest, WithoutAutoCameraTheDevicesStayOffAndTheRestComesBack)
{
    Settings* settings = core->settings();
    settings->setAutoCamera(false);
    SceneIniLayout layout = storedLayout();
    layout.itemGroups.clear();
    settings->setSceneIniLayout(layout);

    FrameworkTest::LogCapture log;
    core->createInitialScene();

    ASSERT_EQ(core->scenes().size(), 1);
    Model* a = core->scenes().first()->models().value(0);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isMobileWaiting());
    // The AI role is no device: it drives the face whatever the switch says.
    EXPECT_EQ(a->trackingSourceType(), AbstractTrackingSource::Ai);
    EXPECT_TRUE(a->handTrackingDeviceId().isEmpty());
    EXPECT_FALSE(a->isMocopiWaiting());
    EXPECT_TRUE(a->pluginTrackingDeviceToken().isEmpty());
    EXPECT_FALSE(log.contains(QtDebugMsg, "use mobile"));
    EXPECT_FALSE(log.contains(QtDebugMsg, "use hand tracking"));
    EXPECT_TRUE(a->expressionActionAt(1)->isActive());
    EXPECT_EQ(core->aiModel(), a);
    EXPECT_FALSE(a->isLipSyncEnabled());
}

// Settings that keep no model name the start-up model only: it comes as the user would open it,
// fitted to its canvas, while a kept record puts the model back where it was.
TEST_F(CoreStartupTest, TheStartUpModelOfFreshSettingsKeepsThePlacementItLoadsWith)
{
    SceneIniLayout layout = core->settings()->sceneIniLayout();
    ASSERT_EQ(layout.modelGroups.size(), 1);
    EXPECT_FALSE(layout.modelGroups[0].placementStored);
    layout.modelGroups[0].path = modelPath("A");
    core->settings()->setSceneIniLayout(layout);

    Scene opened;
    auto loaded = opened.addModel(QUrl::fromLocalFile(modelPath("B")));
    ASSERT_TRUE(loaded.has_value());
    const QMatrix4x4 asLoaded = (*loaded)->localMatrix();
    ASSERT_FALSE(asLoaded.isIdentity());

    core->createInitialScene();
    ASSERT_EQ(core->scenes().size(), 1);
    const QList<Model*> models = core->scenes().first()->models();
    ASSERT_EQ(models.size(), 1);
    EXPECT_TRUE(qFuzzyCompare(models[0]->localMatrix(), asLoaded));

    // The same record as the settings file keeps it: the stored matrix, identity included.
    core->removeScene(core->scenes().first());
    layout.modelGroups[0].placementStored = true;
    core->settings()->setSceneIniLayout(layout);
    core->createInitialScene();
    ASSERT_EQ(core->scenes().size(), 1);
    ASSERT_EQ(core->scenes().first()->models().size(), 1);
    EXPECT_TRUE(core->scenes().first()->models()[0]->localMatrix().isIdentity());
}

// A settings file written while a script's NaN placement was still taken: the model comes back
// where it loads, on the stage, with a warning, and is stored finite from then on.
TEST_F(CoreStartupTest, AModelStoredWithAPlacementOfNaNComesBackWhereItLoads)
{
    Scene opened;
    auto loaded = opened.addModel(QUrl::fromLocalFile(modelPath("B")));
    ASSERT_TRUE(loaded.has_value());
    const QMatrix4x4 asLoaded = (*loaded)->localMatrix();
    {
        QMatrix4x4 hidden;
        hidden(0, 3) = std::numeric_limits<float>::quiet_NaN();
        hidden(1, 3) = -std::numeric_limits<float>::quiet_NaN();
        QSettings ini(settingsIniPath(), QSettings::IniFormat);
        ini.setValue("version", "1.8.0");
        ini.setValue("Model_0/path", modelPath("A"));
        ini.setValue("Model_0/matrix", QVariant::fromValue(hidden));
    }
    FrameworkTest::LogCapture log;
    core->settings()->load();
    core->createInitialScene();
    EXPECT_TRUE(log.contains(QtWarningMsg, "Placement that is no finite matrix"));
    ASSERT_EQ(core->scenes().size(), 1);
    const QList<Model*> models = core->scenes().first()->models();
    ASSERT_EQ(models.size(), 1);
    EXPECT_TRUE(qFuzzyCompare(models[0]->localMatrix(), asLoaded));

    core->settings()->setSceneIniLayout(core->scenes().first()->captureLayout());
    core->settings()->save();
    const QMatrix4x4 stored =
        qvariant_cast<QMatrix4x4>(QSettings(settingsIniPath(), QSettings::IniFormat).value("Model_0/matrix"));
    EXPECT_TRUE(Framework::isFinite(stored));
}

TEST_F(CoreStartupTest, NothingStoredGivesOneEmptySceneWithTheStoredEffect)
{
    SceneIniLayout layout;
    layout.effect = QJsonObject{{"major", 2}, {"minor", 1}, {"type", "orvena VIZA Effect"}, {"overall", QJsonObject{{"colorCorrection", QJsonArray{QJsonObject{{"name", "none"}}}}}}};
    core->settings()->setSceneIniLayout(layout);
    core->settings()->setLastEffect(layout.effect);
    // The scripts' start is announced while scripting is on.
    setScripting(core.get(), true);
    QSignalSpy started(core->scriptManager(), &Framework::ScriptManager::startEventOccurred);

    core->createInitialScene();

    ASSERT_EQ(core->scenes().size(), 1);
    Scene* scene = core->scenes().first();
    EXPECT_EQ(core->currentScene(), scene);
    EXPECT_TRUE(scene->models().isEmpty());
    EXPECT_EQ(announcedEffects, QList<QJsonObject>{layout.effect});
    EXPECT_EQ(started.size(), 1);

    // A later call while a scene exists adds nothing but still starts the scripts.
    core->createInitialScene();
    EXPECT_EQ(core->scenes().size(), 1);
    EXPECT_EQ(started.size(), 2);
}

TEST_F(CoreStartupTest, ApplicationScriptsFollowTheScriptsFolder)
{
    const QDir folder(appScriptsDir());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString keep = folder.filePath("startup_keep.js");
    const QString dropped = folder.filePath("startup_dropped.js");
    const QString early = folder.filePath("Startup_early.js");
    const QString later = folder.filePath("startup_later.js");
    for (const QString& path : {keep, dropped, early}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("function start() {}");
    }
    ScriptManager* scripts = core->scriptManager();
    scripts->setEnabledScriptPaths({dropped, later});

    auto ours = [&] {
        QStringList paths;
        for (Framework::ScriptContext* context : scripts->applicationContexts()) {
            if (QFileInfo(context->filePath()).fileName().startsWith("startup_", Qt::CaseInsensitive))
                paths << context->filePath();
        }
        return paths;
    };

    core->initialLoad();
    // Name order, whatever the letter case.
    EXPECT_EQ(ours(), (QStringList{dropped, early, keep}));
    for (Framework::ScriptContext* context : scripts->applicationContexts()) {
        if (context->filePath() == dropped) {
            EXPECT_TRUE(context->isEnabled());
        }
        if (context->filePath() == keep) {
            EXPECT_FALSE(context->isEnabled());
        }
    }

    ASSERT_TRUE(QFile::remove(dropped));
    QFile file(later);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("function start() {}");
    file.close();

    core->initialLoad();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ours(), (QStringList{early, keep, later}));
    for (Framework::ScriptContext* context : scripts->applicationContexts()) {
        if (context->filePath() == later) {
            EXPECT_TRUE(context->isEnabled());
        }
    }
    // Loading again with nothing changed keeps the same contexts.
    core->initialLoad();
    EXPECT_EQ(ours(), (QStringList{early, keep, later}));
    // A script whose file went is not switched on again when a file of that name comes back
    // in the same run.
    {
        QFile again(dropped);
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write("function start() {}");
    }
    core->initialLoad();
    for (Framework::ScriptContext* context : scripts->applicationContexts()) {
        if (context->filePath() == dropped) {
            EXPECT_FALSE(context->isEnabled());
        }
    }

    for (const QString& path : {keep, early, later, dropped})
        QFile::remove(path);
}

TEST_F(CoreStartupTest, TheLastSceneRemovedComesBackAtTheNextStart)
{
    const auto [a, scene] = core->loadModelFromUrl(QUrl::fromLocalFile(modelPath("A")));
    auto b = scene->addModel(QUrl::fromLocalFile(modelPath("B")));
    ASSERT_TRUE(b.has_value());
    QMatrix4x4 placed;
    placed.translate(0.4f, -0.1f);
    (*b)->setLocalMatrix(placed);
    a->expressionActionAt(2)->setActive(true);
    a->drawable(firstDrawable)->setVisible(false);
    a->setLipSyncEnabled(false);
    auto hat = scene->restoreItem(QUrl::fromLocalFile(modelPath("Hat")), QMatrix4x4(), 9);
    ASSERT_TRUE(hat.has_value());
    a->attachItem(*hat, pinDrawable, 0, 1, 2, QVector3D(0.2f, 0.3f, 0.5f), QVector3D(0.2f, 0.3f, 0.5f), QVector2D());
    ASSERT_EQ((*hat)->attachedModel(), a);
    scene->overallEffect()->colorCorrection()->setEnabled(true);
    scene->overallEffect()->colorCorrection()->brightness()->setParameter("brightness", QJsonValue(0.25));
    const QJsonObject effect = scene->effectJson();
    ASSERT_TRUE(effect.contains("overall"));
    ASSERT_TRUE(core->removeScene(scene));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(core->scenes().isEmpty());

    core->createInitialScene();

    ASSERT_EQ(core->scenes().size(), 1);
    Scene* restored = core->scenes().first();
    const QList<Model*> models = restored->models();
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0]->modelUrl(), QUrl::fromLocalFile(modelPath("A")));
    EXPECT_EQ(models[1]->modelUrl(), QUrl::fromLocalFile(modelPath("B")));
    EXPECT_TRUE(qFuzzyCompare(models[1]->localMatrix(), placed));
    EXPECT_TRUE(models[0]->expressionActionAt(2)->isActive());
    EXPECT_FALSE(models[0]->drawable(firstDrawable)->visible());
    EXPECT_FALSE(models[0]->isLipSyncEnabled());
    EXPECT_TRUE(models[1]->isLipSyncEnabled());
    EXPECT_EQ(announcedEffects.value(announcedEffects.size() - 1), effect);
    const QList<Item*> items = restored->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->model()->modelUrl(), QUrl::fromLocalFile(modelPath("Hat")));
    EXPECT_EQ(items[0]->model()->drawOrder(), 9);
    EXPECT_EQ(items[0]->attachedModel(), models[0]);
}
