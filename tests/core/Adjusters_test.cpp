#include <QDir>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"

using namespace Vexalo::Orvena::Viza;

TEST(Adjusters, AnAbsentPairGivesDefaultsAndCreatesNothing)
{
    Settings s(nullptr);
    const Adjuster::Parameter p = s.adjusterParameter("face", "cam0", "Yaw");
    EXPECT_EQ(p, Adjuster::Parameter("Yaw", 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(s.adjuster("face", "cam0").parameters.isEmpty());
    EXPECT_TRUE(s.adjuster("face", "cam0").json.isEmpty());
    EXPECT_TRUE(s.adjusterParameters("face", "cam0").isEmpty());
}

TEST(Adjusters, ParametersAreReplacedByIdAndKeptInFirstOrder)
{
    Settings s(nullptr);
    QSignalSpy changed(&s, &Settings::adjusterParameterChanged);
    s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("Yaw", 1.0f, 2.0f, 3.0f));
    s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("Pitch", 0.5f));
    s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("yaw", 9.0f));
    s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("Yaw", 4.0f, 5.0f, 6.0f));
    // The same values again are announced again.
    s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("Yaw", 4.0f, 5.0f, 6.0f));
    ASSERT_EQ(changed.count(), 5);
    EXPECT_EQ(changed.at(0).at(0).toString(), "face");
    EXPECT_EQ(changed.at(0).at(1).toString(), "cam0");
    EXPECT_EQ(changed.at(0).at(2).value<Adjuster::Parameter>(), Adjuster::Parameter("Yaw", 1.0f, 2.0f, 3.0f));

    const QList<Adjuster::Parameter> list = s.adjusterParameters("face", "cam0");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], Adjuster::Parameter("Yaw", 4.0f, 5.0f, 6.0f));
    EXPECT_EQ(list[1].id, "Pitch");
    EXPECT_EQ(list[2].id, "yaw");
    // Another device of the same tracker keeps its own.
    EXPECT_TRUE(s.adjusterParameters("face", "cam1").isEmpty());
    // The numbers are those a tracking source's adjuster applies.
    const Vexalo::Orvena::Framework::SourceAdjuster::Entry& entry = list[0];
    EXPECT_EQ(entry.lowerScale, 5.0f);
}

TEST(Adjusters, ACalibrationDocumentIsAnnouncedOnlyWhenItChanges)
{
    Settings s(nullptr);
    QSignalSpy changed(&s, &Settings::adjusterJsonChanged);
    s.setAdjusterJson("face", "cam0", {});
    EXPECT_EQ(changed.count(), 0);
    const QJsonObject doc{{"blinkLeftHistogram", QJsonArray{1, 2, 3}}};
    s.setAdjusterJson("face", "cam0", doc);
    s.setAdjusterJson("face", "cam0", QJsonObject{{"blinkLeftHistogram", QJsonArray{1, 2, 3}}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.adjuster("face", "cam0").json, doc);
    EXPECT_TRUE(s.adjusterParameters("face", "cam0").isEmpty());
}

TEST(Adjusters, BothHalvesOfEveryEntryComeBackFromTheFile)
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    const QJsonObject faceDoc{{"adaptiveBrowLeft", QJsonArray{0.5}}};
    const QJsonObject handDoc{{"k", "hand"}};
    {
        Settings s(nullptr);
        s.load();
        s.setAdjusterParameter("hands", "cam1", Adjuster::Parameter("HandDistance", 0.3f, 1.0f, 2.0f));
        s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("Yaw", 1.0f, 0.5f, 1.5f));
        s.setAdjusterParameter("face", "cam0", Adjuster::Parameter("Roll", -2.0f));
        s.setAdjusterJson("face", "cam0", faceDoc);
        s.setAdjusterJson("hands", "cam1", handDoc);
        s.setAdjusterJson("mocopi", "", QJsonObject{{"only", "json"}});
        s.save();
        s.save();
    }
    QSettings written(settingsIniPath(), QSettings::IniFormat);
    EXPECT_EQ(written.value("Camera/adjusters/size").toInt(), 3);

    Settings s(nullptr);
    s.load();
    EXPECT_EQ(s.adjusterParameters("face", "cam0"),
              (QList<Adjuster::Parameter>{Adjuster::Parameter("Yaw", 1.0f, 0.5f, 1.5f), Adjuster::Parameter("Roll", -2.0f)}));
    EXPECT_EQ(s.adjuster("face", "cam0").json, faceDoc);
    EXPECT_EQ(s.adjusterParameters("hands", "cam1"),
              QList<Adjuster::Parameter>{Adjuster::Parameter("HandDistance", 0.3f, 1.0f, 2.0f)});
    EXPECT_EQ(s.adjuster("hands", "cam1").json, handDoc);
    EXPECT_TRUE(s.adjusterParameters("mocopi", "").isEmpty());
    EXPECT_EQ(s.adjuster("mocopi", "").json, (QJsonObject{{"only", "json"}}));
}

TEST(Adjusters, AnElementWithoutParameterKeysReadsTheDefaults)
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    {
        QSettings ini(settingsIniPath(), QSettings::IniFormat);
        ini.setValue("Camera/adjusters/size", 1);
        ini.setValue("Camera/adjusters/1/pluginName", "face");
        ini.setValue("Camera/adjusters/1/parameters/size", 2);
        ini.setValue("Camera/adjusters/1/parameters/2/id", "Yaw");
    }
    Settings s(nullptr);
    s.load();
    EXPECT_EQ(s.adjusterParameters("face", ""),
              (QList<Adjuster::Parameter>{Adjuster::Parameter(""), Adjuster::Parameter("Yaw")}));
}
