#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/ModelActions.h"
#include "core/scene/Item.h"
#include "core/scene/SceneApply.h"
#include "core/scene/SceneFile.h"
#include "framework/LogCapture.h"
#include "framework/model/Drawable.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class SceneApplyTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        const QDir data(applicationDataFolder());
        for (const char* name : {"A", "Hat"})
            copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), data.filePath(QStringLiteral("models/%1").arg(name)));
        scene = core->createScene();
        auto loaded = scene->addModel(QUrl::fromLocalFile(modelFile("A")));
        ASSERT_TRUE(loaded.has_value());
        for (Framework::Drawable* drawable : (*loaded)->drawables()) {
            if (drawable->vertexCount() >= 3) {
                pin = drawable->id();
                break;
            }
        }
        ASSERT_FALSE(pin.isEmpty());
        before = scene->models();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    static QString modelFile(const char* folder)
    {
        return QDir(applicationDataFolder()).filePath(QStringLiteral("models/%1/Nori.model3.json").arg(folder));
    }
    // The file as text, as another tool would write it.
    QString write(QByteArray text)
    {
        text.replace("$PIN", pin.toUtf8());
        const QString path = QDir(applicationDataFolder()).filePath(QStringLiteral("test%1.scene.json").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    static bool anyContains(const QStringList& texts, const char* part)
    {
        for (const QString& text : texts) {
            if (text.contains(QLatin1String(part)))
                return true;
        }
        return false;
    }

    Scene* scene = nullptr;
    QString pin;
    QList<Model*> before;
    int files = 0;
};

} // namespace

TEST_F(SceneApplyTest, AFileWrittenByHandBringsItsModelsItemsAndColours)
{
    const QString path = write(R"({
        "type": "orvena VIZA Scene", "major": 1, "minor": 2,
        "models": [
            {"path": "models/A/Nori.model3.json", "order": 0,
             "matrix": [[1,0,0,0.25],[0,1,0,0],[0,0,1,0],[0,0,0,1]],
             "motions": [{"index": 0, "eventName": "Loop", "running": true}],
             "drawables": [{"id": "$PIN", "multiplyColor": "#80ff0000"}]},
            {"path": "models/A/Nori.model3.json", "order": 1}
        ],
        "items": [
            {"path": "models/Hat/Nori.model3.json", "order": 2, "modelIndex": 0, "drawableId": "$PIN",
             "index0": 0, "index1": 1, "index2": 2, "weight": [0.2, 0.3, 0.5], "controlWeight": [0.2, 0.3, 0.5],
             "attachPosition": [0, 0], "visible": true, "attachable": true, "effectorWeight": 1,
             "interlayerTargetModelIndex": 1, "wrapTargetModelIndex": 0}
        ],
        "mainWindow": {"backgroundState": "image", "image": "backgrounds/sky.png"},
        "general": {"enabledScriptPaths": ["scripts/a.js", "../outside.js"]}
    })");
    const SceneApplyResult result = applySceneFile(*scene, path);
    ASSERT_TRUE(result.applied);
    EXPECT_TRUE(result.errorBoxes.isEmpty()) << result.errorBoxes.join('|').toStdString();

    const QList<Model*> models = scene->models();
    ASSERT_EQ(models.size(), 2);
    EXPECT_FALSE(models.contains(before.first()));
    EXPECT_NEAR(models[0]->localMatrix()(0, 3), 0.25f, 1e-6f);
    const std::optional<QColor> tint = models[0]->drawable(pin)->multiplyColor();
    ASSERT_TRUE(tint.has_value());
    EXPECT_EQ(tint->name(QColor::HexArgb), "#80ff0000");
    ASSERT_NE(models[0]->motionActionAt(0), nullptr);
    EXPECT_EQ(models[0]->motionActionAt(0)->eventName(), "Loop");

    // Pinned to the first of the two copies; layered into the second; no wrap besides the layer.
    ASSERT_EQ(scene->items().size(), 1);
    Item* item = scene->items().first();
    EXPECT_EQ(item->attachedModel(), models[0]);
    EXPECT_EQ(item->interlayerTargetModelId(), models[1]->id());

    ASSERT_TRUE(result.mainWindow.has_value());
    EXPECT_EQ(result.mainWindow->value("image").toString(),
              QUrl::fromLocalFile(QDir(applicationDataFolder()).filePath("backgrounds/sky.png")).toString());
    ASSERT_TRUE(result.enabledScriptPaths.has_value());
    EXPECT_EQ(*result.enabledScriptPaths, QStringList{QDir(applicationDataFolder()).filePath("scripts/a.js")});
}

// A scene saved while a placement of NaN was still taken holds null cells: its model comes where
// it loads (as the one the fixture loaded stands), on the stage, with a warning.
TEST_F(SceneApplyTest, AModelSavedWithAPlacementOfNaNComesWhereItLoads)
{
    const QMatrix4x4 asLoaded = before.first()->localMatrix();
    const QString path = write(R"({
        "type": "orvena VIZA Scene", "major": 1, "minor": 2,
        "models": [{"path": "models/A/Nori.model3.json", "order": 0,
                    "matrix": [[1,0,0,null],[0,1,0,null],[0,0,1,0],[0,0,0,1]]}]
    })");
    FrameworkTest::LogCapture log;
    ASSERT_TRUE(applySceneFile(*scene, path).applied);
    EXPECT_TRUE(log.contains(QtWarningMsg, "a placement that is no finite matrix, the default is taken"));
    ASSERT_EQ(scene->models().size(), 1);
    EXPECT_TRUE(qFuzzyCompare(scene->models().first()->localMatrix(), asLoaded));
}

TEST_F(SceneApplyTest, AnAppliedSceneLeavesItsModelsAndItemsUnedited)
{
    const QString path = write(R"({
        "type": "orvena VIZA Scene", "major": 1, "minor": 2,
        "models": [{"path": "models/A/Nori.model3.json", "order": 0, "lipSyncEnabled": false,
                    "motions": [{"index": 0, "eventName": "Loop", "running": true},
                                {"index": 1, "eventName": "Normal", "running": false}]}],
        "items": [{"path": "models/Hat/Nori.model3.json", "order": 1, "modelIndex": -1, "visible": true,
                   "effectorWeight": 0.5, "interlayerTargetModelIndex": -1, "wrapTargetModelIndex": -1,
                   "motions": [{"index": 0, "eventName": "Loop", "running": true},
                               {"index": 1, "eventName": "Idle", "running": false}]}]
    })");
    // Applied twice, as a user switches back to a scene: the second time meets loaded models.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(applySceneFile(*scene, path).applied);
        ASSERT_EQ(scene->models().size(), 1);
        Model* model = scene->models().first();
        EXPECT_EQ(model->motionActionAt(0)->eventName(), "Loop");
        EXPECT_FALSE(model->isVizaJsonEdited()) << "nothing the user changed is waiting to be saved";
        ASSERT_EQ(scene->items().size(), 1);
        Model* hat = scene->items().first()->model();
        ASSERT_NE(hat, nullptr);
        ASSERT_NE(hat->motionActionAt(1), nullptr);
        EXPECT_EQ(hat->motionActionAt(1)->eventName(), "Idle");
        EXPECT_FALSE(hat->isVizaJsonEdited()) << "the item's file is asked to be saved (round " << round << ")";
    }
}

TEST_F(SceneApplyTest, ARefusedFileLeavesTheSceneAsItWas)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        const char* box;
    };
    const Case cases[] = {
        {"no models", R"({"major": 1, "minor": 2, "models": []})", "No model data!!"},
        {"missing model", R"({"major": 1, "minor": 2, "models": [{"path": "models/Gone/Nori.model3.json"}]})",
         "model3.json not found!!"},
        {"path leaving the folder", R"({"major": 1, "models": [{"path": "models/A/Nori.model3.json"}],
            "items": [{"path": "../../etc/picture.png"}]})", "leaves the application data folder"},
        {"remote picture", R"({"major": 1, "models": [{"path": "models/A/Nori.model3.json"}],
            "mainWindow": {"image": "http://example.invalid/a.png"}})", "is no local file"},
        {"not JSON", "{\"models\": [", "no JSON"},
    };
    for (const Case& c : cases) {
        const SceneApplyResult result = applySceneFile(*scene, write(c.text));
        EXPECT_FALSE(result.applied) << c.what;
        EXPECT_TRUE(anyContains(result.errorBoxes, c.box)) << c.what << " " << result.errorBoxes.join('|').toStdString();
        EXPECT_EQ(scene->models(), before) << c.what;
    }
}

TEST_F(SceneApplyTest, OtherVersionsAreReportedAndStillApplied)
{
    struct Case
    {
        QByteArray header;
        const char* box;
    };
    const Case cases[] = {
        {R"("major": 2, "minor": 0)", "Future major version!! 2\n"},
        {R"("major": 0)", "Old major version!! 0\n"},
        {R"("major": "1")", "Invalid major version!! 1\n"},
        {R"("major": 1, "minor": 1)", nullptr},
    };
    for (const Case& c : cases) {
        const QString path = write("{" + c.header + R"(, "models": [{"path": "models/A/Nori.model3.json"}]})");
        const SceneApplyResult result = applySceneFile(*scene, path);
        EXPECT_TRUE(result.applied) << c.header.constData();
        if (c.box)
            EXPECT_EQ(result.errorBoxes, QStringList{QString::fromUtf8(c.box) + path}) << c.header.constData();
        else
            EXPECT_TRUE(result.errorBoxes.isEmpty());
        EXPECT_EQ(scene->models().size(), 1);
    }
}

// A participant who is not in the room keeps the place of the record, so the item still
// names model A by its position.
TEST_F(SceneApplyTest, AnAbsentParticipantKeepsItsPlace)
{
    const QString path = write(R"({"major": 1, "minor": 2,
        "models": [{"path": "", "collaborationUserName": "guest"}, {"path": "models/A/Nori.model3.json"}],
        "items": [{"path": "models/Hat/Nori.model3.json", "modelIndex": 1, "drawableId": "$PIN",
                   "index0": 0, "index1": 1, "index2": 2, "weight": [0.2, 0.3, 0.5], "controlWeight": [0.2, 0.3, 0.5],
                   "visible": true, "attachable": true, "effectorWeight": 1}]})");
    const SceneApplyResult result = applySceneFile(*scene, path);
    ASSERT_TRUE(result.applied);
    ASSERT_EQ(result.userMessages.size(), 1);
    EXPECT_STREQ(result.userMessages.first().source, "コラボユーザー %1 が見つかりません");
    EXPECT_EQ(result.userMessages.first().argument, "guest");
    ASSERT_EQ(scene->models().size(), 1);
    ASSERT_EQ(scene->items().size(), 1);
    EXPECT_EQ(scene->items().first()->attachedModel(), scene->models().first());
}
