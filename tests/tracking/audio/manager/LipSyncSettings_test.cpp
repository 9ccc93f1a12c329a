#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "LipSyncTestSupport.h"
#include "PulseServer.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "framework/LogCapture.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/lipsync/LipSync.h"

namespace {

using namespace Vexalo::Orvena;
using FrameworkTest::LogCapture;
using PulseServer::PipeSource;

// The lip-sync keys of settings.ini read back through the store, a manager bound to it.
class StoredLipSync : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.state, nullptr);
        QFile::remove(Viza::settingsIniPath());
    }
    void TearDown() override { QFile::remove(Viza::settingsIniPath()); }
    void write(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        QSettings ini(Viza::settingsIniPath(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            ini.setValue(QLatin1String(key), value);
    }
    std::unique_ptr<Viza::LipSyncManager> boundManager(Viza::Settings& settings)
    {
        auto manager = std::make_unique<Viza::LipSyncManager>();
        manager->analyser()->setLibraryDirectory(library.directory);
        Viza::bindLipSyncManager(&settings, manager.get());
        return manager;
    }

    LipSyncTest::ScriptedLibrary library;
};

TEST_F(StoredLipSync, ValuesSurviveARestart)
{
    PipeSource mic("mono");
    PipeSource other("other");
    {
        Viza::Settings settings(nullptr);
        settings.load();
        auto manager = boundManager(settings);
        manager->setInputDeviceId(other.id());
        manager->setScale(2.5f);
        manager->setThreshold(0.05f);
        manager->setOffDelayMSecs(700);
        manager->setBlendWithCamera(true);
        manager->setVowelScales({0.5f, 2.0f, 3.0f, 4.0f, 6.0f});
        manager->setLipSyncEnabled(true);
        ASSERT_TRUE(manager->lipSyncEnabled());
        settings.save();
    }
    Viza::Settings settings(nullptr);
    settings.load();
    EXPECT_EQ(settings.lipSyncDeviceId(), other.id());
    EXPECT_TRUE(settings.lipSyncEnabled());
    auto manager = boundManager(settings);
    EXPECT_EQ(manager->inputDeviceId(), other.id());
    EXPECT_FLOAT_EQ(manager->scale(), 2.5f);
    EXPECT_FLOAT_EQ(manager->threshold(), 0.05f);
    EXPECT_EQ(manager->offDelayMSecs(), 700);
    EXPECT_TRUE(manager->blendWithCamera());
    EXPECT_EQ(manager->vowelScales(), (QList<float>{0.5f, 2.0f, 3.0f, 4.0f, 6.0f, 0.5f}));
    EXPECT_TRUE(manager->lipSyncEnabled());

    manager->setLipSyncEnabled(false);
    EXPECT_FALSE(settings.lipSyncEnabled());
}

TEST_F(StoredLipSync, AHandEditedFileCannotSilenceTheMouth)
{
    write({{"lipSyncScale", QStringLiteral("nan")},
           {"lipSyncThreshold", QStringLiteral("inf")},
           {"lipSyncOffDelayMSecs", -40},
           {"lipSyncAScale", -2.0},
           {"lipSyncIScale", 3.0}});
    Viza::Settings settings(nullptr);
    settings.load();
    LogCapture log;
    auto manager = boundManager(settings);
    EXPECT_EQ(manager->scale(), 1.0f);
    EXPECT_EQ(manager->threshold(), 0.01f);
    EXPECT_EQ(manager->offDelayMSecs(), 300);
    EXPECT_EQ(manager->vowelScales(), (QList<float>{1.0f, 3.0f, 1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_GE(log.count(QtWarningMsg, "refused"), 4);
}

TEST_F(StoredLipSync, AMissingMicrophoneAtStartKeepsTheStoredSwitch)
{
    write({{"lipSyncEnabled", true}, {"lipSyncDeviceId", QByteArray("gone")}});
    Viza::Settings settings(nullptr);
    settings.load();
    auto manager = boundManager(settings);
    EXPECT_FALSE(manager->lipSyncEnabled());
    EXPECT_TRUE(settings.lipSyncEnabled());
}

TEST_F(StoredLipSync, ARestartAfterADeviceChangeIsFollowed)
{
    PipeSource mic("mono");
    PipeSource other("other");
    Viza::Settings settings(nullptr);
    settings.load();
    auto manager = boundManager(settings);
    manager->setInputDeviceId(mic.id());
    manager->setLipSyncEnabled(true);
    ASSERT_TRUE(settings.lipSyncEnabled());
    QSignalSpy enabled(manager.get(), &Viza::LipSyncManager::lipSyncEnabledChanged);
    manager->setInputDeviceId(other.id());
    ASSERT_EQ(enabled.count(), 2);
    EXPECT_FALSE(enabled.at(0).at(0).toBool());
    EXPECT_TRUE(enabled.at(1).at(0).toBool());
    EXPECT_TRUE(settings.lipSyncEnabled());
    EXPECT_EQ(settings.lipSyncDeviceId(), other.id());
}

} // namespace
