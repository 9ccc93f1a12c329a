#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/model/Icon.h"
#include "framework/model/Parameter.h"
#include "framework/vizasettings/VizaSettings.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class ModelPresentationTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid() && outside.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        scene = new Scene(core->sceneManager());
    }

    Model* load()
    {
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")));
        return added.value_or(nullptr);
    }

    QTemporaryDir home;
    QTemporaryDir outside;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(ModelPresentationTest, NamesFollowTheRoleAndFallBack)
{
    struct Case
    {
        bool isItem;
        QString modelName;
        QString itemName;
        QString name;
        QString displayName;
    };
    const Case cases[] = {
        {true, "Model", "Item", "Item", "Item"},
        {false, "Model", "Item", "Model", "Model"},
        {true, "Model", "", "Model", "Model"},
        {false, "", "Item", "Item", "Item"},
        {false, "", "", "", "No Name"},
        {true, "", "", "", "No Name"},
    };
    for (const Case& c : cases) {
        Model model(scene, c.isItem, nullptr);
        model.vizaSettings()->setModelName(c.modelName);
        model.vizaSettings()->setItemName(c.itemName);
        EXPECT_EQ(model.name(), c.name) << c.isItem << c.modelName.toStdString() << c.itemName.toStdString();
        EXPECT_EQ(model.displayName(), c.displayName) << c.isItem << c.modelName.toStdString();
    }

    // Without names of its own a loaded model shows its model file's base name.
    Model* loaded = load();
    ASSERT_NE(loaded, nullptr);
    loaded->vizaSettings()->setModelName(QString());
    EXPECT_EQ(loaded->displayName(), "Nori");
    EXPECT_EQ(loaded->modelUrl(), QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")));
}

// The icon name comes from the model's own files, so it only ever names a file in its folder.
TEST_F(ModelPresentationTest, TheIconIsAReadableImageInsideTheModelFolder)
{
    Model* model = load();
    ASSERT_NE(model, nullptr);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(home.path()).filePath("icon.png")));
    ASSERT_TRUE(QDir(home.path()).mkdir("icons"));
    ASSERT_TRUE(picture.save(QDir(home.path()).filePath("icons/small.png")));
    ASSERT_TRUE(picture.save(outside.filePath("elsewhere.png")));
    ASSERT_TRUE(QFile::link(outside.filePath("elsewhere.png"), QDir(home.path()).filePath("link.png")));
    QFile text(QDir(home.path()).filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString escaping = "../" + QFileInfo(outside.path()).fileName() + "/elsewhere.png";

    struct Case
    {
        QString icon;
        bool found;
    };
    const Case cases[] = {
        {"icon.png", true},
        {"icons/small.png", true},
        {"icons/../icon.png", true},
        {"", false},
        {"missing.png", false},
        {"notes.png", false},
        {outside.filePath("elsewhere.png"), false},
        {escaping, false},
        {"link.png", false},
    };
    for (const Case& c : cases) {
        model->vizaSettings()->setModelIconPath(c.icon);
        const QUrl url = model->iconUrl();
        EXPECT_EQ(!url.isEmpty(), c.found) << c.icon.toStdString();
        if (c.found) {
            EXPECT_TRUE(url.toLocalFile().startsWith(QFileInfo(home.path()).canonicalFilePath() + '/'));
        }
    }

    // A participant's received picture wins over any icon file.
    model->vizaSettings()->setModelIconPath("icon.png");
    model->setupCollaborationModel(2, QMatrix4x4());
    auto* received = new Framework::Icon(model);
    EXPECT_FALSE(model->iconUrl().toString().startsWith("image://"));
    received->setImage(picture);
    EXPECT_EQ(model->iconUrl(), QUrl(QStringLiteral("image://livecore/model%1").arg(model->id())));
}

TEST_F(ModelPresentationTest, SwitchesWriteThroughToTheLiveSettings)
{
    Model bare(scene, false, nullptr);
    const bool rizadeZiza = bare.vizaSettings()->rizadeZizaEnabled();
    bare.setRizadeZizaEnabled(!rizadeZiza);
    EXPECT_EQ(bare.vizaSettings()->rizadeZizaEnabled(), rizadeZiza);
    // Stored also without physics.
    bare.setPhysicsWeightWhole(0.25f);
    EXPECT_FLOAT_EQ(bare.vizaSettings()->physicsWeightWhole(), 0.25f);

    bare.setLocked(true);
    EXPECT_TRUE(bare.isLocked());
    bare.setLocked(false);
    EXPECT_FALSE(bare.isLocked());

    Model* loaded = load();
    ASSERT_NE(loaded, nullptr);
    loaded->setPhysicsWeightWhole(0.5f);
    EXPECT_FLOAT_EQ(loaded->vizaSettings()->physicsWeightWhole(), 0.5f);
    loaded->setRizadeZizaEnabled(false);
    EXPECT_FALSE(loaded->vizaSettings()->rizadeZizaEnabled());
    loaded->setRizadeZizaEnabled(true);
    EXPECT_TRUE(loaded->vizaSettings()->rizadeZizaEnabled());
}

TEST_F(ModelPresentationTest, TheDisplayInfoReportNamesUnlistedParameters)
{
    Model bare(scene, false, nullptr);
    EXPECT_EQ(bare.missingParameterText(), QString::fromUtf8("cdi3.json を読み込めませんでした"));

    Model* loaded = load();
    ASSERT_NE(loaded, nullptr);
    loaded->setupUi();
    QStringList unlisted;
    for (Framework::Parameter* parameter : loaded->parameters()) {
        if (!parameter->hasDisplayInfo())
            unlisted.append(parameter->displayName());
    }
    EXPECT_EQ(loaded->missingParameterText(), unlisted.join('\n'));
}
