#include <functional>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMatrix4x4>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "framework/LogCapture.h"

using namespace Vexalo::Orvena::Viza;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

ApiPluginSetting namedPlugin(const QString& token, const QString& name)
{
    ApiPluginSetting plugin;
    plugin.token = token;
    plugin.name = name;
    return plugin;
}

// Each case starts without a settings file or data folder.
class SettingsFile : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    }

    // A file written by another writer: plain QSettings, one QVariant per key.
    void writeIni(const std::function<void(QSettings&)>& fill) const
    {
        QSettings ini(path, QSettings::IniFormat);
        fill(ini);
        ini.sync();
    }
    void writeRaw(const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList keptAside() const
    {
        return QDir(QFileInfo(path).absolutePath())
            .entryList({"settings.ini.unreadable-*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    const QString path = settingsIniPath();
};

mode_t modeOf(const QString& file)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The file records the running program's version; without one every file would count as old.
class ProgramVersion
{
public:
    explicit ProgramVersion(const QString& version)
        : previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~ProgramVersion() { QCoreApplication::setApplicationVersion(previous); }

private:
    QString previous;
};

QString localOffsetHours()
{
    return QString::number(std::lround(QDateTime::currentDateTime().offsetFromUtc() / 3600.0));
}

} // namespace

TEST_F(SettingsFile, WithoutAFileEveryValueTakesItsDefault)
{
    Settings s(nullptr);
    s.load();
    EXPECT_FALSE(QFileInfo::exists(path)) << "loading never writes";

    EXPECT_EQ(s.version(), "");
    EXPECT_EQ(s.port(), 54321);
    EXPECT_EQ(s.trackingQuality(), 4);
    EXPECT_EQ(s.inputCorrectionLevel(), 100);
    EXPECT_NE(s.language(), "default");
    EXPECT_GE(s.languageIndex(), 0);
    EXPECT_TRUE(s.autoCamera());
    EXPECT_EQ(s.animationFps(), 30);
    EXPECT_EQ(s.physicsFps(), 30);
    EXPECT_TRUE(s.backgroundHotkey());
    EXPECT_TRUE(s.adaptiveSamplerEnabled());
    EXPECT_TRUE(s.gpuPriorityEnabled());
    EXPECT_FALSE(s.gpuPriorityRealtimeEnabled());
    // No version counts as older than 1.6: blink sync on with the new range.
    EXPECT_TRUE(s.blinkSyncEnabled());
    EXPECT_FLOAT_EQ(s.blinkSyncRange(), 0.75f);
    EXPECT_FLOAT_EQ(s.lipSyncScale(), 1.0f);
    EXPECT_FLOAT_EQ(s.lipSyncThreshold(), 0.01f);
    EXPECT_EQ(s.lipSyncOffDelayMSecs(), 300);
    EXPECT_FLOAT_EQ(s.lipSyncOScale(), 1.0f);
    EXPECT_EQ(s.mocopiPort(), 12351);
    EXPECT_FLOAT_EQ(s.mocopiWeight(), 1.0f);
    EXPECT_EQ(s.pluginApiPort(), 22022);
    EXPECT_EQ(s.morvexPort(), 22033);
    EXPECT_EQ(s.morvexDelayMs(), 1000);
    EXPECT_EQ(s.moveDelayMs(), 100);
    EXPECT_EQ(s.obsWebSocketUrl(), "ws://localhost:4455");
    EXPECT_FLOAT_EQ(s.sttSilenceThreshold(), 0.02f);
    EXPECT_EQ(s.sttNoiseSuppression(), "Standard");
    EXPECT_FALSE(s.maskTextureSize().isValid());
    EXPECT_EQ(s.textureFiltering(), "auto");
    EXPECT_EQ(QString::number(s.timeOffsetHours()), localOffsetHours());
    EXPECT_EQ(s.screenshotDir(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath("orvena VIZA"));
    EXPECT_EQ(s.recordDir(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)).filePath("orvena VIZA"));

    const QStringList shortcuts{s.screenshotKey(),       s.maximizeWindowKey(),      s.resetModelKey(),
                                s.resetSceneKey(),       s.selectNextModelKey(),     s.selectNextSceneObjectKey(),
                                s.recordKey(),           s.resetFaceKey(),           s.openSceneWindowKey()};
    EXPECT_EQ(shortcuts, (QStringList{"F3", "F11", "Esc", "Shift+Esc", "Tab", "Shift+Tab", "", "", ""}));

    // The start-up scene: the program's own character, whether or not it is installed yet.
    const SceneIniLayout layout = s.sceneIniLayout();
    ASSERT_EQ(layout.modelGroups.size(), 1);
    EXPECT_EQ(layout.modelGroups[0].path, defaultModelPath());
    EXPECT_TRUE(layout.modelGroups[0].lipSyncEnabled);
    EXPECT_TRUE(layout.itemGroups.isEmpty());
    EXPECT_TRUE(layout.matrix.isIdentity());
}

// Another writer's file, one plain QVariant per key, is read back field by field.
TEST_F(SettingsFile, AFileOfAnotherWriterIsReadFieldByField)
{
    QMatrix4x4 view;
    view.translate(0.5f, -0.25f, 0.0f);
    view.scale(1.5f);
    const QJsonObject effect{{"layers", QJsonArray{QJsonObject{{"type", "blur"}}}}};
    const QJsonObject ai{{"baseUrl", "http://localhost:8080"}};
    struct Field
    {
        const char* key;
        QVariant stored;
        std::function<QVariant(const Settings&)> read;
    };
    const std::vector<Field> fields = {
        {"version", QString("1.7.2"), [](const Settings& s) { return QVariant(s.version()); }},
        {"defaultUserName", QString("Aoi"), [](const Settings& s) { return QVariant(s.defaultUserName()); }},
        {"port", 40001, [](const Settings& s) { return QVariant(s.port()); }},
        {"trackingQuality", 2, [](const Settings& s) { return QVariant(s.trackingQuality()); }},
        {"inputCorrectionLevel", 35, [](const Settings& s) { return QVariant(s.inputCorrectionLevel()); }},
        {"language", QString("ko"), [](const Settings& s) { return QVariant(s.language()); }},
        {"autoCamera", false, [](const Settings& s) { return QVariant(s.autoCamera()); }},
        {"virtualCameraOnStartUp", true, [](const Settings& s) { return QVariant(s.virtualCameraOnStartUp()); }},
        {"obsPluginEnabled", true, [](const Settings& s) { return QVariant(s.obsPluginEnabled()); }},
        {"spout2Enabled", true, [](const Settings& s) { return QVariant(s.spout2Enabled()); }},
        {"syphonEnabled", true, [](const Settings& s) { return QVariant(s.syphonEnabled()); }},
        {"animationFps", 45, [](const Settings& s) { return QVariant(s.animationFps()); }},
        {"physicsFps", 120, [](const Settings& s) { return QVariant(s.physicsFps()); }},
        {"favoriteItems", QStringList{"hat", "cap"}, [](const Settings& s) { return QVariant(s.favoriteItems()); }},
        {"favoriteModels", QStringList{"a"}, [](const Settings& s) { return QVariant(s.favoriteModels()); }},
        {"favoriteAiModels", QStringList{"b", "c"}, [](const Settings& s) { return QVariant(s.favoriteAiModels()); }},
        {"matrix", QVariant::fromValue(view),
         [](const Settings& s) { return QVariant::fromValue(s.sceneIniLayout().matrix); }},
        {"backgroundHotkey", false, [](const Settings& s) { return QVariant(s.backgroundHotkey()); }},
        {"screenshotDir", QString("/shots"), [](const Settings& s) { return QVariant(s.screenshotDir()); }},
        {"screenshotTimer", 5, [](const Settings& s) { return QVariant(s.screenshotTimer()); }},
        {"recordDir", QString("/films"), [](const Settings& s) { return QVariant(s.recordDir()); }},
        {"recordAudioInputDeviceId", QByteArray("mic\x01"),
         [](const Settings& s) { return QVariant(s.recordAudioInputDeviceId()); }},
        {"wifiMobileEnabled", true, [](const Settings& s) { return QVariant(s.wifiMobileEnabled()); }},
        {"usbMobileEnabled", true, [](const Settings& s) { return QVariant(s.usbMobileEnabled()); }},
        {"wifiMobileBeaconEnabled", true, [](const Settings& s) { return QVariant(s.wifiMobileBeaconEnabled()); }},
        {"staysOnTop", true, [](const Settings& s) { return QVariant(s.staysOnTop()); }},
        {"blinkSyncEnabled", false, [](const Settings& s) { return QVariant(s.blinkSyncEnabled()); }},
        {"blinkSyncRange", 0.4f, [](const Settings& s) { return QVariant(s.blinkSyncRange()); }},
        {"autoBlinkEnabled", true, [](const Settings& s) { return QVariant(s.autoBlinkEnabled()); }},
        {"autoBlinkFrequency", 0.8f, [](const Settings& s) { return QVariant(s.autoBlinkFrequency()); }},
        {"autoBlinkIfNoTracking", true, [](const Settings& s) { return QVariant(s.autoBlinkIfNoTracking()); }},
        {"nonFrontalBlinkSimplificationEnabled", true,
         [](const Settings& s) { return QVariant(s.nonFrontalBlinkSimplificationEnabled()); }},
        {"nonFrontalBlinkSyncEnabled", true, [](const Settings& s) { return QVariant(s.nonFrontalBlinkSyncEnabled()); }},
        {"timeOffsetHours", -5, [](const Settings& s) { return QVariant(s.timeOffsetHours()); }},
        {"lipSyncEnabled", true, [](const Settings& s) { return QVariant(s.lipSyncEnabled()); }},
        {"lipSyncDeviceId", QByteArray("usb-mic"), [](const Settings& s) { return QVariant(s.lipSyncDeviceId()); }},
        {"lipSyncScale", 1.5f, [](const Settings& s) { return QVariant(s.lipSyncScale()); }},
        {"lipSyncThreshold", 0.05f, [](const Settings& s) { return QVariant(s.lipSyncThreshold()); }},
        {"lipSyncOffDelayMSecs", 450, [](const Settings& s) { return QVariant(s.lipSyncOffDelayMSecs()); }},
        {"lipSyncBlendWithCamera", true, [](const Settings& s) { return QVariant(s.lipSyncBlendWithCamera()); }},
        {"lipSyncAScale", 0.1f, [](const Settings& s) { return QVariant(s.lipSyncAScale()); }},
        {"lipSyncIScale", 0.2f, [](const Settings& s) { return QVariant(s.lipSyncIScale()); }},
        {"lipSyncUScale", 0.3f, [](const Settings& s) { return QVariant(s.lipSyncUScale()); }},
        {"lipSyncEScale", 0.4f, [](const Settings& s) { return QVariant(s.lipSyncEScale()); }},
        {"lipSyncOScale", 0.5f, [](const Settings& s) { return QVariant(s.lipSyncOScale()); }},
        {"physicsWind", true, [](const Settings& s) { return QVariant(s.physicsWind()); }},
        {"physicsGravity", true, [](const Settings& s) { return QVariant(s.physicsGravity()); }},
        {"windEnabled", true, [](const Settings& s) { return QVariant(s.windEnabled()); }},
        {"windDirection", 90.5f, [](const Settings& s) { return QVariant(s.windDirection()); }},
        {"windStrength", 0.7f, [](const Settings& s) { return QVariant(s.windStrength()); }},
        {"lastEffect", QVariant(effect), [](const Settings& s) { return QVariant(s.lastEffect()); }},
        {"aiConfig", QVariant(ai), [](const Settings& s) { return QVariant(s.aiConfig()); }},
        {"aiUserProfile", QVariant(QJsonObject{{"likes", QJsonArray{"tea"}}}),
         [](const Settings& s) { return QVariant(s.aiUserProfile()); }},
        {"obsWebSocketUrl", QString("ws://10.0.0.2:4455"), [](const Settings& s) { return QVariant(s.obsWebSocketUrl()); }},
        {"sttSilenceThreshold", 0.1f, [](const Settings& s) { return QVariant(s.sttSilenceThreshold()); }},
        {"sttInputBoost", 3.0f, [](const Settings& s) { return QVariant(s.sttInputBoost()); }},
        {"sttNoiseSuppression", QString("Strong"), [](const Settings& s) { return QVariant(s.sttNoiseSuppression()); }},
        {"sttInputDeviceId", QByteArray("dev"), [](const Settings& s) { return QVariant(s.sttInputDeviceId()); }},
        {"sttPushToTalkKey", QString("Ctrl+T"), [](const Settings& s) { return QVariant(s.sttPushToTalkKey()); }},
        {"sttToggleToTalkKey", QString("Ctrl+G"), [](const Settings& s) { return QVariant(s.sttToggleToTalkKey()); }},
        {"emotionAnalysisEnabled", true, [](const Settings& s) { return QVariant(s.emotionAnalysisEnabled()); }},
        {"pluginApiEnabled", true, [](const Settings& s) { return QVariant(s.pluginApiEnabled()); }},
        {"pluginApiPort", 23000, [](const Settings& s) { return QVariant(s.pluginApiPort()); }},
        {"moveDelayMs", 250, [](const Settings& s) { return QVariant(s.moveDelayMs()); }},
        {"scriptEnabled", true, [](const Settings& s) { return QVariant(s.scriptEnabled()); }},
        {"enabledScriptPaths", QStringList{"/s/a.js"}, [](const Settings& s) { return QVariant(s.enabledScriptPaths()); }},
        {"newModel", true, [](const Settings& s) { return QVariant(s.hasNewModel()); }},
        {"newVexaloItem", true, [](const Settings& s) { return QVariant(s.hasNewVexaloItem()); }},
        {"newAnimatedItem", true, [](const Settings& s) { return QVariant(s.hasNewAnimatedItem()); }},
        {"newStillItem", true, [](const Settings& s) { return QVariant(s.hasNewStillItem()); }},
        {"newImageBackground", true, [](const Settings& s) { return QVariant(s.hasNewImageBackground()); }},
        {"newVideoBackground", true, [](const Settings& s) { return QVariant(s.hasNewVideoBackground()); }},
        {"newEffect", true, [](const Settings& s) { return QVariant(s.hasNewEffect()); }},
        {"morvexPort", 22500, [](const Settings& s) { return QVariant(s.morvexPort()); }},
        {"morvexToken", QString("tok"), [](const Settings& s) { return QVariant(s.morvexToken()); }},
        {"morvexActive", true, [](const Settings& s) { return QVariant(s.morvexActive()); }},
        {"morvexSendingParameters", true, [](const Settings& s) { return QVariant(s.morvexSendingParameters()); }},
        {"morvexIncludesPhysics", true, [](const Settings& s) { return QVariant(s.morvexIncludesPhysics()); }},
        {"morvexPhysicsWindowOnly", true, [](const Settings& s) { return QVariant(s.morvexPhysicsWindowOnly()); }},
        {"morvexInsertDelay", true, [](const Settings& s) { return QVariant(s.morvexInsertDelay()); }},
        {"morvexDelayMs", 20, [](const Settings& s) { return QVariant(s.morvexDelayMs()); }},
        {"morvexNotifyExported", true, [](const Settings& s) { return QVariant(s.morvexNotifyExported()); }},
        {"morvexForceOverwriting", true, [](const Settings& s) { return QVariant(s.morvexForceOverwriting()); }},
        {"mocopiEnabled", true, [](const Settings& s) { return QVariant(s.mocopiEnabled()); }},
        {"mocopiPort", 12400, [](const Settings& s) { return QVariant(s.mocopiPort()); }},
        {"mocopiWeight", 0.6f, [](const Settings& s) { return QVariant(s.mocopiWeight()); }},
        {"sceneActionOrder", QStringList{"/a.scene.json", "/b.scene.json"},
         [](const Settings& s) { return QVariant(s.sceneActionOrder()); }},
        {"maskTextureSize", QSize(2048, 1024), [](const Settings& s) { return QVariant(s.maskTextureSize()); }},
        {"gpuPriorityEnabled", false, [](const Settings& s) { return QVariant(s.gpuPriorityEnabled()); }},
        {"gpuPriorityRealtimeEnabled", true, [](const Settings& s) { return QVariant(s.gpuPriorityRealtimeEnabled()); }},
        {"exclusiveExpressionViaDefault", true,
         [](const Settings& s) { return QVariant(s.exclusiveExpressionViaDefault()); }},
        {"adaptiveSamplerEnabled", false, [](const Settings& s) { return QVariant(s.adaptiveSamplerEnabled()); }},
        {"Shortcut/screenshotKey", QString("F5"), [](const Settings& s) { return QVariant(s.screenshotKey()); }},
        {"Shortcut/recordKey", QString("F9"), [](const Settings& s) { return QVariant(s.recordKey()); }},
        {"Shortcut/resetSceneKey", QString(""), [](const Settings& s) { return QVariant(s.resetSceneKey()); }},
        {"Shortcut/openMorvexWindowKey", QString("Ctrl+M"),
         [](const Settings& s) { return QVariant(s.openMorvexWindowKey()); }},
        {"Shortcut/openSceneWindowKey", QString("Ctrl+Shift+S"),
         [](const Settings& s) { return QVariant(s.openSceneWindowKey()); }},
    };
    writeIni([&](QSettings& ini) {
        for (const Field& f : fields)
            ini.setValue(f.key, f.stored);
    });

    Settings s(nullptr);
    s.load();
    EXPECT_TRUE(keptAside().isEmpty()) << "a file QSettings wrote is whole";
    for (const Field& f : fields) {
        const QVariant read = f.read(s);
        // The file keeps a float as text; what comes back is the same float.
        if (f.stored.metaType() == QMetaType::fromType<float>())
            EXPECT_FLOAT_EQ(read.toFloat(), f.stored.toFloat()) << f.key;
        else
            EXPECT_EQ(read, f.stored) << f.key;
    }
}

// Whatever the settings write, they read back: every value of the table in one round trip.
TEST_F(SettingsFile, EveryValueSurvivesASaveAndALoad)
{
    const ProgramVersion version("1.8.0");
    Settings first(nullptr);
    first.load();
    const auto next = [](auto v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>)
            return !v;
        else if constexpr (std::is_same_v<T, int>)
            return v - 1; // inside every range the load keeps
        else if constexpr (std::is_same_v<T, float>)
            return v + 0.25f;
        else if constexpr (std::is_same_v<T, QStringList>)
            return v + QStringList{"x"};
        else if constexpr (std::is_same_v<T, QJsonObject>)
            return QJsonObject{{"k", 1}};
        else if constexpr (std::is_same_v<T, QSize>)
            return QSize(3, 4);
        else
            return T(v + "x");
    };
    // The version written is the running program's; the others live only while it runs.
    const QStringList notSaved{"version", "sendSourceIndex", "renderBackend", "lastOpenedDir"};
#define SET_Contract(Type, name, Name) first.set##Name(next(first.name()));
#define SET_Mirror(Type, name, Name) first.mirror##Name(next(first.name()));
#define SET_ContractMirror(Type, name, Name) SET_Contract(Type, name, Name)
#define SET_Custom(Type, name, Name)
#define SET(kind, Type, name, Name, initial) SET_##kind(Type, name, Name)
    VIZA_SETTINGS_FIELDS(SET)
#undef SET
    first.setDefaultUserName("Ren");
    first.setTimeOffsetHours(9);
    first.setLanguageIndex(7);
    first.setVirtualCameraOnStartUp(true);
    first.setHasNewVideoBackground(true);
    first.setScriptEnabled(true);
    first.setEnabledScriptPaths({"/x.js", "/y.js"});
    first.save();

    Settings second(nullptr);
    second.load();
    EXPECT_TRUE(keptAside().isEmpty()) << "the program's own file is whole";
#define SAME(kind, Type, name, Name, initial)            \
    if (!notSaved.contains(#name)) {                     \
        EXPECT_EQ(second.name(), first.name()) << #name; \
    }
    VIZA_SETTINGS_FIELDS(SAME)
#undef SAME
}

TEST_F(SettingsFile, StoredValuesOutOfRangeAreCorrected)
{
    struct Case
    {
        QVariantMap stored;
        std::function<QVariant(const Settings&)> read;
        QVariant expected;
        const char* warning;
    };
    const auto quality = [](const Settings& s) { return QVariant(s.trackingQuality()); };
    const auto correction = [](const Settings& s) { return QVariant(s.inputCorrectionLevel()); };
    const auto fps = [](const Settings& s) { return QVariant(s.animationFps()); };
    const auto physics = [](const Settings& s) { return QVariant(s.physicsFps()); };
    const auto offset = [](const Settings& s) { return QVariant(s.timeOffsetHours()); };
    const auto user = [](const Settings& s) { return QVariant(s.defaultUserName()); };
    const auto language = [](const Settings& s) { return QVariant(s.language()); };
    const std::vector<Case> cases = {
        {{{"trackingQuality", 2}}, correction, 50, nullptr},
        // 150 from the quality, clamped while the quality itself is reset.
        {{{"trackingQuality", 7}}, correction, 100, "Invalid Tracking Quality!! 7"},
        {{{"trackingQuality", 7}}, quality, 4, "Invalid Tracking Quality!! 7"},
        {{{"trackingQuality", -1}}, quality, 4, "Invalid Tracking Quality!! -1"},
        // Far out of range: no overflow on the way to the correction level.
        {{{"trackingQuality", 2000000000}}, correction, 100, "Invalid Tracking Quality!!"},
        {{{"inputCorrectionLevel", -5}}, correction, 0, nullptr},
        {{{"inputCorrectionLevel", 130}}, correction, 100, nullptr},
        {{{"animationFps", 0}}, fps, 30, "Invalid FPS!! 0"},
        {{{"animationFps", 201}}, fps, 30, "Invalid FPS!! 201"},
        {{{"animationFps", 200}}, fps, 200, nullptr},
        {{{"animationFps", "fast"}}, fps, 30, "Invalid FPS!! 0"},
        {{{"physicsFps", 1000}}, physics, 30, "Invalid Physics FPS!! 1000"},
        {{{"physicsFps", 1}}, physics, 1, nullptr},
        {{{"timeOffsetHours", 15}}, offset, 14, "Invalid timeOffsetHours!! 15"},
        {{{"timeOffsetHours", -13}}, offset, -12, "Invalid timeOffsetHours!! -13"},
        {{{"defaultUserName", QString(17, 'a')}}, user, QString(), "Invalid Default User Name!!"},
        {{{"defaultUserName", QString(16, 'a')}}, user, QString(16, 'a'), nullptr},
        {{{"language", "Default"}}, language, "Default", nullptr},
        {{{"language", "JP"}}, [](const Settings& s) { return QVariant(s.languageIndex()); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.firstKey().toStdString() + "=" + c.stored.first().toString().left(20).toStdString());
        QFile::remove(path);
        writeIni([&](QSettings& ini) {
            for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
                ini.setValue(it.key(), it.value());
        });
        FrameworkTest::LogCapture log;
        Settings s(nullptr);
        s.load();
        EXPECT_EQ(c.read(s), c.expected);
        if (c.warning)
            EXPECT_TRUE(log.contains(QtWarningMsg, c.warning));
        else
            EXPECT_EQ(log.count(QtWarningMsg), 0);
    }
}

TEST_F(SettingsFile, FilesOlderThanOneSixGetBlinkSyncOn)
{
    struct Case
    {
        QVariant version;
        QVariant enabled;
        bool expectedEnabled;
        float expectedRange;
    };
    const Case cases[] = {
        {"1.5", false, true, 0.75f},
        {"1.5", true, true, 0.2f},
        {"1.5.9", QVariant(), true, 0.75f},
        {"1.6", false, false, 0.2f},
        {"2.0.1", false, false, 0.2f},
        {"not a version", false, true, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toString().toStdString());
        QFile::remove(path);
        writeIni([&](QSettings& ini) {
            ini.setValue("version", c.version);
            if (c.enabled.isValid())
                ini.setValue("blinkSyncEnabled", c.enabled);
            ini.setValue("blinkSyncRange", 0.2f);
        });
        Settings s(nullptr);
        s.load();
        EXPECT_EQ(s.blinkSyncEnabled(), c.expectedEnabled);
        EXPECT_FLOAT_EQ(s.blinkSyncRange(), c.expectedRange);
    }
}

TEST_F(SettingsFile, TextListsOfNoneOrOneEntryComeBackAsWritten)
{
    {
        Settings s(nullptr);
        s.load();
        s.setSceneActionOrder({});
        s.setEnabledScriptPaths({"/only.js"});
        s.save();
    }
    Settings s(nullptr);
    s.load();
    EXPECT_EQ(s.sceneActionOrder(), QStringList());
    EXPECT_EQ(s.enabledScriptPaths(), QStringList{"/only.js"});
}

TEST_F(SettingsFile, ASaveDropsLegacyKeysKeepsForeignOnesAndNeverAccumulates)
{
    writeIni([&](QSettings& ini) {
        ini.setValue("version", "1.7");
        ini.setValue("email", "someone@example.com");
        ini.setValue("password", "hunter2");
        ini.setValue("savePasswordEnabled", true);
        ini.setValue("globalDeviceName", "cam");
        ini.setValue("lastPath", "/gone/model.model3.json");
        ini.setValue("Model_7/path", "/gone/model.model3.json");
        ini.setValue("Item_3/path", "/gone/item.png");
        ini.beginGroup("Camera");
        ini.beginWriteArray("adjusters");
        for (int i = 0; i < 3; ++i) {
            ini.setArrayIndex(i);
            ini.setValue("pluginName", "face");
            ini.setValue("cameraId", QString("cam%1").arg(i));
        }
        ini.endArray();
        ini.endGroup();
    });
    Settings s(nullptr);
    s.load();
    s.setApiPlugins({namedPlugin("t1", "One"), namedPlugin("t2", "Two")});
    s.save();
    QSettings after(path, QSettings::IniFormat);
    for (const char* gone : {"email", "password", "savePasswordEnabled", "globalDeviceName", "Model_7/path",
                             "Item_3/path"})
        EXPECT_FALSE(after.contains(gone)) << gone;
    EXPECT_EQ(after.value("lastPath").toString(), "/gone/model.model3.json");
    EXPECT_TRUE(after.childGroups().contains("Model_0"));
    EXPECT_EQ(after.value("Camera/adjusters/size").toInt(), 3);
    EXPECT_EQ(after.value("ApiPlugin/size").toInt(), 2);
    const QByteArray once = bytesOf(path);

    s.setApiPlugins({namedPlugin("t1", "One")});
    s.save();
    s.setApiPlugins({namedPlugin("t1", "One"), namedPlugin("t2", "Two")});
    s.save();
    EXPECT_EQ(bytesOf(path), once);
    QSettings again(path, QSettings::IniFormat);
    EXPECT_FALSE(again.contains("ApiPlugin/3/token"));
}

TEST_F(SettingsFile, TheFileIsTheOwnersAloneAndNoTokenReachesTheLog)
{
    FrameworkTest::LogCapture log;
    {
        Settings s(nullptr);
        s.load();
        s.setMorvexToken("editor-token-7f3a");
        ApiPluginSetting plugin;
        plugin.token = "plugin-token-91c2";
        plugin.programHash = "hash";
        s.setApiPlugins({plugin});
        SceneIniLayout layout;
        ModelGroupSetting model;
        model.path = path; // any file that exists
        model.pluginTrackingDeviceToken = "device-token-55aa";
        layout.modelGroups.append(model);
        s.setSceneIniLayout(layout);
        s.save();
    }
    EXPECT_EQ(modeOf(path), 0600);
    // Also when another writer left the file readable for everyone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    {
        Settings s(nullptr);
        s.load();
        EXPECT_EQ(s.morvexToken(), "editor-token-7f3a");
        ASSERT_EQ(s.sceneIniLayout().modelGroups.size(), 1);
        EXPECT_EQ(s.sceneIniLayout().modelGroups[0].pluginTrackingDeviceToken, "device-token-55aa");
    }
    EXPECT_EQ(modeOf(path), 0600);
    for (const FrameworkTest::LoggedMessage& m : log.all()) {
        for (const char* token : {"editor-token-7f3a", "plugin-token-91c2", "device-token-55aa"})
            EXPECT_EQ(m.text.find(token), std::string::npos) << m.text;
    }
}

TEST_F(SettingsFile, AMalformedFileIsKeptAsideBeforeTheDefaultsReplaceIt)
{
    const QByteArray broken = "[General]\nanimationFps=45\n[Model_0\npath=/m.model3.json\n";
    writeRaw(broken);
    FrameworkTest::LogCapture log;
    {
        Settings s(nullptr);
        s.load();
        EXPECT_TRUE(log.contains(QtWarningMsg, "malformed"));
    }
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(QFileInfo(path).absolutePath() + "/" + aside[0]), broken);
    EXPECT_NE(bytesOf(path), broken);

    // The file just written is whole: the next start keeps nothing aside.
    Settings next(nullptr);
    next.load();
    EXPECT_EQ(keptAside().size(), 1);
}

// A file whose bytes do not all read as INI text is damaged even where QSettings finds nothing
// to complain about: its readable keys are taken, and the whole file is kept before the next
// save replaces it.
TEST_F(SettingsFile, ADamagedFileIsReadForItsKeysAndKeptAside)
{
    const QByteArray head = "[General]\nanimationFps=45\n";
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"second half NUL bytes, as a crash during a write leaves it", head + QByteArray(int(head.size()), '\0')},
        {"invalid UTF-8", head + "defaultUserName=\xC3\x28\xFF\n"},
        {"a line neither a group nor a key", head + "garbage without an equals sign\n"},
        {"an unterminated group", head + "[Model_0\npath=/m.model3.json\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        writeRaw(c.bytes);
        {
            FrameworkTest::LogCapture log;
            Settings s(nullptr);
            s.load();
            EXPECT_TRUE(log.contains(QtWarningMsg, "malformed"));
            EXPECT_EQ(s.animationFps(), 45);
        }
        const QStringList aside = keptAside();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(bytesOf(QFileInfo(path).absolutePath() + "/" + aside[0]), c.bytes);
        EXPECT_EQ(modeOf(QFileInfo(path).absolutePath() + "/" + aside[0]), 0600);
    }
}

// What people and other tools write into an INI file is not damage.
TEST_F(SettingsFile, AHandEditedFileIsNotKeptAside)
{
    const QByteArray cases[] = {
        "\xEF\xBB\xBF[General]\r\nanimationFps=45\r\n",
        "; a comment\n# another\n\n[General]\n  animationFps = 45  \n\n",
        "[General]\ndefaultUserName=\xE3\x81\x82\xE3\x81\x84\nanimationFps=45\n",
        "[General]\nsceneActionOrder=a, \\\nb\nanimationFps=45\n",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        SetUp();
        writeRaw(bytes);
        Settings s(nullptr);
        s.load();
        EXPECT_TRUE(keptAside().isEmpty());
        EXPECT_EQ(s.animationFps(), 45);
    }
}

// A file the program may not open is moved aside, so the next save can write a new one; a
// folder in its place stands for it where the tests run as root, who reads every file.
TEST_F(SettingsFile, AFileThatCannotBeReadIsMovedAside)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"a folder in its place", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + "/inside")); }},
        {"a file without read permission",
         [this](const QString& p) {
             writeRaw("[General]\nport=1\n");
             QFile::setPermissions(p, QFileDevice::WriteOwner);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.make(path);
        if (QFile(path).open(QIODevice::ReadOnly))
            continue; // root reads a file whatever its mode; the folder case runs anyway
        {
            FrameworkTest::LogCapture log;
            Settings s(nullptr);
            s.load();
            EXPECT_TRUE(log.contains(QtWarningMsg, "cannot be read"));
            EXPECT_EQ(s.port(), 54321);
            EXPECT_EQ(keptAside().size(), 1);
            EXPECT_FALSE(QFileInfo::exists(path));
        }
        EXPECT_TRUE(QFileInfo(path).isFile()) << "the exit's save wrote a new file";
    }
}

TEST_F(SettingsFile, AFileFarTooLargeIsMovedAsideUnread)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\nport=1\n");
        ASSERT_TRUE(f.resize(65 << 20));
    }
    Settings s(nullptr);
    s.load();
    EXPECT_EQ(keptAside().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(s.port(), 54321);
}

TEST_F(SettingsFile, AHostileFileCannotMakeTheLoadWalkOrKeepAbsurdAmounts)
{
    const QString huge(2 << 20, QLatin1Char('p'));
    QJsonArray layers;
    const QJsonObject layer{{"name", QString(1 << 20, QLatin1Char('e'))}};
    for (int i = 0; i < 17; ++i)
        layers.append(layer);
    writeIni([&](QSettings& ini) {
        ini.setValue("Camera/adjusters/size", 2147483647);
        ini.setValue("Camera/adjusters/1/parameters/size", 2147483647);
        ini.setValue("ApiPlugin/size", 2000000000);
        ini.setValue("screenshotDir", huge);
        ini.setValue("lastEffect", QVariant(QJsonObject{{"layers", layers}}));
    });
    FrameworkTest::LogCapture log;
    Settings s(nullptr);
    s.load();
    EXPECT_LE(s.adjusterParameters("", "").size(), 4096);
    EXPECT_LE(s.apiPlugins().size(), 4096);
    EXPECT_EQ(s.screenshotDir(), QString());
    EXPECT_TRUE(s.lastEffect().isEmpty());
    EXPECT_TRUE(log.contains(QtWarningMsg, "screenshotDir"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "lastEffect"));
}

TEST_F(SettingsFile, AFailedSaveIsLogged)
{
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(path));
    FrameworkTest::LogCapture log;
    Settings s(nullptr);
    s.save();
    EXPECT_TRUE(log.contains(QtWarningMsg, "[Settings::save] Failed to write the settings"));
    QDir(path).removeRecursively();
}

TEST_F(SettingsFile, ChangesReachTheFileShortlyAfterOnceItWasRead)
{
    {
        // Settings that never read the file never write it: their values are not the user's.
        Settings unread(nullptr);
        unread.setSaveDelay(std::chrono::milliseconds(1));
        unread.setPort(1234);
        QTest::qWait(20);
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    Settings s(nullptr);
    s.setSaveDelay(std::chrono::milliseconds(5));
    s.load();
    s.setPort(1234);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QSettings(path, QSettings::IniFormat).value("port").toInt() == 1234; }, 5000));
    // A manager's value kept through its binding goes the same way.
    s.mirrorLipSyncScale(2.5f);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QSettings(path, QSettings::IniFormat).value("lipSyncScale").toFloat() == 2.5f; }, 5000));
}

// A tracker's calibration document whose levels moved by less than a step stays in memory and
// goes out with the next save; one that moved them is written soon like any other change.
TEST_F(SettingsFile, ACalibrationThatMovedNoLevelIsWrittenOnlyWithTheNextSave)
{
    Settings s(nullptr);
    s.setSaveDelay(std::chrono::milliseconds(5));
    s.load();
    const auto stored = [&] {
        Settings reader(nullptr);
        reader.load();
        return reader.adjuster("face", "cam0").json;
    };
    const QJsonObject small{{"adaptiveBrowLeft", QJsonArray{0.5}}};
    s.setAdjusterJson("face", "cam0", small, false);
    EXPECT_EQ(s.adjuster("face", "cam0").json, small);
    QTest::qWait(50);
    EXPECT_FALSE(QFileInfo::exists(path)) << "no save for a document that moved no level";

    const QJsonObject moved{{"adaptiveBrowLeft", QJsonArray{0.75}}};
    s.setAdjusterJson("face", "cam0", moved, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored() == moved; }, 5000));

    const QJsonObject drift{{"adaptiveBrowLeft", QJsonArray{0.8}}};
    s.setAdjusterJson("face", "cam0", drift, false);
    QTest::qWait(50);
    EXPECT_EQ(stored(), moved);
    s.setPort(1234);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored() == drift; }, 5000)) << "the next save takes it along";
}

TEST_F(SettingsFile, TheRenderBackEndIsWrittenAtOnceButNeverRestored)
{
    {
        Settings s(nullptr);
        s.load();
        QSignalSpy changed(&s, &Settings::renderBackendIndexChanged);
        s.setRenderBackendIndex(1);
        EXPECT_EQ(s.renderBackendIndex(), 1);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_TRUE(QFileInfo::exists(path));
        s.setRenderBackendIndex(1);
        EXPECT_EQ(changed.count(), 1);
    }
    Settings s(nullptr);
    s.load();
    EXPECT_EQ(s.renderBackendIndex(), 0);
    QFile::remove(path);
    QSignalSpy changed(&s, &Settings::renderBackendIndexChanged);
    s.setRenderBackendIndex(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(s.renderBackendIndex(), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(SettingsFile, AResetKeepsTheUsersValuesAsABackup)
{
    FrameworkTest::LogCapture log;
    resetSettingsIni();
    EXPECT_TRUE(log.contains(QtDebugMsg, "Reset ini but not exists."));

    {
        Settings s(nullptr);
        s.load();
        s.setPort(4321);
    }
    const QByteArray saved = bytesOf(path);
    resetSettingsIni();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(bytesOf(path + ".bak"), saved);
    EXPECT_TRUE(log.contains(QtDebugMsg, "Reset ini."));

    Settings fresh(nullptr);
    fresh.load();
    EXPECT_EQ(fresh.port(), 54321);
}
