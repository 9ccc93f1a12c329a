#include <QDir>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/stt/SttManager.h"
#include "online/stt/SubtitleService.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"
#include "tracking/audio/LipSyncManager.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// Settings loaded from a file holding the given values.
class Bound : public testing::Test
{
protected:
    void SetUp() override { QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively(); }
    void store(const QVariantMap& values)
    {
        {
            QSettings ini(settingsIniPath(), QSettings::IniFormat);
            for (auto it = values.begin(); it != values.end(); ++it)
                ini.setValue(it.key(), it.value());
        }
        settings.load();
    }
    QVariant saved(const char* key)
    {
        settings.save();
        return QSettings(settingsIniPath(), QSettings::IniFormat).value(key);
    }

    QNetworkAccessManager network;
    Settings settings{nullptr};
};

} // namespace

TEST_F(Bound, LipSyncTakesTheStoredValuesAndItsChangesReachTheFile)
{
    store({{"lipSyncEnabled", true},
           {"lipSyncDeviceId", QByteArray("mic-2")},
           {"lipSyncScale", 1.5f},
           {"lipSyncThreshold", 0.2f},
           {"lipSyncOffDelayMSecs", 120},
           {"lipSyncBlendWithCamera", true},
           {"lipSyncAScale", 0.1f},
           {"lipSyncIScale", 0.2f},
           {"lipSyncUScale", 0.3f},
           {"lipSyncEScale", 0.4f},
           {"lipSyncOScale", 0.5f}});
    LipSyncManager lipSync;
    QStringList order;
    QObject::connect(&lipSync, &LipSyncManager::inputDeviceIdChanged, [&] { order << "device"; });
    QObject::connect(&lipSync, &LipSyncManager::vowelScalesChanged, [&] { order << "vowels"; });
    QObject::connect(&lipSync, &LipSyncManager::lipSyncEnabledChanged, [&] { order << "enabled"; });
    bindLipSyncManager(&settings, &lipSync);
    // This machine has no input "mic-2" (nor any other): the device stays as it was and the
    // switch cannot start, while the settings keep both for the next start.
    // Each changed vowel row says so, and the whole set once more.
    order.removeDuplicates();
    EXPECT_EQ(order, (QStringList{"vowels", "enabled"}));
    EXPECT_NE(lipSync.inputDeviceId(), "mic-2");
    EXPECT_EQ(lipSync.scale(), 1.5f);
    EXPECT_EQ(lipSync.threshold(), 0.2f);
    EXPECT_EQ(lipSync.offDelayMSecs(), 120);
    EXPECT_TRUE(lipSync.blendWithCamera());
    EXPECT_EQ(lipSync.vowelScales(), (QList<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f}));
    EXPECT_FALSE(lipSync.isLipSyncEnabled());
    EXPECT_TRUE(settings.lipSyncEnabled());
    EXPECT_EQ(settings.lipSyncDeviceId(), "mic-2");

    // A change made in the lip-sync screen: kept without any signal of the settings.
    lipSync.setOffDelayMSecs(500);
    lipSync.setVowelScales({1, 2, 3, 4, 5});
    lipSync.setScale(0.25f);
    EXPECT_EQ(settings.lipSyncOffDelayMSecs(), 500);
    EXPECT_EQ(settings.lipSyncUScale(), 3.0f);
    EXPECT_EQ(saved("lipSyncOffDelayMSecs").toInt(), 500);
    EXPECT_EQ(saved("lipSyncOScale").toFloat(), 5.0f);
    EXPECT_EQ(saved("lipSyncScale").toFloat(), 0.25f);
}

TEST_F(Bound, SpeechRecognitionTakesItsOptionsWithinItsLimits)
{
    store({{"sttSilenceThreshold", 4.0f}, {"sttInputBoost", 100.0f}, {"sttNoiseSuppression", "Loudest"}});
    SttManager stt(&network);
    stt.setNoiseSuppression(SttManager::Strong);
    bindSttManager(&settings, &stt);
    EXPECT_EQ(stt.silenceThreshold(), 1.0f);
    EXPECT_FLOAT_EQ(stt.inputBoost(), 31.622776f);
    EXPECT_EQ(stt.noiseSuppressionName(), "Standard");
    // What the manager made of them is what the settings keep.
    EXPECT_EQ(settings.sttSilenceThreshold(), 1.0f);
    EXPECT_FLOAT_EQ(settings.sttInputBoost(), 31.622776f);
    EXPECT_EQ(settings.sttNoiseSuppression(), "Standard");

    stt.setNoiseSuppressionName("Off");
    stt.setInputBoost(std::nanf(""));
    EXPECT_EQ(saved("sttNoiseSuppression").toString(), "Off");
    EXPECT_EQ(saved("sttInputBoost").toFloat(), 1.0f);
}

TEST_F(Bound, TheSubtitleAddressAndTheEmotionSwitchAreKept)
{
    store({{"obsWebSocketUrl", "ws://192.168.1.9:4455"}, {"emotionAnalysisEnabled", true}});
    SubtitleService subtitles;
    bindSubtitleService(&settings, &subtitles);
    EXPECT_EQ(subtitles.wsUrl(), "ws://192.168.1.9:4455");
    subtitles.setWsUrl("ws://localhost:4460");
    EXPECT_EQ(saved("obsWebSocketUrl").toString(), "ws://localhost:4460");

    EmotionAnalyzer analyzer(&network);
    bindEmotionAnalyzer(&settings, &analyzer);
    EXPECT_TRUE(analyzer.enabled());
    QSignalSpy switched(&settings, &Settings::emotionAnalysisEnabledChanged);
    analyzer.setEnabled(false);
    EXPECT_FALSE(settings.emotionAnalysisEnabled());
    EXPECT_EQ(switched.count(), 0);
}

// The plug-in API was off at the last shut-down: the plug-ins come back, the server stays
// stopped, but on the stored port.
TEST_F(Bound, PlugInsComeBackWithTheServerAsItWas)
{
    store({{"pluginApiEnabled", false}, {"pluginApiPort", 23456}});
    ApiPluginSetting plugin;
    plugin.token = "t";
    plugin.name = "Tracker";
    plugin.approved = true;
    plugin.isTrackingDevice = true;
    settings.setApiPlugins({plugin});
    ApiPluginManager plugins;
    bindApiPluginManager(&settings, &plugins);
    EXPECT_FALSE(plugins.isListening());
    EXPECT_EQ(plugins.port(), 23456);
    ASSERT_EQ(plugins.pluginList()->rowCount(), 1);
    EXPECT_EQ(plugins.pluginList()->recordAt(0).name, "Tracker");
    EXPECT_TRUE(plugins.pluginList()->recordAt(0).isTrackingDevice);

    plugins.startListening();
    EXPECT_TRUE(saved("pluginApiEnabled").toBool());
}
