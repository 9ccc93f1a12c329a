// The editor link over a live core with the demo character, against the stand-in editor on a
// loopback port.
#include <filesystem>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/settings/ContentRegistration.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "fake-editor/FakeEditor.h"
#include "framework/model/Parameter.h"
#include "qml/morvex/MorvexContext.h"
#include "qml/morvex/MorvexEnvelope.h"
#include "qml/morvex/MorvexExport.h"
#include "qtex/WebSocketOutput.h"
#include "support/CaptureLog.h"
#include "support/CopyFolder.h"

namespace {

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Tools::FakeEditor;
using Vexalo::Orvena::Viza::Qml::MorvexContext;
namespace Morvex = Vexalo::Orvena::Viza::Qml::Morvex;
namespace QtEx = Vexalo::Orvena::QtEx;

// The demo character written into a folder of its own; the path of its .model3.json.
QString writeDemo(const QString& folder)
{
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        return {};
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.toStdString());
    return written ? QString::fromStdString(*written) : QString();
}

QString mocOf(const QString& modelJson)
{
    return modelJson.chopped(QStringLiteral(".model3.json").size()) + QStringLiteral(".moc3");
}

QStringList methods(const QList<QJsonObject>& messages)
{
    QStringList names;
    for (const QJsonObject& message : messages)
        names << message.value("Method").toString();
    return names;
}

QJsonArray parametersOf(const QJsonObject& message)
{
    return message.value("Data").toObject().value("Parameters").toArray();
}

const QStringList approvalRequests{"GetCurrentEditMode",       "NotifyPhysicsFileExported",    "NotifyMocFileExported",
                                   "NotifyMotionFileExported", "NotifyRizadeZizaFileExported", "NotifyChangeEditMode"};

class MorvexTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        settings = core->settings();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(editor.listen());
        settings->setMorvexPort(editor.port());
        link = std::make_unique<MorvexContext>(core.get(), nullptr);
        link->setClock([this] { return now; });
        link->setRetryDelays(10, 80);
    }
    void TearDown() override
    {
        link.reset();
        CoreTest::TearDown();
    }

    // The demo character ("Nori") in a scene of its own, current and tracked.
    Model* loadDemo()
    {
        if (demoJson.isEmpty())
            demoJson = writeDemo(QDir(sources.path()).filePath("Demo"));
        return demoJson.isEmpty() ? nullptr : core->loadModelFromUrl(QUrl::fromLocalFile(demoJson)).first;
    }

    // Connected, registered and approved, with the editor's model open.
    bool approvedLink()
    {
        editor.setApproved(true);
        editor.setModelUid("uid-1");
        link->setActive(true);
        return QTest::qWaitFor([&] { return editor.receivedWith("GetCurrentModelUID").size() >= 2; }, 5000);
    }

    // One frame of the live core as far as the link sees it. Where the frame is to send its
    // values they are waited for, as a loaded machine's loopback can take its time; where it is
    // not, a moment is given for a wrong one to show.
    QList<QJsonObject> frame(qint64 ms = 16, bool sends = false)
    {
        now += ms;
        const qsizetype before = editor.receivedWith("SetParameterValues").size();
        emit core->updated();
        if (sends) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return editor.receivedWith("SetParameterValues").size() > before; }, 5000))
                << "the frame's values were not sent";
        }
        QTest::qWait(30);
        return editor.receivedWith("SetParameterValues").mid(before);
    }

    Settings* settings = nullptr;
    FakeEditor editor;
    std::unique_ptr<MorvexContext> link;
    qint64 now = 100000;
    QTemporaryDir sources;
    QString demoJson;
};

TEST(MorvexEnvelope, RequestsAreIndentedWithSortedKeysAndNumbersReadBackExactly)
{
    QJsonArray parameters;
    Morvex::appendParameter(parameters, "ParamAngleX", 0.1f);
    Morvex::appendParameter(parameters, "ParamAngleY", 30.0f);
    const QByteArray text =
        Morvex::request("SetParameterValues", {{"ModelUID", "u"}, {"Parameters", parameters}}, 1700000000123);
    EXPECT_TRUE(text.startsWith("{\n    \"Data\": {\n")) << text.constData();
    const qsizetype data = text.indexOf("\"Data\""), method = text.indexOf("\"Method\""),
                    stamp = text.indexOf("\"Timestamp\""), type = text.indexOf("\"Type\""),
                    version = text.indexOf("\"Version\": \"0.9.3\"");
    EXPECT_TRUE(data < method && method < stamp && stamp < type && type < version) << text.constData();
    EXPECT_TRUE(text.contains("\"Timestamp\": 1700000000123"));
    EXPECT_TRUE(text.contains("\"Type\": \"Request\""));
    EXPECT_TRUE(text.contains("\"Value\": 0.10000000149011612")) << text.constData();
    EXPECT_TRUE(text.contains("\"Value\": 30\n")) << text.constData();
    EXPECT_EQ(Morvex::request("GetIsApproval", {}, 1).count("\"Data\": {\n    }"), 1);
}

TEST(MorvexEnvelope, ReceivedMembersOfTheWrongTypeReadAsEmpty)
{
    const Morvex::Incoming good =
        Morvex::parse(R"({"Type":"Response","Method":"GetIsApproval","Data":{"Result":true}})");
    EXPECT_EQ(good.type, "Response");
    EXPECT_EQ(good.method, "GetIsApproval");
    EXPECT_TRUE(good.data.value("Result").toBool());
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray("[1,2]"), QByteArray(R"({"Type":1,"Method":[],"Data":"x"})")}) {
        const Morvex::Incoming parsed = Morvex::parse(bad);
        EXPECT_TRUE(parsed.type.isEmpty() && parsed.method.isEmpty() && parsed.data.isEmpty()) << bad.constData();
    }
}

TEST_F(MorvexTest, RegistersWithTheStoredTokenAndKeepsTheOneGiven)
{
    settings->setMorvexToken("stored");
    editor.setToken("given");
    QSignalSpy tokens(link.get(), &MorvexContext::tokenChanged);
    link->setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.receivedWith("GetIsApproval").isEmpty(); }, 5000));
    const QJsonObject registration = editor.receivedWith("RegisterPlugin").value(0);
    EXPECT_EQ(registration.value("Type").toString(), "Request");
    EXPECT_EQ(registration.value("Version").toString(), "0.9.3");
    EXPECT_EQ(registration.value("Data").toObject(), (QJsonObject{{"Name", "orvena VIZA"}, {"Token", "stored"}}));
    EXPECT_EQ(link->token(), "given");
    EXPECT_EQ(tokens.count(), 1);

    // The editor ends the connection: the link comes back with the token it was given, and the
    // same token again changes nothing.
    editor.closeConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.receivedWith("RegisterPlugin").size() == 2; }, 5000));
    EXPECT_EQ(editor.receivedWith("RegisterPlugin").value(1).value("Data").toObject().value("Token").toString(),
              "given");
    QTest::qWait(50);
    EXPECT_EQ(tokens.count(), 1);
}

TEST_F(MorvexTest, AttemptsWithTheEditorDownBackOffUntilTheLinkIsSwitchedOff)
{
    editor.stopListening();
    auto* socket = link->findChild<QWebSocket*>();
    ASSERT_NE(socket, nullptr);
    // Read after the link's own handling of the failure, which plans the next attempt.
    QList<int> waits;
    QObject::connect(socket, &QWebSocket::stateChanged, [&](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            waits << link->pendingRetryMs();
    });
    int warnings = 0;
    static int* counter = nullptr;
    counter = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.contains("[Morvex] Socket error"))
                ++*counter;
        });
    link->setActive(true);
    const bool enough = QTest::qWaitFor([&] { return waits.size() >= 6; }, 5000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(enough);
    EXPECT_EQ(waits.mid(0, 6), (QList<int>{10, 20, 40, 80, 80, 80}));
    EXPECT_EQ(warnings, 1);

    link->setActive(false);
    EXPECT_EQ(link->pendingRetryMs(), 0);
    const qsizetype attempts = waits.size();
    QTest::qWait(200);
    EXPECT_EQ(waits.size(), attempts);
}

TEST_F(MorvexTest, SwitchingOffClosesNormallyAndDoesNotComeBack)
{
    link->setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.connectionCount() == 1; }, 5000));
    link->setActive(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.connectionCount() == 0; }, 5000));
    EXPECT_EQ(editor.lastCloseCode(), 1000);
    QTest::qWait(200);
    EXPECT_EQ(editor.acceptedCount(), 1);
}

TEST_F(MorvexTest, EveryChangeOfApprovalSendsTheSixRequestsAndOnlyApprovalStreams)
{
    ASSERT_NE(loadDemo(), nullptr);
    settings->setMorvexSendingParameters(true);
    editor.setModelUid("uid-1");
    link->setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.receivedWith("GetIsApproval").size() >= 3; }, 5000));
    // Not approved: only the question, no model UID, nothing streamed.
    const QStringList sent = methods(editor.received());
    EXPECT_EQ(QSet<QString>(sent.begin(), sent.end()), (QSet<QString>{"RegisterPlugin", "GetIsApproval"}));
    EXPECT_TRUE(frame().isEmpty());

    struct Step
    {
        bool answer;
        bool sendsSix;
        bool streams;
    };
    for (const Step& step : {Step{true, true, true}, Step{true, false, true}, Step{false, true, false}}) {
        editor.clearReceived();
        editor.setApproved(step.answer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.receivedWith("GetIsApproval").size() >= 3; }, 5000));
        QStringList others = methods(editor.received());
        others.removeAll("GetIsApproval");
        others.removeAll("GetCurrentModelUID");
        EXPECT_EQ(others, step.sendsSix ? approvalRequests : QStringList()) << step.answer;
        // Once the answer is in, the model UID is asked for only while approved.
        editor.clearReceived();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.receivedWith("GetIsApproval").size() >= 2; }, 5000));
        EXPECT_EQ(!editor.receivedWith("GetCurrentModelUID").isEmpty(), step.answer);
        EXPECT_EQ(frame(16, step.streams).size(), step.streams ? 1 : 0) << step.answer;
    }
}

TEST_F(MorvexTest, NothingIsStreamedWithoutTheEditorsModelOrATrackedModel)
{
    settings->setMorvexSendingParameters(true);
    // Approved, with the editor's model open, but no model here.
    ASSERT_TRUE(approvedLink());
    EXPECT_TRUE(frame().isEmpty());
    ASSERT_NE(loadDemo(), nullptr);
    EXPECT_EQ(frame(16, true).size(), 1);
    // The editor closes its model: once the link has asked for it again, frames send nothing.
    editor.setModelUid("");
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame().isEmpty(); }, 5000));
}

TEST_F(MorvexTest, WhatIsStreamedFollowsThePhysicsSwitchesAndTheEditMode)
{
    Model* model = loadDemo();
    ASSERT_NE(model, nullptr);
    settings->setMorvexSendingParameters(true);
    ASSERT_TRUE(approvedLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame().isEmpty(); }, 5000));

    QStringList all, withoutPhysics;
    for (const Vexalo::Orvena::Framework::Parameter* parameter : model->parameters()) {
        all << parameter->id();
        if (!parameter->isPhysicsOutput())
            withoutPhysics << parameter->id();
    }
    ASSERT_LT(withoutPhysics.size(), all.size()) << "the demo character's hair has physics";
    const auto ids = [](const QJsonArray& parameters) {
        QStringList list;
        for (const QJsonValue& entry : parameters)
            list << entry.toObject().value("Id").toString();
        return list;
    };
    EXPECT_EQ(ids(parametersOf(frame(16, true).value(0))), withoutPhysics);
    settings->setMorvexIncludesPhysics(true);
    const QJsonObject message = frame(16, true).value(0);
    EXPECT_EQ(ids(parametersOf(message)), all);
    EXPECT_EQ(message.value("Data").toObject().value("ModelUID").toString(), "uid-1");

    // Only in the editor's physics mode, spelled exactly.
    settings->setMorvexPhysicsWindowOnly(true);
    struct Case
    {
        const char* mode;
        int sent;
    };
    for (const Case& c : {Case{"physics", 0}, Case{"Physics", 1}, Case{"Modeling", 0}}) {
        // The mode reaches the link over its socket: frames follow it once it is in.
        editor.notifyEditMode(c.mode);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame().size() == c.sent; }, 5000)) << c.mode;
    }
}

TEST_F(MorvexTest, TheDelaySendsTheValuesOfAboutThatLongAgo)
{
    Model* model = loadDemo();
    ASSERT_NE(model, nullptr);
    settings->setMorvexSendingParameters(true);
    ASSERT_TRUE(approvedLink());
    Vexalo::Orvena::Framework::Parameter* first = model->parameters().value(0);
    ASSERT_NE(first, nullptr);
    const auto sentValue = [](const QList<QJsonObject>& sent) {
        return sent.isEmpty() ? qQNaN() : parametersOf(sent.first()).at(0).toObject().value("Value").toDouble();
    };
    // Six seconds of frames, each with the first parameter at a value of its own; the history
    // keeps five of them, recorded while the delay was off.
    const float low = first->minimumValue(), high = first->maximumValue();
    const auto valueAt = [&](int frameNo) { return low + (high - low) * float(frameNo % 100) / 100.0f; };
    for (int i = 0; i < 60; ++i) {
        first->setValue(valueAt(i));
        frame(100, true);
    }
    settings->setMorvexInsertDelay(true);
    struct Case
    {
        int delayMs;
        int framesBack;
    };
    // A frame every 100 ms: 1000 ms back is ten frames back, 0 the newest, 9000 the oldest kept.
    int n = 60;
    for (const Case& c : {Case{1000, 10}, Case{0, 0}, Case{9000, 50}}) {
        settings->setMorvexDelayMs(c.delayMs);
        first->setValue(valueAt(n));
        const QList<QJsonObject> sent = frame(100, true);
        EXPECT_FLOAT_EQ(float(sentValue(sent)), valueAt(n - c.framesBack)) << c.delayMs;
        ++n;
    }
}

TEST_F(MorvexTest, ExportNoticesAskOnlyWhileSwitchedOnAndTellWhetherTheyReplace)
{
    ASSERT_NE(loadDemo(), nullptr);
    ASSERT_TRUE(approvedLink());
    QSignalSpy asked(link.get(), &MorvexContext::modelExported);
    const QString moc = mocOf(demoJson);
    editor.notifyExported(moc);
    QTest::qWait(100);
    EXPECT_EQ(asked.count(), 0);

    settings->setMorvexNotifyExported(true);
    editor.notifyExported(moc);
    ASSERT_TRUE(asked.wait(2000));
    EXPECT_EQ(asked.takeFirst(), (QVariantList{moc, false}));
    // A folder of that name holding something else gets no model put into it: a new one.
    QDir(modelsDir()).mkpath("Nori");
    editor.notifyExported(moc);
    ASSERT_TRUE(asked.wait(2000));
    EXPECT_EQ(asked.takeFirst(), (QVariantList{moc, false}));
    // Once that model is registered (in a folder of its own, beside the one taken), the export
    // would replace it.
    EXPECT_EQ(settings->registerModel(demoJson, QString(), false, ModelKind::Ordinary),
              QDir(modelsDir()).filePath("Nori (1)/Nori.model3.json"));
    editor.notifyExported(moc);
    ASSERT_TRUE(asked.wait(2000));
    EXPECT_EQ(asked.takeFirst(), (QVariantList{moc, true}));
    // A path that is no model the link would register is not offered.
    for (const QString& bad : {demoJson, QStringLiteral("relative/Demo.moc3"), moc + "x"}) {
        editor.notifyExported(bad);
        QTest::qWait(100);
        EXPECT_EQ(asked.count(), 0) << bad.toStdString();
    }
}

TEST_F(MorvexTest, ForcedOverwritingImportsWithoutAsking)
{
    Model* model = loadDemo();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(approvedLink());
    settings->setMorvexNotifyExported(true);
    settings->setMorvexForceOverwriting(true);
    QSignalSpy asked(link.get(), &MorvexContext::modelExported);
    Scene* scene = qobject_cast<Scene*>(model->scene());
    editor.notifyExported(mocOf(demoJson));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->models().size() == 2; }, 5000));
    EXPECT_EQ(asked.count(), 0);
}

TEST_F(MorvexTest, ImportReplacesTheSameModelInPlaceAndAddsAnother)
{
    Model* model = loadDemo();
    ASSERT_NE(model, nullptr);
    Scene* scene = qobject_cast<Scene*>(model->scene());
    ASSERT_NE(scene, nullptr);
    const QString moc = mocOf(demoJson);

    // Another model: registered and added beside the tracked one.
    link->importFile(moc);
    ASSERT_EQ(scene->models().size(), 2);
    const QString registered = QDir(modelsDir()).filePath("Nori/Nori.model3.json");
    EXPECT_TRUE(QFileInfo::exists(registered));
    Model* added = scene->models().at(1);
    EXPECT_EQ(added->modelJsonPath(), registered);

    // The registered one, tracked: replaced where it stands.
    scene->setCurrentModel(added);
    QCoreApplication::processEvents();
    ASSERT_EQ(link->modelName(), added->name());
    link->importFile(moc);
    QCoreApplication::processEvents();
    ASSERT_EQ(scene->models().size(), 2);
    EXPECT_EQ(scene->models().at(0), model);
    EXPECT_NE(scene->models().at(1), added);
    EXPECT_EQ(scene->models().at(1)->modelJsonPath(), registered);

    // Nothing for a path that is no export, nor for one whose settings are missing.
    QTemporaryDir lone;
    QFile(moc).copy(QDir(lone.path()).filePath("Lone.moc3"));
    for (const QString& path : {QDir(lone.path()).filePath("Lone.moc3"), demoJson}) {
        link->importFile(path);
        EXPECT_EQ(scene->models().size(), 2) << path.toStdString();
    }
}

TEST_F(MorvexTest, ImportWithoutATrackedModelAddsToTheCurrentScene)
{
    const QString json = writeDemo(QDir(sources.path()).filePath("Demo"));
    ASSERT_FALSE(json.isEmpty());
    Scene* scene = core->createScene();
    ASSERT_EQ(core->currentScene(), scene);
    link->importFile(mocOf(json));
    ASSERT_EQ(scene->models().size(), 1);
}

// A fixture of the core: the model settings are read with the started framework.
TEST_F(MorvexTest, OnlyExportsThatRegisteringCannotHarmAreAccepted)
{
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const QString inHome = writeDemo(QDir(home.path()).filePath("Model"));
    ASSERT_FALSE(inHome.isEmpty());
    // The same model straight in the home folder.
    for (const QString& name : QDir(QFileInfo(inHome).absolutePath()).entryList(QDir::Files))
        QFile::copy(QDir(QFileInfo(inHome).absolutePath()).filePath(name), QDir(home.path()).filePath(name));
    QFile(QDir(home.path()).filePath("Broken.moc3")).open(QIODevice::WriteOnly);
    QFile broken(QDir(home.path()).filePath("Model/Broken.model3.json"));
    broken.open(QIODevice::WriteOnly);
    broken.write("{ not json");
    broken.close();
    QFile(QDir(home.path()).filePath("Model/Broken.moc3")).open(QIODevice::WriteOnly);

    struct Case
    {
        QString path;
        bool accepted;
    };
    const QList<Case> cases{
        {mocOf(inHome), true},
        {QDir(home.path()).filePath("Nori.moc3"), false},
        {"Model/Nori.moc3", false},
        {QDir(home.path()).filePath("Model/Nori.MOC3"), false},
        {QDir(home.path()).filePath("Model/Missing.moc3"), false},
        {QDir(home.path()).filePath("Model/Broken.moc3"), false},
        {inHome, false},
    };
    for (const Case& c : cases) {
        QString reason;
        EXPECT_EQ(Morvex::isAcceptableExport(c.path, &reason), c.accepted)
            << c.path.toStdString() << " " << reason.toStdString();
    }
    qputenv("HOME", previousHome);

    // The export replaces the library's model of its name only where that is this same model:
    // the same files, or registered from this export before.
    QTemporaryDir models;
    const QString exported = mocOf(inHome);
    const QString model = QFileInfo(inHome).absolutePath();
    const QString registered = QDir(models.path()).filePath("Nori");
    ASSERT_EQ(QFileInfo(inHome).fileName(), "Nori.model3.json");
    copyFolder(model, registered);
    EXPECT_TRUE(Morvex::exportOverwrites(exported, models.path())) << "the same files";
    QFile moc(QDir(registered).filePath("Nori.moc3"));
    ASSERT_TRUE(moc.open(QIODevice::Append));
    moc.write("another model's moc");
    moc.close();
    EXPECT_FALSE(Morvex::exportOverwrites(exported, models.path())) << "another model of that name";
    QFile from(QDir(registered).filePath(registrationSourceFile));
    ASSERT_TRUE(from.open(QIODevice::WriteOnly));
    from.write(QFileInfo(inHome).canonicalFilePath().toUtf8() + "\n");
    from.close();
    EXPECT_TRUE(Morvex::exportOverwrites(exported, models.path())) << "registered from this export";
    QDir(models.path()).mkpath("Other");
    EXPECT_FALSE(Morvex::exportOverwrites("/x/Other.moc3", models.path())) << "a folder without that model";
    EXPECT_FALSE(Morvex::exportOverwrites("/x/New.moc3", models.path()));
    EXPECT_FALSE(Morvex::exportOverwrites("/x/Demo", models.path()));
    for (const char* name : {"/x/.moc3", "/x/..moc3", "/x/...moc3"})
        EXPECT_FALSE(Morvex::exportOverwrites(name, models.path())) << name;
}

// An export whose name is no folder name ("..." gives the name ".."): neither offered nor
// registered, and the data folder stays as it was.
TEST_F(MorvexTest, AnExportNamedWithDotsIsRefusedAndWritesNothing)
{
    Model* model = loadDemo();
    ASSERT_NE(model, nullptr);
    Scene* scene = qobject_cast<Scene*>(model->scene());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(approvedLink());
    settings->setMorvexNotifyExported(true);
    QSignalSpy asked(link.get(), &MorvexContext::modelExported);
    const QString folder = QFileInfo(demoJson).absolutePath();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(modelsDir()).mkpath(".");
    const auto files = [](const QString& root) {
        QStringList listed;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            listed << it.next();
        listed.sort();
        return listed;
    };
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("..."), QStringLiteral("....")}) {
        SCOPED_TRACE(name.toStdString());
        const QString moc = QDir(folder).filePath(name + "moc3");
        ASSERT_TRUE(QFile::copy(mocOf(demoJson), moc));
        ASSERT_TRUE(QFile::copy(demoJson, QDir(folder).filePath(name + "model3.json")));
        const QStringList before = files(data);
        QString reason;
        EXPECT_FALSE(Morvex::isAcceptableExport(moc, &reason));
        EXPECT_FALSE(reason.isEmpty());
        link->importFile(moc);
        // Exports arrive in order: once the good one behind it is offered, the bad one was not.
        editor.notifyExported(moc);
        editor.notifyExported(mocOf(demoJson));
        ASSERT_TRUE(asked.wait(5000) || asked.count() > 0);
        EXPECT_EQ(asked.takeFirst().at(0).toString(), mocOf(demoJson));
        EXPECT_EQ(asked.count(), 0);
        EXPECT_EQ(files(data), before);
        EXPECT_EQ(scene->models().size(), 1);
    }
}

TEST_F(MorvexTest, TheLockKeepsTheModelUntilItIsDeleted)
{
    Model* first = loadDemo();
    ASSERT_NE(first, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(link->modelName(), first->name());
    QSignalSpy names(link.get(), &MorvexContext::modelNameChanged);
    link->setModelLocked(true);
    Scene* scene = qobject_cast<Scene*>(first->scene());
    ASSERT_TRUE(scene->addModel(QUrl::fromLocalFile(demoJson)).has_value());
    Model* second = scene->models().at(1);
    scene->setCurrentModel(second);
    QCoreApplication::processEvents();
    EXPECT_EQ(names.count(), 0);

    // Deleting the locked model takes the current one.
    ASSERT_TRUE(scene->removeModel(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.count() == 1; }, 2000));
    EXPECT_EQ(names.takeFirst().value(0).toString(), second->name());
}

TEST_F(MorvexTest, AnOversizedMessageEndsTheConnection)
{
    link->setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.connectionCount() == 1; }, 5000));
    editor.sendText(QString(16 * 1024 * 1024 + 1, QLatin1Char('x')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.acceptedCount() == 2; }, 10000));
}

// An editor that approves the link and then stops reading: a bare TCP server that completes
// the opening handshake, answers registration, approval and the model's UID at once (the link
// matches answers by method, not by request), reads until the link has asked for the editor's
// notices, and then leaves what the link sends on the link's side until told to read again.
class StalledEditor
{
public:
    bool listen()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* next = server.nextPendingConnection()) {
                // Later connections (the link coming back) are kept open and never answered.
                if (socket)
                    continue;
                socket = next;
                QObject::connect(socket, &QTcpSocket::readyRead, [this] { onReadyRead(); });
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server.serverPort(); }
    bool stalled() const { return stopped; }

    // An answer from the editor; the editor's frames are not masked.
    void respond(const QString& method, const QJsonObject& data)
    {
        const QByteArray text = QJsonDocument(QJsonObject{{"Type", "Response"}, {"Method", method}, {"Data", data}})
                                    .toJson(QJsonDocument::Compact);
        QByteArray frame("\x81", 1);
        if (text.size() < 126) {
            frame += char(text.size());
        } else {
            frame += char(126);
            frame += char((text.size() >> 8) & 0xff);
            frame += char(text.size() & 0xff);
        }
        socket->write(frame + text);
    }

    // Reads again, until `done` holds for what has been read or the link has ended the socket.
    bool readUntil(const std::function<bool()>& done)
    {
        stopped = false;
        resumed = true;
        socket->setReadBufferSize(0);
        return QTest::qWaitFor(
            [&] {
                received += socket->readAll();
                parse();
                return done() || socket->state() == QAbstractSocket::UnconnectedState;
            },
            30000);
    }

    // The link's text messages read so far, and its close code (0 before one came).
    QList<QJsonObject> messages;
    int closeCode = 0;

private:
    void onReadyRead()
    {
        if (stopped)
            return;
        received += socket->readAll();
        if (!handshaken) {
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            QByteArray key;
            for (const QByteArray& line : received.left(end).split('\n')) {
                if (line.toLower().startsWith("sec-websocket-key:"))
                    key = line.mid(int(sizeof("sec-websocket-key:")) - 1).trimmed();
            }
            received.remove(0, end + 4);
            const QByteArray accept =
                QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                    .toBase64();
            socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " +
                          accept + "\r\n\r\n");
            respond("RegisterPlugin", {{"Token", "stalled"}});
            respond("GetIsApproval", {{"Result", true}});
            respond("GetCurrentModelUID", {{"ModelUID", "uid-stalled"}});
            handshaken = true;
        }
        parse();
        if (resumed || !methods(messages).contains("NotifyChangeEditMode"))
            return;
        // Stop reading: the socket keeps at most this much and leaves the rest to the system.
        stopped = true;
        socket->setReadBufferSize(1);
    }

    // The link's frames in what was read (masked, as a client's are); a partial one waits.
    void parse()
    {
        qsizetype at = 0;
        while (received.size() - at >= 2 && closeCode == 0) {
            const auto byte = [&](qsizetype i) { return quint8(received[at + i]); };
            const int opcode = byte(0) & 0x0f;
            quint64 length = byte(1) & 0x7f;
            qsizetype header = 2;
            if (length == 126) {
                if (received.size() - at < 4)
                    break;
                length = (quint64(byte(2)) << 8) | byte(3);
                header = 4;
            } else if (length == 127) {
                if (received.size() - at < 10)
                    break;
                length = 0;
                for (int i = 0; i < 8; ++i)
                    length = (length << 8) | byte(2 + i);
                header = 10;
            }
            const bool masked = byte(1) & 0x80;
            const qsizetype maskAt = at + header;
            if (masked)
                header += 4;
            if (at + header + qsizetype(length) > received.size())
                break;
            QByteArray payload = received.mid(at + header, qsizetype(length));
            if (masked) {
                for (qsizetype i = 0; i < payload.size(); ++i)
                    payload[i] = char(payload[i] ^ received[maskAt + i % 4]);
            }
            at += header + qsizetype(length);
            // Fragmented messages are not expected from the link: each request is one frame.
            if (opcode == 0x8)
                closeCode = payload.size() >= 2 ? (quint8(payload[0]) << 8) | quint8(payload[1]) : 1005;
            else if (opcode == 0x1)
                messages << QJsonDocument::fromJson(payload).object();
        }
        received.remove(0, at);
    }

    QTcpServer server;
    QTcpSocket* socket = nullptr;
    QByteArray received;
    bool handshaken = false;
    bool stopped = false;
    bool resumed = false;
};

// The fixture's link on an editor that stops reading, and a second link beside it on the reading
// stand-in editor, both streaming the demo character's values.
class MorvexStalledTest : public MorvexTest
{
protected:
    void SetUp() override
    {
        MorvexTest::SetUp();
        ASSERT_TRUE(stalled.listen());
        editor.setApproved(true);
        editor.setModelUid("uid-1");
        settings->setMorvexSendingParameters(true);
        settings->setMorvexIncludesPhysics(true);
        // Each link reads the port when it opens: the fixture's link opens on the stalled editor,
        // the reader (made after) on the reading one. A stalled link closed does not come back
        // within the test.
        link->setRetryDelays(600000, 600000);
        settings->setMorvexPort(stalled.port());
        settings->setMorvexActive(true);
        settings->setMorvexPort(editor.port());
        reader = std::make_unique<MorvexContext>(core.get(), nullptr);
        reader->setClock([this] { return now; });
        model = loadDemo();
        ASSERT_NE(model, nullptr);
        first = model->parameters().value(0);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return stalled.stalled() && editor.receivedWith("NotifyChangeEditMode").size() == 1; }, 10000));
        // The reading editor's answer of the model's UID comes with its poll.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.receivedWith("GetCurrentModelUID").size() >= 2; }, 5000));
    }
    void TearDown() override
    {
        reader.reset();
        MorvexTest::TearDown();
    }

    float valueAt(int frameNo) const
    {
        const float low = first->minimumValue(), high = first->maximumValue();
        return low + (high - low) * float(frameNo % 1000) / 1000.0f;
    }

    // One frame of the live core, the first parameter at the frame's own value; the test's
    // clock stands still, so only the test moves the stall limit.
    void frame()
    {
        first->setValue(valueAt(sent));
        emit core->updated();
        ++sent;
        QCoreApplication::processEvents();
        most = std::max(most, link->pendingOutput());
    }
    // Frames until the stalled link's output has reached its bound, then `more`, which wait.
    // On a loaded machine the socket hands its bytes to the system late, so the link's bound can
    // be reached while the system's buffers behind it would still take more: the output is
    // topped up to the bound until nothing more has been written for a second.
    bool pileUp(int more)
    {
        const auto full = [&] { return link->pendingOutput() >= QtEx::WebSocketOutput::maxUnsentBytes; };
        while (!full() && sent < 50000)
            frame();
        auto* socket = link->findChild<QWebSocket*>();
        if (!socket)
            return false;
        QElapsedTimer quiet;
        quiet.start();
        const QMetaObject::Connection written =
            QObject::connect(socket, &QWebSocket::bytesWritten, socket, [&] { quiet.restart(); });
        QElapsedTimer limit;
        limit.start();
        while (quiet.elapsed() < 1000 && limit.elapsed() < 60000) {
            QTest::qWait(50);
            while (!full() && sent < 50000)
                frame();
        }
        QObject::disconnect(written);
        for (int i = 0; i < more; ++i)
            frame();
        return full() && quiet.elapsed() >= 1000;
    }
    bool readerHasEveryFrame()
    {
        return QTest::qWaitFor([&] { return editor.receivedWith("SetParameterValues").size() >= sent; }, 30000) &&
               editor.receivedWith("SetParameterValues").size() == sent;
    }
    double valueOf(const QJsonObject& message) const
    {
        return parametersOf(message).at(0).toObject().value("Value").toDouble();
    }

    StalledEditor stalled;
    std::unique_ptr<MorvexContext> reader;
    Model* model = nullptr;
    Vexalo::Orvena::Framework::Parameter* first = nullptr;
    int sent = 0;
    qint64 most = 0;
};

TEST_F(MorvexStalledTest, AStalledEditorHoldsBoundedOutputAndGetsWhatWaitedWithTheNewestValues)
{
    CaptureLog log;
    ASSERT_TRUE(pileUp(300));
    // Held to the bound: the socket's unsent bytes, one message past them and one waiting frame.
    const QList<QJsonObject> sample = editor.receivedWith("SetParameterValues");
    ASSERT_FALSE(sample.isEmpty());
    const qint64 messageBytes = Morvex::request("SetParameterValues", sample.first().value("Data").toObject()).size();
    // Frame headers and the first value's digits make a message a little longer than the sample.
    const qint64 bound = QtEx::WebSocketOutput::maxUnsentBytes + 2 * (messageBytes + 64);
    EXPECT_LE(most, bound);
    EXPECT_TRUE(readerHasEveryFrame());

    // The stalled editor withdraws its approval and gives it again: the requests of both changes
    // wait in order behind the unsent output, and the stream resumes.
    for (const bool approval : {false, true}) {
        const qint64 before = link->pendingOutput();
        stalled.respond("GetIsApproval", {{"Result", approval}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->pendingOutput() > before; }, 5000)) << approval;
    }
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_LE(link->pendingOutput(), bound + 16 * 1024) << "the requests wait beside one frame";
    EXPECT_TRUE(readerHasEveryFrame());

    // Reading again, it gets what waited, the newest values last (the polls come back once
    // nothing waits); the frames between were dropped. The values come round every thousand
    // frames and some three thousand pile up before the bound, so a frame from before the stall
    // carries the newest value too: a read that had got that far stopped there, before the
    // approvals' requests. It goes on until the last of them has come and a frame after it.
    const float newest = valueAt(sent - 1);
    ASSERT_TRUE(stalled.readUntil([&] {
        const QStringList got = methods(stalled.messages);
        const qsizetype last = got.lastIndexOf("SetParameterValues");
        return last >= 0 && got.count(approvalRequests.last()) >= 3 && last > got.lastIndexOf(approvalRequests.last()) &&
               float(valueOf(stalled.messages[last])) == newest;
    }));
    QStringList requests = methods(stalled.messages);
    requests.removeAll("GetIsApproval");
    requests.removeAll("GetCurrentModelUID");
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last(), "SetParameterValues");
    const qsizetype frames = requests.removeAll("SetParameterValues");
    EXPECT_LT(frames, sent - 300);
    EXPECT_EQ(requests, QStringList{"RegisterPlugin"} + approvalRequests + approvalRequests + approvalRequests)
        << "no request is dropped, none out of order";
    EXPECT_EQ(stalled.closeCode, 0);
    EXPECT_FALSE(log.has(QtWarningMsg, "(1008)"));
}

TEST_F(MorvexStalledTest, OutputThatStandsStillPastTheLimitClosesTheLinkOnceWith1008)
{
    CaptureLog log;
    ASSERT_TRUE(pileUp(50));
    auto* socket = link->findChild<QWebSocket*>();
    ASSERT_NE(socket, nullptr);
    // The reading link's output has moved on before the clock jumps.
    ASSERT_TRUE(readerHasEveryFrame());

    // Just short of the limit nothing happens; past it the link's watch closes it, with no
    // further message needed.
    now += QtEx::WebSocketOutput::stallLimit.count() - 1;
    QTest::qWait(1500);
    EXPECT_FALSE(log.has(QtWarningMsg, "(1008)"));
    now += 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has(QtWarningMsg, "[Morvex] No output was read"); }, 10000));
    for (int i = 0; i < 20; ++i)
        frame();
    QTest::qWait(1500);
    EXPECT_EQ(log.count(QtWarningMsg, "(1008)"), 1) << "logged once";
    EXPECT_EQ(link->pendingOutput(), socket->bytesToWrite()) << "nothing more waits once closing";
    EXPECT_TRUE(readerHasEveryFrame()) << "the reading link is not affected";

    // Read at last, the close frame behind the unsent output says why; a stalled editor that
    // never answers it has the socket ended after the grace.
    ASSERT_TRUE(stalled.readUntil([&] { return stalled.closeCode != 0; }));
    EXPECT_EQ(stalled.closeCode, 1008);
    now += QtEx::WebSocketOutput::closeGrace.count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_EQ(link->pendingOutput(), 0);
    EXPECT_EQ(log.count(QtWarningMsg, "(1008)"), 1);
}

} // namespace
