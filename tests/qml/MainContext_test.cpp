// The main window context over a live core with the demo character: its properties and their
// signals, the model strip's selection, order and removal, the model and item commands with
// their coded boxes, and the reactions to the scene, the recorder, the tracking sources and
// the camera-reset shortcuts.
#include <functional>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "actions/GeneralActions.h"
#include "actions/HotkeyAction.h"
#include "actions/HotkeyTrigger.h"
#include "core/CoreFixture.h"
#include "core/scene/Item.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "framework/vizasettings/VizaSettings.h"
#include "output/Recorder.h"
#include "output/RecorderFixture.h"
#include "output/VCam.h"
#include "qml/MainContext.h"
#include "qml/SceneModelContext.h"
#include "qml/SceneModelList.h"
#include "qtex/Dialogs.h"
#include "vcam/testing/RecordingKit.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::MainContext;
using Viza::Qml::SceneModelContext;
using Viza::Qml::SceneModelList;

// What the camera-reset shortcuts reach of a camera context.
class FakeCamera : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool calibratingLeftHand READ calibratingLeftHand WRITE setCalibratingLeftHand)
    Q_PROPERTY(bool calibratingRightHand READ calibratingRightHand WRITE setCalibratingRightHand)
public:
    Q_INVOKABLE bool calibrate()
    {
        ++calibrations;
        return true;
    }
    bool calibratingLeftHand() const { return left; }
    void setCalibratingLeftHand(bool on) { left = on; }
    bool calibratingRightHand() const { return right; }
    void setCalibratingRightHand(bool on) { right = on; }

    int calibrations = 0;
    bool left = false;
    bool right = false;
};

class MainContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Nori"));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Second"));
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request);
            if (onBox)
                onBox(request);
            return QMessageBox::Ok;
        });
        scene = core->createScene();
        context = new MainContext(core.get(), scene->id(), nullptr, nullptr);
    }
    void TearDown() override
    {
        delete context.data();
        QtEx::setMessageBoxPresenter(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    QUrl demoUrl() const { return QUrl::fromLocalFile(folder.filePath("Nori/Nori.model3.json")); }
    QUrl secondUrl() const { return QUrl::fromLocalFile(folder.filePath("Second/Nori.model3.json")); }
    // A copy of the demo character under its own folder, for a broken variant.
    QString copyOfDemo(const QString& name)
    {
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath(name));
        return folder.filePath(name);
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A texture path the demo's model3.json names.
    static QString firstTexture(const QString& modelFolder)
    {
        const QJsonObject root = QJsonDocument::fromJson(read(modelFolder + "/Nori.model3.json")).object();
        return modelFolder + "/" + root["FileReferences"].toObject()["Textures"].toArray().first().toString();
    }
    Model* add(const QUrl& url)
    {
        Model* model = context->addModel(url);
        EXPECT_NE(model, nullptr) << url.toString().toStdString();
        return model;
    }
    SceneModelList* list() const { return context->sceneModelContext()->modelList(); }
    QList<ModelId> rows() const
    {
        QList<ModelId> ids;
        for (int row = 0; row < list()->rowCount(); ++row)
            ids.append(list()->modelIdAt(row));
        return ids;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const QtEx::MessageBoxRequest& box : boxes)
            texts.append(box.text);
        return texts;
    }
    static void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir folder;
    QList<QtEx::MessageBoxRequest> boxes;
    std::function<void(const QtEx::MessageBoxRequest&)> onBox;
    Scene* scene = nullptr;
    QPointer<MainContext> context;
};

// --- Properties ---

TEST_F(MainContextTest, AnEmptySceneNamesOnlyItsIdAndTheProgram)
{
    const QString program = QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion();
    EXPECT_EQ(context->sceneName(), QString::number(scene->id()) + " " + program);
    EXPECT_TRUE(context->modelName().isEmpty());
    EXPECT_EQ(context->currentModelId(), -1);
    EXPECT_FALSE(context->hasModel());
    EXPECT_FALSE(context->hasLocalModel());
    EXPECT_FALSE(context->hasItem());
    EXPECT_FALSE(context->editedDocument());
    EXPECT_FALSE(context->recording());
    EXPECT_FALSE(context->finalizing());
    EXPECT_TRUE(context->highlightObject().isEmpty());
    EXPECT_EQ(context->parameterSettingsContext(), nullptr);
    EXPECT_NE(context->motionContext(), nullptr);
    EXPECT_NE(context->expressionContext(), nullptr);
    EXPECT_EQ(context->itemMotionContext(), nullptr);
    for (QObject* child : std::initializer_list<QObject*>{context->vcam(), context->mocopiSceneContext(),
                                                           context->effectContext(), context->sceneModelContext(),
                                                           context->sceneContext(), context->motionRecorder()}) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), context.data());
    }
}

TEST_F(MainContextTest, AddingModelsNamesTheSceneAndTurnsTheFlagsOnOnce)
{
    QSignalSpy hasModel(context.data(), &MainContext::hasModelChanged);
    QSignalSpy hasLocal(context.data(), &MainContext::hasLocalModelChanged);
    QSignalSpy isLocal(context.data(), &MainContext::currentModelIsLocalChanged);
    QSignalSpy modelName(context.data(), &MainContext::modelNameChanged);
    QSignalSpy sceneName(context.data(), &MainContext::sceneNameChanged);
    QSignalSpy parameters(context.data(), &MainContext::parameterSettingsContextChanged);
    Model* first = add(demoUrl());
    ASSERT_NE(first, nullptr);
    Model* second = add(secondUrl());
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(hasModel.count(), 1);
    EXPECT_EQ(hasLocal.count(), 1);
    EXPECT_EQ(isLocal.count(), 1);
    EXPECT_TRUE(context->hasModel() && context->hasLocalModel() && context->currentModelIsLocal());
    EXPECT_GE(modelName.count(), 1);
    EXPECT_GE(sceneName.count(), 2);
    EXPECT_GE(parameters.count(), 1);
    // The window's title carries the first model's name; the current model is the newest.
    const QString firstName = first->name().isEmpty() ? QStringLiteral("Nori.model3.json") : first->name();
    EXPECT_TRUE(context->sceneName().startsWith(QString::number(scene->id()) + " " + firstName + " "))
        << context->sceneName().toStdString();
    EXPECT_EQ(scene->currentModel(), second);
    EXPECT_EQ(context->currentModelId(), static_cast<int>(second->id()));
    EXPECT_EQ(context->motionContext()->model(), second);
    EXPECT_EQ(context->expressionContext()->model(), second);
    ASSERT_NE(context->parameterSettingsContext(), nullptr);
    EXPECT_EQ(context->parameterSettingsContext()->model(), second);
}

TEST_F(MainContextTest, UserMessagesAreToldEveryTimeAndQmlWritesClearTheLink)
{
    QSignalSpy message(context.data(), &MainContext::userMessageChanged);
    QSignalSpy link(context.data(), &MainContext::userMessageLinkChanged);
    context->setUserMessage("saved", "file:///tmp");
    context->setUserMessage("saved", "file:///tmp");
    EXPECT_EQ(message.count(), 2);
    EXPECT_EQ(link.count(), 2);
    EXPECT_EQ(context->userMessageLink(), QStringLiteral("file:///tmp"));

    EXPECT_TRUE(context->setProperty("userMessage", QStringLiteral("saved")));
    EXPECT_EQ(message.count(), 3);
    ASSERT_EQ(link.count(), 3);
    EXPECT_EQ(context->userMessage(), QStringLiteral("saved"));
    EXPECT_TRUE(context->userMessageLink().isEmpty());
    EXPECT_EQ(link.last().at(0).toString(), QString());
}

TEST_F(MainContextTest, WrittenFlagsAndContextsSignalOnlyRealChanges)
{
    QSignalSpy item(context.data(), &MainContext::hasItemChanged);
    context->setHasItem(true);
    context->setHasItem(true);
    context->setHasItem(false);
    EXPECT_EQ(item.count(), 2);

    QSignalSpy motion(context.data(), &MainContext::itemMotionContextChanged);
    auto* other = new Viza::Qml::MotionContext(scene, nullptr, context.data());
    context->setItemMotionContext(other);
    context->setItemMotionContext(other);
    EXPECT_EQ(motion.count(), 1);
    EXPECT_EQ(context->itemMotionContext(), other);
}

TEST_F(MainContextTest, TheHighlightNamesOnlyModelAndImageIds)
{
    Model* model = add(demoUrl());
    ASSERT_NE(model, nullptr);
    QSignalSpy changed(context.data(), &MainContext::highlightObjectChanged);
    scene->setHighlightObjectId(modelObjectId(model->id()));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(context->highlightObject(), QString::number(model->id()));
    scene->clearHighlightObjectId();
    EXPECT_TRUE(context->highlightObject().isEmpty());
}

TEST_F(MainContextTest, TheVirtualCameraStartsOnlyForTheFirstWindowWhenTheSettingSaysSo)
{
    core->settings()->setVirtualCameraOnStartUp(true);
    auto kit = std::make_shared<platform::vcam::testing::RecordingKit>();
    VCam::VCam::setKitBinderForTesting([kit] {
        return platform::vcam::Binding{platform::vcam::Binding::Status::Bound, kit};
    });
    {
        // Neither window has a scene: the sub-contexts take that too.
        MainContext first(core.get(), 0, nullptr);
        MainContext other(core.get(), 9998, nullptr);
        EXPECT_TRUE(first.vcam()->isActive());
        EXPECT_FALSE(other.vcam()->isActive());
        EXPECT_EQ(first.currentModelId(), -1);
        first.vcam()->setActive(false);
        core->settings()->setVirtualCameraOnStartUp(false);
        MainContext off(core.get(), 0, nullptr);
        EXPECT_FALSE(off.vcam()->isActive());
    }
    VCam::VCam::setKitBinderForTesting({});
}

TEST_F(MainContextTest, ClosingTellsClosedOnceAndRemovesTheScene)
{
    QSignalSpy closed(context.data(), &MainContext::closed);
    QSignalSpy removed(core.get(), &VizaCore::sceneRemoved);
    context->close();
    context->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(core->scenes().isEmpty());

    // A window whose scene is gone still tells its close, and says the close failed.
    FrameworkTest::LogCapture log;
    MainContext orphan(core.get(), 9997, nullptr);
    QSignalSpy orphanClosed(&orphan, &MainContext::closed);
    orphan.close();
    EXPECT_EQ(orphanClosed.count(), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to close scene!"));
}

TEST_F(MainContextTest, TheAiModelOfAnotherSceneExistsButIsNotThisScenes)
{
    Model* local = add(demoUrl());
    ASSERT_NE(local, nullptr);
    Scene* otherScene = core->createScene();
    auto loaded = otherScene->addModel(secondUrl());
    ASSERT_TRUE(loaded.has_value());
    QSignalSpy exists(context.data(), &MainContext::aiModelExistsChanged);
    QSignalSpy inScene(context.data(), &MainContext::sceneHasAiModelChanged);
    core->setAiModel(*loaded);
    if (core->aiModel() != *loaded)
        GTEST_SKIP() << "this core refuses the AI source";
    EXPECT_TRUE(context->aiModelExists());
    EXPECT_FALSE(context->sceneHasAiModel());
    EXPECT_FALSE(context->currentModelIsAi());
    EXPECT_EQ(exists.count(), 1);
    EXPECT_EQ(inScene.count(), 0);
    core->setAiModel(local);
    EXPECT_TRUE(context->sceneHasAiModel());
    EXPECT_TRUE(context->currentModelIsAi());
    EXPECT_EQ(inScene.count(), 1);
}

// The chat window opens by itself for an AI character the user chose, not for one a restored
// scene brings.
TEST_F(MainContextTest, OnlyAnAiCharacterTheUserChoosesIsAnnounced)
{
    QSignalSpy chosen(context.data(), &MainContext::aiModelChosen);
    Model* restored = add(demoUrl());
    ASSERT_NE(restored, nullptr);
    core->setAiModel(restored);
    if (core->aiModel() != restored)
        GTEST_SKIP() << "this core refuses the AI source";
    EXPECT_TRUE(context->sceneHasAiModel());
    EXPECT_EQ(chosen.count(), 0);

    context->setAiModel(secondUrl());
    EXPECT_NE(core->aiModel(), restored);
    EXPECT_TRUE(context->sceneHasAiModel());
    EXPECT_EQ(chosen.count(), 1);
    context->setAiModel(QUrl::fromLocalFile(QStringLiteral("/nowhere/missing.model3.json")));
    EXPECT_EQ(chosen.count(), 1);
}

// --- The model strip ---

class SceneModelListTest : public MainContextTest
{
protected:
    void SetUp() override
    {
        MainContextTest::SetUp();
        tester = std::make_unique<QAbstractItemModelTester>(list(), QAbstractItemModelTester::FailureReportingMode::Warning);
        copyOfDemo("Third");
        a = add(demoUrl());
        b = add(secondUrl());
        c = add(QUrl::fromLocalFile(folder.filePath("Third/Nori.model3.json")));
        ASSERT_TRUE(a && b && c);
        ids = {ModelId(a->id()), ModelId(b->id()), ModelId(c->id())};
        ASSERT_EQ(rows(), ids);
    }
    QList<ModelId> selection() const { return scene->selectedModelIds(); }

    std::unique_ptr<QAbstractItemModelTester> tester;
    Model* a = nullptr;
    Model* b = nullptr;
    Model* c = nullptr;
    QList<ModelId> ids;
};

TEST_F(SceneModelListTest, RowsNameTheirModelsAndTheSelection)
{
    EXPECT_EQ(list()->roleNames().value(256), QByteArray("modelId"));
    EXPECT_EQ(list()->roleNames().value(260), QByteArray("isAiModel"));
    const QModelIndex first = list()->index(0);
    EXPECT_EQ(list()->data(first, SceneModelList::ModelIdRole).toLongLong(), ids[0]);
    EXPECT_FALSE(list()->data(first, SceneModelList::UserNameRole).isValid()) << "a local model has no participant";
    EXPECT_FALSE(list()->data(list()->index(7), SceneModelList::ModelIdRole).isValid());

    // Writing false still selects the row's model alone.
    QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(list()->setData(first, false, SceneModelList::SelectedRole));
    EXPECT_EQ(selection(), QList<ModelId>{ids[0]});
    EXPECT_TRUE(list()->data(first, SceneModelList::SelectedRole).toBool());
    EXPECT_GE(changed.count(), 1);
    // Any other role is not written, and an equal value says nothing.
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(list()->setData(first, QVariant::fromValue<qint64>(ids[0]), SceneModelList::ModelIdRole));
    EXPECT_FALSE(log.has(QtWarningMsg, "Invalid set data call!!"));
    EXPECT_FALSE(list()->setData(QModelIndex(), true, SceneModelList::SelectedRole));
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid set data call!!"));
}

TEST_F(SceneModelListTest, CtrlAndShiftClicksBuildTheSelection)
{
    SceneModelContext* strip = context->sceneModelContext();
    struct Step
    {
        const char* what;
        std::function<void()> click;
        QList<int> expected;  // rows
    };
    const std::vector<Step> steps = {
        {"unselect all", [&] { strip->unselectedAll(); }, {}},
        {"shift without selection selects one", [&] { strip->selectRangeTo(1); }, {1}},
        {"ctrl adds", [&] { strip->selectAdditional(2); }, {1, 2}},
        {"ctrl removes one of several", [&] { strip->selectAdditional(1); }, {2}},
        {"ctrl keeps the last", [&] { strip->selectAdditional(2); }, {2}},
        {"shift spans from the last selected", [&] { strip->selectRangeTo(0); }, {0, 1, 2}},
        {"a row outside the list does nothing", [&] { strip->selectAdditional(9); }, {0, 1, 2}},
        {"shift onto the anchor itself", [&] { strip->unselectedAll(); strip->selectRangeTo(1); strip->selectRangeTo(1); }, {1}},
    };
    for (const Step& step : steps) {
        step.click();
        QList<ModelId> expected;
        for (int row : step.expected)
            expected.append(ids[row]);
        QList<ModelId> got = selection();
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << step.what;
    }
}

TEST_F(SceneModelListTest, DraggingMovesTheSelectionTogetherOrOneIconAlone)
{
    SceneModelContext* strip = context->sceneModelContext();
    // An unselected icon moves alone.
    scene->selectModel(ids[0]);
    strip->moveData(2, 1);
    EXPECT_EQ(rows(), (QList<ModelId>{ids[0], ids[2], ids[1]}));
    // A selected icon takes the other selected models with it.
    scene->setModelSelection({ids[0], ids[2]});
    strip->moveData(0, 2);
    EXPECT_EQ(rows().last(), ids[2]) << "the selection lands at the target";
    EXPECT_EQ(rows().indexOf(ids[1]), 0);

    FrameworkTest::LogCapture log;
    QSignalSpy reset(list(), &QAbstractItemModel::modelReset);
    const QList<ModelId> before = rows();
    strip->moveData(1, 1);
    strip->moveData(-1, 0);
    strip->moveData(0, 3);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(reset.count(), 3) << "each refused drag still reloads the strip";
    EXPECT_TRUE(log.contains(QtWarningMsg, "invalid move:"));
}

TEST_F(SceneModelListTest, RemovingEverySelectedModelKeepsTheCurrentOne)
{
    SceneModelContext* strip = context->sceneModelContext();
    QSignalSpy removed(strip, &SceneModelContext::modelsRemoved);
    QSignalSpy sceneName(context.data(), &MainContext::sceneNameChanged);
    scene->setModelSelection(ids);
    Model* current = scene->currentModel();
    strip->removeSelectedModels();
    deliverDeletes();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_GE(sceneName.count(), 1);
    EXPECT_EQ(rows(), QList<ModelId>{ModelId(current->id())});

    strip->removeData(5);
    strip->removeData(0);
    deliverDeletes();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(context->hasModel());
}

TEST_F(MainContextTest, TheStripTakesEightModelsAndTellsWhenRoomIsBack)
{
    SceneModelContext* strip = context->sceneModelContext();
    QSignalSpy addable(strip, &SceneModelContext::addableChanged);
    for (int i = 0; i < Scene::maxModels; ++i)
        ASSERT_NE(add(i % 2 ? secondUrl() : demoUrl()), nullptr) << i;
    EXPECT_FALSE(strip->addable());
    addable.clear();
    strip->removeData(0);
    deliverDeletes();
    EXPECT_GE(addable.count(), 1);
    EXPECT_TRUE(strip->addable());
}

// --- Model and item commands ---

TEST_F(MainContextTest, ABrokenModelShowsItsCodedBoxAndAddsNothing)
{
    struct Case
    {
        const char* code;
        std::function<void(const QString& folder)> breakIt;
    };
    const std::vector<Case> cases = {
        {"[L001]", [](const QString& f) { write(f + "/Nori.model3.json", "{ not json"); }},
        {"[L002]", [](const QString& f) { write(f + "/Nori.moc3", QByteArray(64, 'x')); }},
        {"[L004]", [](const QString& f) {
             QByteArray moc = read(f + "/Nori.moc3");
             moc[4] = char(99);
             write(f + "/Nori.moc3", moc);
         }},
        {"[L003]", [](const QString& f) { write(firstTexture(f), "no picture"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString broken = copyOfDemo(QStringLiteral("Broken%1").arg(n++));
        c.breakIt(broken);
        boxes.clear();
        EXPECT_EQ(context->addModel(QUrl::fromLocalFile(broken + "/Nori.model3.json")), nullptr) << c.code;
        ASSERT_FALSE(boxes.isEmpty()) << c.code;
        EXPECT_TRUE(boxes.first().text.startsWith(QString::fromLatin1(c.code))) << boxes.first().text.toStdString();
        EXPECT_EQ(boxes.first().title, QStringLiteral("Error"));
        EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes.first().textSelectable);
        EXPECT_TRUE(scene->models().isEmpty()) << c.code;
    }
}

TEST_F(MainContextTest, AFailedChangeKeepsTheOldModelAndSaysSo)
{
    Model* old = add(demoUrl());
    ASSERT_NE(old, nullptr);
    const QString broken = copyOfDemo("Broken");
    write(broken + "/Nori.model3.json", "{ not json");
    QSignalSpy sceneName(context.data(), &MainContext::sceneNameChanged);
    context->changeModel(QUrl::fromLocalFile(broken + "/Nori.model3.json"));
    deliverDeletes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith("[L001]"));
    ASSERT_EQ(scene->models().size(), 1) << "the old model stays, and only once";
    EXPECT_EQ(scene->models().first()->modelUrl(), demoUrl());
    EXPECT_EQ(context->userMessage(), QStringLiteral("モデルの変更に失敗したため元のモデルに戻しました"));
    EXPECT_EQ(sceneName.count(), 1);

    // A working change takes the old model's place.
    context->changeModel(secondUrl());
    deliverDeletes();
    ASSERT_EQ(scene->models().size(), 1);
    EXPECT_EQ(scene->models().first()->modelUrl(), secondUrl());
}

TEST_F(MainContextTest, ChangingWithoutACurrentModelAddsOne)
{
    context->changeModel(demoUrl());
    EXPECT_EQ(scene->models().size(), 1);
}

TEST_F(MainContextTest, ItemsMustBeRegisteredUnlessDroppedAndFoldersMustHoldPictures)
{
    const QString picture = folder.filePath("star.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture));

    FrameworkTest::LogCapture log;
    context->addItem(QUrl::fromLocalFile(picture).toString());
    EXPECT_TRUE(log.contains(QtWarningMsg, "Unregistered URL!!")) << "a file the library does not list";
    EXPECT_TRUE(scene->items().isEmpty());
    context->addItem(QString());
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid URL!!"));

    QSignalSpy hasItem(context.data(), &MainContext::hasItemChanged);
    context->addTemporaryItem(QUrl::fromLocalFile(picture));
    EXPECT_EQ(scene->items().size(), 1);
    EXPECT_EQ(hasItem.count(), 1);

    const QString registered = core->settings()->registerItem(picture);
    ASSERT_FALSE(registered.isEmpty());
    context->addItem(QUrl::fromLocalFile(registered).toString());
    EXPECT_EQ(scene->items().size(), 2);

    // Folders: only icons, nothing readable, or nothing at all are no image sequence.
    const QString icons = folder.filePath("icons");
    QDir().mkpath(icons);
    ASSERT_TRUE(image.save(icons + "/ico_star.png"));
    const QString junk = folder.filePath("junk");
    QDir().mkpath(junk);
    write(junk + "/frame0.png", "not a picture");
    const QString empty = folder.filePath("empty");
    QDir().mkpath(empty);
    for (const QString& dir : {icons, junk, empty}) {
        boxes.clear();
        context->addTemporaryItem(QUrl::fromLocalFile(dir));
        ASSERT_EQ(boxes.size(), 1) << dir.toStdString();
        EXPECT_TRUE(boxes[0].text.contains("連番画像")) << dir.toStdString();
    }
    EXPECT_EQ(scene->items().size(), 2);
}

TEST_F(MainContextTest, ARefusedDropSaysWhyAndNamesItsFiles)
{
    const struct
    {
        QList<QUrl> urls;
        const char* reason;
        QStringList names;
    } cases[] = {
        {{QUrl::fromLocalFile("/home/j.doe/Nori.zip")}, "ZIP", {"Nori.zip"}},
        {{QUrl::fromLocalFile("/home/j.doe/notes.txt"), QUrl::fromLocalFile("/home/j.doe/b.physics3.json")},
         "model3.json",
         {"notes.txt", "b.physics3.json"}},
    };
    for (const auto& c : cases) {
        boxes.clear();
        context->refuseDroppedFiles(c.urls);
        EXPECT_TRUE(boxes.isEmpty()) << "the drop ends before the box opens";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 2000));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_TRUE(boxes[0].text.contains(QString::fromLatin1(c.reason))) << boxes[0].text.toStdString();
        for (const QString& name : c.names)
            EXPECT_TRUE(boxes[0].text.contains(name)) << name.toStdString();
    }
    EXPECT_TRUE(scene->items().isEmpty());
}

TEST_F(MainContextTest, ADroppedModelGoesByItsFileNameInTheItemList)
{
    context->addTemporaryItem(demoUrl());
    ASSERT_EQ(scene->items().size(), 1);
    EXPECT_EQ(scene->items().first()->name(), "Nori");
}

TEST_F(MainContextTest, SavingTheLiveSettingsTellsTheListsAndTheUser)
{
    FrameworkTest::LogCapture log;
    context->saveVizaSettings();
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to save!"));

    Model* model = add(demoUrl());
    ASSERT_NE(model, nullptr);
    model->vizaSettings()->setEdited(true);
    ASSERT_TRUE(model->isVizaJsonEdited());
    EXPECT_EQ(context->editedVizaSettingsIds(), QList<int>{static_cast<int>(model->id())});
    ASSERT_EQ(context->editedVizaSettingsFiles().size(), 1);
    const QString file = QFileInfo(context->editedVizaSettingsFiles().first()).fileName();
    ASSERT_EQ(context->editedVizaSettingsMessages().size(), 1);
    const QString message = context->editedVizaSettingsMessages().first();
    EXPECT_TRUE(message == file || message == QStringLiteral("%1 (%2)").arg(file, model->name())) << message.toStdString();

    QSignalSpy motions(context.data(), &MainContext::motionContextChanged);
    QSignalSpy expressions(context.data(), &MainContext::expressionContextChanged);
    context->saveVizaSettings();
    EXPECT_EQ(motions.count(), 1);
    EXPECT_EQ(expressions.count(), 1);
    EXPECT_EQ(context->userMessage(), QStringLiteral("モデル設定を保存しました"));
    EXPECT_FALSE(model->isVizaJsonEdited());
    EXPECT_TRUE(context->editedVizaSettingsIds().isEmpty());
}

TEST_F(MainContextTest, SavingSeveralSkipsUnknownIdsAndUneditedModels)
{
    Model* edited = add(demoUrl());
    Model* untouched = add(secondUrl());
    ASSERT_TRUE(edited && untouched);
    edited->vizaSettings()->setEdited(true);
    FrameworkTest::LogCapture log;
    context->saveMultiVizaSettings({5, static_cast<int>(edited->id()), static_cast<int>(untouched->id()), 19999});
    EXPECT_FALSE(edited->isVizaJsonEdited());
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid ID!!"), 2);
    EXPECT_TRUE(log.contains(QtWarningMsg, "No edit viza.json!"));
    context->saveMultiVizaSettings({});
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to save! ID is empty!!"));
}

TEST_F(MainContextTest, TheItemEditorsFollowTheChosenItemModel)
{
    const QString picture = folder.filePath("star.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    context->addTemporaryItem(QUrl::fromLocalFile(picture));
    context->addTemporaryItem(demoUrl());
    ASSERT_EQ(scene->items().size(), 2);
    Item* pictureItem = scene->items().at(0);
    Item* modelItem = scene->items().at(1);
    ASSERT_NE(modelItem->model(), nullptr);

    QSignalSpy itemParameters(context.data(), &MainContext::itemParameterSettingsContextChanged);
    context->setCurrentItemModelId(static_cast<int>(modelItem->sceneObjectId().id));
    ASSERT_NE(context->itemMotionContext(), nullptr);
    EXPECT_EQ(context->itemMotionContext()->model(), modelItem->model());
    EXPECT_EQ(context->itemExpressionContext()->model(), modelItem->model());
    ASSERT_NE(context->itemParameterSettingsContext(), nullptr);
    EXPECT_EQ(itemParameters.count(), 1);

    // A picture item has no model for the editors.
    FrameworkTest::LogCapture log;
    context->setCurrentItemModelId(static_cast<int>(pictureItem->sceneObjectId().id));
    EXPECT_EQ(context->itemMotionContext()->model(), nullptr);
    EXPECT_EQ(context->itemExpressionContext()->model(), nullptr);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Not Vexalo model!"));

    // Ids from QML outside both ranges are refused.
    for (int id : {-1, 5, 30000}) {
        log.clear();
        context->setCurrentItemModelId(id);
        EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid model ID!!")) << id;
    }
}

TEST_F(MainContextTest, RebuildingTheParameterWindowWithoutAModelLeavesNone)
{
    QSignalSpy parameters(context.data(), &MainContext::parameterSettingsContextChanged);
    context->resetParameterSettingsWindow();
    EXPECT_EQ(parameters.count(), 1);
    EXPECT_EQ(context->parameterSettingsContext(), nullptr);
}

TEST_F(MainContextTest, TheBackgroundFollowsTheCommands)
{
    context->setBackgroundColor(Qt::green);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color);
    context->setBackgroundImageUrl(QUrl::fromLocalFile(folder.filePath("missing.png")));
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color) << "a missing picture changes nothing";
    context->setBackgroundInvisible();
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Transparent);
}

// --- Reactions ---

TEST_F(MainContextTest, AnExpiredParticipantClosesTheSceneOnlyWhenItWasTheLastModel)
{
    Model* local = add(demoUrl());
    Model* visitor = add(secondUrl());
    ASSERT_TRUE(local && visitor);
    context->addTemporaryItem(demoUrl());
    QSignalSpy closeRequested(context.data(), &MainContext::closeRequested);
    FrameworkTest::LogCapture log;
    emit scene->collaborationExpired(visitor->id());
    deliverDeletes();
    EXPECT_EQ(scene->models().size(), 1);
    EXPECT_TRUE(log.has(QtDebugMsg, "Collaboration model expired"));
    EXPECT_FALSE(log.has(QtDebugMsg, "Close empty scene"));
    EXPECT_EQ(closeRequested.count(), 0);

    // Items do not count: the scene is empty once its last model goes.
    emit scene->collaborationExpired(local->id());
    deliverDeletes();
    EXPECT_TRUE(log.has(QtDebugMsg, "Close empty scene"));
    EXPECT_EQ(closeRequested.count(), 1);
}

TEST_F(MainContextTest, ASignOutAsksTheWindowToClose)
{
    QSignalSpy closeRequested(context.data(), &MainContext::closeRequested);
    FrameworkTest::LogCapture log;
    emit scene->expired();
    EXPECT_EQ(closeRequested.count(), 1);
    EXPECT_TRUE(log.has(QtDebugMsg, "Scene expired"));
}

TEST_F(MainContextTest, SourceAndRecorderEventsBecomeUserMessages)
{
    struct SourceCase
    {
        int type;
        const char* message;
    };
    const SourceCase sources[] = {
        {0, "カメラの取得に失敗しました"},
        {1, "音声トラッキングの起動に失敗しました"},
        {2, "AI トラッキングの起動に失敗しました"},
        {7, "カメラの取得に失敗しました"},
    };
    FrameworkTest::LogCapture log;
    for (const SourceCase& c : sources) {
        emit scene->sourceErrorOccured(static_cast<Model::SourceErrorType>(c.type), QStringLiteral("device busy"));
        EXPECT_EQ(context->userMessage(), QString::fromUtf8(c.message)) << c.type;
        EXPECT_TRUE(context->userMessageLink().isEmpty());
    }
    EXPECT_TRUE(log.contains(QtWarningMsg, "sourceErrorOccured:"));

    auto* recorder = context->findChild<Recorder*>();
    ASSERT_NE(recorder, nullptr);
    emit recorder->recordingStarted();
    EXPECT_EQ(context->userMessage(), QStringLiteral("録画開始しました"));
    emit recorder->recordingFinished(QString());
    EXPECT_EQ(context->userMessage(), QStringLiteral("録画が保存されました"));
    EXPECT_TRUE(context->userMessageLink().isEmpty());
    emit recorder->recordingFinished(QStringLiteral("file:///videos"));
    EXPECT_EQ(context->userMessageLink(), QStringLiteral("file:///videos"));

    struct ErrorCase
    {
        int error;
        QString detail;
        QString message;
    };
    const ErrorCase errors[] = {
        {0, "disk full", QStringLiteral("録画中にエラーが発生しました\ndisk full")},
        {0, "", QStringLiteral("録画中にエラーが発生しました\n")},
        {1, "", QStringLiteral("保存場所の作成に失敗しました")},
        {2, "", QStringLiteral("フォーマット設定がサポートされていません")},
        {3, "", QStringLiteral("録画の準備に失敗しました")},
        {9, "x", QString()},
    };
    for (const ErrorCase& c : errors) {
        emit recorder->errorOccurred(static_cast<Recorder::RecorderError>(c.error), c.detail);
        EXPECT_EQ(context->userMessage(), c.message) << c.error;
        EXPECT_TRUE(context->userMessageLink().isEmpty());
    }
    QSignalSpy recording(context.data(), &MainContext::recordingChanged);
    emit recorder->stateChanged(Recorder::Idle);
    EXPECT_EQ(recording.count(), 1);

    // A message of the scene context goes to the banner with its link.
    emit context->sceneContext()->userMessageRequested(QStringLiteral("scene saved"), QStringLiteral("file:///s"));
    EXPECT_EQ(context->userMessage(), QStringLiteral("scene saved"));
    EXPECT_EQ(context->userMessageLink(), QStringLiteral("file:///s"));
}

TEST_F(MainContextTest, RecordCommandsDriveTheRecorderAndDoNothingWithoutOne)
{
    recordertest::FakeEncoding encoding;
    encoding.confirms = false;
    auto* recorder = context->findChild<Recorder*>();
    ASSERT_NE(recorder, nullptr);
    QSignalSpy states(recorder, &Recorder::stateChanged);

    context->startRecord();
    EXPECT_EQ(context->userMessage(), QStringLiteral("録画開始しました"));
    EXPECT_TRUE(context->recording());
    EXPECT_FALSE(context->finalizing());
    context->startRecord(); // starting again while recording is harmless
    context->stopRecord();
    EXPECT_TRUE(context->recording());
    EXPECT_TRUE(context->finalizing());
    emit encoding.encoder->finished();
    EXPECT_FALSE(context->recording());
    EXPECT_EQ(context->userMessage(), QStringLiteral("録画が保存されました"));
    EXPECT_EQ(states.count(), 3);

    delete recorder;
    context->setUserMessage(QString(), QString());
    context->startRecord();
    context->stopRecord();
    EXPECT_FALSE(context->recording());
    EXPECT_FALSE(context->finalizing());
    EXPECT_TRUE(context->userMessage().isEmpty());
}

TEST_F(MainContextTest, FailedMotionFilesShowOneBoxEachTimeNeverOneInsideAnother)
{
    emit scene->motionLoadFailed(10000, {QStringLiteral("a.motion3.json: broken"), QStringLiteral("b.motion3.json: gone")});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("以下のモーションファイルの読み込みに失敗しました。\n\n"
                                            "a.motion3.json: broken\n\nb.motion3.json: gone"));

    // While the box is open the frame goes on and the same failure arrives again: its box
    // waits until the first one is closed.
    boxes.clear();
    int depth = 0;
    int deepest = 0;
    bool again = true;
    onBox = [&](const QtEx::MessageBoxRequest&) {
        ++depth;
        deepest = std::max(deepest, depth);
        if (again) {
            again = false;
            emit scene->motionLoadFailed(10000, {QStringLiteral("c")});
        }
        --depth;
    };
    emit scene->motionLoadFailed(10000, {QStringLiteral("first")});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(boxes.last().text.endsWith("\n\nc"));
}

TEST_F(MainContextTest, AModelCurrentAgainReloadsItsParameterWindowOncePerLoad)
{
    Model* first = add(demoUrl());
    Model* second = add(secondUrl());
    ASSERT_TRUE(first && second);
    scene->setCurrentModel(first);
    scene->setCurrentModel(second);
    scene->setCurrentModel(first);
    QSignalSpy parameters(context.data(), &MainContext::parameterSettingsContextChanged);
    emit first->vizaJsonLoaded();
    EXPECT_EQ(parameters.count(), 1);
    emit second->vizaJsonLoaded();
    EXPECT_EQ(parameters.count(), 1) << "a model that is no longer current is not followed";
}

TEST_F(MainContextTest, RemovingTheItemModelOfTheEditorsReleasesThem)
{
    const QString picture = folder.filePath("star.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    context->addTemporaryItem(QUrl::fromLocalFile(picture));
    context->addTemporaryItem(demoUrl());
    ASSERT_EQ(scene->items().size(), 2);
    Item* pictureItem = scene->items().at(0);
    Item* modelItem = scene->items().at(1);
    context->setCurrentItemModelId(static_cast<int>(modelItem->sceneObjectId().id));
    ASSERT_NE(context->itemParameterSettingsContext(), nullptr);

    QSignalSpy itemParameters(context.data(), &MainContext::itemParameterSettingsContextChanged);
    scene->removeItem(pictureItem);
    EXPECT_EQ(itemParameters.count(), 0);
    EXPECT_NE(context->itemMotionContext()->model(), nullptr) << "a picture's removal leaves the editors";
    scene->removeItem(modelItem);
    EXPECT_EQ(itemParameters.count(), 1);
    EXPECT_EQ(context->itemParameterSettingsContext(), nullptr);
    EXPECT_EQ(context->itemMotionContext()->model(), nullptr);
    EXPECT_EQ(context->itemExpressionContext()->model(), nullptr);
    EXPECT_FALSE(context->hasItem());
}

TEST_F(MainContextTest, CameraResetShortcutsCalibrateTheWindowsCamera)
{
    GeneralActions* actions = core->generalActions();
    ASSERT_NE(actions, nullptr);
    FakeCamera camera;
    context->setCameraResetTarget(&camera);
    emit actions->resetFace()->triggered();
    EXPECT_EQ(camera.calibrations, 1);
    emit actions->resetLeftHand()->triggered();
    EXPECT_TRUE(camera.left);
    emit actions->resetLeftHand()->triggered();
    EXPECT_FALSE(camera.left) << "a second press withdraws the request";
    emit actions->resetBothHand()->triggered();
    emit actions->resetBothHand()->triggered();
    EXPECT_TRUE(camera.left && camera.right);
    emit actions->resetRightHand()->triggered();
    EXPECT_FALSE(camera.right);
    EXPECT_TRUE(camera.left);

    // Without a camera context the shortcuts do nothing.
    context->setCameraResetTarget(nullptr);
    emit actions->resetLeftHand()->triggered();

    // The keys follow the settings both ways.
    core->settings()->setResetFaceKey(QStringLiteral("F8"));
    EXPECT_EQ(actions->resetFace()->trigger()->keyCombinationString(), QStringLiteral("F8"));
    actions->resetBothHand()->trigger()->setKeyCombinationString(QStringLiteral("Ctrl+F9"));
    EXPECT_EQ(core->settings()->resetBothHandKey(), QStringLiteral("Ctrl+F9"));
}

} // namespace

#include "MainContext_test.moc"
