#include <array>
#include <bit>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMatrix4x4>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "framework/LogCapture.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// Stored scenes over files that exist (the reader only asks whether they do).
class SceneGroups : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        ASSERT_TRUE(files.isValid());
        QCoreApplication::setApplicationVersion("1.8.0");
    }
    void TearDown() override { QCoreApplication::setApplicationVersion(QString()); }

    QString file(const QString& name) const
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    QSettings ini() const { return QSettings(settingsIniPath(), QSettings::IniFormat); }
    SceneIniLayout load() const
    {
        Settings s(nullptr);
        s.load();
        return s.sceneIniLayout();
    }
    void saveAndReload(const SceneIniLayout& layout) const
    {
        Settings s(nullptr);
        s.load();
        s.setSceneIniLayout(layout);
        s.save();
    }

    QTemporaryDir files;
};

QStringList pathsOf(const QList<ModelGroupSetting>& groups)
{
    QStringList paths;
    for (const ModelGroupSetting& group : groups)
        paths << QFileInfo(group.path).fileName();
    return paths;
}

} // namespace

// Twelve models, one of them gone: the rest keep the order they were written in (Model_10 after
// Model_9), and the items follow their own model, never the one that moved into its place.
TEST_F(SceneGroups, ModelsComeBackInWrittenOrderAndItemsKeepTheirModel)
{
    QStringList models;
    for (int n = 0; n < 12; ++n)
        models << file(QString("m%1.model3.json").arg(n));
    const QString hat = file("hat.png");
    {
        QSettings s = ini();
        s.setValue("version", "1.8.0");
        for (int n = 0; n < 12; ++n)
            s.setValue(QString("Model_%1/path").arg(n), models[n]);
        // Item_0 on model 10, Item_1 on the model that will be gone, Item_2 on model 2.
        const int on[][3] = {{10, 11, -1}, {3, 3, 11}, {2, -1, 2}};
        for (int i = 0; i < 3; ++i) {
            s.setValue(QString("Item_%1/path").arg(i), hat);
            s.setValue(QString("Item_%1/drawableId").arg(i), "Face");
            s.setValue(QString("Item_%1/modelIndex").arg(i), on[i][0]);
            s.setValue(QString("Item_%1/interlayerTargetModelIndex").arg(i), on[i][1]);
            s.setValue(QString("Item_%1/wrapTargetModelIndex").arg(i), on[i][2]);
        }
    }
    QFile::remove(models[3]);

    FrameworkTest::LogCapture log;
    const SceneIniLayout layout = load();
    EXPECT_TRUE(log.contains(QtWarningMsg, "model file is not exist!"));
    QStringList expected;
    for (int n : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11})
        expected << QString("m%1.model3.json").arg(n);
    EXPECT_EQ(pathsOf(layout.modelGroups), expected);
    ASSERT_EQ(layout.itemGroups.size(), 3);
    EXPECT_EQ(layout.itemGroups[0].modelIndex, 9);
    EXPECT_EQ(layout.itemGroups[0].interlayerTargetModelIndex, 10);
    EXPECT_EQ(layout.itemGroups[1].modelIndex, -1);
    EXPECT_EQ(layout.itemGroups[1].interlayerTargetModelIndex, -1);
    EXPECT_EQ(layout.itemGroups[1].wrapTargetModelIndex, 10);
    EXPECT_EQ(layout.itemGroups[2].modelIndex, 2);
    EXPECT_EQ(layout.itemGroups[2].wrapTargetModelIndex, 2);

    // Written back, the groups are numbered from 0 and the items name the same models.
    saveAndReload(layout);
    QSettings after = ini();
    EXPECT_FALSE(after.contains("Model_11/path"));
    EXPECT_EQ(QFileInfo(after.value("Model_10/path").toString()).fileName(), "m11.model3.json");
    const SceneIniLayout again = load();
    EXPECT_EQ(pathsOf(again.modelGroups), expected);
    EXPECT_EQ(again.itemGroups[0].modelIndex, 9);
    EXPECT_EQ(again.itemGroups[1].wrapTargetModelIndex, 10);
}

// A group that names a model without its matrix keeps no placement, so the model comes fitted
// to its canvas; one with a matrix, the identity too, keeps it, and so does every saved group.
TEST_F(SceneGroups, OnlyAStoredMatrixIsAPlacement)
{
    const QString placed = file("placed.model3.json"), unplaced = file("unplaced.model3.json");
    {
        QSettings s = ini();
        s.setValue("version", "1.8.0");
        s.setValue("Model_0/path", placed);
        s.setValue("Model_0/matrix", QVariant::fromValue(QMatrix4x4()));
        s.setValue("Model_1/path", unplaced);
        s.setValue("Model_1/cameraId", "synthetic:turn");
    }
    const SceneIniLayout layout = load();
    ASSERT_EQ(layout.modelGroups.size(), 2);
    EXPECT_TRUE(layout.modelGroups[0].placementStored);
    EXPECT_FALSE(layout.modelGroups[1].placementStored);
    EXPECT_EQ(layout.modelGroups[1].cameraId, "synthetic:turn");

    saveAndReload(layout);
    const SceneIniLayout again = load();
    ASSERT_EQ(again.modelGroups.size(), 2);
    EXPECT_TRUE(again.modelGroups[1].placementStored);
}

// How settings.ini keeps a placement: a variant of type 82 (the matrix) holding its sixteen
// cells row by row as big-endian floats, every byte escaped. Cells given here as raw words.
QByteArray storedMatrix(const std::array<quint32, 16>& words)
{
    QByteArray text = "@Variant(\\0\\0\\0R";
    for (const quint32 word : words) {
        for (int shift = 24; shift >= 0; shift -= 8)
            text += QByteArray("\\x") + QByteArray::number((word >> shift) & 0xff, 16).rightJustified(2, '0');
    }
    return text + ")";
}

// A file written while a placement of NaN was still taken (a script's translate(NaN, Infinity)
// stored ff c0 00 00 and 7f c0 00 00 in the matrix) gives its model, its item and the scene's
// view the default placement, each with a warning, and a sound matrix beside them is kept.
TEST_F(SceneGroups, AStoredPlacementOfNaNIsReplacedByTheDefaultWithAWarning)
{
    constexpr quint32 one = 0x3f800000, negativeNaN = 0xffc00000, nan = 0x7fc00000, inf = 0x7f800000;
    const std::array<quint32, 16> translatedToNaN{one, 0, 0, negativeNaN, 0, one, 0, nan, 0, 0, one, 0, 0, 0, 0, one};
    const std::array<quint32, 16> infiniteScale{inf, 0, 0, 0, 0, inf, 0, 0, 0, 0, one, 0, 0, 0, 0, one};
    const std::array<quint32, 16> halfRight{one, 0, 0, 0x3f000000, 0, one, 0, 0, 0, 0, one, 0, 0, 0, 0, one};
    const QString broken = file("broken.model3.json"), sound = file("sound.model3.json"), hat = file("hat.png");
    {
        QFile ini(settingsIniPath());
        QDir().mkpath(QFileInfo(ini).path());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nversion=1.8.0\nmatrix=" + storedMatrix(infiniteScale) +
                  "\n\n[Model_0]\npath=" + broken.toUtf8() + "\nmatrix=" + storedMatrix(translatedToNaN) +
                  "\n\n[Model_1]\npath=" + sound.toUtf8() + "\nmatrix=" + storedMatrix(halfRight) +
                  "\n\n[Item_0]\npath=" + hat.toUtf8() + "\nmatrix=" + storedMatrix(translatedToNaN) +
                  "\nmodelIndex=-1\n");
    }
    // The bytes are those the program writes for such a matrix.
    {
        QMatrix4x4 written;
        written(0, 3) = std::bit_cast<float>(negativeNaN);
        written(1, 3) = std::bit_cast<float>(nan);
        QSettings check(files.filePath("check.ini"), QSettings::IniFormat);
        check.setValue("matrix", QVariant::fromValue(written));
        check.sync();
        QFile raw(check.fileName());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_TRUE(raw.readAll().contains("\\xff\\xc0\\0\\0"));
        const QMatrix4x4 read = qvariant_cast<QMatrix4x4>(ini().value("Model_0/matrix"));
        EXPECT_EQ(std::bit_cast<quint32>(read(0, 3)), negativeNaN) << "the words written are not those read";
        EXPECT_EQ(std::bit_cast<quint32>(read(1, 3)), nan);
    }

    FrameworkTest::LogCapture log;
    const SceneIniLayout layout = load();
    ASSERT_EQ(layout.modelGroups.size(), 2);
    EXPECT_FALSE(layout.modelGroups[0].placementStored);
    EXPECT_TRUE(layout.modelGroups[0].matrix.isIdentity());
    EXPECT_TRUE(layout.modelGroups[1].placementStored);
    EXPECT_FLOAT_EQ(layout.modelGroups[1].matrix(0, 3), 0.5f);
    ASSERT_EQ(layout.itemGroups.size(), 1);
    EXPECT_TRUE(layout.itemGroups[0].matrix.isIdentity());
    EXPECT_TRUE(layout.matrix.isIdentity());
    EXPECT_EQ(log.count(QtWarningMsg, "Placement that is no finite matrix"), 3);

    // Saved again, the file holds finite placements only.
    saveAndReload(layout);
    log.clear();
    const SceneIniLayout again = load();
    EXPECT_EQ(log.count(QtWarningMsg, "Placement that is no finite matrix"), 0);
    ASSERT_EQ(again.modelGroups.size(), 2);
}

TEST_F(SceneGroups, WithoutAModelTheLastPathIsTheSceneAndNoItemAttachesToIt)
{
    const QString hat = file("hat.png");
    {
        QSettings s = ini();
        s.setValue("lastPath", "/somewhere/last.model3.json");
        s.setValue("Model_0/path", files.filePath("gone.model3.json"));
        s.setValue("Item_0/path", hat);
        s.setValue("Item_0/modelIndex", 0);
    }
    const SceneIniLayout layout = load();
    ASSERT_EQ(layout.modelGroups.size(), 1);
    EXPECT_EQ(layout.modelGroups[0].path, "/somewhere/last.model3.json");
    ASSERT_EQ(layout.itemGroups.size(), 1);
    EXPECT_EQ(layout.itemGroups[0].modelIndex, -1);
}

TEST_F(SceneGroups, TheOldHiddenListBecomesDrawableEntries)
{
    const QString model = file("m.model3.json");
    {
        QSettings s = ini();
        s.setValue("version", "1.8.0");
        s.setValue("Model_0/path", model);
        s.setValue("Model_0/invisibleDrawableIds", QStringList{"A", "B"});
        s.setValue("Model_0/Drawable_A/visible", true);
        s.setValue("Model_0/Drawable_C/itemAttachEnabled", false);
        s.setValue("Model_0/Offscreen_O/screenColor", QColor(1, 2, 3, 4));
    }
    const SceneIniLayout layout = load();
    ASSERT_EQ(layout.modelGroups.size(), 1);
    const QList<DrawableSetting>& drawables = layout.modelGroups[0].drawables;
    ASSERT_EQ(drawables.size(), 3);
    EXPECT_EQ(drawables[0].id, "A");
    EXPECT_EQ(drawables[0].visible, true);
    EXPECT_EQ(drawables[1].id, "C");
    EXPECT_FALSE(drawables[1].visible.has_value());
    EXPECT_EQ(drawables[1].itemAttachEnabled, false);
    EXPECT_EQ(drawables[2].id, "B");
    EXPECT_EQ(drawables[2].visible, false);
    ASSERT_EQ(layout.modelGroups[0].offscreens.size(), 1);
    EXPECT_EQ(layout.modelGroups[0].offscreens[0].screenColor, QColor(1, 2, 3, 4));
    EXPECT_FALSE(layout.modelGroups[0].offscreens[0].multiplyColor.has_value());

    saveAndReload(layout);
    QSettings after = ini();
    EXPECT_FALSE(after.contains("Model_0/invisibleDrawableIds"));
    EXPECT_EQ(after.value("Model_0/Drawable_A/visible").toBool(), true);
    EXPECT_EQ(after.value("Model_0/Drawable_B/visible").toBool(), false);
    EXPECT_FALSE(after.contains("Model_0/Drawable_C/visible"));
}

TEST_F(SceneGroups, ExpressionIndicesOfOlderFilesAreAList)
{
    const QString model = file("m.model3.json");
    struct Case
    {
        const char* version;
        QList<int> expected;
    };
    // Negative indices of the old form are kept; the model checks them where it applies them.
    const Case cases[] = {{"1.5", {2, -1}}, {"1.6", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        QFile::remove(settingsIniPath());
        {
            QSettings s = ini();
            s.setValue("version", c.version);
            s.setValue("Model_0/path", model);
            s.setValue("Model_0/actExpIndices", QStringList{"2", "x", "-1"});
        }
        const SceneIniLayout layout = load();
        ASSERT_EQ(layout.modelGroups.size(), 1);
        EXPECT_EQ(layout.modelGroups[0].actExpIndices, c.expected);
    }
    // The current form: an array whose negative entries are left out.
    QFile::remove(settingsIniPath());
    {
        QSettings s = ini();
        s.setValue("version", "1.6");
        s.beginGroup("Model_0");
        s.setValue("path", model);
        s.beginWriteArray("actExpIndices");
        const int stored[] = {3, -2, 0};
        for (int i = 0; i < 3; ++i) {
            s.setArrayIndex(i);
            s.setValue("expIndex", stored[i]);
        }
        s.endArray();
        s.endGroup();
    }
    EXPECT_EQ(load().modelGroups[0].actExpIndices, (QList<int>{3, 0}));
}

TEST_F(SceneGroups, ItemsAbsentKeysAndDroppedGroups)
{
    const QString hat = file("hat.png");
    {
        QSettings s = ini();
        s.setValue("Item_0/path", hat);
        s.setValue("Item_1/path", "");
        s.setValue("Item_2/path", files.filePath("gone.png"));
    }
    FrameworkTest::LogCapture log;
    const SceneIniLayout layout = load();
    EXPECT_TRUE(log.contains(QtWarningMsg, "(settings.ini)item path is empty!"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "(settings.ini)item file is not exist!"));
    ASSERT_EQ(layout.itemGroups.size(), 1);
    const ItemGroupSetting& item = layout.itemGroups[0];
    EXPECT_EQ(item.effectorWeight, 0.0f);
    EXPECT_TRUE(item.visible);
    EXPECT_TRUE(item.attachable);
    EXPECT_EQ(item.order, 0);
    EXPECT_EQ(item.modelIndex, -1);
    EXPECT_EQ(item.interlayerTargetModelIndex, -1);
    EXPECT_FALSE(item.imageMultiplyColor.has_value());
}

TEST_F(SceneGroups, WhatARecordHoldsComesBackAndWhatItLacksIsNotWritten)
{
    SceneIniLayout layout;
    layout.matrix.rotate(30.0f, 0, 0, 1);
    ModelGroupSetting model;
    model.path = file("m.model3.json");
    model.matrix.translate(0.1f, 0.2f, 0.3f);
    model.order = 5;
    model.actMtnIndices = {1, 4};
    model.usingMocopi = true;
    model.cameraId = "cam";
    model.handCameraId = "hands";
    model.audioDeviceId = "mic";
    model.usingAi = true;
    model.lipSyncEnabled = false;
    model.pluginTrackingDeviceToken = "token";
    model.vizaJson = "Mine.viza.json";
    DrawableSetting tinted;
    tinted.id = "Hair";
    tinted.multiplyColor = QColor(10, 20, 30);
    DrawableSetting untouched;
    untouched.id = "Nose";
    model.drawables = {tinted, untouched};
    layout.modelGroups = {model};
    ItemGroupSetting item;
    item.path = file("hat.png");
    item.modelIndex = 0;
    item.drawableId = "Hair";
    item.index0 = 1;
    item.index1 = 2;
    item.index2 = 3;
    item.weight = {0.2f, 0.3f, 0.5f};
    item.controlWeight = {0.1f, 0.1f, 0.8f};
    item.attachPosition = {0.5f, -0.5f};
    item.rotationCenter = {1, 2, 3};
    item.scalingCenter = {4, 5};
    item.effectorWeight = 0.8f;
    item.locked = true;
    item.reverseVertical = true;
    item.wrapTargetModelIndex = 0;
    item.wrapOrder = 2;
    item.imageScreenColor = QColor(5, 6, 7, 8);
    DrawableSetting onlySwitch;
    onlySwitch.id = "Brim";
    onlySwitch.itemAttachEnabled = false;
    item.drawables = {onlySwitch};
    layout.itemGroups = {item};
    saveAndReload(layout);

    QSettings written = ini();
    EXPECT_FALSE(written.contains("Model_0/actExpIndices/size"));
    EXPECT_TRUE(written.contains("Model_0/actMtnIndices/size"));
    written.beginGroup("Model_0");
    EXPECT_TRUE(written.childGroups().contains("Drawable_Hair"));
    EXPECT_FALSE(written.childGroups().contains("Drawable_Nose"));
    written.endGroup();
    written.beginGroup("Item_0");
    EXPECT_FALSE(written.childGroups().contains("Drawable_Brim"));
    EXPECT_FALSE(written.contains("imageMultiplyColor"));
    written.endGroup();

    const SceneIniLayout back = load();
    EXPECT_TRUE(qFuzzyCompare(back.matrix, layout.matrix));
    ASSERT_EQ(back.modelGroups.size(), 1);
    const ModelGroupSetting& m = back.modelGroups[0];
    EXPECT_EQ(m.path, model.path);
    EXPECT_EQ(m.matrix, model.matrix);
    EXPECT_EQ(m.order, 5);
    EXPECT_EQ(m.actMtnIndices, model.actMtnIndices);
    EXPECT_TRUE(m.usingMocopi);
    EXPECT_EQ(m.cameraId, "cam");
    EXPECT_EQ(m.handCameraId, "hands");
    EXPECT_EQ(m.audioDeviceId, "mic");
    EXPECT_TRUE(m.usingAi);
    EXPECT_FALSE(m.lipSyncEnabled);
    EXPECT_EQ(m.pluginTrackingDeviceToken, "token");
    EXPECT_EQ(m.vizaJson, "Mine.viza.json");
    ASSERT_EQ(m.drawables.size(), 1);
    EXPECT_EQ(m.drawables[0].multiplyColor, QColor(10, 20, 30));
    ASSERT_EQ(back.itemGroups.size(), 1);
    const ItemGroupSetting& i = back.itemGroups[0];
    EXPECT_EQ(i.modelIndex, 0);
    EXPECT_EQ(i.drawableId, "Hair");
    EXPECT_EQ((QList<int>{i.index0, i.index1, i.index2}), (QList<int>{1, 2, 3}));
    EXPECT_EQ(i.weight, item.weight);
    EXPECT_EQ(i.controlWeight, item.controlWeight);
    EXPECT_EQ(i.attachPosition, item.attachPosition);
    EXPECT_EQ(i.rotationCenter, item.rotationCenter);
    EXPECT_EQ(i.scalingCenter, item.scalingCenter);
    EXPECT_FLOAT_EQ(i.effectorWeight, 0.8f);
    EXPECT_TRUE(i.locked);
    EXPECT_TRUE(i.reverseVertical);
    EXPECT_EQ(i.wrapTargetModelIndex, 0);
    EXPECT_EQ(i.wrapOrder, 2);
    EXPECT_EQ(i.imageScreenColor, QColor(5, 6, 7, 8));
    EXPECT_TRUE(i.drawables.isEmpty());
}
