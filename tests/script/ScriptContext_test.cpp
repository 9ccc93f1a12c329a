#include "script/ScriptContext.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "RecordingScriptDelegate.h"
#include "ScriptTestSupport.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/scene/Scene.h"
#include "script/FrameworkScriptManager.h"
#include "script/ImagePainter.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptModel.h"
#include "script/ScriptScene.h"
#include "script/ScriptWatchdog.h"
#include "support/CaptureLog.h"
#include "support/ResidentMemory.h"

namespace ScriptTest {
namespace {

using Fw::ApplicationScriptContext;
using Fw::ModelScriptContext;
using Fw::ScriptContext;

// What a callback received, as the script sees it: the global object, the model object, some
// other object (the live values, the painter) or the plain value.
const char* const describeArguments = R"(
function describe(args) {
    return Array.prototype.map.call(args, function (a) {
        if (a === Viza) return "global";
        if (typeof model !== "undefined" && a === model) return "model";
        if (typeof a === "object" && a !== null) return "object";
        return String(a);
    }).join(",");
}
)";

class ScriptContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ModelTest::startFramework();
        Fw::ScriptLogPool::instance()->clear();
    }
    void TearDown() override
    {
        manager.setEnabled(false);
        runDeferredDeletes();
    }

    // A context that has evaluated the text.
    ScriptContext* evaluated(const QByteArray& text, ScriptContext* context = nullptr)
    {
        if (!context)
            context = new ApplicationScriptContext(nullptr, &owner);
        context->setSource(QByteArray(describeArguments) + text);
        context->evaluate();
        return context;
    }
    ModelScriptContext* modelContext(const QByteArray& text)
    {
        auto* scriptModel = new Fw::ScriptModel(new Fw::Model(&owner));
        auto* context = new ModelScriptContext(scriptModel, nullptr, &owner);
        evaluated(text, context);
        return context;
    }
    // A script that runs: listed with the manager, enabled, scripting on.
    ScriptContext* running(const QString& path)
    {
        auto* context = new ApplicationScriptContext(nullptr, &owner);
        context->load(path);
        manager.addContext(context);
        manager.setEnabled(true);
        context->setEnabled(true);
        return context;
    }

    ScriptFolder folder;
    QObject owner;
    Fw::ScriptManager manager{folder.dir, nullptr};
};

TEST_F(ScriptContextTest, ContextsAreNumberedFromZeroAcrossBothKindsAndNamedAfterTheirType)
{
    // The first context of a process: in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The context goes before the exit, which would leave its engine to the leak check.
            const auto named = [] {
                ApplicationScriptContext context(nullptr, nullptr);
                return context.objectName() == "ApplicationScript 0";
            }();
            std::exit(named ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    ApplicationScriptContext first(nullptr, nullptr);
    const int n = first.id();
    ModelScriptContext second(new Fw::ScriptModel(new Fw::Model(&owner)), nullptr, nullptr);
    auto* third = new ApplicationScriptContext(nullptr, &owner);
    EXPECT_EQ(first.objectName(), QString("ApplicationScript %1").arg(n));
    EXPECT_EQ(second.objectName(), QString("ModelScript %1").arg(n + 1));
    EXPECT_EQ(third->objectName(), QString("ApplicationScript %1").arg(n + 2));
    EXPECT_EQ(first.type(), ScriptContext::ApplicationScript);
    EXPECT_EQ(second.type(), ScriptContext::ModelScript);
    delete third;
    // A number is never given again.
    ApplicationScriptContext fourth(nullptr, nullptr);
    EXPECT_EQ(fourth.id(), n + 3);
    EXPECT_EQ(ScriptContext::typeName(ScriptContext::DeveloperScript), "DeveloperScript");
}

TEST(ScriptContextWithoutManager, HasNoGlobalObject)
{
    CaptureLog log;
    ApplicationScriptContext context(nullptr, nullptr);
    EXPECT_TRUE(log.has(QtWarningMsg, "GlobalObject is not ready!!"));
    EXPECT_TRUE(global(&context, "Viza").isUndefined());
    EXPECT_TRUE(global(&context, "viza").isUndefined());
}

TEST_F(ScriptContextTest, VizaAndVizaAreTheOneGlobalObject)
{
    ScriptContext* context = evaluated("same = Viza === viza && Viza !== undefined;");
    EXPECT_TRUE(global(context, "same").toBool());
    EXPECT_EQ(global(context, "Viza").toQObject(), Fw::ScriptManager::globalObject());
}

// The update declarations of both kinds, and the rule that one parameter fewer than the
// arguments drops self.
TEST_F(ScriptContextTest, CallbacksLoseTheirLeadingSelfOnlyWhenDeclaredWithOneParameterLess)
{
    struct Case
    {
        const char* script;
        bool model;
        const char* seen;
    };
    const Case cases[] = {
        {"function update() { seen = describe(arguments) }", false, ""},
        {"function update() { seen = describe(arguments) }", true, ""},
        {"function update(v) { seen = describe(arguments) }", true, "object"},
        {"function update(v) { seen = describe(arguments) }", false, "global"},
        {"function update(m, v) { seen = describe(arguments) }", true, "model,object"},
        {"function onKeyDown(key) { seen = describe(arguments) }", false, "a"},
        {"function onKeyDown(self, key) { seen = describe(arguments) }", false, "global,a"},
        {"function onKeyDown() { seen = describe(arguments) }", false, "global,a"},
        {"function onMouseDown(x, y, button) { seen = describe(arguments) }", false, "10,20,2"},
        {"function onMouseDown(x, y) { seen = describe(arguments) }", false, "global,10,20,2"},
        {"function paint(painter) { seen = describe(arguments) }", false, "object"},
        {"function userEvent(text) { seen = describe(arguments) }", true, "hello"},
        {"function onModelAdd(m) { seen = describe(arguments) }", false, "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.model ? " (model)" : ""));
        ScriptContext* context = c.model ? static_cast<ScriptContext*>(modelContext(c.script)) : evaluated(c.script);
        auto* model = qobject_cast<ModelScriptContext*>(context);
        const QByteArray script(c.script);
        if (script.contains("update"))
            model ? model->updateModel() : context->update();
        else if (script.contains("onKeyDown"))
            context->onKeyDown("a");
        else if (script.contains("onMouseDown"))
            context->onMouseDown(10, 20, Qt::RightButton);
        else if (script.contains("paint"))
            context->paint();
        else if (script.contains("userEvent"))
            context->userEvent(model ? model->scriptModel() : nullptr, "hello");
        else
            context->onModelAdd(new Fw::ScriptModel(new Fw::Model(&owner), context));
        EXPECT_EQ(global(context, "seen").toString(), c.seen);
    }
}

TEST_F(ScriptContextTest, WhatIsNoFunctionIsSkippedWithoutAWord)
{
    CaptureLog log;
    for (const char* script : {"var update = 5;", "", "var onKeyDown = {};"}) {
        ScriptContext* context = evaluated(script);
        QSignalSpy errors(context, &ScriptContext::errorOccurred);
        EXPECT_TRUE(context->update().isUndefined());
        EXPECT_TRUE(context->onKeyDown("x").isUndefined());
        EXPECT_FALSE(context->hasFunction("update"));
        EXPECT_TRUE(errors.isEmpty());
    }
    EXPECT_FALSE(log.has(QtWarningMsg, "Failed to call"));
}

TEST_F(ScriptContextTest, AThrowingUpdateIsReportedOnceAndClearedAKeyHandlerAtEveryPress)
{
    CaptureLog log;
    ScriptContext* context = evaluated("updates = 0; keys = 0;"
                                       "function update() { ++updates; throw new Error('no update') }"
                                       "function paint() { throw new Error('no paint') }"
                                       "function onKeyDown() { ++keys; throw new Error('no key') }");
    QSignalSpy errors(context, &ScriptContext::errorOccurred);
    for (int frame = 0; frame < 3; ++frame) {
        context->update();
        context->paint();
        context->onKeyDown("k");
    }
    EXPECT_EQ(global(context, "updates").toInt(), 1);
    EXPECT_EQ(global(context, "keys").toInt(), 3);
    EXPECT_FALSE(context->hasFunction("update"));
    EXPECT_FALSE(context->hasFunction("paint"));
    EXPECT_TRUE(context->hasFunction("onKeyDown"));
    EXPECT_EQ(errors.size(), 5);
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to call script! update() ApplicationScript"), 1);
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to call script! onKeyDown() ApplicationScript"), 3);

    // Each error is one critical line of the script console.
    Fw::ScriptLogPool* pool = Fw::ScriptLogPool::instance();
    ASSERT_EQ(pool->count(), 5);
    EXPECT_EQ(pool->at(0).type, QtCriticalMsg);
    EXPECT_EQ(pool->at(0).message, "Error : no update");
    EXPECT_FALSE(pool->at(0).consoleLog);
    EXPECT_EQ(pool->at(2).message, "Error : no key");
}

TEST_F(ScriptContextTest, ANewVersionClearsTheFrameCallbacksButKeepsTheWheel)
{
    ScriptContext* context = evaluated("function update() {} function paint() {} function onWheel() {}"
                                       "function userEvent() {} var kept = 1;");
    evaluated("var kept2 = 2;", context);
    EXPECT_FALSE(context->hasFunction("update"));
    EXPECT_FALSE(context->hasFunction("paint"));
    EXPECT_TRUE(context->hasFunction("onWheel"));
    EXPECT_TRUE(context->hasFunction("userEvent"));
    EXPECT_EQ(global(context, "kept").toInt(), 1);
}

TEST_F(ScriptContextTest, TheLongErrorTextNamesTheFileWithItsSpacesEscaped)
{
    const QString path = folder.write("my script.js", "\n\nthrow new TypeError('broken');");
    CaptureLog log;
    ApplicationScriptContext context(nullptr, nullptr);
    ASSERT_TRUE(context.load(path));
    QSignalSpy errors(&context, &ScriptContext::errorOccurred);
    const QJSValue result = context.evaluate();
    ASSERT_TRUE(result.isError());
    ASSERT_EQ(errors.size(), 1);
    const QString text = ScriptContext::errorString(result);
    EXPECT_TRUE(text.startsWith("TypeError : broken [")) << text.toStdString();
    EXPECT_TRUE(text.contains("my%20script.js:3] \n stack: ")) << text.toStdString();
    EXPECT_EQ(ScriptContext::shortErrorString(result), "TypeError : broken");
    EXPECT_TRUE(ScriptContext::errorString(QJSValue(3)).isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, "Error!! "));
    // The text waits for the next evaluation.
    EXPECT_TRUE(context.source().contains("broken"));
    EXPECT_EQ(Fw::ScriptLogPool::instance()->at(0).lineNumber, 3);
}

TEST_F(ScriptContextTest, ApplicationScriptsSeeTheCurrentSceneAndTheSameObjectForIt)
{
    RecordingScriptDelegate delegate;
    ScriptContext* context = evaluated("function start() { first = typeof scene }"
                                       "var last; function update() { same = scene === last; last = scene }");
    context->start();
    EXPECT_EQ(global(context, "first").toString(), "undefined");

    Fw::Scene scene;
    auto* wrapper = new Fw::ScriptScene(&scene);
    delegate.answerObject("currentScriptScene", wrapper);
    delegate.answers.insert("currentSceneId", QVariant::fromValue(Fw::SceneId(scene.id())));
    context->update();
    EXPECT_EQ(global(context, "last").toQObject(), wrapper);
    context->update();
    EXPECT_TRUE(global(context, "same").toBool());

    // No current scene: the global keeps the last one.
    delegate.answers.remove("currentScriptScene");
    context->update();
    EXPECT_TRUE(global(context, "same").toBool());
}

TEST_F(ScriptContextTest, AModelScriptFindsItsSceneThroughTheDelegateOrBelowItsModelsOwner)
{
    // With a delegate: the scene of the model's id.
    {
        RecordingScriptDelegate delegate;
        Fw::Scene scene;
        auto* wrapper = new Fw::ScriptScene(&scene);
        delegate.answerObject("scriptSceneOfModel", wrapper);
        delegate.answers.insert("iconPath", "/icons/a.png");
        auto* model = new Fw::Model(&owner);
        ModelScriptContext context(new Fw::ScriptModel(model), nullptr, nullptr);
        EXPECT_EQ(delegate.callsOf("scriptSceneOfModel"),
                  QStringList{QString("scriptSceneOfModel(%1)").arg(model->id())});
        EXPECT_EQ(global(&context, "scene").toQObject(), wrapper);
        EXPECT_EQ(context.modelId(), model->id());
        EXPECT_EQ(context.icon(), QUrl::fromLocalFile("/icons/a.png"));
    }
    // Without: the scene wrapper below the framework model's owner, or none.
    struct Case
    {
        const char* name;
        bool inScene, withWrapper, modelGone;
        const char* warning;
    };
    const Case cases[] = {
        {"in a scene", true, true, false, nullptr},
        {"no wrapper", true, false, false, "No Script Scene"},
        {"no owner", false, false, false, "No Scene"},
        {"model gone", true, true, true, "Model is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog log;
        Fw::Scene scene;
        Fw::ScriptScene* wrapper = c.withWrapper ? new Fw::ScriptScene(&scene) : nullptr;
        auto* model = new Fw::Model(c.inScene ? static_cast<QObject*>(&scene) : nullptr);
        auto* scriptModel = new Fw::ScriptModel(model, nullptr);
        scriptModel->setParent(nullptr); // made without an owner, it is the model's
        if (c.modelGone)
            delete model;
        ModelScriptContext context(scriptModel, nullptr, nullptr);
        // The model object without an owner of its own is the context's.
        EXPECT_EQ(scriptModel->parent(), &context);
        EXPECT_EQ(global(&context, "model").toQObject(), scriptModel);
        if (c.warning) {
            EXPECT_TRUE(log.has(QtWarningMsg, c.warning));
            EXPECT_TRUE(global(&context, "scene").isUndefined());
        } else {
            EXPECT_EQ(global(&context, "scene").toQObject(), wrapper);
        }
        if (c.modelGone) {
            // Nothing is asked of a model that is gone.
            EXPECT_FALSE(context.modelId().has_value());
            EXPECT_TRUE(context.updateModel().isUndefined());
            EXPECT_TRUE(context.icon().isEmpty());
        } else if (!c.inScene) {
            delete model;
        }
    }
}

TEST_F(ScriptContextTest, CallByNameConvertsItsArgumentsAndTellsTheRunningCallback)
{
    ScriptContext* context = evaluated("var G = this; function onKeyDown(k) { name = this === G; return k + '!' }");
    const QJSValue result = context->call("onKeyDown", {QVariant::fromValue<QObject*>(&owner), QString("a")});
    EXPECT_EQ(result.toString(), "a!");
    EXPECT_TRUE(global(context, "name").toBool()); // the global object is this
    EXPECT_TRUE(ScriptContext::currentFunctionName().isEmpty());
    EXPECT_EQ(ScriptContext::current(), context);
}

// --- Files and the manager's reactions ----------------------------------------------------------

TEST_F(ScriptContextTest, ASavedFileIsEvaluatedAnewAndAThrowingUpdateRunsAgain)
{
    const QString path = folder.write("a.js", "function update() { throw new Error('first') }");
    ScriptContext* context = running(path);
    QSignalSpy errors(context, &ScriptContext::errorOccurred);
    manager.applicationUpdate();
    manager.applicationUpdate();
    EXPECT_EQ(errors.size(), 1);

    QSignalSpy evaluated(context, &ScriptContext::evaluated);
    folder.write("a.js", "function update() { throw new Error('second') }");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluated.size() == 1; }, 10000));
    manager.applicationUpdate();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(ScriptContext::shortErrorString(errors.last().at(0).value<QJSValue>()), "Error : second");
}

TEST_F(ScriptContextTest, AnEditorsRenameSaveKeepsTheFileWatched)
{
    const QString path = folder.write("a.js", "version = 1;");
    ScriptContext* context = running(path);
    QSignalSpy evaluated(context, &ScriptContext::evaluated);
    for (int version = 2; version <= 3; ++version) {
        const QString saved = folder.write("a.js.new", QString("version = %1;").arg(version).toUtf8());
        ASSERT_EQ(std::rename(saved.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return global(context, "version").toInt() == version; }, 10000))
            << "version " << version;
    }
    // Deleted and written anew.
    QFile::remove(path);
    QTest::qWait(50);
    folder.write("a.js", "version = 4;");
    EXPECT_TRUE(QTest::qWaitFor([&] { return global(context, "version").toInt() == 4; }, 10000));
}

TEST_F(ScriptContextTest, AFileChangedWhileScriptingIsOffIsReadWhenItComesOn)
{
    const QString path = folder.write("a.js", "function onEnable() { log.add('old') }");
    Recorder recorder;
    ScriptContext* context = running(path);
    expose(context, "log", &recorder);
    manager.setEnabled(false);
    manager.setEnabled(true);
    EXPECT_EQ(recorder.lines, QStringList{"old"});

    manager.setEnabled(false);
    QSignalSpy changed(context, &ScriptContext::scriptFileChanged);
    folder.write("a.js", "function onEnable() { log.add('new') }");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 10000));
    QTest::qWait(20);
    EXPECT_EQ(recorder.lines, QStringList{"old"});
    EXPECT_TRUE(context->isFileChanged());
    manager.setEnabled(true);
    EXPECT_EQ(recorder.lines, (QStringList{"old", "new"}));
}

TEST_F(ScriptContextTest, ADeletedFileIsNotReloadedAndTheScriptRunsOn)
{
    const QString path = folder.write("a.js", "updates = 0; function update() { ++updates }"
                                              "function onDisable() { disabled = true }");
    CaptureLog log;
    ScriptContext* context = running(path);
    QFile::remove(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has(QtDebugMsg, "script file changed"); }, 10000));
    manager.applicationUpdate();
    EXPECT_EQ(global(context, "updates").toInt(), 1);
    EXPECT_TRUE(global(context, "disabled").isUndefined());
    EXPECT_TRUE(context->isEnabled());
}

TEST_F(ScriptContextTest, LoadingReadsWithoutEvaluatingAndAMissingFileKeepsTheOldText)
{
    const QString path = folder.write("a.js", "var x = 1;");
    ApplicationScriptContext context(nullptr, nullptr);
    ASSERT_TRUE(context.load(path));
    EXPECT_EQ(context.name(), "a.js");
    EXPECT_TRUE(context.isSourcePending());
    EXPECT_TRUE(global(&context, "x").isUndefined());
    EXPECT_FALSE(context.load(folder.path("missing.js")));
    EXPECT_EQ(context.source(), "var x = 1;");
    EXPECT_EQ(context.filePath(), folder.path("missing.js"));
    EXPECT_EQ(context.name(), "a.js");
    ApplicationScriptContext empty(nullptr, nullptr);
    EXPECT_FALSE(empty.reload());
}

TEST_F(ScriptContextTest, ThePainterIsMadeOnceAndClearedWhenTheScriptIsReplacedOrDisabled)
{
    ScriptContext* context = evaluated("function onDisable() {}");
    Fw::ImagePainter* painter = context->painter();
    EXPECT_EQ(context->painter(), painter);
    EXPECT_EQ(painter->parent(), context);
    QSignalSpy painted(painter, &Fw::ImagePainter::painted);
    context->onDisable();
    evaluated("", context);
    EXPECT_EQ(painted.size(), 2);
}

// --- The watchdog -------------------------------------------------------------------------------

// A call that waits for the user: the time in its event loop does not count. Meanwhile it can
// deliver an event to the scripts or remove one.
class Waiter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void wait(int ms)
    {
        Fw::ScriptWatchdog::Pause pause;
        QEventLoop loop;
        QTimer::singleShot(ms / 2, &loop, [this] {
            if (duringWait)
                duringWait();
        });
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::function<void()> duringWait;
};

TEST_F(ScriptContextTest, AScriptThatNeverEndsIsCutOffWithOneConsoleLineAndTheOthersRunOn)
{
    ShortLimits limits;
    struct Case
    {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"update", "function update() { for (;;) {} }"},
        {"paint", "function paint() { for (;;) {} }"},
        {"onKeyDown", "function onKeyDown() { for (;;) {} }"},
        {"top level", "for (;;) {}"},
        {"caught", "function update() { for (;;) { try { for (;;) {} } catch (e) {} } }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fw::ScriptLogPool::instance()->clear();
        const QString stuck = folder.write(QString("%1.js").arg(c.name), c.script);
        const QString good = folder.write("good.js", "frames = 0; function update() { ++frames }"
                                                     "function onKeyDown() { ++frames }");
        QElapsedTimer clock;
        clock.start();
        ScriptContext* looping = running(stuck);
        ScriptContext* other = running(good);
        manager.applicationUpdate();
        manager.paint();
        manager.keyPressed("k");
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(global(other, "frames").toInt(), 2);
        ASSERT_EQ(Fw::ScriptLogPool::instance()->count(), 1);
        EXPECT_EQ(Fw::ScriptLogPool::instance()->at(0).message, "Error : Script interrupted");
        // The engine works again, and the frame callback that hung is off.
        EXPECT_EQ(looping->engine()->evaluate("1 + 1").toInt(), 2);
        EXPECT_FALSE(looping->hasFunction("update"));
        EXPECT_FALSE(looping->hasFunction("paint"));
        manager.removeContext(stuck);
        manager.removeContext(good);
        runDeferredDeletes();
    }
}

TEST_F(ScriptContextTest, AnErrorWhoseFieldsNeverEndIsReadUnderTheWatchdog)
{
    ShortLimits limits;
    const char* const endlessMessage =
        "var e = new Error('x'); Object.defineProperty(e, 'message', {get: function () { for (;;) {} }}); throw e;";
    const QByteArray cases[] = {
        QByteArray("function update() { ") + endlessMessage + " }",
        QByteArray(endlessMessage),
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.constData());
        Fw::ScriptLogPool::instance()->clear();
        const QString path = folder.write("getter.js", text);
        QElapsedTimer clock;
        clock.start();
        ScriptContext* context = running(path);
        manager.applicationUpdate();
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(Fw::ScriptLogPool::instance()->count(), 1);
        EXPECT_EQ(context->engine()->evaluate("1 + 1").toInt(), 2);
        manager.removeContext(path);
        runDeferredDeletes();
    }
}

std::size_t residentBytes()
{
    return std::size_t(viza_test::residentBytes());
}

TEST_F(ScriptContextTest, AScriptThatGrowsTheProgramPastTheLimitIsInterruptedLongBeforeItsTime)
{
    const Fw::ScriptTimeLimits previous = Fw::ScriptWatchdog::limits();
    Fw::ScriptTimeLimits limits = previous;
    limits.call = std::chrono::seconds(120);
    limits.evaluation = std::chrono::seconds(120);
    limits.memoryGrowth = std::size_t(256) << 20;
    Fw::ScriptWatchdog::setLimits(limits);
    CaptureLog log;
    const QString growing = folder.write("growing.js", "var kept = [];"
                                                       "function update() { for (;;) kept.push('x'.repeat(1e6) + Math.random()) }");
    ScriptContext* context = running(growing);
    const std::size_t before = residentBytes();
    QElapsedTimer clock;
    clock.start();
    manager.applicationUpdate();
    const std::size_t after = residentBytes();
    const std::size_t grown = after > before ? after - before : 0;
    Fw::ScriptWatchdog::setLimits(previous);
    EXPECT_LT(clock.elapsed(), 60000);
    // Cut off near the limit: the watchdog samples a few times a second.
    EXPECT_LT(grown, 4 * limits.memoryGrowth);
    EXPECT_TRUE(log.has(QtWarningMsg, "growing.js grew the program by"));
    ASSERT_EQ(Fw::ScriptLogPool::instance()->count(), 1);
    EXPECT_EQ(Fw::ScriptLogPool::instance()->at(0).message, "Error : Script interrupted");
    EXPECT_EQ(context->engine()->evaluate("1 + 1").toInt(), 2);
    context->engine()->evaluate("kept = null");
    context->engine()->collectGarbage();
}

TEST_F(ScriptContextTest, TimeSpentWaitingForTheUserDoesNotCountAndTheWaitingScriptIsNotEnteredAgain)
{
    ShortLimits limits(std::chrono::milliseconds(200));
    Waiter waiter;
    const QString waitingPath =
        folder.write("waiting.js", "keys = 0; function onKeyDown(k) { ++keys; waiter.wait(700); done = true }"
                                   "function update() { ++keys }");
    const QString otherPath = folder.write("other.js", "keys = 0; function onKeyDown(k) { ++keys }");
    ScriptContext* waiting = running(waitingPath);
    ScriptContext* other = running(otherPath);
    expose(waiting, "waiter", &waiter);
    // While the first waits, a frame and a key arrive, and its own file goes.
    waiter.duringWait = [&] {
        manager.applicationUpdate();
        manager.keyPressed("again");
        EXPECT_TRUE(waiting->isBusy());
        manager.removeContext(waitingPath);
    };
    QSignalSpy errors(waiting, &ScriptContext::errorOccurred);
    QSignalSpy removed(&manager, &Fw::ScriptManager::removed);
    manager.keyPressed("k");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(global(waiting, "done").toBool());
    EXPECT_EQ(global(waiting, "keys").toInt(), 1);
    EXPECT_EQ(global(other, "keys").toInt(), 2);
    // The context goes once its call is over.
    EXPECT_TRUE(removed.isEmpty());
    QPointer<ScriptContext> gone = waiting;
    runDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(removed.size(), 1);
}

} // namespace
} // namespace ScriptTest

#include "ScriptContext_test.moc"
