// The scene: its queries, selection and pre-selection, background, effect document, draw
// orders, and adding, replacing and removing models and items with the signals in order.
#include <climits>
#include <stdexcept>
#include <utility>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "framework/item/ItemBehavior.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "qml/effect/Effect.h"
#include "script/ScriptScene.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {

void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray zipOf(const QString& folder)
{
    std::vector<ArchiveFixtures::RawEntry> entries;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entries.emplace_back(QDir(folder).relativeFilePath(path).toStdString(), file.readAll().toStdString());
    }
    return ArchiveFixtures::makeArchive(entries);
}

// What the scene announces, as names in the order they came.
class SignalLog
{
public:
    explicit SignalLog(Scene* scene)
    {
        const auto add = [this](const char* name) { return [this, name] { names.append(QString::fromLatin1(name)); }; };
        QObject::connect(scene, &Scene::currentModelChanged, scene, add("current"));
        QObject::connect(scene, &Scene::modelSelectionChanged, scene, add("selection"));
        QObject::connect(scene, &Scene::modelAdded, scene, add("added"));
        QObject::connect(scene, &Scene::modelRemoved, scene, add("removed"));
        QObject::connect(scene, &Scene::modelChanged, scene, add("changed"));
        QObject::connect(scene, &Scene::baseModelChanged, scene, add("base"));
        QObject::connect(scene, &Scene::itemAdded, scene, add("itemAdded"));
        QObject::connect(scene, &Scene::itemRemoved, scene, add("itemRemoved"));
        QObject::connect(scene, &Scene::itemCountChanged, scene, add("itemCount"));
        QObject::connect(scene, &Scene::itemSelectionChanged, scene, add("itemSelection"));
        QObject::connect(scene, &Scene::itemDetached, scene, add("itemDetached"));
    }
    QStringList take() { return std::exchange(names, {}); }
    QStringList names;
};

// A scene of the core over copies of the demo character, pictures of its own and a zip of the
// character; participants' models need the managers above the core.
class SceneTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        qRegisterMetaType<Model*>();
        qRegisterMetaType<Item*>();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        core->settings()->setAutoBlinkEnabled(false);
        scene = new Scene(core->sceneManager());
    }

    QUrl demoUrl() const { return QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")); }
    QByteArray demoZip() const { return zipOf(home.path()); }
    Model* addDemo()
    {
        auto added = scene->addModel(demoUrl());
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }
    QString picturePath(const QColor& colour = Qt::red, const QString& name = {})
    {
        const QString path = QDir(home.path()).filePath(name.isEmpty() ? QStringLiteral("pic%1.png").arg(pictures++) : name);
        QImage picture(8, 4, QImage::Format_ARGB32);
        picture.fill(colour);
        picture.save(path);
        return path;
    }
    Item* addPicture()
    {
        auto added = scene->addItem(QUrl::fromLocalFile(picturePath()));
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }

    QTemporaryDir home;
    int pictures = 0;
    Scene* scene = nullptr;
};

ModelId idOf(const Model* model)
{
    return ModelId(model->id());
}

} // namespace

// --- The scene object ------------------------------------------------------------------------

TEST_F(SceneTest, ANewSceneOwnsItsRendererEffectsAndScriptObjectAndStartsEmpty)
{
    EXPECT_EQ(scene->objectName(), "orvena VIZA Scene");
    EXPECT_EQ(scene->vizaCore(), core.get());
    ASSERT_NE(scene->renderer(), nullptr);
    EXPECT_EQ(scene->renderer()->parent(), scene);
    EXPECT_EQ(scene->renderer()->scene(), scene);
    for (Qml::Effect* effect : {scene->backgroundEffect(), scene->modelEffect(), scene->overallEffect()}) {
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->parent(), scene);
    }
    ASSERT_NE(scene->scriptScene(), nullptr);
    EXPECT_EQ(scene->scriptScene()->scene(), scene);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color);
    EXPECT_EQ(scene->size(), QSize(-1, -1));
    EXPECT_EQ(scene->name(), "Empty Scene");
    EXPECT_EQ(scene->currentModel(), nullptr);
    EXPECT_FALSE(scene->hasObjects());
    EXPECT_FALSE(scene->highlightObjectId().has_value());

    // The mask size setting reaches the renderer, at once and at every change.
    core->settings()->setMaskTextureSize(QSize(512, 256));
    Scene* second = new Scene(core->sceneManager());
    EXPECT_EQ(second->renderer()->maskTextureSize(), QSize(512, 256));
    core->settings()->setMaskTextureSize(QSize(1024, 1024));
    EXPECT_EQ(second->renderer()->maskTextureSize(), QSize(1024, 1024));
    EXPECT_EQ(scene->renderer()->maskTextureSize(), QSize(1024, 1024));

    // Without the scene manager there is no core: nothing to close it with.
    Scene alone;
    EXPECT_EQ(alone.vizaCore(), nullptr);
    EXPECT_FALSE(alone.close());
}

TEST_F(SceneTest, UnknownIdsFindNothingAndNeverANeighbour)
{
    Model* model = addDemo();
    Item* item = addPicture();
    const ModelId id = idOf(model);
    EXPECT_EQ(scene->findModel(id), model);
    EXPECT_EQ(scene->findModel(id + 1), nullptr);
    EXPECT_EQ(scene->findModel(id - 1), nullptr);
    EXPECT_EQ(scene->findModel(-1), nullptr);
    EXPECT_EQ(scene->findItem(item->sceneObjectId()), item);
    EXPECT_EQ(scene->findItem(imageObjectId(qint64(item->image()->id()) + 1)), nullptr);
    EXPECT_EQ(scene->findItem(invalidObjectId()), nullptr);
    // An item model is not a scene model.
    EXPECT_EQ(scene->modelIndex(nullptr), -1);
    EXPECT_EQ(scene->modelIndex(model), 0);
    EXPECT_FALSE(scene->isItemAttached(id + 1, item->sceneObjectId()));
}

// --- Selection -------------------------------------------------------------------------------

TEST_F(SceneTest, TheCurrentModelFollowsTheModelSelection)
{
    Model* a = addDemo();
    Model* b = addDemo();
    Model* c = addDemo();
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(scene->currentModel(), c); // the last added is selected and current

    struct Case
    {
        const char* name;
        QList<Model*> selection;
        Model* current;
        int currentSignals;
    };
    const Case cases[] = {
        {"a list with the current model keeps it", {a, c}, c, 0},
        {"a list without it makes its first model current", {b, a}, b, 1},
        {"clearing makes the first scene model current", {}, a, 1},
        {"clearing again changes nothing", {}, a, 0},
        {"one model", {c}, c, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<ModelId> ids;
        for (Model* m : k.selection)
            ids.append(idOf(m));
        QSignalSpy current(scene, &Scene::currentModelChanged);
        scene->setModelSelection(ids);
        EXPECT_EQ(scene->currentModel(), k.current);
        EXPECT_EQ(current.size(), k.currentSignals);
        EXPECT_EQ(scene->selectedModelIds(), ids);
        EXPECT_EQ(scene->selectedModels(), k.selection);
    }
    // The item selection never changes the current model.
    Item* item = addPicture();
    QSignalSpy current(scene, &Scene::currentModelChanged);
    scene->selectItem(item->sceneObjectId());
    EXPECT_EQ(current.size(), 0);
    EXPECT_EQ(scene->selectedItem(), item);
    EXPECT_EQ(scene->selectedItems(), QList<Item*>{item});
}

TEST_F(SceneTest, AnEmptySceneKeepsNoCurrentModel)
{
    QSignalSpy current(scene, &Scene::currentModelChanged);
    QSignalSpy selection(scene, &Scene::modelSelectionChanged);
    scene->setModelSelection({10500});
    EXPECT_EQ(scene->currentModel(), nullptr);
    EXPECT_EQ(current.size(), 0);
    EXPECT_EQ(selection.size(), 1);
}

TEST_F(SceneTest, SelectionSettersRefuseIdsOutsideTheirRangeBeforeStoringAnything)
{
    Model* model = addDemo();
    Item* item = addPicture();
    const QList<ModelId> models{idOf(model)};
    const QList<ItemId> items{item->sceneObjectId()};
    scene->setItemSelection(items);
    scene->setModelPreSelection(models);
    QSignalSpy modelSignals(scene, &Scene::modelSelectionChanged);
    QSignalSpy itemSignals(scene, &Scene::itemSelectionChanged);
    QSignalSpy preSignals(scene, &Scene::modelPreSelectionChanged);

    try {
        scene->setModelSelection({idOf(model), 20000});
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid model ID!!");
    }
    EXPECT_EQ(scene->selectedModelIds(), models);
    // A model tag on an image number is no valid id; the stored selection stays as it was.
    try {
        scene->setItemSelection({modelObjectId(25000)});
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid item ID!! (selection)");
    }
    EXPECT_EQ(scene->selectedItemIds(), items);
    EXPECT_THROW(scene->setModelPreSelection({5}), std::logic_error);
    EXPECT_TRUE(modelSignals.isEmpty());
    EXPECT_TRUE(itemSignals.isEmpty());
    EXPECT_TRUE(preSignals.isEmpty());

    // The list already held emits nothing either.
    scene->setModelSelection(models);
    scene->setItemSelection(items);
    scene->setModelPreSelection(models);
    EXPECT_TRUE(modelSignals.isEmpty() && itemSignals.isEmpty() && preSignals.isEmpty());
}

TEST_F(SceneTest, ThePreSelectionIsAppliedWithoutBeingCleared)
{
    Model* a = addDemo();
    Model* b = addDemo();
    Item* item = addPicture();
    QSignalSpy current(scene, &Scene::currentModelChanged);
    scene->setItemPreSelection({item->sceneObjectId(), invalidObjectId()}); // not checked
    scene->preSelectModel(idOf(a));
    EXPECT_EQ(scene->currentModel(), b);
    EXPECT_EQ(current.size(), 0);

    scene->setItemPreSelection({item->sceneObjectId()});
    scene->applyPreSelection();
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{idOf(a)});
    EXPECT_EQ(scene->selectedItemIds(), QList<ItemId>{item->sceneObjectId()});
    EXPECT_EQ(scene->currentModel(), a);
    EXPECT_EQ(scene->preSelectedModelIds(), QList<ModelId>{idOf(a)});

    // An empty model pre-selection leaves the model selection alone; the items always follow.
    scene->clearPreSelection();
    scene->applyPreSelection();
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{idOf(a)});
    EXPECT_TRUE(scene->selectedItemIds().isEmpty());
}

TEST_F(SceneTest, TheHighlightIsAnnouncedOnEveryCall)
{
    QSignalSpy highlight(scene, &Scene::highlightObjectIdChanged);
    scene->setHighlightObjectId(modelObjectId(10001));
    scene->setHighlightObjectId(modelObjectId(10001));
    EXPECT_EQ(scene->highlightObjectId(), modelObjectId(10001));
    scene->clearHighlightObjectId();
    scene->clearHighlightObjectId();
    EXPECT_FALSE(scene->highlightObjectId().has_value());
    EXPECT_EQ(highlight.size(), 4);
}

// --- Background ------------------------------------------------------------------------------

TEST_F(SceneTest, BackgroundModesReachTheRendererAndKeepTheLastValues)
{
    Framework::Rendering::SceneRenderer* r = scene->renderer();
    const QString picture = picturePath(Qt::blue);
    QSignalSpy modes(scene, &Scene::backgroundModeChanged);
    QSignalSpy paths(scene, &Scene::backgroundImagePathChanged);

    scene->setBackgroundColor(QColor(10, 20, 30));
    EXPECT_EQ(r->backgroundColor(), QColor(10, 20, 30));
    EXPECT_FALSE(r->isBackgroundImageVisible());
    ASSERT_TRUE(scene->lastBackgroundColor().has_value());
    EXPECT_EQ(scene->lastBackgroundColor()->alpha(), 0);

    // The picture only in its own mode.
    scene->setBackgroundImage(picture);
    EXPECT_TRUE(scene->backgroundImagePath().isEmpty());
    scene->setBackgroundMode(Scene::BackgroundMode::Image);
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<Scene::BackgroundMode>(), Scene::BackgroundMode::Image);
    EXPECT_EQ(modes.at(0).at(1).value<Scene::BackgroundMode>(), Scene::BackgroundMode::Color);
    // Switching modes alone changes nothing the renderer shows.
    EXPECT_EQ(r->backgroundColor(), QColor(10, 20, 30));
    scene->setBackgroundImage(picture);
    EXPECT_EQ(scene->backgroundImagePath(), picture);
    EXPECT_TRUE(r->isBackgroundImageVisible());
    EXPECT_EQ(r->backgroundColor().alpha(), 0);
    EXPECT_EQ(scene->lastBackgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(scene->lastBackgroundImagePath(), QString());
    EXPECT_EQ(paths.size(), 1);
    // The same file twice in the image mode loads once; a colour is ignored in it.
    scene->setBackgroundImage(picture);
    EXPECT_EQ(paths.size(), 1);
    scene->setBackgroundColor(Qt::green);
    EXPECT_EQ(r->backgroundColor().alpha(), 0);
    EXPECT_TRUE(r->isBackgroundImageVisible());

    // The current mode again emits nothing but is remembered as the last one.
    scene->setBackgroundMode(Scene::BackgroundMode::Image);
    EXPECT_EQ(modes.size(), 1);
    EXPECT_EQ(scene->lastBackgroundMode(), Scene::BackgroundMode::Image);

    scene->setBackgroundMode(Scene::BackgroundMode::Transparent);
    EXPECT_FALSE(r->isBackgroundImageVisible());
    EXPECT_EQ(r->backgroundColor().alpha(), 0);
    EXPECT_TRUE(scene->backgroundImagePath().isEmpty());
    EXPECT_EQ(scene->lastBackgroundImagePath(), picture);
    EXPECT_EQ(scene->lastBackgroundMode(), Scene::BackgroundMode::Image);

    // Back to the picture: the stored path was emptied, so the same file loads again.
    scene->setBackgroundMode(Scene::BackgroundMode::Image);
    scene->setBackgroundImage(picture);
    EXPECT_EQ(paths.size(), 2);
    EXPECT_TRUE(r->isBackgroundImageVisible());

    // A file that is no picture changes nothing and says so.
    FrameworkTest::LogCapture log;
    const QString broken = QDir(home.path()).filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    scene->setBackgroundImage(broken);
    EXPECT_EQ(scene->backgroundImagePath(), picture);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to load background image from path:"));

    scene->setBackgroundMode(Scene::BackgroundMode::Color);
    scene->setBackgroundColor(QColor(255, 0, 0, 128));
    EXPECT_FALSE(r->isBackgroundImageVisible());
    EXPECT_EQ(scene->lastBackgroundImagePath(), picture);
    // The renderer keeps its colour premultiplied.
    EXPECT_EQ(r->backgroundColor().alpha(), 128);
    EXPECT_LE(r->backgroundColor().red(), 129);
}

// --- Effects ---------------------------------------------------------------------------------

TEST_F(SceneTest, TheEffectDocumentHoldsTheTargetsInUse)
{
    const QJsonObject header{{"major", 2}, {"minor", 1}, {"type", "orvena VIZA Effect"}};
    EXPECT_EQ(scene->effectJson(), header);

    // A loaded document is announced for the window's effect context to apply; the scene does
    // not apply it itself.
    QJsonObject loaded = header;
    loaded.insert("overall", QJsonObject{{"shaderEffect", QJsonArray{QJsonObject{{"id", "Negation"}}}}});
    QSignalSpy effectLoaded(scene, &Scene::effectLoaded);
    scene->loadEffect(loaded);
    ASSERT_EQ(effectLoaded.size(), 1);
    EXPECT_EQ(effectLoaded.at(0).at(0).toJsonObject(), loaded);
    EXPECT_EQ(scene->effectJson(), header);

    scene->backgroundEffect()->colorCorrection()->setEnabled(true);
    scene->overallEffect()->shaderEffect()->setEnabled(true);
    QJsonObject expected = header;
    expected.insert("background",
                    QJsonObject{{"colorCorrection", scene->backgroundEffect()->colorCorrection()->exportArray()}});
    expected.insert("overall", QJsonObject{{"shaderEffect", QJsonArray()}});
    EXPECT_EQ(scene->effectJson(), expected);
    EXPECT_EQ(scene->captureLayout().effect, expected);
}

// --- Models in and out -----------------------------------------------------------------------

TEST_F(SceneTest, AddingReplacingAndRemovingModelsAnnouncesEachStepInOrder)
{
    SignalLog log(scene);
    Model* first = addDemo();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log.take(), (QStringList{"current", "selection", "added", "base"}));
    EXPECT_EQ(first->drawOrder(), 0);
    EXPECT_EQ(scene->currentModel(), first);
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{idOf(first)});
    EXPECT_EQ(scene->name(), first->name());

    Model* second = addDemo();
    EXPECT_EQ(log.take(), (QStringList{"current", "selection", "added"}));
    EXPECT_EQ(second->drawOrder(), 1);
    // Beside the first model, its centre kept inside the view.
    EXPECT_NE(second->transform().currentTransform().x, first->transform().currentTransform().x);
    EXPECT_EQ(scene->baseModel(), first);

    // Removing the only selected model selects the first that is left.
    FrameworkTest::LogCapture debug;
    EXPECT_TRUE(scene->removeModel(second));
    EXPECT_EQ(log.take(), (QStringList{"current", "selection", "base", "removed"}));
    EXPECT_TRUE(debug.contains(QtDebugMsg, "remove 1"));
    EXPECT_EQ(scene->selectedModelIds(), QList<ModelId>{idOf(first)});
    EXPECT_FALSE(scene->removeModel(second));
    EXPECT_FALSE(scene->removeModelById(idOf(second)));

    // Removing the last model leaves both selections empty.
    Item* item = addPicture();
    scene->selectItem(item->sceneObjectId());
    log.take();
    EXPECT_TRUE(scene->removeModelById(idOf(first)));
    EXPECT_EQ(log.take(), (QStringList{"current", "selection", "itemSelection", "base", "removed"}));
    EXPECT_TRUE(scene->selectedModelIds().isEmpty());
    EXPECT_TRUE(scene->selectedItemIds().isEmpty());
    EXPECT_EQ(scene->currentModel(), nullptr);
    EXPECT_EQ(scene->name(), "Empty Scene");
    QPointer<Model> gone = first;
    processDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(SceneTest, ANinthModelIsRefusedWithoutLoadingAndParticipantsCount)
{
    const QByteArray zip = demoZip();
    ASSERT_TRUE(scene->addCollaborationModel(zip, 4, QMatrix4x4()).has_value());
    for (int i = 1; i < Scene::maxModels; ++i)
        ASSERT_NE(addDemo(), nullptr) << i;
    ASSERT_EQ(scene->models().size(), 8);

    FrameworkTest::LogCapture log;
    SignalLog announced(scene);
    const auto refused = scene->addModel(demoUrl());
    ASSERT_FALSE(refused.has_value());
    ASSERT_EQ(refused.error().errors.size(), 1u);
    const Ex::FileErrorInfo& entry = refused.error().errors.front();
    EXPECT_EQ(entry.error, Ex::FileErrorType::TooManyModels);
    EXPECT_EQ(int(entry.error), 15);
    EXPECT_EQ(entry.file, Ex::FileType::ModelJson);
    EXPECT_EQ(QString::fromStdString(entry.path), demoUrl().path());
    EXPECT_TRUE(entry.message.empty());
    EXPECT_FALSE(log.contains(QtWarningMsg, "[Scene::addModel] createModel failed."));
    EXPECT_TRUE(announced.names.isEmpty());
    EXPECT_EQ(scene->models().size(), 8);

    // Items and participants' models are not counted against it.
    EXPECT_NE(addPicture(), nullptr);
    EXPECT_TRUE(scene->addCollaborationModel(zip, 5, QMatrix4x4()).has_value());
    EXPECT_EQ(scene->models().size(), 9);
}

TEST_F(SceneTest, NewObjectsGoOnTopAndGapsOfRemovedOnesStay)
{
    Model* a = addDemo();
    Model* b = addDemo();
    Item* c = addPicture();
    ASSERT_EQ(c->drawOrder(), 2);
    scene->removeItem(c);
    EXPECT_EQ(addPicture()->drawOrder(), 2);
    scene->removeModel(b);
    EXPECT_EQ(addPicture()->drawOrder(), 3);
    EXPECT_EQ(a->drawOrder(), 0);

    // A recorded order at the end of the number range cannot make the next order wrap round.
    Item* top = *scene->restoreItem(QUrl::fromLocalFile(picturePath()), QMatrix4x4(), INT_MAX);
    Item* next = addPicture();
    EXPECT_GT(next->drawOrder(), top->drawOrder());
    // A recorded order already taken is made distinct.
    Item* twin = *scene->restoreItem(QUrl::fromLocalFile(picturePath()), QMatrix4x4(), a->drawOrder());
    QList<int> orders;
    for (const Framework::SceneObject& object : scene->objects())
        orders.append(object.drawOrder());
    const QList<int> sorted = [&] {
        QList<int> s = orders;
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        return s;
    }();
    EXPECT_EQ(sorted.size(), orders.size());
    EXPECT_LT(twin->drawOrder(), next->drawOrder());
}

TEST_F(SceneTest, ChangingAModelKeepsItsPlaceOrderAndDevices)
{
    Model* first = addDemo();
    Model* old = addDemo();
    old->setDrawOrder(7);
    Framework::Transform2D placed;
    placed.scale = 0.5f;
    placed.x = 0.25f;
    old->transform().setTransform(placed, 0.0f);
    old->setMobileUserId("phone-1");
    old->setMocopiAddress("10.0.0.3");
    old->setPluginTrackingDeviceToken("token-1");
    const ModelId oldId = idOf(old);

    SignalLog log(scene);
    const auto changed = scene->changeModel(oldId, demoUrl());
    ASSERT_TRUE(changed.has_value());
    Model* model = *changed;
    EXPECT_NE(idOf(model), oldId);
    EXPECT_EQ(log.take(), (QStringList{"current", "selection", "base", "removed", "current", "selection", "added",
                                       "base"}));
    EXPECT_EQ(model->drawOrder(), 7);
    EXPECT_FLOAT_EQ(model->transform().currentTransform().scale, 0.5f);
    EXPECT_FLOAT_EQ(model->transform().currentTransform().x, 0.25f);
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::MobileNetwork);
    EXPECT_EQ(model->mobileUserId(), "phone-1");
    EXPECT_EQ(model->mocopiAddress(), "10.0.0.3");
    EXPECT_EQ(model->pluginTrackingDeviceToken(), "token-1");
    EXPECT_EQ(scene->findModel(oldId), nullptr);
    EXPECT_EQ(scene->models(), (QList<Model*>{first, model}));
    EXPECT_EQ(scene->currentModel(), model);

    // A file that fails to load changes nothing at all.
    const QString broken = QDir(home.path()).filePath("broken.zip");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 not really");
    file.close();
    const auto failed = scene->changeModel(idOf(model), QUrl::fromLocalFile(broken));
    EXPECT_FALSE(failed.has_value());
    processDeferredDeletes();
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(scene->models(), (QList<Model*>{first, model}));
    EXPECT_EQ(scene->currentModel(), model);

    // An id that names no scene model touches nothing; a participant's model is not the user's to change.
    EXPECT_FALSE(scene->changeModel(oldId, demoUrl()).has_value());
    Model* peer = *scene->addCollaborationModel(demoZip(), 3, QMatrix4x4());
    log.take();
    try {
        scene->changeModel(idOf(peer), demoUrl());
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Other user model!!");
    }
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(SceneTest, AParticipantsModelIsAnnouncedAsChangedBeforeItJoins)
{
    addDemo();
    SignalLog log(scene);
    QSignalSpy changed(scene, &Scene::modelChanged);
    const auto added = scene->addCollaborationModel(demoZip(), 6, QMatrix4x4());
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(log.take(), (QStringList{"changed", "current", "selection", "added"}));
    EXPECT_EQ(changed.at(0).at(0).value<ModelId>(), idOf(*added));
    EXPECT_EQ(changed.at(0).at(1).value<ModelId>(), idOf(*added));
    EXPECT_TRUE((*added)->isCollaborationLocked());
    EXPECT_EQ(scene->collaborationModels(6), QList<Model*>{*added});
    EXPECT_NE(scene->baseModel(), *added);
}

TEST_F(SceneTest, ModelSignalsAreRelayedWithTheModelsId)
{
    Model* model = addDemo();
    Item* item = addPicture();
    QSignalSpy camera(scene, &Scene::mobileUserIdChanged);
    QSignalSpy mocopi(scene, &Scene::mocopiAddressChanged);
    QSignalSpy attached(scene, &Scene::itemAttached);
    QSignalSpy detached(scene, &Scene::itemDetached);
    QSignalSpy edited(scene, &Scene::documentEdited);
    QSignalSpy expired(scene, &Scene::collaborationExpired);
    model->setMobileUserId("phone-7");
    model->setMocopiAddress("10.1.1.1");
    emit model->vizaJsonEdited();
    emit model->collaborationExpired();
    ASSERT_EQ(camera.size(), 1);
    EXPECT_EQ(camera.at(0).at(0).value<ModelId>(), idOf(model));
    EXPECT_EQ(camera.at(0).at(1).toString(), "phone-7");
    EXPECT_EQ(mocopi.size(), 1);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(expired.at(0).at(0).value<ModelId>(), idOf(model));

    model->attachItem(item, "ClipStar", 0, 1, 2, QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector2D());
    ASSERT_EQ(attached.size(), 1);
    EXPECT_EQ(attached.at(0).at(1).value<ItemId>(), item->sceneObjectId());
    EXPECT_EQ(scene->attachedToModel(item->sceneObjectId()), model);
    EXPECT_TRUE(scene->isItemAttached(idOf(model), item->sceneObjectId()));
    scene->selectItem(item->sceneObjectId());
    scene->detachSelectedItems();
    EXPECT_EQ(detached.size(), 1);
    EXPECT_FALSE(item->isAttached());
}

// --- Items in and out ------------------------------------------------------------------------

TEST_F(SceneTest, APictureItemIsPlacedAtTheCentreAtHalfTheViewsScale)
{
    SignalLog log(scene);
    Item* item = addPicture();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(log.take(), (QStringList{"itemAdded", "itemCount"}));
    ASSERT_NE(item->image(), nullptr);
    EXPECT_EQ(item->image()->parent(), scene);
    EXPECT_EQ(item->parent(), item->image());
    EXPECT_TRUE(item->image()->isInScene());
    const Framework::Transform2D t = item->transform()->currentTransform();
    const Framework::Transform2D view = Framework::Transform2D::fromMatrix(scene->mvpMatrix().inverted());
    EXPECT_NEAR(t.scale, 0.5f * view.scale, 1e-5f);
    EXPECT_NEAR(t.x, view.x, 1e-5f);
    EXPECT_NEAR(t.y, view.y, 1e-5f);
    EXPECT_EQ(scene->items(), QList<Item*>{item});
    EXPECT_TRUE(scene->hasItems());
    EXPECT_FALSE(scene->hasModels());
    EXPECT_TRUE(scene->hasObjects());
    // A picture from outside the items folder starts with a live settings document of its own.
    EXPECT_EQ(item->effectorWeight(), 1.0f);
}

TEST_F(SceneTest, RemovingAnItemDeselectsItOnlyWhenItWasSelected)
{
    Item* kept = addPicture();
    Item* selected = addPicture();
    Item* plain = addPicture();
    scene->setItemSelection({kept->sceneObjectId(), selected->sceneObjectId()});
    SignalLog log(scene);
    QSignalSpy itemRemoved(scene, &Scene::itemRemoved);
    QSignalSpy itemCount(scene, &Scene::itemCountChanged);

    const ItemId id = selected->sceneObjectId();
    EXPECT_TRUE(scene->removeItem(selected));
    EXPECT_EQ(log.take(), (QStringList{"itemSelection", "itemRemoved", "itemCount"}));
    EXPECT_EQ(scene->selectedItemIds(), QList<ItemId>{kept->sceneObjectId()});
    EXPECT_EQ(itemRemoved.at(0).at(0).value<ItemId>(), id);
    EXPECT_EQ(itemCount.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(scene->removeItemById(plain->sceneObjectId()));
    EXPECT_EQ(log.take(), (QStringList{"itemRemoved", "itemCount"}));
    EXPECT_EQ(scene->items(), QList<Item*>{kept});
    EXPECT_FALSE(scene->removeItem(nullptr));
    EXPECT_FALSE(scene->removeItemById(id));
    QPointer<Item> gone = plain;
    processDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(SceneTest, ItemsComeFromLocalFilesAndArchivesOnly)
{
    // Neither a local file nor a compiled-in resource.
    const auto web = scene->createItem(QUrl("https://example.invalid/a%20b.png"));
    ASSERT_FALSE(web.has_value());
    ASSERT_TRUE(std::holds_alternative<Ex::UnknownLoadError>(web.error()));
    const auto& entry = std::get<Ex::UnknownLoadError>(web.error()).errors.front();
    EXPECT_EQ(int(entry.error), 14);
    EXPECT_EQ(int(entry.file), 0);
    EXPECT_EQ(entry.path, "/a b.png");

    // Bytes that are no archive are refused with an error, not thrown.
    const auto junk = scene->addCollaborationItem(QByteArray("junk"), 1, nullptr);
    EXPECT_FALSE(junk.has_value());

    // An archive without a model file is a picture; with two, the first decides.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QByteArray pictureZip = ArchiveFixtures::makeArchive({{"item.png", png.toStdString()}});
    const auto image = scene->createItem(pictureZip);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE((*image)->isImage());
    EXPECT_EQ((*image)->archiveData(), pictureZip);

    const auto model = scene->createItem(demoZip());
    ASSERT_TRUE(model.has_value());
    EXPECT_TRUE((*model)->isModel());
    EXPECT_EQ(scene->items().size(), 2);
    // Made but not yet inserted: no scene objects.
    EXPECT_TRUE(scene->objects().isEmpty());
    EXPECT_EQ(scene->models().size(), 0);
}

TEST_F(SceneTest, AnItemModelFollowsTheBaseModelUntilItIsAttached)
{
    Model* base = addDemo();
    base->setMobileUserId("phone-1");
    auto added = scene->addItem(demoUrl());
    ASSERT_TRUE(added.has_value());
    Item* item = *added;
    ASSERT_TRUE(item->isModel());
    EXPECT_EQ(item->model()->mobileUserId(), "phone-1");
    EXPECT_EQ(scene->allModels().size(), 2);
    EXPECT_EQ(scene->models(), QList<Model*>{base});
    EXPECT_EQ(scene->modelById(idOf(item->model())), item->model());
    EXPECT_EQ(scene->findModel(idOf(item->model())), nullptr);

    Model* next = addDemo();
    next->setMobileUserId("phone-2");
    scene->removeModel(base);
    EXPECT_EQ(item->model()->mobileUserId(), "phone-2");
}

TEST_F(SceneTest, TheMissingParameterReportIsEmptyForCompleteModels)
{
    addDemo();
    ASSERT_TRUE(scene->addItem(demoUrl()).has_value());
    EXPECT_EQ(scene->missingParameterReport(), QString());
}

// --- Participants' models and items ----------------------------------------------------------

TEST_F(SceneTest, AParticipantsModelTakesItsItemsAlongWhenItGoes)
{
    Model* local = addDemo();
    Item* attached = addPicture();
    local->attachItem(attached, "ClipStar", 0, 1, 2, QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector2D());
    Model* peer = *scene->addCollaborationModel(demoZip(), 9, QMatrix4x4());
    auto received = scene->addCollaborationItem(demoZip(), 41, peer);
    ASSERT_TRUE(received.has_value());
    const ItemId receivedId = (*received)->sceneObjectId();
    EXPECT_EQ((*received)->ownerModelId(), idOf(peer));

    // Replacing the participant's model: loaded first, the items move to the new model.
    const auto replaced = scene->changeCollaborationModel(idOf(peer), demoZip(), QMatrix4x4());
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ((*received)->ownerModel(), *replaced);
    EXPECT_EQ((*replaced)->participantUserNo(), 9);
    // Bytes that fail leave model and items where they were.
    EXPECT_FALSE(scene->changeCollaborationModel(idOf(*replaced), QByteArray("bad"), QMatrix4x4()).has_value());
    EXPECT_EQ((*received)->ownerModel(), *replaced);
    EXPECT_EQ(scene->findModel(idOf(*replaced)), *replaced);

    // Removing a participant's model removes what it owns; a local one leaves its items, detached.
    EXPECT_TRUE(scene->removeModel(*replaced));
    EXPECT_EQ(scene->findItem(receivedId), nullptr);
    EXPECT_TRUE(scene->removeModel(local));
    EXPECT_EQ(scene->items(), QList<Item*>{attached});
    EXPECT_FALSE(attached->isAttached());
}

// A participant's item waits hidden until the participant's state shows it and places it on
// their model: a picture as well as a model.
TEST_F(SceneTest, AParticipantsItemArrivesHidden)
{
    Model* peer = *scene->addCollaborationModel(demoZip(), 9, QMatrix4x4());
    QTemporaryDir pictureFolder;
    ASSERT_TRUE(pictureFolder.isValid());
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(pictureFolder.path()).filePath(QStringLiteral("pin.png"))));
    for (const QByteArray& zip : {zipOf(pictureFolder.path()), demoZip()}) {
        auto received = scene->addCollaborationItem(zip, 42, peer);
        ASSERT_TRUE(received.has_value());
        EXPECT_FALSE((*received)->isVisible()) << ((*received)->isImage() ? "picture" : "model");
        (*received)->setVisible(true);
        EXPECT_TRUE((*received)->isVisible());
    }
}

TEST_F(SceneTest, AParticipantsRequestRemovesTheirListedItems)
{
    Model* peer = *scene->addCollaborationModel(demoZip(), 2, QMatrix4x4());
    Item* a = *scene->addCollaborationItem(demoZip(), 1, peer);
    Item* b = *scene->addCollaborationItem(demoZip(), 2, peer);
    QPointer<Item> gone = a;
    scene->removeItem(a);
    processDeferredDeletes();
    ASSERT_TRUE(gone.isNull());
    FrameworkTest::LogCapture log;
    emit peer->requestRemoveCollaborationItems(2, {gone, QPointer<Item>(b)});
    EXPECT_TRUE(scene->items().isEmpty());
    EXPECT_EQ(log.count(QtDebugMsg, "Remove collaboration item: 2"), 1);
}

TEST_F(SceneTest, OwnedItemsAreRenumberedBesideTheirOwnerEachFrame)
{
    Model* first = addDemo();
    Model* second = addDemo();
    first->setDrawOrder(5);
    second->setDrawOrder(6);
    Item* local = addPicture();
    local->setDrawOrder(9);
    // Without received items the orders stay as they are, gaps included.
    scene->update(1'000'000);
    EXPECT_EQ(first->drawOrder(), 5);
    EXPECT_EQ(local->drawOrder(), 9);

    scene->removeItem(local);
    Item* owned = *scene->addCollaborationItem(demoZip(), 3, first);
    owned->setReceivedRelativeOrder(1);
    scene->update(2'000'000);
    EXPECT_EQ(first->drawOrder(), 0);
    EXPECT_EQ(owned->drawOrder(), 1);
    EXPECT_EQ(second->drawOrder(), 2);
    EXPECT_EQ(scene->modelIds(), (QList<ModelId>{idOf(first), idOf(second)}));
    EXPECT_EQ(scene->itemIdsByDrawingOrder(), QList<ItemId>{owned->sceneObjectId()});

    // A relative order below zero sorts directly before the owner.
    owned->setReceivedRelativeOrder(-1);
    scene->update(3'000'000);
    EXPECT_EQ(owned->drawOrder(), 0);
    EXPECT_EQ(first->drawOrder(), 1);
    EXPECT_EQ(second->drawOrder(), 2);
}

// --- Scene ids of a long run -----------------------------------------------------------------

TEST_F(SceneTest, UsedUpPictureIdsAreAnErrorOfTheAddNotAnEndOfTheProgram)
{
    // In a child process, whose id counters may run out without touching other tests. It starts
    // afresh: a forked copy of a process whose earlier tests left threads running can hang on a
    // lock one of them held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = picturePath();
    EXPECT_EXIT(
        {
            const auto first = scene->addItem(QUrl::fromLocalFile(path));
            if (!first)
                std::exit(2);
            // Use up the rest of the run's picture ids.
            try {
                for (;;)
                    delete new Framework::Image;
            } catch (const std::runtime_error&) {
            }
            const auto refused = scene->addItem(QUrl::fromLocalFile(path));
            if (refused.has_value())
                std::exit(3);
            const std::string text = Ex::formatLoadErrors(refused.error());
            std::exit(text.find("ID overflow") != std::string::npos && scene->items().size() == 1 ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}
