#include <cmath>
#include <utility>

#include "LiveScenes.h"
#include "framework/model/Drawable.h"
#include "framework/model/Part.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "tracking/SourceAttributes.h"

using namespace plugin_manager_test;
namespace Framework = Vexalo::Orvena::Framework;

namespace {

QJsonArray array(const QJsonObject& message, const char* key)
{
    return message.value("Data").toObject().value(key).toArray();
}

QJsonObject entryWith(const QJsonArray& entries, const char* key, const QString& value)
{
    for (const QJsonValue& entry : entries) {
        if (entry.toObject().value(key).toString() == value)
            return entry.toObject();
    }
    return {};
}

} // namespace

TEST_F(LiveScenesTest, ScenesListTheirModelsAndFreeItemsAndAnEmptySceneTwoEmptyLists)
{
    auto plugin = served();
    const QJsonArray scenes = array(plugin->ask(request("GetScenes")), "Scenes");
    const QJsonObject none = entryWith(scenes, "SceneId", idText(empty->id()));
    ASSERT_FALSE(none.isEmpty());
    EXPECT_EQ(none.value("Models").toArray().size(), 0);
    EXPECT_EQ(none.value("Items").toArray().size(), 0);
    const QJsonObject full = entryWith(scenes, "SceneId", idText(scene->id()));
    ASSERT_EQ(full.value("Models").toArray().size(), 1);
    const QJsonObject m = full.value("Models").toArray().at(0).toObject();
    EXPECT_EQ(m.value("ModelId").toString(), idText(model->id()));
    EXPECT_TRUE(m.value("Local").toBool());
    EXPECT_EQ(m.value("ModelPath").toString(), demoModelJson());
    const QJsonArray items = full.value("Items").toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject still = entryWith(items, "ItemId", idText(qint64(picture_->sceneObjectId().id)));
    EXPECT_EQ(still.value("ItemType").toString(), "Still");
    const QJsonObject held = entryWith(items, "ItemId", idText(qint64(modelItem->sceneObjectId().id)));
    EXPECT_EQ(held.value("ItemType").toString(), "Vexalo");
    // Items' models are not the scene's models.
    EXPECT_EQ(array(plugin->ask(request("GetModels")), "Models").size(), 1);
    EXPECT_EQ(array(plugin->ask(request("GetItems")), "Items").size(), 2);
}

TEST_F(LiveScenesTest, TheCurrentSceneAndModelAreAnsweredOnlyWhenThereAreSome)
{
    auto plugin = served();
    struct Case
    {
        const char* what;
        SceneId current;
        bool withModel;
        const char* sceneAnswer;
        const char* modelAnswer;
    };
    const Case cases[] = {
        {"no current scene", -1, false, "CurrentSceneUnavailable", "CurrentSceneUnavailable"},
        {"a scene without a model", empty->id(), false, "", "CurrentModelUnavailable"},
        {"a scene with its model", scene->id(), true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->setCurrentSceneId(c.current);
        if (c.withModel)
            scene->setCurrentModel(model);
        const QJsonObject sceneId = plugin->ask(request("GetCurrentSceneId"));
        const QJsonObject modelId = plugin->ask(request("GetCurrentModelId"));
        EXPECT_EQ(errorType(sceneId), c.sceneAnswer);
        EXPECT_EQ(errorType(modelId), c.modelAnswer);
        if (!*c.sceneAnswer) {
            EXPECT_EQ(data(sceneId).value("SceneId").toString(), idText(c.current));
        }
        if (!*c.modelAnswer) {
            EXPECT_EQ(data(modelId).value("ModelId").toString(), idText(model->id()));
        }
    }
}

// What a plug-in asks for in absolute terms is what it is told afterwards, for each kind of
// object and in a wide and a narrow view.
TEST_F(LiveScenesTest, AnAbsoluteMoveIsReportedBackAsAsked)
{
    auto plugin = served();
    struct Place
    {
        double x, y, scale, rotation;
    };
    const Place places[] = {{0.25, -0.5, 1.5, 30.0}, {-0.75, 0.1, 0.5, -170.0}};
    for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f}) {
        setAspect(aspect);
        for (const Place& p : places) {
            const QJsonObject move{{"Absolute", true},
                                   {"PositionX", p.x},
                                   {"PositionY", p.y},
                                   {"Scale", p.scale},
                                   {"Rotation", p.rotation}};
            QJsonObject modelMove = move;
            modelMove.insert("ModelId", idText(model->id()));
            ASSERT_EQ(plugin->ask(request("MoveModel", modelMove)).value("Type").toString(), "Response");
            for (Item* item : {picture_, modelItem}) {
                QJsonObject itemMove = move;
                itemMove.insert("ItemId", idText(qint64(item->sceneObjectId().id)));
                ASSERT_EQ(plugin->ask(request("MoveItem", itemMove)).value("Type").toString(), "Response");
            }
            const QJsonObject reported =
                entryWith(array(plugin->ask(request("GetModels")), "Models"), "ModelId", idText(model->id()));
            const QJsonArray items = array(plugin->ask(request("GetItems")), "Items");
            QList<QJsonObject> answers{reported};
            for (Item* item : {picture_, modelItem})
                answers << entryWith(items, "ItemId", idText(qint64(item->sceneObjectId().id)));
            for (const QJsonObject& a : answers) {
                SCOPED_TRACE(plugin_test::text(a).toStdString() + " aspect " + std::to_string(aspect));
                EXPECT_NEAR(a.value("PositionX").toDouble(), p.x, 1e-3);
                EXPECT_NEAR(a.value("PositionY").toDouble(), p.y, 1e-3);
                EXPECT_NEAR(a.value("Scale").toDouble(), p.scale, 1e-3);
                EXPECT_NEAR(a.value("Rotation").toDouble(), p.rotation, 1e-2);
            }
        }
    }
}

TEST_F(LiveScenesTest, ANegativeScaleIsRefusedAndAScaleOfZeroCanBeUndone)
{
    auto plugin = served();
    const auto move = [&](const QJsonObject& values) {
        QJsonObject asked = values;
        asked.insert("ModelId", idText(model->id()));
        return plugin->ask(request("MoveModel", asked));
    };
    const auto reported = [&] {
        return entryWith(array(plugin->ask(request("GetModels")), "Models"), "ModelId", idText(model->id()));
    };
    EXPECT_EQ(errorType(move({{"Scale", -1}, {"Delay", 1}})), "InvalidData");
    EXPECT_FALSE(model->transform().isAnimating());

    EXPECT_EQ(move({{"Absolute", true}, {"Scale", 0}}).value("Type").toString(), "Response");
    const QJsonObject flat = reported();
    for (const char* key : {"PositionX", "PositionY", "Scale", "Rotation"})
        EXPECT_TRUE(flat.value(key).isDouble()) << key << " " << plugin_test::text(flat).toStdString();
    EXPECT_EQ(flat.value("Scale").toDouble(), 0.0);

    EXPECT_EQ(move({{"Absolute", true}, {"Scale", 1}}).value("Type").toString(), "Response");
    EXPECT_NEAR(reported().value("Scale").toDouble(), 1.0, 1e-4);
    EXPECT_TRUE(std::isfinite(model->localMatrix().determinant()));
}

// JSON carries no NaN, but numbers beyond what a float holds, numbers a float holds whose
// matrices would not, and placements far past any screen: each is refused with InvalidData and
// the model or item stays where it stood, unmoving.
TEST_F(LiveScenesTest, AMoveBeyondWhatAPlacementTakesIsInvalidDataAndNothingMoves)
{
    auto plugin = served();
    const QJsonObject beyond[] = {
        {{"PositionX", 1e39}},
        {{"PositionY", -1e39}, {"Delay", 1}},
        {{"Absolute", true}, {"PositionX", 1e39}, {"PositionY", 0}},
        {{"Rotation", 1e39}},
        {{"Scale", 1e39}},
        {{"Absolute", true}, {"Scale", 3e38}, {"Rotation", 10}},
        // The view's horizontal aspect takes the largest float past its range.
        {{"Absolute", true}, {"PositionX", 3.4e38}},
        {{"Absolute", true}, {"PositionY", 1e7}},
    };
    const auto held = [](Framework::InterpolatedTransform2D* t) {
        return std::pair{t->currentTransform(), t->targetTransform()};
    };
    for (const QJsonObject& values : beyond) {
        SCOPED_TRACE(plugin_test::text(values).toStdString());
        const auto modelBefore = held(&model->transform());
        QJsonObject modelMove = values;
        modelMove.insert("ModelId", idText(model->id()));
        EXPECT_EQ(errorType(plugin->ask(request("MoveModel", modelMove))), "InvalidData");
        EXPECT_EQ(held(&model->transform()), modelBefore);
        EXPECT_FALSE(model->transform().isAnimating());
        EXPECT_TRUE(Framework::isFinite(model->localMatrix()));
        for (Item* item : {picture_, modelItem}) {
            const auto itemBefore = held(item->transform());
            QJsonObject itemMove = values;
            itemMove.insert("ItemId", idText(qint64(item->sceneObjectId().id)));
            EXPECT_EQ(errorType(plugin->ask(request("MoveItem", itemMove))), "InvalidData");
            EXPECT_EQ(held(item->transform()), itemBefore);
            EXPECT_TRUE(Framework::isFinite(item->matrix()));
        }
    }
    // Far off the screen, but within what a placement takes: taken.
    const QJsonObject far{{"ModelId", idText(model->id())}, {"Absolute", true}, {"PositionX", 1e3}};
    EXPECT_EQ(plugin->ask(request("MoveModel", far)).value("Type").toString(), "Response");
}

TEST_F(LiveScenesTest, RelativeTurnsContinuePastTheSeamWithoutTurningBack)
{
    auto plugin = served();
    const auto move = [&](const QJsonObject& values) {
        QJsonObject asked = values;
        asked.insert("ModelId", idText(model->id()));
        return plugin->ask(request("MoveModel", asked));
    };
    move({{"Absolute", true}, {"Rotation", 170}});
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_EQ(move({{"Rotation", 90}, {"Delay", 1}}).value("Type").toString(), "Response");
        Framework::InterpolatedTransform2D& t = model->transform();
        EXPECT_TRUE(t.isAnimating());
        EXPECT_NEAR(t.targetTransform().angle - t.startTransform().angle, std::numbers::pi / 2, 1e-4) << turn;
        t.advance(1000.0f);
    }
    const QJsonObject reported =
        entryWith(array(plugin->ask(request("GetModels")), "Models"), "ModelId", idText(model->id()));
    EXPECT_NEAR(reported.value("Rotation").toDouble(), -10.0, 1e-2);
}

TEST_F(LiveScenesTest, ACollaboratorsModelMovesAtOnceWhileTheUsersOwnGlides)
{
    auto plugin = served();
    auto remote = scene->addModel(QUrl::fromLocalFile(demoModelJson()));
    ASSERT_TRUE(remote.has_value());
    (*remote)->setupCollaborationModel(3, QMatrix4x4());
    for (Model* m : {model, *remote}) {
        const QJsonObject asked{{"ModelId", idText(m->id())}, {"PositionX", 0.5}, {"Delay", 2}};
        ASSERT_EQ(plugin->ask(request("MoveModel", asked)).value("Type").toString(), "Response");
    }
    EXPECT_TRUE(model->transform().isAnimating());
    EXPECT_FALSE((*remote)->transform().isAnimating());
    // Moved, but never reached by the other requests.
    EXPECT_EQ(errorType(plugin->ask(request("GetMorvexParameters", {{"ModelId", idText((*remote)->id())}}))),
              "InvalidModelId");
    const QJsonObject listed =
        entryWith(array(plugin->ask(request("GetModels")), "Models"), "ModelId", idText((*remote)->id()));
    EXPECT_FALSE(listed.value("Local").toBool());
    EXPECT_TRUE(listed.value("ModelPath").toString().isEmpty());
}

TEST(ApplyTransition, ValuesThatAreNotNumbersNeverReachTheTransform)
{
    using Vexalo::Orvena::Framework::InterpolatedTransform2D;
    using Vexalo::Orvena::PluginApi::Transition;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Transition transition;
        bool accepted;
    };
    const auto transition = [](float delay, std::optional<float> x, std::optional<float> y, std::optional<float> scale,
                               std::optional<float> rotation) {
        Transition t;
        t.delay = delay;
        t.positionX = x;
        t.positionY = y;
        t.scale = scale;
        t.rotation = rotation;
        return t;
    };
    const Case cases[] = {
        {"infinite delay moves at once", transition(inf, 1.0f, {}, {}, {}), true},
        {"NaN delay moves at once", transition(nan, 1.0f, {}, {}, {}), true},
        {"negative delay moves at once", transition(-3.0f, 1.0f, {}, {}, {}), true},
        {"infinite rotation", transition(0.0f, {}, {}, {}, inf), false},
        {"NaN position", transition(0.0f, {}, nan, {}, {}), false},
        {"NaN scale", transition(0.0f, {}, {}, nan, {}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterpolatedTransform2D transform;
        EXPECT_EQ(ApiPluginManager::applyTransition(transform, QMatrix4x4(), c.transition), c.accepted);
        EXPECT_FALSE(transform.isAnimating());
        const auto t = transform.currentTransform();
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.scale) && std::isfinite(t.angle));
        if (c.accepted) {
            EXPECT_FLOAT_EQ(t.x, 1.0f);
        }
    }
}

TEST_F(LiveScenesTest, ParameterListsCoverTheRegistryAndTheModelsControls)
{
    QString token;
    auto plugin = served(&token);
    core->update(16'000'000);

    const QJsonArray registry = array(plugin->ask(request("GetVizaParameters")), "VizaParameters");
    ASSERT_EQ(registry.size(), Framework::SourceAttributes::attributes().size());
    EXPECT_EQ(registry.at(0).toObject().value("CreatedBy").toString(), "orvena VIZA");

    const QString modelId = idText(model->id());
    const QJsonArray controls =
        array(plugin->ask(request("GetMorvexParameters", {{"ModelId", modelId}})), "MorvexParameters");
    ASSERT_GE(controls.size(), 3);
    const char* transformIds[] = {"<X>", "<Y>", "<Z>"};
    const char* transformNames[] = {"position X", "position Y", "scale"};
    for (int n = 0; n < 3; ++n) {
        const QJsonObject c = controls.at(controls.size() - 3 + n).toObject();
        EXPECT_EQ(c.value("Id").toString(), transformIds[n]);
        EXPECT_EQ(c.value("Name").toString(), transformNames[n]);
        EXPECT_EQ(c.value("Min").toDouble(), -1000.0);
        EXPECT_EQ(c.value("Max").toDouble(), 1000.0);
    }

    // "<Z>" is the scale the model's transform control drives.
    model->setZoom(2.5f);
    const auto values = [&](const QJsonArray& ids, const char* method, const char* key) {
        return array(plugin->ask(request(method, {{"ModelId", modelId}, {key, ids}})),
                     method == QLatin1String("GetMorvexParameterValues") ? "MorvexParameterValues"
                                                                         : "VizaParameterValues");
    };
    const QJsonArray scale = values({"<Z>"}, "GetMorvexParameterValues", "MorvexParameterIds");
    ASSERT_EQ(scale.size(), 1);
    EXPECT_FLOAT_EQ(float(scale.at(0).toObject().value("Value").toDouble()), 2.5f);
    EXPECT_EQ(values({"NoSuchParameter"}, "GetMorvexParameterValues", "MorvexParameterIds").size(), 0);
    EXPECT_EQ(values({}, "GetMorvexParameterValues", "MorvexParameterIds").size(), controls.size());
    EXPECT_EQ(values({}, "GetVizaParameterValues", "VizaParameterIds").size(), model->sourceValues().data().size());
    EXPECT_EQ(errorType(plugin->ask(request("GetMorvexParameters", {{"ModelId", "20000"}}))), "InvalidModelId");
}

TEST_F(LiveScenesTest, InsertedParametersAreCheckedWholeBeforeAnyIsRegistered)
{
    auto plugin = served();
    const QString builtIn = Framework::SourceAttributes::attributes().first().id;
    const auto entry = [](const QString& id, double min, double max, double base) {
        return QJsonObject{{"Id", id}, {"Group", "Plugin"}, {"Min", min}, {"Max", max}, {"Base", base}};
    };
    const auto insert = [&](const QJsonArray& entries) {
        return plugin->ask(request("InsertVizaParameters", {{"VizaParameters", entries}}));
    };
    struct Case
    {
        const char* what;
        QJsonArray entries;
        const char* error;
        QStringList registered;
    };
    const Case cases[] = {
        {"min equal to max", {entry("PlugFlat", 1, 1, 1)}, "InvalidData", {}},
        {"second entry invalid", {entry("PlugFirst", 0, 1, 0.5), entry("PlugSecond", 0, 1, 2)}, "InvalidData", {}},
        {"base at either bound", {entry("PlugLow", 0, 1, 0), entry("PlugHigh", 0, 1, 1)}, "", {"PlugLow", "PlugHigh"}},
        {"a built-in id", {entry(builtIn, -5, 5, 0)}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorType(insert(c.entries)), c.error);
        for (const QJsonValue& e : c.entries) {
            const QString id = e.toObject().value("Id").toString();
            if (id != builtIn) {
                EXPECT_EQ(Framework::SourceAttributes::isRegistered(id), c.registered.contains(id)) << id.toStdString();
            }
        }
    }
    EXPECT_EQ(Framework::SourceAttributes::attribute(builtIn).createdBy, "orvena VIZA");
    const QJsonArray registry = array(plugin->ask(request("GetVizaParameters")), "VizaParameters");
    ASSERT_GE(registry.size(), 2);
    EXPECT_EQ(registry.at(registry.size() - 2).toObject().value("Id").toString(), "PlugLow");
    EXPECT_EQ(registry.last().toObject().value("Id").toString(), "PlugHigh");
    EXPECT_EQ(registry.last().toObject().value("CreatedBy").toString(), "Watcher");
}

// An item pinned to a model is the model's: it leaves the item lists and the plug-in cannot
// move it, and a model item pinned so is not reached as a model any more.
TEST_F(LiveScenesTest, ItemsPinnedToAModelAreNeitherListedNorReached)
{
    auto plugin = served();
    const QString pictureId = idText(qint64(picture_->sceneObjectId().id));
    const QString heldModelId = idText(modelItem->model()->id());
    EXPECT_EQ(plugin->ask(request("GetMorvexParameters", {{"ModelId", heldModelId}})).value("Type").toString(),
              "Response");

    const QString pin = model->drawables().first()->id();
    for (Item* item : {picture_, modelItem}) {
        model->attachItem(item, pin, 0, 1, 2, QVector3D(0.2f, 0.3f, 0.5f), QVector3D(0.2f, 0.3f, 0.5f), QVector2D());
        ASSERT_EQ(item->attachedModel(), model);
    }
    EXPECT_EQ(array(plugin->ask(request("GetItems")), "Items").size(), 0);
    const QJsonObject full =
        entryWith(array(plugin->ask(request("GetScenes")), "Scenes"), "SceneId", idText(scene->id()));
    EXPECT_EQ(full.value("Items").toArray().size(), 0);
    EXPECT_EQ(errorType(plugin->ask(request("MoveItem", {{"ItemId", pictureId}, {"PositionX", 1}}))), "InvalidItemId");
    EXPECT_EQ(errorType(plugin->ask(request("GetMorvexParameters", {{"ModelId", heldModelId}}))), "InvalidModelId");
    const struct
    {
        const char* id;
        const char* method;
        const char* key;
        const char* error;
    } outside[] = {{"9999", "GetMorvexParameters", "ModelId", "InvalidModelId"},
                   {"20000", "GetMorvexParameters", "ModelId", "InvalidModelId"},
                   {"30000", "MoveItem", "ItemId", "InvalidItemId"}};
    for (const auto& o : outside)
        EXPECT_EQ(errorType(plugin->ask(request(o.method, {{o.key, o.id}}))), o.error) << o.id;
}

TEST_F(LiveScenesTest, ThePartsTreeFollowsTheChildrenMapAndNamesDrawablesByTheirIds)
{
    ApiPluginManager::PartsChildren children;
    for (Framework::Part* part : model->parts())
        children[part->parentPart()].append(part);
    for (Framework::Drawable* drawable : model->drawables())
        children[drawable->parentPart()].append(drawable);
    const Vexalo::Orvena::PluginApi::PartsTreeNode root = ApiPluginManager::buildPartsTree(children, nullptr);
    EXPECT_EQ(root.type, "Model");
    EXPECT_TRUE(root.id.isEmpty());
    int drawables = 0;
    int parts = 0;
    std::function<void(const Vexalo::Orvena::PluginApi::PartsTreeNode&)> walk = [&](const auto& node) {
        for (const auto& child : node.children) {
            if (child.type == "Drawable") {
                ++drawables;
                EXPECT_EQ(child.name, child.id);
                EXPECT_TRUE(child.children.isEmpty());
            } else {
                ++parts;
                EXPECT_EQ(child.type, "Part");
            }
            walk(child);
        }
    };
    walk(root);
    EXPECT_EQ(drawables, model->drawables().size());
    EXPECT_EQ(parts, model->parts().size());
}
