#include <limits>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/scene/SceneFile.h"
#include "framework/LogCapture.h"

using namespace Vexalo::Orvena::Viza;

namespace {

QString dataPath(const QString& relative)
{
    return QDir(applicationDataFolder()).filePath(relative);
}

QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

SceneIniLayout read(const QJsonObject& root, bool resolve = true)
{
    auto layout = sceneLayoutFromJson(root, resolve);
    EXPECT_TRUE(layout.has_value()) << (layout ? "" : layout.error().toStdString());
    return layout.value_or(SceneIniLayout{});
}

// A layout with every field away from its default, two models (one outside the data folder).
SceneIniLayout fullLayout(const QString& outside)
{
    SceneIniLayout layout;
    ModelGroupSetting a;
    a.path = dataPath("models/a/a.model3.json");
    a.matrix.translate(0.25f, -0.5f);
    a.order = 3;
    a.actExpIndices = {1, 4};
    a.actMtnIndices = {2};
    a.motions = {{0, "Idle", true}, {2, "Loop", true}};
    a.usingMobile = true;
    a.cameraId = "cam0";
    a.handCameraId = "hand0";
    a.usingMocopi = true;
    a.audioDeviceId = "mic";
    a.usingAi = true;
    a.drawables = {DrawableSetting{"D1", false, std::nullopt, std::nullopt, std::nullopt},
                   DrawableSetting{"D2", std::nullopt, false, QColor(255, 0, 0, 128), QColor(0, 0, 255)}};
    a.offscreens = {OffscreenSetting{"offscreen_part_3", QColor(10, 20, 30, 40), std::nullopt}};
    a.lipSyncEnabled = false;
    a.collaborationUserName = "guest";
    a.pluginTrackingDeviceToken = "token";
    ModelGroupSetting b;
    b.path = outside;
    b.order = 4;
    layout.modelGroups = {a, b};

    ItemGroupSetting item;
    item.path = dataPath("items/star.png");
    item.matrix.translate(0.1f, 0.2f);
    item.order = 5;
    item.modelIndex = 1;
    item.drawableId = "D1";
    item.index0 = 1;
    item.index1 = 2;
    item.index2 = 3;
    item.weight = {0.2f, 0.3f, 0.5f};
    item.controlWeight = {0.1f, 0.1f, 0.8f};
    item.attachPosition = {0.4f, -0.4f};
    item.animationFps = 12;
    item.visible = false;
    item.locked = true;
    item.effectorWeight = 0.75f;
    item.actExpIndices = {0};
    item.actMtnIndices = {1};
    item.motions = {{1, "Normal", true}};
    item.reverseHorizontal = true;
    item.reverseVertical = true;
    item.scalingCenter = {0.5f, 0.25f};
    item.attachable = false;
    item.interlayerTargetModelIndex = 0;
    item.interlayerOrder = 7;
    item.wrapTargetModelIndex = 1;
    item.wrapOrder = 2;
    item.drawables = {DrawableSetting{"X", false, true, std::nullopt, std::nullopt}};
    item.imageMultiplyColor = QColor(1, 2, 3, 4);
    item.imageScreenColor = QColor(200, 100, 50);
    item.physicsWeight = 0.5f;
    item.breathCycle = 3;
    layout.itemGroups = {item};
    layout.effect = QJsonObject{{"type", "orvena VIZA Effect"}, {"major", 2}, {"minor", 1}};
    return layout;
}

void expectSameDrawables(const QList<DrawableSetting>& a, const QList<DrawableSetting>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id);
        EXPECT_EQ(a[i].visible, b[i].visible);
        EXPECT_EQ(a[i].itemAttachEnabled, b[i].itemAttachEnabled);
        EXPECT_EQ(a[i].multiplyColor, b[i].multiplyColor);
        EXPECT_EQ(a[i].screenColor, b[i].screenColor);
    }
}

} // namespace

TEST(SceneFileTest, ALayoutComesBackWhole)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("b/b.model3.json");
    const SceneIniLayout layout = fullLayout(outside);
    const QJsonObject root = sceneLayoutToJson(layout, true);

    // Inside the data folder relative, outside absolute.
    const QJsonArray models = root.value("models").toArray();
    EXPECT_EQ(models.at(0)["path"].toString(), "models/a/a.model3.json");
    EXPECT_EQ(models.at(1)["path"].toString(), outside);
    EXPECT_EQ(root.value("items").toArray().at(0)["path"].toString(), "items/star.png");
    EXPECT_EQ(models.at(0)["drawables"].toArray().at(1)["multiplyColor"].toString(), "#80ff0000");
    EXPECT_EQ(models.at(0)["matrix"].toArray().at(0).toArray().at(3).toDouble(), 0.25);
    EXPECT_EQ(root.keys(), (QStringList{"effect", "items", "models"}));

    // Through the text form, as a file holds it.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(root).toJson()).object();
    const SceneIniLayout back = read(reread);
    ASSERT_EQ(back.modelGroups.size(), 2);
    const ModelGroupSetting& a = layout.modelGroups[0];
    const ModelGroupSetting& ra = back.modelGroups[0];
    EXPECT_EQ(ra.path, a.path);
    EXPECT_EQ(back.modelGroups[1].path, outside);
    EXPECT_EQ(ra.matrix, a.matrix);
    EXPECT_EQ(ra.order, a.order);
    EXPECT_EQ(ra.actExpIndices, a.actExpIndices);
    EXPECT_EQ(ra.actMtnIndices, a.actMtnIndices);
    ASSERT_EQ(ra.motions.size(), 2);
    EXPECT_EQ(ra.motions[1].index, 2);
    EXPECT_EQ(ra.motions[1].eventName, "Loop");
    EXPECT_TRUE(ra.motions[1].running);
    EXPECT_EQ(ra.usingMobile, a.usingMobile);
    EXPECT_EQ(ra.cameraId, a.cameraId);
    EXPECT_EQ(ra.handCameraId, a.handCameraId);
    EXPECT_EQ(ra.usingMocopi, a.usingMocopi);
    EXPECT_EQ(ra.audioDeviceId, a.audioDeviceId);
    EXPECT_EQ(ra.usingAi, a.usingAi);
    expectSameDrawables(ra.drawables, a.drawables);
    ASSERT_EQ(ra.offscreens.size(), 1);
    EXPECT_EQ(ra.offscreens[0].id, "offscreen_part_3");
    EXPECT_EQ(ra.offscreens[0].multiplyColor, a.offscreens[0].multiplyColor);
    EXPECT_FALSE(ra.offscreens[0].screenColor);
    EXPECT_EQ(ra.lipSyncEnabled, a.lipSyncEnabled);
    EXPECT_EQ(ra.collaborationUserName, a.collaborationUserName);
    EXPECT_EQ(ra.pluginTrackingDeviceToken, a.pluginTrackingDeviceToken);

    ASSERT_EQ(back.itemGroups.size(), 1);
    const ItemGroupSetting& i = layout.itemGroups[0];
    const ItemGroupSetting& ri = back.itemGroups[0];
    EXPECT_EQ(ri.path, i.path);
    EXPECT_EQ(ri.matrix, i.matrix);
    EXPECT_EQ(ri.order, i.order);
    EXPECT_EQ(ri.modelIndex, i.modelIndex);
    EXPECT_EQ(ri.drawableId, i.drawableId);
    EXPECT_EQ(ri.index0, i.index0);
    EXPECT_EQ(ri.index1, i.index1);
    EXPECT_EQ(ri.index2, i.index2);
    EXPECT_EQ(ri.weight, i.weight);
    EXPECT_EQ(ri.controlWeight, i.controlWeight);
    EXPECT_EQ(ri.attachPosition, i.attachPosition);
    EXPECT_EQ(ri.animationFps, i.animationFps);
    EXPECT_EQ(ri.visible, i.visible);
    EXPECT_EQ(ri.locked, i.locked);
    EXPECT_EQ(ri.effectorWeight, i.effectorWeight);
    EXPECT_EQ(ri.actExpIndices, i.actExpIndices);
    EXPECT_EQ(ri.actMtnIndices, i.actMtnIndices);
    ASSERT_EQ(ri.motions.size(), 1);
    EXPECT_EQ(ri.motions[0].eventName, "Normal");
    EXPECT_EQ(ri.reverseHorizontal, i.reverseHorizontal);
    EXPECT_EQ(ri.reverseVertical, i.reverseVertical);
    EXPECT_EQ(ri.scalingCenter, i.scalingCenter);
    EXPECT_EQ(ri.attachable, i.attachable);
    EXPECT_EQ(ri.interlayerTargetModelIndex, i.interlayerTargetModelIndex);
    EXPECT_EQ(ri.interlayerOrder, i.interlayerOrder);
    EXPECT_EQ(ri.wrapTargetModelIndex, i.wrapTargetModelIndex);
    EXPECT_EQ(ri.wrapOrder, i.wrapOrder);
    expectSameDrawables(ri.drawables, i.drawables);
    EXPECT_EQ(ri.imageMultiplyColor, i.imageMultiplyColor);
    EXPECT_EQ(ri.imageScreenColor, i.imageScreenColor);
    EXPECT_EQ(ri.physicsWeight, 0.5f);
    EXPECT_EQ(ri.breathCycle, 3);
    EXPECT_EQ(back.effect, layout.effect);

    // Without the flags every path stays as written.
    const SceneIniLayout plain = read(sceneLayoutToJson(layout, false), false);
    EXPECT_EQ(plain.modelGroups[0].path, a.path);
    EXPECT_EQ(read(root, false).modelGroups[0].path, "models/a/a.model3.json");
}

TEST(SceneFileTest, PathsAreInsideOnlyBelowTheFolderItself)
{
    QTemporaryDir base;
    const QDir root(base.path());
    ASSERT_TRUE(root.mkpath("data/models"));
    ASSERT_TRUE(root.mkpath("database"));
    ASSERT_TRUE(root.mkpath("other"));
    ASSERT_TRUE(QFile::link(root.filePath("other"), root.filePath("data/models/link")));
    const QString data = root.filePath("data");
    struct Case
    {
        QString path;
        bool inside;
    };
    const Case cases[] = {
        {root.filePath("data/models/a.model3.json"), true},
        {root.filePath("data/new/b.model3.json"), true},
        {data, true},
        {root.filePath("database/a.model3.json"), false},
        {root.filePath("data/../other/a.model3.json"), false},
        {root.filePath("data/models/link/a.model3.json"), false},
        {root.filePath("other"), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPathUnderDirectory(data, c.path), c.inside) << c.path.toStdString();
    EXPECT_TRUE(isPathUnderDirectory(data + "/", root.filePath("data/x")));
}

TEST(SceneFileTest, ARelativePathThatLeavesTheDataFolderRefusesTheFile)
{
    const QString sibling = QDir(applicationDataFolder()).dirName() + "-other/a.model3.json";
    const char* keys[] = {"models", "items"};
    for (const char* key : keys) {
        for (const QString& path : {QString("../elsewhere/a.model3.json"), QString("models/../../a.model3.json"),
                                    "../" + sibling}) {
            const QJsonObject root{{QLatin1String(key), QJsonArray{QJsonObject{{"path", path}}}}};
            auto layout = sceneLayoutFromJson(root, true);
            ASSERT_FALSE(layout.has_value()) << key << path.toStdString();
            EXPECT_TRUE(layout.error().contains(path)) << layout.error().toStdString();
            // Taken as written when paths are not resolved.
            EXPECT_TRUE(sceneLayoutFromJson(root, false).has_value());
        }
    }
    // Staying inside is fine even through "..".
    const SceneIniLayout inside =
        read(QJsonObject{{"models", QJsonArray{QJsonObject{{"path", "models/x/../a/a.model3.json"}}}}});
    EXPECT_EQ(inside.modelGroups.value(0).path, dataPath("models/a/a.model3.json"));
}

TEST(SceneFileTest, MissingAndWrongValuesReadAsTheirDefaults)
{
    const SceneIniLayout layout = read(parse(R"({
        "models": [
            "not an object",
            {"lipSyncEnabled": 0, "matrix": [[2, "x"], 7], "actExpIndices": [1, "a", 2.5],
             "drawables": ["skip", {"id": "A", "visible": true}], "invisibleDrawableIds": ["A", "B"],
             "motions": [{"index": -1, "eventName": "Idle"}, 3]},
            {"drawables": [{"id": "C"}], "invisibleDrawableIds": ["C"], "offscreens": [{"id": "o", "screenColor": "nonsense"}]}
        ],
        "items": [
            {"weight": [1, 2], "attachPosition": [3, 4, 5], "controlWeight": [1, "y", 3], "physicsWeight": 0.5,
             "modelIndex": 7, "interlayerTargetModelIndex": 2, "wrapTargetModelIndex": -5},
            {}
        ],
        "effect": "no object"
    })"));
    ASSERT_EQ(layout.modelGroups.size(), 3);
    const ModelGroupSetting& fresh = layout.modelGroups[0];
    EXPECT_TRUE(fresh.path.isEmpty());
    EXPECT_TRUE(fresh.lipSyncEnabled);
    EXPECT_EQ(fresh.order, 0);
    const float zeros[16] = {};
    EXPECT_EQ(fresh.matrix, QMatrix4x4(zeros));

    const ModelGroupSetting& odd = layout.modelGroups[1];
    EXPECT_FALSE(odd.lipSyncEnabled);
    float cells[16] = {2};
    EXPECT_EQ(odd.matrix, QMatrix4x4(cells));
    EXPECT_EQ(odd.actExpIndices, (QList<int>{1, 0, 0}));
    ASSERT_EQ(odd.drawables.size(), 2);
    EXPECT_EQ(odd.drawables[0].id, "A");
    EXPECT_EQ(odd.drawables[0].visible, true);
    EXPECT_EQ(odd.drawables[1].id, "B");
    EXPECT_EQ(odd.drawables[1].visible, false);
    ASSERT_EQ(odd.motions.size(), 1);
    EXPECT_EQ(odd.motions[0].index, -1);
    // A motion without a place is read but never written.
    SceneIniLayout copy;
    copy.modelGroups = {odd};
    EXPECT_TRUE(sceneLayoutToJson(copy, false)["models"].toArray().at(0)["motions"].toArray().isEmpty());

    const ModelGroupSetting& legacy = layout.modelGroups[2];
    ASSERT_EQ(legacy.drawables.size(), 1);
    EXPECT_EQ(legacy.drawables[0].visible, false);
    ASSERT_EQ(legacy.offscreens.size(), 1);
    ASSERT_TRUE(legacy.offscreens[0].screenColor.has_value());
    EXPECT_FALSE(legacy.offscreens[0].screenColor->isValid());

    ASSERT_EQ(layout.itemGroups.size(), 2);
    const ItemGroupSetting& item = layout.itemGroups[0];
    EXPECT_EQ(item.weight, QVector3D());
    EXPECT_EQ(item.attachPosition, QVector2D(3, 4));
    EXPECT_EQ(item.controlWeight, QVector3D(1, 0, 3));
    EXPECT_EQ(item.physicsWeight, 0.5f);
    // Positions name models of this file only.
    EXPECT_EQ(item.modelIndex, -1);
    EXPECT_EQ(item.interlayerTargetModelIndex, 2);
    EXPECT_EQ(item.wrapTargetModelIndex, -1);
    const ItemGroupSetting& empty = layout.itemGroups[1];
    EXPECT_FALSE(empty.visible);
    EXPECT_FALSE(empty.attachable);
    EXPECT_EQ(empty.effectorWeight, 0.0f);
    EXPECT_EQ(empty.modelIndex, 0);
    EXPECT_FALSE(empty.imageMultiplyColor);
    EXPECT_TRUE(layout.effect.isEmpty());

    EXPECT_TRUE(read(QJsonObject{}).modelGroups.isEmpty());
}

// A scene saved while a placement of NaN was still taken holds null where the NaN was (JSON has
// no NaN); a cell beyond what a float holds would read as an infinity. Either placement is
// replaced by the default with a warning; the sound one beside it is kept.
TEST(SceneFileTest, APlacementThatIsNoFiniteMatrixReadsAsTheDefaultWithAWarning)
{
    QMatrix4x4 hidden;
    hidden(0, 3) = std::numeric_limits<float>::quiet_NaN();
    QMatrix4x4 placed;
    placed.translate(0.5f, 0.0f);
    SceneIniLayout written;
    written.modelGroups.resize(2);
    written.modelGroups[0].path = dataPath("models/a/a.model3.json");
    written.modelGroups[0].matrix = hidden;
    written.modelGroups[1].path = dataPath("models/b/b.model3.json");
    written.modelGroups[1].matrix = placed;
    written.itemGroups.resize(1);
    written.itemGroups[0].path = dataPath("items/star.png");
    written.itemGroups[0].matrix = hidden;
    QJsonObject saved = sceneLayoutToJson(written, true);
    const QByteArray text = QJsonDocument(saved).toJson(QJsonDocument::Compact);
    ASSERT_TRUE(text.contains("null")) << text.toStdString();

    QJsonObject beyond = QJsonDocument::fromJson(text).object();
    QJsonArray items = beyond.value("items").toArray();
    QJsonObject item = items.at(0).toObject();
    item.insert("matrix", QJsonArray{QJsonArray{1e39, 0, 0, 0}, QJsonArray{0, 1, 0, 0}});
    items.replace(0, item);
    beyond.insert("items", items);

    FrameworkTest::LogCapture log;
    for (const QJsonObject& root : {QJsonDocument::fromJson(text).object(), beyond}) {
        log.clear();
        const SceneIniLayout layout = read(root);
        ASSERT_EQ(layout.modelGroups.size(), 2);
        EXPECT_FALSE(layout.modelGroups[0].placementStored);
        EXPECT_TRUE(layout.modelGroups[0].matrix.isIdentity());
        EXPECT_TRUE(layout.modelGroups[1].placementStored);
        EXPECT_EQ(layout.modelGroups[1].matrix, placed);
        ASSERT_EQ(layout.itemGroups.size(), 1);
        EXPECT_TRUE(layout.itemGroups[0].matrix.isIdentity());
        EXPECT_EQ(log.count(QtWarningMsg, "a placement that is no finite matrix"), 2);
    }
}

TEST(SceneFileTest, OverlongListsAndBadFilesAreRefused)
{
    QJsonArray many;
    for (int i = 0; i <= maxSceneListLength; ++i)
        many.append(0);
    for (const char* key : {"actExpIndices", "motions", "drawables", "invisibleDrawableIds", "offscreens"}) {
        const QJsonObject root{{"models", QJsonArray{QJsonObject{{QLatin1String(key), many}}}}};
        EXPECT_FALSE(sceneLayoutFromJson(root, true).has_value()) << key;
    }
    EXPECT_FALSE(sceneLayoutFromJson(QJsonObject{{"items", many}}, true).has_value());

    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_FALSE(readSceneFile(write("broken.scene.json", "{\"models\": [")).has_value());
    EXPECT_FALSE(readSceneFile(write("array.scene.json", "[]")).has_value());
    EXPECT_FALSE(readSceneFile(QDir(dir.path()).filePath("gone.scene.json")).has_value());
    auto bom = readSceneFile(write("bom.scene.json", "\xEF\xBB\xBF{\"type\": \"x\"}"));
    ASSERT_TRUE(bom.has_value());
    EXPECT_EQ(bom->value("type").toString(), "x");
    QFile big(QDir(dir.path()).filePath("big.scene.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(maxSceneFileBytes + 1));
    big.close();
    EXPECT_FALSE(readSceneFile(big.fileName()).has_value());
}

TEST(SceneFileTest, OnlyLocalFilesAndResourcesReachTheBackground)
{
    struct Case
    {
        QString text;
        bool accepted;
        QUrl url;
    };
    const Case cases[] = {
        {"", true, QUrl()},
        {"backgrounds/sky.png", true, QUrl::fromLocalFile(dataPath("backgrounds/sky.png"))},
        {"/srv/pictures/sky.png", true, QUrl::fromLocalFile("/srv/pictures/sky.png")},
        {"file:///srv/pictures/sky.png", true, QUrl::fromLocalFile("/srv/pictures/sky.png")},
        {"qrc:/backgrounds/default.png", true, QUrl("qrc:/backgrounds/default.png")},
        {"http://example.invalid/sky.png", false, {}},
        {"https://example.invalid/sky.png", false, {}},
        {"ftp://example.invalid/sky.png", false, {}},
        {"../../sky.png", false, {}},
    };
    for (const Case& c : cases) {
        auto url = sceneMediaUrl(c.text);
        EXPECT_EQ(url.has_value(), c.accepted) << c.text.toStdString();
        if (url && c.accepted) {
            EXPECT_EQ(*url, c.url) << c.text.toStdString();
        }
    }
}
