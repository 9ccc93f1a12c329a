#pragma once
#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/rooms/CollaborationManager.h"
#include "plugin/ApiPluginManager.h"
#include "script/ScriptManager.h"
#include "support/CopyFolder.h"
#include "tracking/TrackingClock.h"

// The managers above the core (scripts, plug-ins, rooms, collaboration data), installed as the
// program installs them.
inline Vexalo::Orvena::Viza::CoreParts upperCoreParts()
{
    using namespace Vexalo::Orvena::Viza;
    CoreParts parts;
    parts.collaborationManager = &createCollaborationManager;
    parts.apiPluginManager = &createApiPluginManager;
    parts.scriptManager = &createScriptManager;
    parts.collaborationReceiveSource = &createCollaborationReceiveSource;
    return parts;
}

// The scripting switch is the process's: the core's script manager flips it, and where the core
// has none (or is gone), a manager made for the purpose.
inline void setScripting(Vexalo::Orvena::Viza::VizaCore* core, bool on)
{
    if (core && core->scriptManager()) {
        core->scriptManager()->setEnabled(on);
        return;
    }
    Vexalo::Orvena::Framework::ScriptManager switcher(QString(), nullptr);
    switcher.setEnabled(on);
}

// A core over a network manager that is never used, with the data folders in Qt's test
// locations so no test touches the user's own. The managers above the core are left out unless
// a test asks for them (withUpperParts, in its fixture's constructor).
class CoreTest : public testing::Test
{
protected:
    // Before the fixtures built on this one write the files their tests start from.
    CoreTest() { forgetEarlierTestsFiles(); }

    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        Vexalo::Orvena::Framework::startFramework();
    }
    static void TearDownTestSuite() { Vexalo::Orvena::Framework::disposeFramework(); }

    void SetUp() override
    {
        Vexalo::Orvena::Viza::CoreParts::install(parts());
        core = std::make_unique<Vexalo::Orvena::Viza::VizaCore>(&network);
    }
    void TearDown() override
    {
        core.reset();
        Vexalo::Orvena::Viza::CoreParts::install({});
    }

    void withUpperParts() { upperParts = true; }
    // The parts the core is made with; a fixture may swap one for a test's own.
    virtual Vexalo::Orvena::Viza::CoreParts parts() const
    {
        return upperParts ? upperCoreParts() : Vexalo::Orvena::Viza::CoreParts{};
    }

    // Each test starts with the test locations empty, as it does in a process of its own: the
    // settings and data files an earlier test of the same process saved would otherwise steer
    // this one. Only the process's own isolated home is emptied, never a user's.
    static void forgetEarlierTestsFiles()
    {
        const QByteArray isolated = qgetenv("VIZA_TEST_ISOLATED");
        if (isolated.isEmpty())
            return;
        QDir testLocations(QDir::home().filePath(QStringLiteral(".qttest")));
        if (testLocations.absolutePath().startsWith(QFileInfo(QString::fromLocal8Bit(isolated)).absoluteFilePath() +
                                                    '/'))
            testLocations.removeRecursively();
    }

    QNetworkAccessManager network;
    std::unique_ptr<Vexalo::Orvena::Viza::VizaCore> core;

private:
    bool upperParts = false;
};

// A core with every manager the program gives it, those above the core included.
class FullCoreTest : public CoreTest
{
protected:
    FullCoreTest() { withUpperParts(); }
};

// Tracking clock ticks per millisecond.
constexpr qint64 tickMs = 10000;

// A bare model in a scene of a live core, on a tracking clock the test moves by hand.
class ClockedModelTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        previous = Vexalo::Orvena::Framework::TrackingClock::setSource([this] { return now; });
        scene = new Vexalo::Orvena::Viza::Scene(core->sceneManager());
        model = new Vexalo::Orvena::Viza::Model(scene, false, scene);
    }
    void TearDown() override
    {
        Vexalo::Orvena::Framework::TrackingClock::setSource(previous);
        CoreTest::TearDown();
    }

    // Advances the clock by one frame of the given length and updates the model.
    void frame(qint64 ms = 16)
    {
        now += ms * tickMs;
        frameNs += ms * 1'000'000;
        model->update(frameNs, now);
    }

    qint64 now = 1'700'000'000'000LL * tickMs;
    qint64 frameNs = 1;
    Vexalo::Orvena::Framework::TrackingClock::Source previous;
    Vexalo::Orvena::Viza::Scene* scene = nullptr;
    Vexalo::Orvena::Viza::Model* model = nullptr;
};
