#include "script/FrameworkScriptManager.h"

#include <functional>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "framework/model/ModelTestSupport.h"
#include "script/ScriptContext.h"
#include "script/ScriptDirInfoList.h"
#include "script/ScriptGlobalObject.h"
#include "script/ScriptModel.h"
#include "script/ScriptTemplateList.h"
#include "support/CaptureLog.h"

namespace ScriptTest {
namespace {

using Fw::ScriptContext;
using Fw::ScriptManager;

// Every callback of the scripts below writes "<script> <callback>[ <argument>]" to the recorder.
QByteArray tracing(const QString& name)
{
    QByteArray text;
    for (const char* callback : {"onEnable", "start", "update", "paint", "onDisable", "onKeyDown", "onKeyUp",
                                 "onMouseDown", "onMouseUp", "onMouseMove", "onWheel"}) {
        text +=
            QStringLiteral("function %1() { log.add('%2 %1' + (arguments.length > 1 ? ' ' + "
                           "Array.prototype.slice.call(arguments, 1).map(function (a) { return typeof a === 'object' ? "
                           "'object' : a }).join(' ') : '')) }\n")
                .arg(QLatin1String(callback), name)
                .toUtf8();
    }
    return text;
}

class ScriptManagerTest : public testing::Test
{
protected:
    void SetUp() override { ModelTest::startFramework(); }
    void TearDown() override
    {
        manager.setEnabled(false);
        runDeferredDeletes();
    }

    ScriptContext* add(const QString& name, bool enabled = true, bool model = false)
    {
        const QString path = folder.write(name + ".js", tracing(name));
        ScriptContext* context = nullptr;
        if (model)
            context = new Fw::ModelScriptContext(new Fw::ScriptModel(new Fw::Model(&owner)), nullptr, &owner);
        else
            context = new Fw::ApplicationScriptContext(nullptr, &owner);
        context->load(path);
        expose(context, "log", &recorder);
        manager.addContext(context);
        context->setEnabled(enabled);
        return context;
    }
    QStringList taken()
    {
        QStringList lines = recorder.lines;
        recorder.lines.clear();
        return lines;
    }

    ScriptFolder folder;
    QObject owner;
    Recorder recorder;
    ScriptManager manager{folder.dir, nullptr};
};

TEST_F(ScriptManagerTest, WithScriptingOffNothingIsCalledNorAnnouncedButTheStartIsNoted)
{
    add("a");
    QSignalSpy update(&manager, &ScriptManager::applicationUpdateEventOccurred);
    QSignalSpy paint(&manager, &ScriptManager::paintEventOccurred);
    QSignalSpy start(&manager, &ScriptManager::startEventOccurred);
    QSignalSpy key(&manager, &ScriptManager::keyPressEventOccurred);
    QSignalSpy mouse(&manager, &ScriptManager::mousePressEventOccurred);
    manager.start();
    manager.applicationUpdate();
    manager.paint();
    manager.keyPressed("k");
    manager.keyReleased("k");
    manager.mousePressed(1, 2, Qt::LeftButton);
    manager.mouseWheel(1, 2);
    EXPECT_TRUE(recorder.lines.isEmpty());
    EXPECT_EQ(update.size() + paint.size() + start.size() + key.size() + mouse.size(), 0);
    EXPECT_TRUE(manager.isStarted());
}

TEST_F(ScriptManagerTest, TheEventsReachEveryActiveScriptInOrderAndAreAnnouncedAfter)
{
    manager.setEnabled(true);
    manager.start();
    add("a");
    add("off", false);
    add("m", true, true);
    taken();
    QSignalSpy mouse(&manager, &ScriptManager::mousePressEventOccurred);
    manager.applicationUpdate();
    manager.paint();
    manager.keyPressed("A");
    manager.keyReleased("A");
    manager.mousePressed(1.5, 2, Qt::MiddleButton);
    manager.mouseReleased(3, 4, Qt::RightButton);
    manager.mouseMoved(5, 6);
    manager.mouseWheel(0, -120);
    // A model script gets no update from the manager (its model calls it).
    EXPECT_EQ(taken(), (QStringList{"a update", "a paint object", "m paint object", "a onKeyDown A", "m onKeyDown A",
                                    "a onKeyUp A", "m onKeyUp A", "a onMouseDown 1.5 2 4", "m onMouseDown 1.5 2 4",
                                    "a onMouseUp 3 4 2", "m onMouseUp 3 4 2", "a onMouseMove 5 6", "m onMouseMove 5 6",
                                    "a onWheel 0 -120", "m onWheel 0 -120"}));
    ASSERT_EQ(mouse.size(), 1);
    EXPECT_EQ(mouse.at(0).at(2).value<Qt::MouseButton>(), Qt::MiddleButton);
}

TEST_F(ScriptManagerTest, SwitchingScriptingTouchesOnlyTheEnabledScriptsInListOrder)
{
    ScriptContext* a = add("a");
    add("b", false);
    add("c");
    QSignalSpy switched(&manager, &ScriptManager::enabledChanged);
    manager.setEnabled(true);
    EXPECT_EQ(taken(), (QStringList{"a onEnable", "c onEnable"}));
    manager.setEnabled(true);
    EXPECT_TRUE(taken().isEmpty());
    EXPECT_EQ(switched.size(), 1);

    manager.start();
    EXPECT_EQ(taken(), (QStringList{"a start", "c start"}));
    manager.setEnabled(false);
    EXPECT_EQ(taken(), (QStringList{"a onDisable", "c onDisable"}));
    manager.setEnabled(true);
    EXPECT_EQ(taken(), (QStringList{"a onEnable", "a start", "c onEnable", "c start"}));
    EXPECT_EQ(switched.size(), 3);
    // Disabling never clears what the script defined: no new evaluation on the way back.
    QSignalSpy evaluated(a, &ScriptContext::evaluated);
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_TRUE(evaluated.isEmpty());
    EXPECT_EQ(taken(), (QStringList{"a onDisable", "a onEnable", "a start"}));
}

TEST_F(ScriptManagerTest, AScriptEnabledBeforeTheStartStartsWithItOneEnabledAfterStartsAtOnce)
{
    manager.setEnabled(true);
    add("before");
    EXPECT_EQ(taken(), QStringList{"before onEnable"});
    manager.start();
    EXPECT_EQ(taken(), QStringList{"before start"});
    add("after");
    EXPECT_EQ(taken(), (QStringList{"after onEnable", "after start"}));
}

TEST_F(ScriptManagerTest, AScriptThatIsNotApprovedRunsOnlyOnceApproved)
{
    manager.setEnabled(true);
    manager.start();
    ScriptContext* outside = add("outside", false);
    outside->setApproved(false);
    outside->setEnabled(true);
    manager.applicationUpdate();
    EXPECT_TRUE(taken().isEmpty());
    outside->setApproved(true);
    EXPECT_EQ(taken(), (QStringList{"outside onEnable", "outside start"}));
    outside->setApproved(false);
    EXPECT_EQ(taken(), QStringList{"outside onDisable"});
    manager.setEnabled(false);
    manager.setEnabled(true);
    EXPECT_TRUE(taken().isEmpty());
}

TEST_F(ScriptManagerTest, RemovingAndDeletingScriptsOfOnePath)
{
    const QString path = folder.write("same.js", "");
    auto make = [&] {
        auto* context = new Fw::ApplicationScriptContext(nullptr, &owner);
        context->load(path);
        manager.addContext(context);
        return QPointer<ScriptContext>(context);
    };
    QSignalSpy removed(&manager, &ScriptManager::removed);
    QPointer<ScriptContext> first = make();
    QPointer<ScriptContext> second = make();
    manager.removeContext(path);
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), path);

    QPointer<ScriptContext> third = make();
    EXPECT_EQ(manager.count(), 2);
    manager.deleteScript(path);
    EXPECT_EQ(manager.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(removed.size(), 2);
    // The dropped contexts stay with their owner.
    EXPECT_FALSE(second.isNull());
    EXPECT_FALSE(third.isNull());

    // A path of no listed context leaves its file alone.
    const QString other = folder.write("other.js", "");
    manager.deleteScript(other);
    manager.removeContext(other);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(removed.size(), 2);
}

TEST_F(ScriptManagerTest, ADestroyedScriptIsAnnouncedWithThePathItWasAddedWith)
{
    ScriptContext* context = add("a");
    const QString added = context->filePath();
    context->setFilePath(folder.path("renamed.js"));
    QSignalSpy removed(&manager, &ScriptManager::removed);
    EXPECT_TRUE(manager.contains(folder.path("renamed.js")));
    delete context;
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), added);
    EXPECT_EQ(manager.count(), 0);
}

// What a script's callback does to the application: here, whatever the test says.
class Hook : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void act()
    {
        if (run)
            run();
    }
    std::function<void()> run;
};

// A key handler that loads a model with scripts, or takes scripts away, while the key is being
// handed out.
TEST_F(ScriptManagerTest, ScriptsAddedOrRemovedDuringAnEventGetTheNextEventAndNeverAGoneOne)
{
    manager.setEnabled(true);
    ScriptContext* first = add("first");
    Hook hook;
    expose(first, "hook", &hook);
    first->setSource("function onKeyDown(k) { log.add('first onKeyDown ' + k); hook.act() }");
    first->evaluate();
    QPointer<ScriptContext> victim = add("victim");
    ScriptContext* late = nullptr;
    hook.run = [&] {
        if (late)
            return;
        late = add("late");
        delete victim.data();
    };
    taken();
    manager.keyPressed("1");
    EXPECT_EQ(taken(), (QStringList{"first onKeyDown 1", "late onEnable"}));
    EXPECT_TRUE(victim.isNull());
    manager.keyPressed("2");
    EXPECT_EQ(taken(), (QStringList{"first onKeyDown 2", "late onKeyDown 2"}));
    EXPECT_EQ(manager.count(), 2);
}

TEST_F(ScriptManagerTest, InitializeRunsOnceBeforeTheFirstScriptIsAdded)
{
    class Counting : public ScriptManager
    {
    public:
        using ScriptManager::ScriptManager;
        void initialize() override { ++initialized; }
        int initialized = 0;
    };
    Counting counting(folder.dir, nullptr);
    EXPECT_EQ(counting.initialized, 0);
    QSignalSpy appended(&counting, &ScriptManager::appended);
    counting.addContext(new Fw::ApplicationScriptContext(nullptr, &owner));
    counting.addContext(new Fw::ApplicationScriptContext(nullptr, &owner));
    EXPECT_EQ(counting.initialized, 1);
    EXPECT_EQ(appended.size(), 2);
}

TEST_F(ScriptManagerTest, EachManagerOwnsItsListsAndTheLastMadeGivesTheGlobalObject)
{
    EXPECT_NE(qobject_cast<Fw::ScriptGlobalObject*>(ScriptManager::globalObject()), nullptr);
    EXPECT_EQ(ScriptManager::globalObject()->parent(), &manager);
    EXPECT_EQ(manager.dirInfoList()->parent(), &manager);
    EXPECT_EQ(manager.templateList()->parent(), &manager);
    EXPECT_EQ(manager.dirInfoList()->entries().at(0).dir, folder.dir);

    auto* given = new Fw::ScriptGlobalObject;
    ScriptManager second(folder.dir, given);
    EXPECT_EQ(ScriptManager::globalObject(), given);
    EXPECT_EQ(given->parent(), &second);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    EXPECT_EQ(context.engine()->globalObject().property("Viza").toQObject(), given);
}

} // namespace
} // namespace ScriptTest

#include "ScriptManager_test.moc"
