#include "script/ScriptGlobalObject.h"

#include <cmath>
#include <functional>
#include <limits>

#include <QColorDialog>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QErrorMessage>
#include <QInputDialog>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "RecordingScriptDelegate.h"
#include "ScriptTestSupport.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/scene/Scene.h"
#include "qtex/Dialogs.h"
#include "script/FrameworkScriptManager.h"
#include "script/ImagePainter.h"
#include "script/ScriptDialogs.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptScene.h"
#include "script/templates/ScriptTemplates.h"
#include "support/CaptureLog.h"
#include "tracking/SourceAttributes.h"

namespace ScriptTest {
namespace {

namespace QtEx = Vexalo::Orvena::QtEx;
using Fw::ScriptContext;
using Fw::ScriptGlobalObject;

// Pages the desktop would open, for the file the script asked for.
class Opened : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// What the tests answer the dialogs with, and what they were shown.
struct DialogAnswers
{
    std::function<int(QDialog*)> answer = [](QDialog* dialog) {
        dialog->reject();
        return dialog->result();
    };
    QList<QPointer<QDialog>> shown;
    // The dialog made for the script, looked at before it is answered.
    std::function<void(QDialog*)> look;
};

class ScriptGlobalObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ModelTest::startFramework();
        Fw::setScriptDialogSeam(
            [this](QDialog* dialog) {
                if (dialogs.look)
                    dialogs.look(dialog);
                return dialogs.answer(dialog);
            },
            [this](QDialog* dialog) { dialogs.shown.append(dialog); });
        manager.setEnabled(true);
    }
    void TearDown() override
    {
        Fw::setScriptDialogSeam({}, {});
        QtEx::setMessageBoxPresenter({});
        manager.setEnabled(false);
        runDeferredDeletes();
    }

    ScriptGlobalObject* viza() const { return qobject_cast<ScriptGlobalObject*>(Fw::ScriptManager::globalObject()); }

    // A running script that tells the test through log.add().
    ScriptContext* script(const QByteArray& text)
    {
        auto* context = new Fw::ApplicationScriptContext(nullptr, &owner);
        expose(context, "log", &recorder);
        context->setSource(text);
        manager.addContext(context);
        context->setEnabled(true);
        return context;
    }
    QStringList taken()
    {
        QStringList lines = recorder.lines;
        recorder.lines.clear();
        return lines;
    }

    QObject owner;
    Recorder recorder;
    DialogAnswers dialogs;
    ScriptFolder folder;
    Fw::ScriptManager manager{folder.dir, nullptr};
};

const char* const logArguments =
    "function args() { return Array.prototype.map.call(arguments, function (a) { return String(a) }).join(' ') }\n";

// --- Properties -----------------------------------------------------------------------------

TEST_F(ScriptGlobalObjectTest, WithoutADelegateEveryQueryAnswersItsDefault)
{
    ScriptContext* context =
        script("function start() { log.add([Viza.version, Viza.currentWindow, Viza.fps, Viza.width, Viza.height,"
               " '[' + Viza.currentSceneId + ']', '[' + Viza.iniPath + ']', String(Viza.currentModel),"
               " String(Viza.currentScene),"
               " Viza.registeredModels.length, Viza.registeredItems.length, Viza.shaderEffectLayerIds.length,"
               " Viza.scenes.length, Viza.models.length, Viza.items.length].join(' ')); Viza.currentWindow = 3;"
               " Viza.showMessage('x') }");
    context->start();
    EXPECT_EQ(taken(), QStringList{"2.0.0 -1 0 0 0 [] [] null null 0 0 0 0 0 0"});
    EXPECT_FALSE(viza()->qmlIniPath().isEmpty());
    EXPECT_EQ(viza()->applicationVersion(), QCoreApplication::applicationVersion());
}

TEST_F(ScriptGlobalObjectTest, QueriesGoToTheDelegateAndItsFailuresStayOutOfTheScript)
{
    RecordingScriptDelegate delegate;
    ScriptContext* context = script("function start() { log.add([Viza.currentWindow, Viza.currentSceneId, Viza.width,"
                                    " Viza.height].join(' ')); Viza.currentWindow = 4; Viza.showMessage('hi') }");
    context->start();
    // The fake's answers are those of an application without a current scene.
    EXPECT_EQ(taken(), QStringList{QString("-1 %1 -1 -1").arg(std::numeric_limits<quint64>::max())});
    EXPECT_EQ(delegate.callsOf("setCurrentWindow"), QStringList{"setCurrentWindow(4)"});
    EXPECT_EQ(delegate.callsOf("showMessage"), QStringList{"showMessage(hi)"});

    delegate.answers.insert("animationFps", 60);
    delegate.answers.insert("iniPath", "/data/settings.ini");
    EXPECT_EQ(viza()->fps(), 60);
    EXPECT_EQ(viza()->iniPath(), "/data/settings.ini");

    CaptureLog log;
    delegate.throwing = "animationFps";
    EXPECT_EQ(viza()->fps(), 0);
    EXPECT_TRUE(log.has(QtWarningMsg, "Internal Script Error!! the live side failed"));
    // Something else than the script wrapper asked for is not handed on.
    delegate.answerObject("currentScriptModel", &owner);
    EXPECT_EQ(viza()->currentModel(), nullptr);
}

TEST_F(ScriptGlobalObjectTest, TheListPropertiesAreReadOncePerFrame)
{
    RecordingScriptDelegate delegate;
    delegate.answers.insert("registeredModels", QJsonArray{QJsonObject{{"Name", "A"}}});
    delegate.answers.insert("shaderEffectLayerIds", QStringList{"Blur"});
    ScriptContext* context = script("function update() { log.add(Viza.registeredModels.length + ' '"
                                    " + Viza.shaderEffectLayerIds.join()) }");
    context->update();
    delegate.answers.insert("registeredModels", QJsonArray{QJsonObject{{"Name", "A"}}, QJsonObject{{"Name", "B"}}});
    delegate.answers.insert("shaderEffectLayerIds", QStringList{"Blur", "Glow"});
    context->update();
    EXPECT_EQ(delegate.callsOf("registeredModels").size(), 1);
    manager.applicationUpdate();
    EXPECT_EQ(taken(), (QStringList{"1 Blur", "1 Blur", "2 Blur,Glow"}));
}

TEST_F(ScriptGlobalObjectTest, AScriptRegistersATrackingParameterSeenAtTheNextRead)
{
    ScriptContext* context = script("function start() { var before = Viza.parameters.length;"
                                    " Viza.insertParameter({ Id: 'ScriptOnly' });"
                                    " Viza.insertParameter({ Id: 'ScriptOnly', Max: 5 });"
                                    " var all = Viza.parameters; var p = all[all.length - 1];"
                                    " log.add([all.length - before, p.id, p.createdBy, '[' + p.group + ']', p.max,"
                                    " p.min, p.base, p.repeat].join(' '));"
                                    " Viza.insertParameter({ Id: 'Full', Group: 'G', Max: 2, Min: -2, Base: 1,"
                                    " Repeat: true }) }");
    context->start();
    EXPECT_EQ(taken(), QStringList{"1 ScriptOnly Script [] 1 0 0 false"});
    const Fw::SourceAttributes::Attribute full = Fw::SourceAttributes::attribute("Full");
    EXPECT_EQ(full, (Fw::SourceAttributes::Attribute{"Full", "Script", "G", 2.0f, -2.0f, 1.0f, true}));
    // The program's own parameters come first, each with every key.
    const QJsonObject first = viza()->parameters().first().toObject();
    EXPECT_EQ(first.keys(), (QStringList{"base", "createdBy", "group", "id", "max", "min", "repeat"}));
}

TEST_F(ScriptGlobalObjectTest, CurrentParametersAsksForAModelByItsIdText)
{
    RecordingScriptDelegate delegate;
    delegate.answers.insert("currentParameters", QJsonArray{QJsonObject{{"id", "Yaw"}, {"value", 3}}});
    CaptureLog log;
    struct Case
    {
        const char* id;
        const char* asked;
    };
    const Case cases[] = {{"Model_0", "currentParameters(10000)"},
                          {"10003", "currentParameters(10003)"},
                          {"", nullptr},
                          {"Image_0", nullptr},
                          {"model_0", nullptr},
                          {"20000", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        delegate.calls.clear();
        const QJsonArray result = viza()->currentParameters(c.id);
        if (c.asked) {
            EXPECT_EQ(delegate.calls, QStringList{c.asked});
            EXPECT_EQ(result.size(), 1);
        } else {
            EXPECT_TRUE(delegate.calls.isEmpty());
            EXPECT_TRUE(result.isEmpty());
        }
    }
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid Model ID:"), 4);
}

TEST_F(ScriptGlobalObjectTest, ScenesModelsAndItemsAreFoundBelowTheSceneRoot)
{
    QObject root;
    auto* first = new Fw::Scene(&root);
    auto* second = new Fw::Scene(&root);
    auto* scene1 = new Fw::ScriptScene(first);
    auto* scene2 = new Fw::ScriptScene(second);
    Fw::Model* plain = first->addModel(new Fw::Model);
    auto* plainWrapper = new Fw::ScriptModel(plain, plain);
    Fw::Model* itemModel = second->addModel(new Fw::Model);
    new Fw::ItemBehavior(Fw::ItemReference(itemModel));
    new Fw::ScriptModel(itemModel, itemModel);
    auto* item = new Fw::ScriptItem(itemModel, itemModel);

    EXPECT_TRUE(viza()->scenes().isEmpty());
    viza()->setSceneRoot(&root);
    EXPECT_EQ(viza()->scenes(), (QList<Fw::ScriptScene*>{scene1, scene2}));
    EXPECT_EQ(viza()->models(), QList<Fw::ScriptModel*>{plainWrapper});
    EXPECT_EQ(viza()->items(), QList<Fw::ScriptItem*>{item});

    ScriptContext* context = script("function start() { log.add(Viza.scenes.length + ' ' + Viza.scenes[1].id + ' '"
                                    " + Viza.items[0].type + ' ' + (Viza.models[0] instanceof Object)) }");
    context->start();
    EXPECT_EQ(taken(), QStringList{QString("2 Scene_%1 Vexalo true").arg(second->id())});
}

// --- Dialogs --------------------------------------------------------------------------------

TEST_F(ScriptGlobalObjectTest, InputDialogsStartFromTheirDefaultsAndReportEveryChange)
{
    QInputDialog* seen = nullptr;
    dialogs.look = [&](QDialog* dialog) { seen = qobject_cast<QInputDialog*>(dialog); };
    ScriptContext* context = script(QByteArray(logArguments) + R"(
        function onKeyDown(k) {
            if (k == 'int') Viza.openIntDialog('T', 'Label');
            if (k == 'float') Viza.openFloatDialog('T', 'Label', 5);
            if (k == 'list') Viza.openListDialog('T', 'Pick', ['a', 'b', 'c'],
                function (v) { log.add('selected ' + args.apply(null, arguments)) }, undefined,
                function (v) { log.add('changed ' + args.apply(null, arguments)) });
            if (k == 'text') Viza.openTextDialog('T', 'Name', function (v) { log.add('selected ' + v) },
                function () { log.add('canceled') }, function (v) { log.add('changed ' + v) });
            if (k == 'multi') Viza.openMultiTextDialog('T', 'first', function (v) { log.add('selected ' + v) });
            log.add('returned');
        })");
    // The range before the value: a value outside it is brought in.
    dialogs.answer = [&](QDialog* dialog) {
        EXPECT_EQ(seen->windowTitle(), "T");
        EXPECT_EQ(seen->labelText(), "Label");
        EXPECT_EQ(seen->intMinimum(), 0);
        EXPECT_EQ(seen->intMaximum(), 100);
        EXPECT_EQ(seen->intValue(), 0);
        seen->setIntValue(7);
        dialog->accept();
        return dialog->result();
    };
    context->onKeyDown("int");
    EXPECT_EQ(taken(), QStringList{"returned"}); // no callbacks: nothing is called
    dialogs.answer = [&](QDialog* dialog) {
        EXPECT_EQ(seen->inputMode(), QInputDialog::DoubleInput);
        EXPECT_DOUBLE_EQ(seen->doubleMinimum(), 5.0);
        EXPECT_DOUBLE_EQ(seen->doubleMaximum(), 100.0);
        EXPECT_DOUBLE_EQ(seen->doubleValue(), 5.0);
        EXPECT_DOUBLE_EQ(seen->doubleStep(), 0.1);
        dialog->reject();
        return dialog->result();
    };
    context->onKeyDown("float");
    EXPECT_EQ(taken(), QStringList{"returned"});

    dialogs.answer = [&](QDialog* dialog) {
        EXPECT_EQ(seen->comboBoxItems(), (QStringList{"a", "b", "c"}));
        seen->setTextValue("c");
        dialog->accept();
        return dialog->result();
    };
    context->onKeyDown("list");
    EXPECT_EQ(taken(), (QStringList{"changed c", "selected c", "returned"}));

    // One change per edit, each with the whole text; the choice once.
    dialogs.answer = [&](QDialog* dialog) {
        EXPECT_EQ(seen->labelText(), "Name");
        EXPECT_TRUE(seen->textValue().isEmpty());
        seen->setTextValue("A");
        seen->setTextValue("Ab");
        dialog->accept();
        return dialog->result();
    };
    context->onKeyDown("text");
    EXPECT_EQ(taken(), (QStringList{"changed A", "changed Ab", "selected Ab", "returned"}));
    dialogs.answer = [&](QDialog* dialog) {
        dialog->reject();
        return dialog->result();
    };
    context->onKeyDown("text");
    EXPECT_EQ(taken(), (QStringList{"canceled", "returned"}));

    dialogs.answer = [&](QDialog* dialog) {
        EXPECT_TRUE(seen->labelText().isEmpty());
        EXPECT_TRUE(seen->testOption(QInputDialog::UsePlainTextEditForTextInput));
        EXPECT_EQ(seen->textValue(), "first");
        seen->setTextValue("first\nsecond");
        dialog->accept();
        return dialog->result();
    };
    context->onKeyDown("multi");
    EXPECT_EQ(taken(), (QStringList{"selected first\nsecond", "returned"}));
}

TEST_F(ScriptGlobalObjectTest, TheColourCallbacksGetFourNumbers)
{
    ScriptContext* context = script(QByteArray(logArguments) + R"(
        function onKeyDown() {
            Viza.openColorDialog(function (r) { log.add('one ' + args.apply(null, arguments) + ' / ' + r) },
                                 undefined, function (r, g, b, a) { log.add('changed ' + args(r, g, b, a)) });
        })");
    dialogs.answer = [](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        EXPECT_FALSE(colours->testOption(QColorDialog::ShowAlphaChannel));
        colours->setCurrentColor(QColor(255, 0, 0));
        colours->setCurrentColor(QColor(0, 51, 255));
        dialog->accept();
        return dialog->result();
    };
    context->onKeyDown("k");
    EXPECT_EQ(taken(), (QStringList{"changed 1 0 0 1", "changed 0 0.20000000298023224 1 1",
                                    "one 0 0.20000000298023224 1 1 / 0"}));
}

TEST_F(ScriptGlobalObjectTest, AThrownErrorIsWrittenOnceAndAThrownTextIsNot)
{
    ScriptContext* context = script(R"(
        function onKeyDown(k) {
            Viza.openTextDialog('T', 'L', function () { if (k == 'error') throw new Error('bad choice');
                                                        throw 'just text' });
            log.add('after ' + k);
        })");
    dialogs.answer = [](QDialog* dialog) {
        dialog->accept();
        return dialog->result();
    };
    CaptureLog log;
    context->onKeyDown("error");
    EXPECT_EQ(log.count(QtWarningMsg, "bad choice"), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, "\"Error : bad choice ["));
    context->onKeyDown("text");
    EXPECT_FALSE(log.has(QtWarningMsg, "just text"));
    EXPECT_EQ(taken(), (QStringList{"after error", "after text"}));
}

TEST_F(ScriptGlobalObjectTest, MessageAndErrorBoxesReturnAtOnceAndCallBackWhenClosed)
{
    ScriptContext* context = script(R"(
        function onKeyDown(k) {
            if (k == 'ok') Viza.openMessageDialog('Title', 'Text', function () { log.add('accepted') });
            if (k == 'both') Viza.openMessageDialog('Title', 'Text', function () { log.add('accepted') },
                                                    function () { log.add('canceled') }, 'More');
            if (k == 'error') Viza.openErrorDialog('Oops', 'It broke', function () { log.add('error closed') });
            log.add('returned ' + k);
        })");
    context->onKeyDown("ok");
    context->onKeyDown("both");
    context->onKeyDown("error");
    EXPECT_EQ(taken(), (QStringList{"returned ok", "returned both", "returned error"}));
    ASSERT_EQ(dialogs.shown.size(), 3);
    auto* ok = qobject_cast<QMessageBox*>(dialogs.shown[0].data());
    auto* both = qobject_cast<QMessageBox*>(dialogs.shown[1].data());
    auto* error = qobject_cast<QErrorMessage*>(dialogs.shown[2].data());
    ASSERT_TRUE(ok && both && error);
    EXPECT_EQ(ok->standardButtons(), QMessageBox::Ok);
    EXPECT_TRUE(ok->detailedText().isEmpty());
    EXPECT_EQ(both->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(both->defaultButton(), both->button(QMessageBox::Ok));
    EXPECT_EQ(both->detailedText(), "More");
    EXPECT_EQ(both->windowTitle(), "Title");
    EXPECT_EQ(error->windowTitle(), "Oops");

    ok->button(QMessageBox::Ok)->click();
    both->button(QMessageBox::Cancel)->click();
    error->accept();
    EXPECT_EQ(taken(), (QStringList{"accepted", "canceled", "error closed"}));
    // Each goes once it closed.
    runDeferredDeletes();
    for (const QPointer<QDialog>& dialog : dialogs.shown)
        EXPECT_TRUE(dialog.isNull());
}

// A script opening dialogs in a loop would cover the screen with windows: it keeps a few open at
// once, is told once, and each closed dialog gives its place back. One script's limit is no
// other's, and modal dialogs count as well.
TEST_F(ScriptGlobalObjectTest, AScriptKeepsAFewDialogsOpenAndIsToldOnceWhenItAsksForMore)
{
    Fw::ScriptLogPool::instance()->clear();
    ScriptContext* flood = script(R"(
        function onKeyDown(k) {
            if (k == 'flood') for (var i = 0; i < 1000; ++i) Viza.openMessageDialog('Flood', 'Box ' + i);
            if (k == 'errors') for (var i = 0; i < 10; ++i) Viza.openErrorDialog('Flood', 'Error ' + i);
            if (k == 'ask') Viza.openTextDialog('Ask', 'Name?', function (t) { log.add('answered ' + t) });
            log.add('returned ' + k);
        })");
    ScriptContext* other = script("function onKeyDown(k) { Viza.openMessageDialog('Other', 'Mine') }");
    QElapsedTimer took;
    took.start();
    flood->onKeyDown("flood");
    EXPECT_LT(took.elapsed(), 5000) << "the refused dialogs took the script's time";
    EXPECT_EQ(taken(), QStringList{"returned flood"});
    EXPECT_EQ(dialogs.shown.size(), ScriptContext::maxDialogs);
    EXPECT_EQ(flood->dialogCount(), ScriptContext::maxDialogs);
    flood->onKeyDown("errors");
    int answered = 0;
    dialogs.answer = [&](QDialog* dialog) {
        ++answered;
        dialog->reject();
        return dialog->result();
    };
    flood->onKeyDown("ask");
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(dialogs.shown.size(), ScriptContext::maxDialogs);
    const auto toldTimes = [] {
        int told = 0;
        for (int i = 0; i < Fw::ScriptLogPool::instance()->count(); ++i)
            told += Fw::ScriptLogPool::instance()->at(i).message.contains("8 dialogs open") ? 1 : 0;
        return told;
    };
    EXPECT_EQ(toldTimes(), 1);

    other->onKeyDown("mine");
    EXPECT_EQ(dialogs.shown.size(), ScriptContext::maxDialogs + 1);

    // A closed box gives its place back: a modal dialog may open now, and goes when answered.
    auto* first = qobject_cast<QMessageBox*>(dialogs.shown.first().data());
    ASSERT_NE(first, nullptr);
    first->button(QMessageBox::Ok)->click();
    runDeferredDeletes();
    EXPECT_EQ(flood->dialogCount(), ScriptContext::maxDialogs - 1);
    flood->onKeyDown("ask");
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(flood->dialogCount(), ScriptContext::maxDialogs - 1);

    // All closed, a new flood is told again.
    for (const QPointer<QDialog>& dialog : dialogs.shown) {
        if (dialog)
            dialog->reject();
    }
    runDeferredDeletes();
    EXPECT_EQ(flood->dialogCount(), 0);
    flood->onKeyDown("flood");
    EXPECT_EQ(flood->dialogCount(), ScriptContext::maxDialogs);
    EXPECT_EQ(toldTimes(), 2);
}

// What a script gives its dialogs to say is shown as it is: markup, an entity and a picture's
// name stay text, in the message and error boxes and the input dialogs' prompts alike.
TEST_F(ScriptGlobalObjectTest, ADialogsTextIsShownAsTheScriptGaveIt)
{
    const QString given = QStringLiteral("<b>Bold</b> &amp; <img src=\"http://127.0.0.1:9/x.png\"> <i>end");
    ScriptContext* context = script(R"(
        const given = '<b>Bold</b> &amp; <img src="http://127.0.0.1:9/x.png"> <i>end';
        function onKeyDown(k) {
            if (k == 'message') Viza.openMessageDialog('T', given);
            if (k == 'error') Viza.openErrorDialog('T', given);
            if (k == 'text') Viza.openTextDialog('T', given, function () {});
            if (k == 'int') Viza.openIntDialog('T', given);
            if (k == 'float') Viza.openFloatDialog('T', given);
            if (k == 'list') Viza.openListDialog('T', given, ['a'], function () {});
        })");
    QStringList prompts;
    dialogs.look = [&](QDialog* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            prompts << label->text();
        }
    };
    for (const char* modal : {"text", "int", "float", "list"}) {
        SCOPED_TRACE(modal);
        prompts.clear();
        context->onKeyDown(modal);
        EXPECT_EQ(prompts, QStringList{given});
    }

    context->onKeyDown("message");
    context->onKeyDown("error");
    ASSERT_EQ(dialogs.shown.size(), 2);
    auto* message = qobject_cast<QMessageBox*>(dialogs.shown[0].data());
    auto* error = qobject_cast<QErrorMessage*>(dialogs.shown[1].data());
    ASSERT_TRUE(message && error);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), given);
    const QList<QTextEdit*> shown = error->findChildren<QTextEdit*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->toPlainText(), given);
    message->reject();
    error->reject();
}

TEST_F(ScriptGlobalObjectTest, AScriptWaitingInADialogPastTheLimitIsNotCutOffAndFramesGoOn)
{
    ShortLimits limits(std::chrono::milliseconds(150));
    ScriptContext* waiting = script("function onKeyDown() { Viza.openIntDialog('T', 'L', 0, 1, 9,"
                                    " function (v) { log.add('chose ' + v) }) }");
    ScriptContext* other = script("frames = 0; function update() { ++frames }");
    dialogs.answer = [&](QDialog* dialog) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 600) {
            manager.applicationUpdate();
            QTest::qWait(20);
        }
        dialog->accept();
        return dialog->result();
    };
    QSignalSpy errors(waiting, &ScriptContext::errorOccurred);
    waiting->onKeyDown("k");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(taken(), QStringList{"chose 1"});
    EXPECT_GT(global(other, "frames").toInt(), 5);
}

// --- Timers -----------------------------------------------------------------------------------

TEST_F(ScriptGlobalObjectTest, IntervalsCallWithFourValuesUntilCleared)
{
    ScriptContext* context = script(QByteArray(logArguments) + R"(
        ticks = 0;
        function start() {
            id = Viza.setInterval(10, function () { log.add(args.apply(null, arguments) + ' ' + arguments.length);
                                                    if (++ticks == 3) Viza.clearInterval(id) }, 1, 's');
            log.add('timeout ' + Viza.setTimeout(10, function () { log.add('once ' + args.apply(null, arguments)) }));
        })");
    context->start();
    EXPECT_EQ(taken(), QStringList{"timeout 0"});
    QTest::qWait(200);
    const QStringList lines = taken();
    EXPECT_EQ(lines.count("1 s undefined undefined 4"), 3);
    EXPECT_EQ(lines.count("once undefined undefined undefined undefined"), 1);
    EXPECT_EQ(lines.size(), 4);
    EXPECT_GT(global(context, "id").toInt(), 0);
}

TEST_F(ScriptGlobalObjectTest, ClearingWithoutAnIdStopsTheIntervalsOfEveryScript)
{
    for (const char* clear : {"Viza.clearInterval()", "Viza.clearInterval(-1)"}) {
        SCOPED_TRACE(clear);
        ScriptContext* a = script("n = 0; function start() { Viza.setInterval(5, function () { ++n }) }");
        ScriptContext* b = script(QByteArray("n = 0; function start() { Viza.setInterval(5, function () { ++n });"
                                             " Viza.clearInterval(123456) }\nfunction onKeyDown() { ") +
                                  clear + " }");
        a->start();
        b->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return global(a, "n").toInt() > 1 && global(b, "n").toInt() > 1; }, 5000));
        b->onKeyDown("stop");
        const int stoppedA = global(a, "n").toInt();
        const int stoppedB = global(b, "n").toInt();
        QTest::qWait(50);
        EXPECT_EQ(global(a, "n").toInt(), stoppedA);
        EXPECT_EQ(global(b, "n").toInt(), stoppedB);
    }
}

TEST_F(ScriptGlobalObjectTest, AnIntervalThatThrowsGoesOnSilentlyAndARefusedOneNeverRuns)
{
    CaptureLog log;
    ScriptContext* context = script("n = 0; refused = 0; function start() {"
                                    " Viza.setInterval(5, function () { ++n; throw new Error('tick') });"
                                    " refusedId = Viza.setInterval(-5, function () { ++refused }) }");
    context->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return global(context, "n").toInt() >= 3; }, 5000));
    EXPECT_EQ(global(context, "refusedId").toInt(), 0);
    EXPECT_EQ(global(context, "refused").toInt(), 0);
    EXPECT_FALSE(log.has(QtWarningMsg, "tick"));
}

TEST_F(ScriptGlobalObjectTest, TimersThatEachStartTwoMoreStayAtTheLimitWhileFramesGoOn)
{
    Fw::ScriptLogPool::instance()->clear();
    ScriptContext* context = script("fired = 0; function f() { ++fired; Viza.setTimeout(0, f); Viza.setTimeout(0, f) }"
                                    " function start() { f() }");
    context->start();
    int frames = 0;
    int most = 0;
    QTimer frame;
    QObject::connect(&frame, &QTimer::timeout, [&] {
        ++frames;
        most = std::max(most, context->timerCount());
    });
    frame.start(16);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 20; }, 60000));
    EXPECT_EQ(most, ScriptContext::maxTimers);
    // The chain goes on at the limit, one timer in place of each that fired.
    EXPECT_GT(global(context, "fired").toInt(), ScriptContext::maxTimers);
    EXPECT_EQ(context->timerCount(), ScriptContext::maxTimers);
    int told = 0;
    for (int i = 0; i < Fw::ScriptLogPool::instance()->count(); ++i)
        told += Fw::ScriptLogPool::instance()->at(i).message.contains("256 timers waiting") ? 1 : 0;
    EXPECT_EQ(told, 1);
    manager.setEnabled(false);
}

TEST_F(ScriptGlobalObjectTest, AnIntervalPastTheLimitIsRefusedUntilAnotherIsCleared)
{
    ScriptContext* context = script("ids = []; function start() {"
                                    " for (var i = 0; i < 300; ++i) ids.push(Viza.setInterval(60000, function () {})) }");
    ScriptContext* other = script("function start() { otherId = Viza.setInterval(60000, function () {}) }");
    context->start();
    other->start();
    EXPECT_NE(global(context, "ids").property(255).toInt(), 0);
    EXPECT_EQ(global(context, "ids").property(256).toInt(), 0);
    EXPECT_EQ(global(context, "ids").property(299).toInt(), 0);
    // One script's limit is no other's.
    EXPECT_NE(global(other, "otherId").toInt(), 0);
    EXPECT_EQ(context->timerCount(), ScriptContext::maxTimers);
    context->callFunction(context->engine()->evaluate("(function () { Viza.clearInterval(ids[0]);"
                                                      " again = Viza.setInterval(60000, function () {}) })"),
                          {}, false);
    EXPECT_NE(global(context, "again").toInt(), 0);
    viza()->clearInterval(-1);
    EXPECT_EQ(context->timerCount(), 0);
    EXPECT_EQ(other->timerCount(), 0);
}

TEST_F(ScriptGlobalObjectTest, TimersOfAScriptThatIsOffOrGoneCallNothing)
{
    ScriptContext* off = script("n = 0; function start() { Viza.setInterval(5, function () { ++n }) }");
    ScriptContext* gone = script("function start() { Viza.setTimeout(30, function () { log.add('late') });"
                                 " Viza.setInterval(5, function () { log.add('tick') }) }");
    off->start();
    gone->start();
    off->setEnabled(false);
    delete gone;
    taken();
    QTest::qWait(100);
    EXPECT_EQ(global(off, "n").toInt(), 0);
    EXPECT_TRUE(taken().isEmpty());
    // On again, it ticks again.
    off->setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return global(off, "n").toInt() > 0; }, 5000));
}

TEST_F(ScriptGlobalObjectTest, AnIntervalThatNeverEndsIsCutOffAndStopped)
{
    ShortLimits limits(std::chrono::milliseconds(100));
    ScriptContext* context =
        script("n = 0; function start() { Viza.setInterval(5, function () { ++n; for (;;) {} }) }");
    QSignalSpy errors(context, &ScriptContext::errorOccurred);
    context->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(global(context, "n").toInt(), 1);
    EXPECT_EQ(errors.size(), 1);
}

// --- Opening a file ---------------------------------------------------------------------------

TEST_F(ScriptGlobalObjectTest, AFileIsOpenedOnlyFromAUserInputCallbackAfterTheUserAgrees)
{
    Opened opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    QList<QtEx::MessageBoxRequest> asked;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QtEx::setMessageBoxPresenter([&](const QtEx::MessageBoxRequest& request) {
        asked.append(request);
        return answer;
    });
    const QString document = folder.write("notes.txt", "hello");
    const QString program = folder.write("run.sh", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString launcher = folder.write("app.desktop", "[Desktop Entry]\n");
    ScriptContext* context = script(QStringLiteral("function onMouseDown() { log.add(Viza.openFile(path)) }"
                                                   "function update() { log.add(Viza.openFile(path)) }")
                                        .toUtf8());
    struct Case
    {
        QString path;
        bool fromMouse;
        QMessageBox::StandardButton answer;
        const char* result;
        bool asks;
    };
    const Case cases[] = {
        {document, false, QMessageBox::Yes, "false", false},
        {document, true, QMessageBox::No, "false", true},
        // A box that went without the user choosing Yes.
        {document, true, QMessageBox::NoButton, "false", true},
        {document, true, QMessageBox::Cancel, "false", true},
        {document, true, QMessageBox::Yes, "true", true},
        {folder.path("missing.txt"), true, QMessageBox::Yes, "false", false},
        {program, true, QMessageBox::Yes, "false", false},
        {launcher, true, QMessageBox::Yes, "false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        asked.clear();
        opened.urls.clear();
        answer = c.answer;
        context->engine()->globalObject().setProperty("path", c.path);
        c.fromMouse ? context->onMouseDown(1, 1, 1) : context->update();
        EXPECT_EQ(taken(), QStringList{c.result});
        ASSERT_EQ(asked.size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(asked[0].title, "Open File");
            EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_TRUE(asked[0].text.endsWith("\n" + c.path)) << asked[0].text.toStdString();
        }
        EXPECT_EQ(opened.urls, QString(c.result) == "true" ? QList<QUrl>{QUrl::fromLocalFile(c.path)} : QList<QUrl>{});
    }
    QDesktopServices::unsetUrlHandler("file");
}

// --- The rest of the surface ------------------------------------------------------------------

TEST_F(ScriptGlobalObjectTest, ColoursAndTemplates)
{
    ScriptContext* context = script("function start() { red = Viza.rgb(1, 0, 0); blue = Viza.rgba(0, 0, 1, 0.5) }");
    context->start();
    EXPECT_EQ(global(context, "red").toVariant().value<QColor>(), QColor(255, 0, 0, 255));
    const QColor blue = global(context, "blue").toVariant().value<QColor>();
    EXPECT_EQ(blue.blue(), 255);
    EXPECT_NEAR(blue.alphaF(), 0.5, 0.01);
    EXPECT_EQ(ScriptGlobalObject::loadHelloTemplate(), Fw::readScriptTemplate("hello.js"));
    EXPECT_EQ(ScriptGlobalObject::loadEditTrackingParameterTemplate(),
              Fw::readScriptTemplate("edit_tracking_parameter.js"));
    EXPECT_FALSE(ScriptGlobalObject::loadPaintParameterTemplate().isEmpty());
}

TEST_F(ScriptGlobalObjectTest, NoScriptTakesTheSharedObjectAway)
{
    ScriptContext* context = script("function start() { Viza.deleteLater(); Viza.objectName = 'renamed' }");
    context->start();
    runDeferredDeletes();
    ASSERT_NE(viza(), nullptr);
    EXPECT_EQ(global(context, "Viza").toQObject(), viza());
}

// --- One script over the whole surface -------------------------------------------------------

TEST_F(ScriptGlobalObjectTest, AScriptWorksItsSceneEffectPainterAndEveryDialog)
{
    RecordingScriptDelegate delegate;
    delegate.answers.insert("addModel", true);
    delegate.answers.insert("removeModel", true);
    QObject root;
    auto* scene = new Fw::Scene(&root);
    new Fw::ScriptScene(scene);
    viza()->setSceneRoot(&root);
    // Every dialog is answered as a person accepting what it shows.
    dialogs.answer = [](QDialog* dialog) {
        dialog->accept();
        return dialog->result();
    };
    ScriptContext* context = script(R"(
        function onKeyDown() {
            var scene = Viza.scenes[0];
            log.add(scene.id);
            log.add('added ' + scene.addModel('/models/a.model3.json'));
            log.add('removed ' + scene.removeModel('Model_0'));
            scene.effect.saturation = 0.5;
            scene.painter.brush = Viza.rgb(0, 0, 1);
            scene.painter.drawRect(10, 20, 30, 40);
            function picked(v) { log.add('picked ' + v) }
            Viza.openColorDialog(function (r, g, b, a) { log.add('colour ' + a) });
            Viza.openListDialog('t', 'l', ['x', 'y'], picked);
            Viza.openTextDialog('t', 'l', picked);
            Viza.openMultiTextDialog('t', 'first', picked);
            Viza.openIntDialog('t', 'l', 0, 7, 10, picked);
            Viza.openFloatDialog('t', 'l', 0, 2.5, 10, picked);
            Viza.openMessageDialog('t', 'message', function () { log.add('message closed') });
            Viza.openErrorDialog('t', 'error', function () { log.add('error closed') });
            log.add('done');
        })");
    context->onKeyDown("a");
    EXPECT_EQ(taken(), (QStringList{QString("Scene_%1").arg(scene->id()), "added true", "removed true", "colour 1",
                                    "picked x", "picked ", "picked first", "picked 7", "picked 2.5", "done"}));
    EXPECT_EQ(delegate.callsOf("addModel"), QStringList{"addModel(/models/a.model3.json)"});
    EXPECT_EQ(delegate.callsOf("removeModel"), QStringList{"removeModel(10000)"});
    EXPECT_EQ(delegate.callsOf("setSaturation"), QStringList{QString("setSaturation(%1,0,0.5)").arg(scene->id())});
    const QImage canvas = static_cast<Fw::ImagePainter*>(context->painter())->canvas();
    EXPECT_EQ(canvas.pixelColor(25, 40), QColor(0, 0, 255));
    EXPECT_EQ(canvas.pixelColor(5, 5).alpha(), 0);
    // The two boxes that do not wait answer once closed.
    ASSERT_EQ(dialogs.shown.size(), 2);
    for (const QPointer<QDialog>& dialog : dialogs.shown)
        dialog->accept();
    EXPECT_EQ(taken(), (QStringList{"message closed", "error closed"}));
}

} // namespace
} // namespace ScriptTest

#include "ScriptGlobalObject_test.moc"
