#pragma once
// A live core over a library of the test's own: the installation brings the demo character,
// which the first start registers as an ordinary model, and a scene that is current.
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/CoreFixture.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"

class MobileScreensTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(install.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(install.path()).filePath("models/Nori"));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(home.path()).filePath("Nori"));
        Vexalo::Orvena::Viza::setInstallDir(install.path());
        FullCoreTest::SetUp();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FullCoreTest::TearDown();
        Vexalo::Orvena::Viza::setInstallDir({});
        qputenv("HOME", previousHome);
    }

    Vexalo::Orvena::Viza::Settings* settings() const { return core->settings(); }
    Vexalo::Orvena::Viza::Scene* makeCurrentScene()
    {
        Vexalo::Orvena::Viza::Scene* scene = core->createScene();
        core->setCurrentSceneId(scene->id());
        return scene;
    }
    // The demo character outside the library (not registered).
    QUrl homeModelUrl() const { return QUrl::fromLocalFile(QDir(home.path()).filePath("Nori/Nori.model3.json")); }
    Vexalo::Orvena::Viza::Model* addModel(Vexalo::Orvena::Viza::Scene* scene)
    {
        auto added = scene->addModel(homeModelUrl());
        EXPECT_TRUE(added.has_value());
        return added.has_value() ? *added : nullptr;
    }

    QTemporaryDir home;
    QTemporaryDir install;
    QByteArray previousHome = qgetenv("HOME");
};
