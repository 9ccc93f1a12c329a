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

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class AiModelTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        const QString from = QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = QDir(home.path()).filePath(QDir(from).relativeFilePath(path));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
        scene = new Scene(core->sceneManager());
        a = load();
        b = load();
        ASSERT_TRUE(a && b);
    }

    Model* load()
    {
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")));
        return added.value_or(nullptr);
    }

    QTemporaryDir home;
    Scene* scene = nullptr;
    Model* a = nullptr;
    Model* b = nullptr;
};

} // namespace

TEST_F(AiModelTest, OneModelAtATimeHasTheAiSource)
{
    QSignalSpy changed(core.get(), &VizaCore::aiModelChanged);
    EXPECT_EQ(core->aiModel(), nullptr);

    core->setAiModel(a);
    EXPECT_EQ(core->aiModel(), a);
    EXPECT_TRUE(a->isUsingAi());
    EXPECT_TRUE(a->isAiModel());
    EXPECT_FALSE(b->isAiModel());
    EXPECT_EQ(changed.size(), 1);

    // The same model again changes nothing.
    core->setAiModel(a);
    EXPECT_EQ(changed.size(), 1);

    // B takes the source first, then A gives it up; one signal.
    bool aHadItWhenBGotIt = false;
    QObject::connect(b, &Model::trackingTypeChanged, b, [&] { aHadItWhenBGotIt = a->isUsingAi(); });
    core->setAiModel(b);
    EXPECT_TRUE(aHadItWhenBGotIt);
    EXPECT_EQ(core->aiModel(), b);
    EXPECT_TRUE(b->isUsingAi());
    EXPECT_FALSE(a->isUsingAi());
    EXPECT_EQ(changed.size(), 2);

    core->setAiModel(nullptr);
    EXPECT_EQ(core->aiModel(), nullptr);
    EXPECT_FALSE(b->isUsingAi());
    EXPECT_FALSE(b->isAiModel());
    EXPECT_EQ(changed.size(), 3);
    core->setAiModel(nullptr);
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(AiModelTest, AModelThatRefusesTheAiSourceLeavesThePreviousOne)
{
    core->setAiModel(a);
    // A participant's model keeps the tracking its sender gives it.
    Model* locked = b;
    locked->setupCollaborationModel(3, QMatrix4x4());
    ASSERT_TRUE(locked->isCollaborationLocked());
    QSignalSpy changed(core.get(), &VizaCore::aiModelChanged);
    core->setAiModel(locked);
    EXPECT_EQ(core->aiModel(), a);
    EXPECT_TRUE(a->isUsingAi());
    EXPECT_FALSE(locked->isUsingAi());
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(AiModelTest, ADeletedAiModelIsNoLongerFound)
{
    core->setAiModel(a);
    delete a;
    EXPECT_EQ(core->aiModel(), nullptr);
    EXPECT_FALSE(b->isAiModel());
}

// The conversation's emotion is an overlay of the AI voice's face: a model another tracking
// drives (here a phone it waits for) shows none of it, and what the overlay wrote does not stay
// on the face when the other tracking takes over.
TEST_F(AiModelTest, AnotherTrackingTakesTheFaceAndTheExpressionLeavesWithTheAiVoice)
{
    core->setAiModel(a);
    ASSERT_TRUE(a->isUsingAi());
    qint64 ticks = 17000000000000000;
    qint64 ns = 1000000000;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ticks += 33 * 10000;
            ns += 33000000;
            a->update(ns, ticks);
        }
    };
    frames(2);
    a->setEmotion(0); // joy: smiling eyes
    frames(30);
    EXPECT_FLOAT_EQ(a->sourceValues().value(QStringLiteral("EyeSmileLeft")), 1.0f);

    a->setMobileWaiting();
    ASSERT_FALSE(a->isUsingAi());
    frames(5);
    EXPECT_FLOAT_EQ(a->sourceValues().value(QStringLiteral("EyeSmileLeft")), 0.0f);
    // A new emotion while the phone drives the face changes nothing on it.
    a->setEmotion(0);
    frames(30);
    EXPECT_FLOAT_EQ(a->sourceValues().value(QStringLiteral("EyeSmileLeft")), 0.0f);
}
