#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings/CopyFile.h"
#include "core/settings/DayFraction.h"
#include "core/settings/Settings.h"

using namespace Vexalo::Orvena::Viza;

TEST(DayFraction, WrapsIntoOneDay)
{
    struct Case
    {
        qint64 seconds;
        int offset;
        float expected;
    };
    const Case cases[] = {
        {-3600, 0, 82800.0f / 86400.0f},
        {0, -1, 82800.0f / 86400.0f},
        {86400, 0, 0.0f},
        {43200, 0, 0.5f},
        {0, 14, 50400.0f / 86400.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(dayFraction(c.seconds, c.offset), c.expected) << c.seconds << " " << c.offset;
}

TEST(Settings, InitialValuesHoldUntilLoadGivesTheStoredOnes)
{
    QStandardPaths::setTestModeEnabled(true);
    Settings s(nullptr);
    EXPECT_EQ(s.port(), 0);
    EXPECT_EQ(s.physicsFps(), 0);
    EXPECT_FALSE(s.backgroundHotkey());
    s.load();
    EXPECT_EQ(s.port(), 54321);
    EXPECT_EQ(s.physicsFps(), 30);
    EXPECT_EQ(s.animationFps(), 30);
    EXPECT_EQ(s.inputCorrectionLevel(), 100);
    EXPECT_TRUE(s.backgroundHotkey());
    EXPECT_TRUE(s.blinkSyncEnabled());
    EXPECT_FLOAT_EQ(s.blinkSyncRange(), 0.75f);
    EXPECT_FLOAT_EQ(s.mocopiWeight(), 1.0f);
    EXPECT_FALSE(s.language().isEmpty());
    EXPECT_EQ(s.vizaCore(), nullptr);
}

TEST(Settings, SettersEmitOnlyOnARealChange)
{
    Settings s(nullptr);
    QSignalSpy port(&s, &Settings::portChanged);
    s.setPort(1);
    s.setPort(1);
    EXPECT_EQ(port.count(), 1);

    // NaN never equals the stored value, so it always counts as a change.
    QSignalSpy range(&s, &Settings::blinkSyncRangeChanged);
    s.setBlinkSyncRange(std::nanf(""));
    s.setBlinkSyncRange(std::nanf(""));
    EXPECT_EQ(range.count(), 2);
}

TEST(Settings, TimeOffsetIsClampedBeforeTheComparison)
{
    Settings s(nullptr);
    QSignalSpy changed(&s, &Settings::timeOffsetHoursChanged);
    s.setTimeOffsetHours(-20);
    EXPECT_EQ(s.timeOffsetHours(), -12);
    s.setTimeOffsetHours(15);
    EXPECT_EQ(s.timeOffsetHours(), 14);
    s.setTimeOffsetHours(99);
    EXPECT_EQ(changed.count(), 2);
}

TEST(Settings, FrameIntervalsOfTheRunTimeRates)
{
    Settings s(nullptr);
    EXPECT_EQ(s.collaborationFrameInterval(), 33);
    EXPECT_EQ(s.trackingFrameInterval(), 67);
    s.setAnimationFps(60);
    EXPECT_EQ(s.animationFrameInterval(), 16);
}

TEST(Settings, TheLayoutKeepsItsRecordsButNotTheEffect)
{
    Settings s(nullptr);
    SceneIniLayout layout;
    layout.matrix.translate(1, 2);
    ModelGroupSetting model;
    model.path = "/m.model3.json";
    layout.modelGroups.append(model);
    layout.effect.insert("k", 1);
    s.setSceneIniLayout(layout);
    const SceneIniLayout back = s.sceneIniLayout();
    EXPECT_EQ(back.matrix, layout.matrix);
    ASSERT_EQ(back.modelGroups.size(), 1);
    EXPECT_EQ(back.modelGroups[0].path, "/m.model3.json");
    EXPECT_TRUE(back.effect.isEmpty());
    QSignalSpy effect(&s, &Settings::lastEffectChanged);
    s.setLastEffect(layout.effect);
    s.setLastEffect(layout.effect);
    EXPECT_EQ(effect.count(), 1);
    EXPECT_EQ(s.sceneIniLayout().effect, layout.effect);
}

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(CopyFileReplacing, ReplacesTheDestination)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("a.motion3.json");
    const QString dst = dir.filePath("b.motion3.json");
    writeFile(src, "new");
    writeFile(dst, "old");
    EXPECT_TRUE(copyFileReplacing(src, dst));
    EXPECT_EQ(readAll(dst), "new");
}

TEST(CopyFileReplacing, AFailedCopyLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString dst = dir.filePath("b.motion3.json");
    writeFile(dst, "old");
    EXPECT_FALSE(copyFileReplacing(dir.filePath("missing"), dst));
    EXPECT_FALSE(copyFileReplacing(dir.path(), dst));
    EXPECT_EQ(readAll(dst), "old");

    // A folder the copy may not write into: the existing file stays as it was.
    const QString locked = dir.filePath("locked");
    QDir().mkpath(locked);
    const QString inLocked = locked + "/b.motion3.json";
    writeFile(inLocked, "old");
    writeFile(dir.filePath("src"), "new");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool copied = copyFileReplacing(dir.filePath("src"), inLocked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!copied)
        EXPECT_EQ(readAll(inLocked), "old");
    else
        EXPECT_EQ(readAll(inLocked), "new"); // running as a user who may write anyway
}
