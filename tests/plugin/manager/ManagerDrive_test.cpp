// Plug-ins that change what the scenes show: models and items added, replaced and removed, the
// library, colours, hotkeys, values, motions, expressions, model structure and effects.
#include <QFile>
#include <QSignalSpy>

#include "LiveScenes.h"
#include "actions/ModelActions.h"
#include "core/settings/Settings.h"
#include "framework/model/Drawable.h"
#include "framework/model/Part.h"
#include "moc3writer/Moc3Writer.h"
#include "qml/effect/ColorCorrection.h"
#include "qml/effect/Effect.h"
#include "qml/effect/ShaderEffect.h"
#include "tracking/TrackingClock.h"

using namespace plugin_manager_test;
namespace Framework = Vexalo::Orvena::Framework;
namespace Qml = Vexalo::Orvena::Viza::Qml;

namespace {

// Ids come as decimal text or as numbers.
qulonglong idOf(const QJsonValue& value)
{
    return value.isString() ? value.toString().toULongLong() : qulonglong(value.toDouble());
}

QJsonObject rgb(int r, int g, int b)
{
    return {{"Red", r}, {"Green", g}, {"Blue", b}, {"Alpha", 255}};
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A writer-made model: part P holding drawables D1 and D2 (in that order), and D0 under no part.
QString writePartsModel(const QString& folder, const QString& name = QStringLiteral("parts"))
{
    namespace moc3 = viza::moc3;
    moc3::Model description;
    description.parameters.push_back({.id = "ParamAngleX", .minimum = -30, .maximum = 30});
    description.parts.push_back({.id = "P"});
    description.artMeshes.push_back(moc3::ArtMesh::quad("D1", "P", 0.5f));
    description.artMeshes.push_back(moc3::ArtMesh::quad("D2", "P", 0.3f));
    description.artMeshes.push_back(moc3::ArtMesh::quad("D0", "", 0.2f));
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = 4});
    QImage texture(4, 4, QImage::Format_ARGB32);
    texture.fill(Qt::white);
    const QDir dir(folder);
    if (!writeFile(dir.filePath(name + ".moc3"),
                   QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))) ||
        !texture.save(dir.filePath(name + ".png")))
        return {};
    const QString json = dir.filePath(name + ".model3.json");
    const QString settings =
        QString(R"({"Version":3,"FileReferences":{"Moc":"%1.moc3","Textures":["%1.png"]}})").arg(name);
    if (!writeFile(json, settings.toUtf8()))
        return {};
    return json;
}

class DriveTest : public LiveScenesTest
{
protected:
    QJsonObject ask(Client& plugin, const char* method, const QJsonObject& data = {})
    {
        return answer(plugin, request(method, data));
    }
    static bool ok(const QJsonObject& message) { return message.value("Type").toString() == "Response"; }
    QString modelIdOf(Model* m) const { return idText(m->id()); }
    QString itemIdOf(Item* item) const { return idText(qint64(item->sceneObjectId().id)); }
    Model* collaboratorModel()
    {
        auto remote = scene->addModel(QUrl::fromLocalFile(demoModelJson()));
        if (!remote)
            return nullptr;
        (*remote)->setupCollaborationModel(3, QMatrix4x4());
        return *remote;
    }
};

} // namespace

TEST_F(DriveTest, ModelsAndItemsAreAddedWhereAskedOrIntoTheCurrentScene)
{
    auto plugin = served();
    core->setCurrentSceneId(empty->id());
    const QString text = QDir(folder.path()).filePath("notes.txt");
    ASSERT_TRUE(writeFile(text, "not a model"));

    // A scene id past the scenes' range means the current scene, never InvalidSceneId.
    const QJsonObject intoCurrent = ask(*plugin, "AddModel", {{"SceneId", "12345"}, {"ModelPath", demoModelJson()}});
    ASSERT_TRUE(ok(intoCurrent)) << QJsonDocument(intoCurrent).toJson().toStdString();
    Model* added = core->model(ModelId(idOf(data(intoCurrent).value("ModelId"))));
    ASSERT_NE(added, nullptr);
    Scene* current = core->currentScene();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->models().contains(added));

    const QJsonObject intoScene =
        ask(*plugin, "AddModel", {{"SceneId", idText(scene->id())}, {"ModelPath", demoModelJson()}});
    ASSERT_TRUE(ok(intoScene));
    EXPECT_EQ(scene->models().size(), 2);

    const QJsonObject notAModel = ask(*plugin, "AddModel", {{"SceneId", idText(scene->id())}, {"ModelPath", text}});
    EXPECT_EQ(errorType(notAModel), "InvalidModelPath");
    EXPECT_EQ(data(notAModel).value("ModelPath").toString(), text);
    EXPECT_EQ(scene->models().size(), 2);

    const QJsonObject noScene = ask(*plugin, "AddItem", {{"SceneId", "12345"}, {"ItemPath", demoModelJson()}});
    EXPECT_EQ(errorType(noScene), "InvalidSceneId");
    EXPECT_EQ(idOf(data(noScene).value("SceneId")), 12345u);

    const qsizetype items = scene->items().size();
    const QJsonObject item = ask(*plugin, "AddItem", {{"SceneId", idText(scene->id())}, {"ItemPath", demoModelJson()}});
    ASSERT_TRUE(ok(item));
    // The id is decimal text, as the item lists give it.
    ASSERT_TRUE(data(item).value("ItemId").isString());
    const qulonglong itemId = data(item).value("ItemId").toString().toULongLong();
    EXPECT_EQ(scene->items().size(), items + 1);
    EXPECT_TRUE(std::any_of(scene->items().cbegin(), scene->items().cend(),
                            [&](Item* i) { return i->sceneObjectId().id == itemId; }));
}

TEST_F(DriveTest, ACollaboratorsModelCanBeRemovedButNotReplaced)
{
    auto plugin = served();
    Model* remote = collaboratorModel();
    ASSERT_NE(remote, nullptr);
    const QPointer<Model> watched = remote;
    const QJsonObject change =
        ask(*plugin, "ChangeModel", {{"ModelId", modelIdOf(remote)}, {"ModelPath", demoModelJson()}});
    EXPECT_EQ(errorType(change), "InvalidModelId");
    EXPECT_TRUE(scene->models().contains(remote));

    const QJsonObject own =
        ask(*plugin, "ChangeModel", {{"ModelId", modelIdOf(model)}, {"ModelPath", demoModelJson()}});
    ASSERT_TRUE(ok(own));
    EXPECT_NE(core->model(ModelId(idOf(data(own).value("ModelId")))), nullptr);

    EXPECT_TRUE(ok(ask(*plugin, "RemoveModel", {{"ModelId", modelIdOf(remote)}})));
    EXPECT_TRUE(!watched || !scene->models().contains(watched.data()));
}

// An attached item is the model's until the model goes; the scene then keeps it, detached.
TEST_F(DriveTest, AnItemAttachedToAModelIsRemovedOnlyOnceTheModelIsGone)
{
    auto plugin = served();
    Item* pinned = picture_;
    const qulonglong pinnedId = pinned->sceneObjectId().id;
    model->attachItem(pinned, model->drawables().first()->id(), 0, 1, 2, {1, 0, 0}, {1, 0, 0}, {0, 0});
    ASSERT_EQ(model->attachedItems().size(), 1);
    const QJsonObject attached = ask(*plugin, "RemoveItem", {{"ItemId", QString::number(pinnedId)}});
    EXPECT_EQ(errorType(attached), "InvalidItemId");
    EXPECT_EQ(idOf(data(attached).value("ItemId")), pinnedId);
    EXPECT_TRUE(scene->items().contains(pinned));

    ASSERT_TRUE(ok(ask(*plugin, "RemoveModel", {{"ModelId", modelIdOf(model)}})));
    EXPECT_EQ(errorType(ask(*plugin, "RemoveModel", {{"ModelId", modelIdOf(model)}})), "InvalidModelId");
    const qsizetype before = scene->items().size();
    EXPECT_TRUE(ok(ask(*plugin, "RemoveItem", {{"ItemId", QString::number(pinnedId)}})));
    EXPECT_TRUE(ok(ask(*plugin, "RemoveItem", {{"ItemId", itemIdOf(modelItem)}})));
    EXPECT_EQ(scene->items().size(), before - 2);
}

TEST_F(DriveTest, ColoursReachTheDrawablesAndPartsNamedAndAMissingColourSwitchesItsOverrideOff)
{
    auto plugin = served();
    QList<Framework::Drawable*> drawables = model->drawables();
    ASSERT_GE(drawables.size(), 2);
    for (Framework::Drawable* drawable : drawables)
        drawable->setScreenColor(Qt::blue);

    ASSERT_TRUE(ok(ask(*plugin, "SetModelColor", {{"ModelId", modelIdOf(model)}, {"MultiplyColor", rgb(255, 0, 0)}})));
    for (Framework::Drawable* drawable : drawables) {
        EXPECT_EQ(drawable->multiplyColor(), std::optional<QColor>(QColor(255, 0, 0)));
        EXPECT_FALSE(drawable->screenColor().has_value());
    }

    const QString second = drawables.at(1)->id();
    ASSERT_TRUE(ok(ask(*plugin, "SetDrawablesColor",
                       {{"ModelId", modelIdOf(model)},
                        {"DrawableIds", QJsonArray{"NoSuchDrawable", second}},
                        {"ScreenColor", rgb(0, 255, 0)}})));
    EXPECT_EQ(drawables.at(1)->screenColor(), std::optional<QColor>(QColor(0, 255, 0)));
    EXPECT_FALSE(drawables.at(1)->multiplyColor().has_value());
    EXPECT_TRUE(drawables.at(0)->multiplyColor().has_value());

    ASSERT_FALSE(model->parts().isEmpty());
    Framework::Part* part = model->parts().first();
    ASSERT_TRUE(ok(ask(*plugin, "SetPartsColor",
                       {{"ModelId", modelIdOf(model)}, {"PartIds", QJsonArray{}}, {"MultiplyColor", rgb(1, 2, 3)}})));
    for (Framework::Part* p : model->parts())
        EXPECT_FALSE(p->multiplyColor().has_value()) << p->id().toStdString();
    // Ids are compared exactly.
    ASSERT_TRUE(
        ok(ask(*plugin, "SetPartsColor",
               {{"ModelId", modelIdOf(model)},
                {"PartIds", QJsonArray{part->id().toLower() == part->id() ? part->id().toUpper() : part->id().toLower(),
                                       part->id()}},
                {"MultiplyColor", rgb(1, 2, 3)}})));
    EXPECT_EQ(part->multiplyColor(), std::optional<QColor>(QColor(1, 2, 3)));
    EXPECT_EQ(std::count_if(model->parts().cbegin(), model->parts().cend(),
                            [](Framework::Part* p) { return p->multiplyColor().has_value(); }),
              1);

    // Channels far beyond their range, as fractions or as levels, are held to it.
    const QJsonObject beyond{{"Float", true}, {"Red", 1e39}, {"Green", -1e300}, {"Blue", 0.5}, {"Alpha", 1e39}};
    const QJsonObject levels{{"Red", 1e39}, {"Green", -1e39}, {"Blue", 128}};
    ASSERT_TRUE(ok(ask(*plugin, "SetModelColor",
                       {{"ModelId", modelIdOf(model)}, {"MultiplyColor", beyond}, {"ScreenColor", levels}})));
    for (Framework::Drawable* drawable : drawables) {
        ASSERT_TRUE(drawable->multiplyColor().has_value() && drawable->screenColor().has_value());
        EXPECT_FLOAT_EQ(drawable->multiplyColor()->redF(), 1.0f);
        EXPECT_FLOAT_EQ(drawable->multiplyColor()->greenF(), 0.0f);
        EXPECT_NEAR(drawable->multiplyColor()->blueF(), 0.5f, 1e-3f);
        EXPECT_FLOAT_EQ(drawable->multiplyColor()->alphaF(), 1.0f);
        EXPECT_EQ(drawable->screenColor()->red(), 255);
        EXPECT_EQ(drawable->screenColor()->green(), 0);
    }
}

TEST_F(DriveTest, AHotkeyFiresTheActionsBoundToItsFirstCombinationAndABadKeyIsAnswered)
{
    auto plugin = served();
    auto* stop = model->findChild<StopMotionAction*>();
    ASSERT_NE(stop, nullptr);
    stop->trigger()->setKeyCombination(QKeyCombination(Qt::ControlModifier, Qt::Key_F9));
    QSignalSpy fired(stop, &Action::triggered);
    struct Case
    {
        const char* key;
        const char* error;
        int fired;
    };
    const Case cases[] = {
        {"Ctrl+F9, F1", "", 1},
        {"F9", "", 0},
        {"NoSuchKeyAtAll", "", 0},
        {"", "InvalidData", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fired.clear();
        const QJsonObject answered =
            ask(*plugin, "TriggerModelHotkey", {{"ModelId", modelIdOf(model)}, {"Key", c.key}});
        EXPECT_EQ(errorType(answered), c.error);
        EXPECT_EQ(fired.size(), c.fired);
    }
    // A key that is no text reads as no key at all.
    EXPECT_EQ(errorType(ask(*plugin, "TriggerModelHotkey", {{"ModelId", modelIdOf(model)}, {"Key", 42}})),
              "InvalidData");
}

TEST_F(DriveTest, RegisteringCopiesOnlyAModelOfItsOwnFolderAndOnlyAPictureAsItsIcon)
{
    auto plugin = served();
    const QDir root(folder.path());
    const QString text = root.filePath("icon.txt");
    ASSERT_TRUE(writeFile(text, "no picture"));
    const auto picture = [&](const char* name, Qt::GlobalColor colour) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = root.filePath(name);
        return image.save(path) ? path : QString();
    };
    const QString red = picture("red.png", Qt::red);
    ASSERT_FALSE(red.isEmpty());
    const auto colourOf = [](const QString& path) { return QImage(path).pixelColor(0, 0); };
    struct Case
    {
        const char* name;
        bool ownIcon; // the model's folder brings a blue icon of that name itself
        QString icon;
        QColor expected;
    };
    // Registering draws an icon from the model's first frame when its folder brings none, as on
    // any machine with a display: here a green one.
    core->settings()->setSingleFrameRender([](const QString&, int, const QSize&, const QSize& canvas) {
        QImage drawn(canvas, QImage::Format_ARGB32);
        drawn.fill(Qt::green);
        return drawn;
    });
    const Case cases[] = {
        {"plain", false, red, QColor(Qt::red)},
        {"textual", false, text, QColor(Qt::green)},
        {"iconic", true, red, QColor(Qt::blue)},
    };
    // As authoring tools write them too: a byte-order mark and an upper-case suffix.
    {
        ASSERT_TRUE(root.mkpath("marked"));
        const QString written = writePartsModel(root.filePath("marked"), "marked");
        ASSERT_FALSE(written.isEmpty());
        const QString upper = root.filePath("marked/marked.MODEL3.JSON");
        ASSERT_TRUE(writeFile(upper, QByteArray("\xEF\xBB\xBF") + readFile(written)));
        ASSERT_TRUE(QFile::remove(written));
        const QJsonObject answered = ask(*plugin, "RegisterModel", {{"ModelPath", upper}});
        EXPECT_TRUE(ok(answered)) << QJsonDocument(answered).toJson().toStdString();
    }
    QString library;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(root.mkpath(c.name));
        const QString json = writePartsModel(root.filePath(c.name), c.name);
        ASSERT_FALSE(json.isEmpty());
        if (c.ownIcon) {
            QImage blue(4, 4, QImage::Format_ARGB32);
            blue.fill(Qt::blue);
            ASSERT_TRUE(blue.save(QDir(root.filePath(c.name)).filePath(QString("ico_%1.png").arg(c.name))));
        }
        const QJsonObject answered = ask(*plugin, "RegisterModel", {{"ModelPath", json}, {"IconPath", c.icon}});
        ASSERT_TRUE(ok(answered)) << QJsonDocument(answered).toJson().toStdString();
        const QFileInfo registered(data(answered).value("ModelPath").toString());
        ASSERT_TRUE(registered.isFile());
        EXPECT_NE(registered.absolutePath(), QFileInfo(json).absolutePath());
        library = registered.absoluteDir().absoluteFilePath("..");
        const QString icon = registered.absoluteDir().filePath(QString("ico_%1.png").arg(c.name));
        EXPECT_EQ(colourOf(icon), c.expected);
    }

    // A model file straight in the home folder would take the whole home folder with it.
    const QString stray = writePartsModel(QDir::homePath(), "x");
    ASSERT_FALSE(stray.isEmpty());
    const QStringList shelves = QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const Case refusedCases[] = {
        {"in the home folder", false, stray, {}},
        {"a relative path", false, QStringLiteral("x.model3.json"), {}},
        {"not a model file", false, text, {}},
        {"missing", false, root.filePath("gone.model3.json"), {}},
    };
    for (const Case& c : refusedCases) {
        SCOPED_TRACE(c.name);
        const QJsonObject refused = ask(*plugin, "RegisterModel", {{"ModelPath", c.icon}});
        EXPECT_EQ(errorType(refused), "InvalidModelPath");
        EXPECT_EQ(data(refused).value("ModelPath").toString(), c.icon);
    }
    EXPECT_EQ(QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot), shelves);
    for (const char* file : {"x.model3.json", "x.moc3", "x.png"})
        QFile::remove(QDir::home().filePath(file));
}

TEST_F(DriveTest, ValuesForEveryModelReachTheLocalOnesAndEachPluginIsASourceOfItsOwn)
{
    qint64 now = Framework::TrackingClock::nowTicks();
    const auto previous = Framework::TrackingClock::setSource([&now] { return now; });
    auto plugin = served();
    QString otherToken;
    auto other = registered(QStringLiteral("Second"), &otherToken);
    enable(otherToken);
    Model* remote = collaboratorModel();
    ASSERT_NE(remote, nullptr);
    Model* held = modelItem->model();
    qint64 frameNs = 1;
    const auto frame = [&] {
        now += 16 * 10000;
        frameNs += 16'000'000;
        for (Model* m : {model, held, remote})
            m->update(frameNs, now);
    };
    const auto send = [&](Client& client, float yaw) {
        const QJsonObject values{{"ModelId", "0"},
                                 {"Overwrite", false},
                                 {"Time", double(now / 10000)},
                                 {"VizaParameterValues", QJsonArray{QJsonObject{{"Id", "Yaw"}, {"Value", yaw}}}}};
        return ok(ask(client, "SetVizaParameterValues", values));
    };
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(send(*plugin, 10.0f));
        ASSERT_TRUE(send(*other, 30.0f));
        frame();
    }
    // Two sources of weight 1 meet half-way; one shared source would show the last value.
    EXPECT_NEAR(model->sourceValues().value("Yaw"), 20.0f, 0.5f);
    EXPECT_NEAR(held->sourceValues().value("Yaw"), 20.0f, 0.5f);
    EXPECT_NEAR(remote->sourceValues().value("Yaw"), 0.0f, 0.5f);

    // Overwriting values go to the one model named, past its sources.
    const QJsonObject overwrite{{"ModelId", modelIdOf(model)},
                                {"Overwrite", true},
                                {"VizaParameterValues", QJsonArray{QJsonObject{{"Id", "Yaw"}, {"Value", -15.0}}}}};
    ASSERT_TRUE(ok(ask(*plugin, "SetVizaParameterValues", overwrite)));
    frame();
    EXPECT_NEAR(model->sourceValues().value("Yaw"), -15.0f, 0.5f);
    EXPECT_NEAR(held->sourceValues().value("Yaw"), 20.0f, 0.5f);

    const QJsonObject unknown =
        ask(*plugin, "SetVizaParameterValues", {{"ModelId", "19999"}, {"VizaParameterValues", QJsonArray{}}});
    EXPECT_EQ(errorType(unknown), "InvalidModelId");
    Framework::TrackingClock::setSource(previous);
}

TEST_F(DriveTest, TrackingValuesReachOnlyTheSceneModelsThatChoseThePlugin)
{
    qint64 now = Framework::TrackingClock::nowTicks();
    const auto previous = Framework::TrackingClock::setSource([&now] { return now; });
    listen();
    QString ordinaryToken;
    auto ordinary = registered(QStringLiteral("Ordinary"), &ordinaryToken);
    enable(ordinaryToken);
    auto device = connect();
    const QString deviceToken =
        data(device->ask(
                 request("RegisterPlugin", {{"Name", "Device"}, {"Developer", "Dev"}, {"IsTrackingDevice", true}})))
            .value("Token")
            .toString();
    enable(deviceToken);
    Model* held = modelItem->model();
    qint64 frameNs = 1;
    const auto feed = [&](Client& client) {
        QJsonObject answered;
        for (int i = 0; i < 40; ++i) {
            answered = ask(client, "SetTrackingParameterValues",
                           {{"Time", double(now / 10000)},
                            {"TrackingParameterValues", QJsonArray{QJsonObject{{"Id", "Yaw"}, {"Value", 25.0}}}}});
            now += 16 * 10000;
            frameNs += 16'000'000;
            model->update(frameNs, now);
            held->update(frameNs, now);
        }
        return answered;
    };
    EXPECT_EQ(errorType(feed(*ordinary)), "InvalidData");
    // Chosen by nobody: answered, and nothing moves.
    EXPECT_TRUE(ok(feed(*device)));
    EXPECT_NEAR(model->sourceValues().value("Yaw"), 0.0f, 0.5f);

    model->setPluginTrackingDeviceToken(deviceToken);
    held->setPluginTrackingDeviceToken(deviceToken);
    EXPECT_TRUE(ok(feed(*device)));
    EXPECT_NEAR(model->sourceValues().value("Yaw"), 25.0f, 0.5f);
    EXPECT_NEAR(held->sourceValues().value("Yaw"), 0.0f, 0.5f);
    Framework::TrackingClock::setSource(previous);
}

// A device may change the ids it sends, or their order, from one request to the next: each
// request's values reach the model under their own ids.
TEST_F(DriveTest, ADeviceThatChangesItsIdsDrivesEachOfThem)
{
    qint64 now = Framework::TrackingClock::nowTicks();
    const auto previous = Framework::TrackingClock::setSource([&now] { return now; });
    listen();
    auto device = connect();
    const QString token =
        data(device->ask(request("RegisterPlugin", {{"Name", "Device"}, {"IsTrackingDevice", true}})))
            .value("Token")
            .toString();
    enable(token);
    model->setPluginTrackingDeviceToken(token);
    qint64 frameNs = 1;
    const auto feed = [&](const QJsonArray& values) {
        bool answered = true;
        for (int i = 0; i < 40; ++i) {
            answered = ok(ask(*device, "SetTrackingParameterValues",
                              {{"Time", double(now / 10000)}, {"TrackingParameterValues", values}})) &&
                       answered;
            now += 16 * 10000;
            frameNs += 16'000'000;
            model->update(frameNs, now);
        }
        return answered;
    };
    const auto entry = [](const char* id, double value) { return QJsonObject{{"Id", id}, {"Value", value}}; };
    ASSERT_TRUE(feed({entry("Yaw", 20.0), entry("Pitch", -10.0)}));
    EXPECT_NEAR(model->sourceValues().value("Yaw"), 20.0f, 0.5f);
    EXPECT_NEAR(model->sourceValues().value("Pitch"), -10.0f, 0.5f);
    // The smoothing still holds a few hundredths of the way from the values before.
    ASSERT_TRUE(feed({entry("Pitch", 15.0), entry("Yaw", -5.0)}));
    EXPECT_NEAR(model->sourceValues().value("Yaw"), -5.0f, 1.5f);
    EXPECT_NEAR(model->sourceValues().value("Pitch"), 15.0f, 1.5f);
    ASSERT_TRUE(feed({entry("Roll", 12.0), entry("Yaw", 8.0), entry("Roll", 6.0)}));
    EXPECT_NEAR(model->sourceValues().value("Yaw"), 8.0f, 1.5f);
    EXPECT_NEAR(model->sourceValues().value("Roll"), 6.0f, 1.5f);
    Framework::TrackingClock::setSource(previous);
}

TEST_F(DriveTest, MotionsAndExpressionsAreListedStartedAndStopped)
{
    auto plugin = served();
    const QList<MotionAction*> motions = model->motionActions();
    const QList<ExpressionAction*> expressions = model->expressionActions();
    ASSERT_FALSE(motions.isEmpty());
    ASSERT_GE(expressions.size(), 2);
    motions.first()->setName(QString());
    expressions.first()->setName(QStringLiteral("Smile"));

    const QJsonArray listedMotions =
        data(ask(*plugin, "GetMotions", {{"ModelId", modelIdOf(model)}})).value("Motions").toArray();
    ASSERT_EQ(listedMotions.size(), motions.size());
    const QJsonObject firstMotion = listedMotions.at(0).toObject();
    EXPECT_EQ(firstMotion.value("Name").toString(),
              QFileInfo(motions.first()->fileName()).fileName().section('.', 0, 0));
    EXPECT_EQ(firstMotion.value("MotionPath").toString(), motions.first()->path());

    const QString smile = expressions.at(0)->path();
    const QString other = expressions.at(1)->path();
    // Stopping what is not playing is fine.
    EXPECT_TRUE(ok(ask(*plugin, "StopExpression", {{"ModelId", modelIdOf(model)}, {"ExpressionPath", other}})));
    ASSERT_TRUE(ok(ask(*plugin, "StartExpression", {{"ModelId", modelIdOf(model)}, {"ExpressionPath", smile}})));
    const QJsonArray listed =
        data(ask(*plugin, "GetExpressions", {{"ModelId", modelIdOf(model)}})).value("Expressions").toArray();
    ASSERT_EQ(listed.size(), expressions.size());
    EXPECT_EQ(listed.at(0).toObject().value("Name").toString(), "Smile");
    EXPECT_TRUE(listed.at(0).toObject().value("Active").toBool());
    EXPECT_FALSE(listed.at(1).toObject().value("Active").toBool());
    ASSERT_TRUE(ok(ask(*plugin, "StopAllExpressions", {{"ModelId", modelIdOf(model)}})));
    EXPECT_FALSE(expressions.at(0)->isActive());

    QSignalSpy started(motions.first(), &MotionAction::started);
    ASSERT_TRUE(
        ok(ask(*plugin, "StartMotion", {{"ModelId", modelIdOf(model)}, {"MotionPath", motions.first()->path()}})));
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(ok(ask(*plugin, "StopMotion", {{"ModelId", modelIdOf(model)}})));

    struct Case
    {
        const char* method;
        const char* key;
        const char* error;
    };
    const Case unknown[] = {
        {"StartMotion", "MotionPath", "InvalidMotionPath"},
        {"StartExpression", "ExpressionPath", "InvalidExpressionPath"},
        {"StopExpression", "ExpressionPath", "InvalidExpressionPath"},
    };
    for (const Case& c : unknown) {
        SCOPED_TRACE(c.method);
        const QJsonObject refused = ask(*plugin, c.method, {{"ModelId", modelIdOf(model)}, {c.key, "/no/such.json"}});
        EXPECT_EQ(errorType(refused), c.error);
        EXPECT_EQ(data(refused).value(c.key).toString(), "/no/such.json");
    }
}

TEST_F(DriveTest, ThePartsTreeListsDrawablesFirstAndEachKindInReverseOrder)
{
    auto plugin = served();
    const QString json = writePartsModel(folder.path());
    ASSERT_FALSE(json.isEmpty());
    auto added = scene->addModel(QUrl::fromLocalFile(json));
    ASSERT_TRUE(added.has_value());
    Model* parts = *added;
    const QJsonObject tree = data(ask(*plugin, "GetPartsTree", {{"ModelId", modelIdOf(parts)}}));
    EXPECT_EQ(tree.value("Id").toString(), modelIdOf(parts));
    EXPECT_EQ(tree.value("Name").toString(), parts->name());
    EXPECT_EQ(tree.value("Type").toString(), "Model");
    const QJsonArray top = tree.value("Children").toArray();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top.at(0).toObject().value("Id").toString(), "D0");
    EXPECT_EQ(top.at(0).toObject().value("Type").toString(), "Drawable");
    const QJsonObject p = top.at(1).toObject();
    EXPECT_EQ(p.value("Id").toString(), "P");
    EXPECT_EQ(p.value("Type").toString(), "Part");
    const QJsonArray under = p.value("Children").toArray();
    ASSERT_EQ(under.size(), 2);
    EXPECT_EQ(under.at(0).toObject().value("Id").toString(), "D2");
    EXPECT_EQ(under.at(1).toObject().value("Id").toString(), "D1");

    const QJsonArray listedParts =
        data(ask(*plugin, "GetParts", {{"ModelId", modelIdOf(parts)}})).value("Parts").toArray();
    ASSERT_EQ(listedParts.size(), 1);
    EXPECT_EQ(listedParts.at(0).toObject().value("Id").toString(), "P");
    const QJsonArray drawables =
        data(ask(*plugin, "GetDrawables", {{"ModelId", modelIdOf(parts)}})).value("Drawables").toArray();
    QStringList ids;
    for (const QJsonValue& d : drawables)
        ids << d.toObject().value("Id").toString();
    EXPECT_EQ(ids, (QStringList{"D1", "D2", "D0"}));
    EXPECT_EQ(errorType(ask(*plugin, "GetPartsTree", {{"ModelId", "19999"}})), "InvalidModelId");
}

TEST_F(DriveTest, PosesAndModelParametersAreResetAndSetThroughTheModel)
{
    auto plugin = served();
    EXPECT_TRUE(ok(ask(*plugin, "SetMorvexParameterValues",
                       {{"ModelId", modelIdOf(model)}, {"MorvexParameterValues", QJsonArray{}}})));
    EXPECT_TRUE(ok(ask(*plugin, "ResetMorvexParameterValues", {{"ModelId", modelIdOf(model)}})));
    EXPECT_TRUE(ok(ask(*plugin, "ResetPose", {{"ModelId", modelIdOf(model)}})));
    for (const char* method : {"SetMorvexParameterValues", "ResetMorvexParameterValues", "ResetPose"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(errorType(ask(*plugin, method, {{"ModelId", "19999"}})), "InvalidModelId");
    }
}

// Effects are listed scene by scene, background, model, overall, colour correction before the
// shader list; the lookups find what the list names.
TEST_F(DriveTest, EffectsAndGroupsAreListedAndFoundInSceneAndTargetOrder)
{
    auto plugin = served();
    Qml::ShaderEffect* shaders = scene->overallEffect()->shaderEffect();
    ASSERT_NE(shaders, nullptr);
    Qml::EffectLayer* mosaic = shaders->addShader(0, "Mosaic");
    ASSERT_NE(mosaic, nullptr);
    delete scene->modelEffect();
    ASSERT_EQ(scene->modelEffect(), nullptr);

    const QJsonArray effects = data(ask(*plugin, "GetEffects")).value("Effects").toArray();
    QStringList order;
    for (const QJsonValue& e : effects) {
        const QJsonObject o = e.toObject();
        order << QString("%1/%2/%3")
                     .arg(idOf(o.value("SceneId")))
                     .arg(o.value("Target").toString(), o.value("Name").toString());
    }
    const auto at = [&](SceneId s, const char* target, const QString& name) {
        return order.indexOf(QString("%1/%2/%3").arg(s).arg(target, name));
    };
    const QString first = scene->backgroundEffect()->colorCorrection()->colorize()->shaderId();
    ASSERT_GE(at(empty->id(), "background", first), 0) << order.join(' ').toStdString();
    EXPECT_LT(at(empty->id(), "overall", first), at(scene->id(), "background", first));
    EXPECT_LT(at(scene->id(), "background", first), at(scene->id(), "overall", first));
    EXPECT_EQ(at(scene->id(), "model", first), -1);
    EXPECT_EQ(order.last(), QString("%1/overall/Mosaic").arg(scene->id()));

    const QJsonArray groups = data(ask(*plugin, "GetEffectGroups")).value("EffectGroups").toArray();
    QStringList groupOrder;
    for (const QJsonValue& g : groups) {
        const QJsonObject o = g.toObject();
        if (idOf(o.value("SceneId")) == qulonglong(scene->id()))
            groupOrder << o.value("Target").toString() + "/" + o.value("Name").toString();
    }
    EXPECT_EQ(groupOrder, (QStringList{"background/colorCorrection", "background/shaderEffect",
                                       "overall/colorCorrection", "overall/shaderEffect"}));
    EXPECT_EQ(groups.size(), 10);

    // One unknown id among known ones: the known ones apply.
    const QString effectId = QString::number(mosaic->serial());
    const QJsonObject set =
        ask(*plugin, "SetEffectParameterValues",
            {{"EffectId", effectId},
             {"EffectParameterValues", QJsonArray{QJsonObject{{"Id", "noSuchParameter"}, {"Value", 1}},
                                                  QJsonObject{{"Id", "divide"}, {"Value", 7}}}}});
    EXPECT_TRUE(ok(set));
    EXPECT_EQ(mosaic->getParameter("divide").toInt(), 7);
    // A number beyond what the drawing's floats hold is refused, the request answered invalid.
    const QJsonObject beyond =
        ask(*plugin, "SetEffectParameterValues",
            {{"EffectId", effectId},
             {"EffectParameterValues", QJsonArray{QJsonObject{{"Id", "divide"}, {"Value", -1e39}}}}});
    EXPECT_EQ(errorType(beyond), "InvalidData");
    EXPECT_EQ(mosaic->getParameter("divide").toInt(), 7);
    const QJsonArray parameters =
        data(ask(*plugin, "GetEffectParameters", {{"EffectId", effectId}})).value("EffectParameters").toArray();
    ASSERT_EQ(parameters.size(), 1);
    EXPECT_EQ(parameters.at(0).toObject().value("Id").toString(), "divide");
    EXPECT_EQ(parameters.at(0).toObject().value("Base").toInt(), 25);

    for (const char* method : {"GetEffectParameters", "SetEffectParameterValues"}) {
        SCOPED_TRACE(method);
        const QJsonObject refused = ask(*plugin, method, {{"EffectId", "987654321"}});
        EXPECT_EQ(errorType(refused), "InvalidEffectId");
        EXPECT_EQ(idOf(data(refused).value("EffectId")), 987654321u);
    }

    Qml::ColorCorrection* colors = scene->overallEffect()->colorCorrection();
    const QString groupId = QString::number(colors->groupId());
    colors->setEnabled(false);
    ASSERT_TRUE(ok(ask(*plugin, "EnableEffectGroup", {{"GroupId", groupId}})));
    EXPECT_TRUE(colors->enabled());
    ASSERT_TRUE(ok(ask(*plugin, "DisableEffectGroup", {{"GroupId", groupId}})));
    EXPECT_TRUE(ok(ask(*plugin, "DisableEffectGroup", {{"GroupId", groupId}})));
    EXPECT_FALSE(colors->enabled());
    const QJsonObject noGroup = ask(*plugin, "EnableEffectGroup", {{"GroupId", "987654321"}});
    EXPECT_EQ(errorType(noGroup), "InvalidEffectGroupId");
    EXPECT_EQ(idOf(data(noGroup).value("GroupId")), 987654321u);
    EXPECT_FALSE(colors->enabled());
}

// Every request of a plug-in that is not enabled is refused before it touches anything.
TEST_F(DriveTest, ADisabledPluginChangesNothing)
{
    listen();
    QString token;
    auto plugin = registered(QStringLiteral("Off"), &token);
    const char* methods[] = {"SetVizaParameterValues",
                             "SetTrackingParameterValues",
                             "SetEffectParameterValues",
                             "StartMotion",
                             "StopMotion",
                             "StartExpression",
                             "StopExpression",
                             "StopAllExpressions",
                             "AddModel",
                             "ChangeModel",
                             "AddItem",
                             "ResetPose",
                             "ResetMorvexParameterValues",
                             "SetMorvexParameterValues",
                             "RegisterModel",
                             "RemoveModel",
                             "RemoveItem",
                             "SetModelColor",
                             "SetPartsColor",
                             "SetDrawablesColor",
                             "TriggerModelHotkey",
                             "GetParts",
                             "GetPartsTree",
                             "GetDrawables",
                             "GetMotions",
                             "GetExpressions",
                             "GetEffects",
                             "GetEffectParameters",
                             "GetEffectGroups",
                             "EnableEffectGroup",
                             "DisableEffectGroup"};
    const qsizetype models = scene->models().size();
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        const QJsonObject refused = ask(*plugin, method,
                                        {{"ModelId", modelIdOf(model)},
                                         {"SceneId", idText(scene->id())},
                                         {"Key", "F1"},
                                         {"ModelPath", demoModelJson()},
                                         {"ItemId", itemIdOf(picture_)}});
        EXPECT_EQ(errorType(refused), "PluginDisabled");
    }
    EXPECT_EQ(scene->models().size(), models);
}
