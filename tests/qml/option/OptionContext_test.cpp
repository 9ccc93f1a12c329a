// The options window's context over a live core: its settings-backed properties and their
// signals, the index tables, the folder actions through the dialog and opener seams, the
// consistency check, the support archive and the crash log upload.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include "app/CrashEvents.h"
#include "app/UploadManager.h"
#include "core/CoreFixture.h"
#include "core/scene/Scene.h"
#include "core/settings/ApiPluginSetting.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "develop/OptionValues.h"
#include "framework/loading/Archive.h"
#include "online/ServicesStub.h"
#include "online/account/UrlOpener.h"
#include "online/model_uploader/FileApiManager.h"
#include "qml/option/LogArchive.h"
#include "qml/option/OptionContext.h"
#include "qtex/Dialogs.h"
#include "support/CopyFolder.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::OptionContext;

namespace {

class OptionContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        if (!ini().isEmpty())
            writeFile(settingsIniPath(), ini());
        CoreTest::SetUp();
        options = std::make_unique<OptionContext>(core.get());
        previousOpener = Oidc::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        Oidc::setUrlOpener(previousOpener);
        QtEx::setOpenFolderPresenter({});
        QtEx::setSaveFileUrlPresenter({});
        options.reset();
        CoreTest::TearDown();
    }
    // The settings.ini the core starts from; none by default.
    virtual QByteArray ini() const { return {}; }
    Settings* settings() const { return core->settings(); }
    QString logFolder() const { return Viza::Qml::logFolderPath(); }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    std::unique_ptr<OptionContext> options;
    Oidc::UrlOpener previousOpener;
    QList<QUrl> opened;
};

// --- Settings-backed properties -------------------------------------------------------------

TEST_F(OptionContextTest, EachPropertyWritesItsKeyAndForwardsOneSignalPerRealChange)
{
    struct Case
    {
        const char* property;
        QVariant value;
        std::function<QVariant(Settings*)> stored;
    };
    const QList<Case> cases{
        {"defaultUserName", QStringLiteral("viewer"), [](Settings* s) { return QVariant(s->defaultUserName()); }},
        {"obsPluginEnabled", true, [](Settings* s) { return QVariant(s->obsPluginEnabled()); }},
        {"backgroundHotkeyEnabled", false, [](Settings* s) { return QVariant(s->backgroundHotkey()); }},
        {"exclusiveExpressionViaDefault", true,
         [](Settings* s) { return QVariant(s->exclusiveExpressionViaDefault()); }},
        {"staysOnTop", true, [](Settings* s) { return QVariant(s->staysOnTop()); }},
        {"gpuPriorityEnabled", true, [](Settings* s) { return QVariant(s->gpuPriorityEnabled()); }},
        {"gpuPriorityRealtimeEnabled", true, [](Settings* s) { return QVariant(s->gpuPriorityRealtimeEnabled()); }},
        {"physicsWind", true, [](Settings* s) { return QVariant(s->physicsWind()); }},
        {"physicsGravity", true, [](Settings* s) { return QVariant(s->physicsGravity()); }},
        {"windEnabled", true, [](Settings* s) { return QVariant(s->windEnabled()); }},
        {"windDirection", -0.5f, [](Settings* s) { return QVariant(s->windDirection()); }},
        {"windStrength", 0.75f, [](Settings* s) { return QVariant(s->windStrength()); }},
        {"moveDelayMs", 250, [](Settings* s) { return QVariant(s->moveDelayMs()); }},
        {"timeOffsetHours", 9, [](Settings* s) { return QVariant(s->timeOffsetHours()); }},
        {"languageIndex", 3, [](Settings* s) { return QVariant(s->language()); }},
        {"renderBackendIndex", 1, [](Settings* s) { return QVariant(s->renderBackend()); }},
        {"animationFpsIndex", 1, [](Settings* s) { return QVariant(s->animationFps()); }},
        {"physicsFpsIndex", 0, [](Settings* s) { return QVariant(s->physicsFps()); }},
        {"maskTextureSizeIndex", 3, [](Settings* s) { return QVariant(s->maskTextureSize()); }},
    };
    const QMap<QString, QVariant> expectedStored{{"languageIndex", QStringLiteral("ko")},
                                                 {"renderBackendIndex", QStringLiteral("metal")},
                                                 {"animationFpsIndex", 60},
                                                 {"physicsFpsIndex", 30},
                                                 {"maskTextureSizeIndex", QSize(2048, 2048)}};
    // Start from values unlike the ones written.
    settings()->setBackgroundHotkey(true);
    settings()->setPhysicsFps(60);
    const QMetaObject* meta = options->metaObject();
    for (Case c : cases) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(c.property));
        ASSERT_TRUE(property.isValid()) << c.property;
        // A switch is turned from whatever it starts at.
        if (c.value.typeId() == QMetaType::Bool)
            c.value = !property.read(options.get()).toBool();
        ASSERT_TRUE(property.hasNotifySignal()) << c.property;
        QSignalSpy spy(options.get(), property.notifySignal());
        ASSERT_TRUE(property.write(options.get(), c.value)) << c.property;
        EXPECT_EQ(property.read(options.get()), c.value) << c.property;
        EXPECT_EQ(c.stored(settings()), expectedStored.value(c.property, c.value)) << c.property;
        EXPECT_EQ(spy.count(), 1) << c.property;
        property.write(options.get(), c.value);
        EXPECT_EQ(spy.count(), 1) << c.property << " signalled without a change";
    }

    // What was written survives the settings file.
    settings()->save();
    QSettings ini(settingsIniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("animationFps").toInt(), 60);
    EXPECT_EQ(ini.value("moveDelayMs").toInt(), 250);
    EXPECT_EQ(ini.value("language").toString(), QStringLiteral("ko"));
}

TEST_F(OptionContextTest, LanguageIndexFollowsTheCodeTable)
{
    const QStringList codes{"ja", "en", "zh-Hans", "ko", "zh-Hant", "th", "id", "es", "pt", "vi"};
    for (int i = 0; i < codes.size(); ++i) {
        options->setLanguageIndex(i);
        EXPECT_EQ(settings()->language(), codes.at(i)) << i;
        EXPECT_EQ(options->languageIndex(), i) << codes.at(i).toStdString();
    }
}

class UnknownLanguageTest : public OptionContextTest
{
protected:
    QByteArray ini() const override { return "[General]\nlanguage=xx\n"; }
};

TEST_F(UnknownLanguageTest, AnUnknownCodeReadsAsMinusOne)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Invalid Language Index"));
    EXPECT_EQ(options->languageIndex(), -1);
}

TEST_F(OptionContextTest, FrameRatesOutsideTheTableReadAsTwoAndUnknownIndexesStoreNothing)
{
    QSignalSpy animation(options.get(), &OptionContext::animationFpsIndexChanged);
    settings()->setAnimationFps(24);
    EXPECT_EQ(options->animationFpsIndex(), 2);
    ASSERT_EQ(animation.count(), 1);
    EXPECT_EQ(animation.at(0).at(0).toInt(), 2);
    QTest::ignoreMessage(QtWarningMsg, "Unknown FPS 2");
    options->setAnimationFpsIndex(2);
    EXPECT_EQ(settings()->animationFps(), 24);
    QTest::ignoreMessage(QtWarningMsg, "Unknown Physics FPS -1");
    options->setPhysicsFpsIndex(-1);
    options->setAnimationFpsIndex(0);
    EXPECT_EQ(settings()->animationFps(), 30);
    EXPECT_EQ(animation.at(1).at(0).toInt(), 0);
}

TEST_F(OptionContextTest, MaskSizesMapToTheirIndexesAndOthersAreRefused)
{
    const QList<QSize> sizes{QSize(),           QSize(512, 512),   QSize(1024, 1024),  QSize(2048, 2048),
                             QSize(4096, 4096), QSize(8192, 8192), QSize(16384, 16384)};
    for (int i = 0; i < sizes.size(); ++i) {
        settings()->setMaskTextureSize(sizes.at(i));
        EXPECT_EQ(options->maskTextureSizeIndex(), i);
    }
    QSignalSpy spy(options.get(), &OptionContext::maskTextureSizeIndexChanged);
    options->setMaskTextureSizeIndex(6);
    EXPECT_EQ(spy.count(), 0);
    QTest::ignoreMessage(QtWarningMsg, "Unknown mask texture index 7");
    options->setMaskTextureSizeIndex(7);
    EXPECT_EQ(settings()->maskTextureSize(), QSize(16384, 16384));
    settings()->setMaskTextureSize(QSize(300, 300));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown mask texture size"));
    EXPECT_EQ(options->maskTextureSizeIndex(), -1);
}

TEST_F(OptionContextTest, ClampsTheTimeZoneAndAlwaysTellsTheScreenshotTimer)
{
    options->setTimeOffsetHours(20);
    EXPECT_EQ(options->timeOffsetHours(), 14);
    options->setTimeOffsetHours(-13);
    EXPECT_EQ(options->timeOffsetHours(), -12);

    options->setScreenshotTimer(3);
    QSignalSpy timer(options.get(), &OptionContext::screenshotTimerChanged);
    QSignalSpy stored(settings(), &Settings::screenshotTimerChanged);
    options->setScreenshotTimer(3);
    ASSERT_EQ(timer.count(), 1);
    EXPECT_EQ(timer.at(0).at(0).toInt(), 3);
    EXPECT_EQ(stored.count(), 0);

    // Process-wide and told on every write.
    QSignalSpy decay(options.get(), &OptionContext::physicsWindDecayChanged);
    options->setPhysicsWindDecay(0.25f);
    options->setPhysicsWindDecay(0.25f);
    EXPECT_EQ(decay.count(), 2);
    EXPECT_FLOAT_EQ(Viza::Qml::OptionValues::physicsWindDecay(), 0.25f);
    options->setPhysicsWindDecay(0.1f);
}

TEST_F(OptionContextTest, WithoutADeviceTheRecordingInputIsNoneAndBadIndexesClearIt)
{
    EXPECT_EQ(options->recordInputList().first(), QStringLiteral("選択なし"));
    // A stored microphone that is not there reads as none, and the id stays.
    settings()->setRecordAudioInputDeviceId("gone-device");
    EXPECT_EQ(options->recordInputIndex(), 0);
    QSignalSpy spy(options.get(), &OptionContext::recordInputIndexChanged);
    const int inputs = int(options->recordInputList().size()) - 1;
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Invalid index for audio input device: %1").arg(inputs)));
    options->setRecordInputIndex(inputs + 1);
    QTest::ignoreMessage(QtWarningMsg, "Invalid index for audio input device: -6");
    options->setRecordInputIndex(-5);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(settings()->recordAudioInputDeviceId(), QByteArray("gone-device"));
}

// --- Folders --------------------------------------------------------------------------------

TEST_F(OptionContextTest, FolderChoosersKeepTheFolderOnCancelAndOpenersMakeMissingFolders)
{
    const QString chosen = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                           QStringLiteral("/../shots"));
    QString answer;
    QStringList captions;
    QtEx::setOpenFolderPresenter([&](const QString& caption, const QString&) {
        captions << caption;
        return answer;
    });
    QSignalSpy dir(options.get(), &OptionContext::screenshotDirChanged);
    settings()->setScreenshotDir(QStringLiteral("/tmp/before"));
    options->setScreenshotDir();
    EXPECT_EQ(options->screenshotDir(), QStringLiteral("/tmp/before"));
    answer = chosen + QStringLiteral("/deeper");
    options->setScreenshotDir();
    EXPECT_EQ(options->screenshotDir(), answer);
    EXPECT_EQ(dir.count(), 2);
    options->setScreenshotDir();
    EXPECT_EQ(dir.count(), 2);
    EXPECT_EQ(captions.first(), QStringLiteral("Select Save Directory"));

    QDir(chosen).removeRecursively();
    options->openScreenshotDir();
    EXPECT_TRUE(QDir(answer).exists());
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(answer));
    QDir(chosen).removeRecursively();

    // A folder that cannot be made is still handed to the browser.
    settings()->setRecordDir(QStringLiteral("/proc/no-such-drive/videos"));
    QTest::ignoreMessage(QtWarningMsg, "failed create record dir");
    options->openRecordDir();
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QStringLiteral("/proc/no-such-drive/videos")));

    options->openModelList();
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(options->modelListPath()));
    EXPECT_TRUE(options->effectListPath().endsWith(QStringLiteral("/effects")));
}

TEST_F(OptionContextTest, CheckErrorNamesOnlyTheSceneWhoseModelLacksADisplayName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.path());
    // The cdi3.json forgets the first parameter: "Angle X" has no display entry any more.
    QFile cdi(QDir(folder.path()).filePath("Nori.cdi3.json"));
    ASSERT_TRUE(cdi.open(QIODevice::ReadOnly));
    QJsonObject info = QJsonDocument::fromJson(cdi.readAll()).object();
    cdi.close();
    QJsonArray parameters = info.value("Parameters").toArray();
    const QString forgotten = parameters.first().toObject().value("Id").toString();
    parameters.removeFirst();
    info.insert("Parameters", parameters);
    ASSERT_TRUE(cdi.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cdi.write(QJsonDocument(info).toJson());
    cdi.close();

    EXPECT_EQ(options->checkError(), QString());
    auto* consistent = new Scene(core->sceneManager());
    auto* inconsistent = new Scene(core->sceneManager());
    Q_UNUSED(consistent);
    auto model = inconsistent->addModel(QUrl::fromLocalFile(QDir(folder.path()).filePath("Nori.model3.json")));
    ASSERT_TRUE(model.has_value());
    const QString report = options->checkError();
    ASSERT_TRUE(report.startsWith(QStringLiteral("パラメータが見つかりません。\n - "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1Char('\n') + forgotten + QLatin1Char('\n'))) << report.toStdString();
    EXPECT_EQ(report.count(QStringLiteral("パラメータが見つかりません。")), 1);
    EXPECT_EQ(report, QStringLiteral("パラメータが見つかりません。\n") + sceneConsistencyReport(inconsistent));
    EXPECT_EQ(OptionContext(nullptr).checkError(), QStringLiteral("FATAL: VizaCore is not initialized!"));
    EXPECT_EQ(options->objectName(), QStringLiteral("Option"));
}

// --- Log archive ----------------------------------------------------------------------------

TEST_F(OptionContextTest, ExpandLogFileListKeepsEntryOrderExpandsPatternsAndDropsMissingFiles)
{
    const QDir folder(logFolder());
    writeFile(folder.filePath("log.txt"), "a");
    writeFile(folder.filePath("b.dmp"), "b");
    writeFile(folder.filePath("a.dmp"), "c");
    writeFile(folder.filePath("x.txt"), "d");
    const QStringList files = Viza::Qml::expandLogFileList({folder.filePath("missing.txt"), folder.filePath("*.dmp"),
                                                            folder.filePath("log.txt"), folder.filePath("?.zip")});
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QSet<QString>(files.begin(), files.begin() + 2),
              (QSet<QString>{folder.absoluteFilePath("a.dmp"), folder.absoluteFilePath("b.dmp")}));
    EXPECT_EQ(files.at(2), folder.filePath("log.txt"));
}

TEST_F(OptionContextTest, RemoveLogFileDeletesOnlyInsideTheLogFolder)
{
    writeFile(QDir(logFolder()).filePath("gone.txt"), "x");
    const QString outside = QDir(logFolder()).filePath("../outside.txt");
    writeFile(outside, "keep");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to remove \".*outside.txt\"$"));
    Viza::Qml::removeLogFile(outside);
    EXPECT_TRUE(QFileInfo::exists(outside));
    // A folder beside it whose name begins like the log folder's is outside too.
    ASSERT_TRUE(QDir().mkpath(logFolder() + "-old"));
    const QString sibling = logFolder() + "-old/x.txt";
    writeFile(sibling, "keep");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to remove \".*log-old/x.txt\"$"));
    Viza::Qml::removeLogFile(sibling);
    EXPECT_TRUE(QFileInfo::exists(sibling));
    QDir(logFolder() + "-old").removeRecursively();
    Viza::Qml::removeLogFile(QDir(logFolder()).filePath("gone.txt"));
    EXPECT_FALSE(QFileInfo::exists(QDir(logFolder()).filePath("gone.txt")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to remove. File does not exist:"));
    Viza::Qml::removeLogFile(QDir(logFolder()).filePath("gone.txt"));
    QFile::remove(outside);
}

// A log folder as a run leaves it, and settings that hold every kind of secret.
class LogArchiveTest : public OptionContextTest
{
protected:
    void SetUp() override
    {
        OptionContextTest::SetUp();
        const QDir folder(logFolder());
        folder.mkpath(".");
        for (const char* name : {"log.txt", "log.1.txt", "log.2.txt", "crash.txt", "one.dmp", "two.dmp"})
            writeFile(folder.filePath(name), QByteArray("content of ") + name);
        ApiPluginSetting plugin;
        plugin.name = QStringLiteral("tracker");
        plugin.token = QStringLiteral("plugin-secret");
        settings()->setApiPlugins({plugin});
        settings()->setMorvexToken(QStringLiteral("editor-secret"));
        settings()->save();
        QtEx::setSaveFileUrlPresenter([this](const QString& caption, const QUrl& proposed) {
            captions << caption;
            proposals << proposed;
            return saveTo;
        });
    }
    QByteArray entry(const QList<Framework::ArchiveEntry>& entries, const QString& name) const
    {
        for (const auto& e : entries) {
            if (e.path == name)
                return e.data;
        }
        return {};
    }
    QStringList names(const QList<Framework::ArchiveEntry>& entries) const
    {
        QStringList list;
        for (const auto& e : entries)
            list << e.path;
        return list;
    }

    QUrl saveTo;
    QStringList captions;
    QList<QUrl> proposals;
};

TEST_F(LogArchiveTest, TheZipHoldsTheLogsTheReportAndTheSettingsWithoutTokensAtTheTop)
{
    saveTo = QUrl::fromLocalFile(QDir(logFolder()).filePath("../support.zip"));
    options->createLogZip();
    const QString zip = saveTo.toLocalFile();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QDir(logFolder()).filePath("environment.log")); }, 10000));
    ASSERT_TRUE(QFileInfo::exists(zip));
    EXPECT_EQ(captions, QStringList{"Save Log"});
    EXPECT_TRUE(QFileInfo(proposals.first().toLocalFile()).fileName().startsWith("log"));

    const auto entries = Framework::readZipEntriesFromFile(zip);
    const QStringList listed = names(entries);
    for (const char* name :
         {"log.txt", "log.1.txt", "log.2.txt", "crash.txt", "one.dmp", "two.dmp", "environment.log", "settings.ini"})
        EXPECT_TRUE(listed.contains(QLatin1String(name))) << name;
    for (const QString& name : listed)
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
    EXPECT_EQ(listed.indexOf("log.txt"), 0);
    EXPECT_TRUE(entry(entries, "environment.log").startsWith("CPU:"));
    const QByteArray ini = entry(entries, "settings.ini");
    EXPECT_FALSE(ini.contains("plugin-secret"));
    EXPECT_FALSE(ini.contains("editor-secret"));
    EXPECT_TRUE(ini.contains("tracker"));
    // The user's own settings file keeps its tokens; only the copy is cleaned, and it goes.
    EXPECT_TRUE(settings()->morvexToken() == QStringLiteral("editor-secret"));
    EXPECT_FALSE(QFileInfo::exists(QDir(logFolder()).filePath("settings.ini")));
    // The folder of the archive is shown.
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QFileInfo(zip).absolutePath()));
    QFile::remove(zip);
}

TEST_F(LogArchiveTest, TheStoreGoesWithoutTheServicesSecretsAndTheZipIsTheOwnersAlone)
{
    {
        QSettings store;
        store.setValue("services/storage", "http://127.0.0.1:9/storage");
        store.setValue("services/storageKey", "storage-secret");
        store.setValue("services/signIn", "https://someone:address-secret@127.0.0.1:9/");
        store.setValue("rooms/nameServer", "127.0.0.1:2567");
    }
    // A zip of that name from before, readable by everyone, is replaced by one that is not.
    saveTo = QUrl::fromLocalFile(QDir(logFolder()).filePath("../support.zip"));
    const QString zip = saveTo.toLocalFile();
    writeFile(zip, "old");
    QFile::setPermissions(zip, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther);
    const QString storeName = QFileInfo(QSettings().fileName()).fileName();
    options->createLogZip();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QDir(logFolder()).filePath("environment.log")); }, 10000));

    const auto entries = Framework::readZipEntriesFromFile(zip);
    const QByteArray store = entry(entries, storeName);
    ASSERT_FALSE(store.isEmpty()) << storeName.toStdString();
    EXPECT_FALSE(store.contains("storage-secret"));
    EXPECT_FALSE(store.contains("address-secret"));
    EXPECT_TRUE(store.contains("http://127.0.0.1:9/storage"));
    EXPECT_TRUE(store.contains("127.0.0.1:2567"));
    EXPECT_EQ(QFile::permissions(zip) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The store itself keeps its key; its copy in the log folder goes.
    EXPECT_EQ(QSettings().value("services/storageKey").toString(), "storage-secret");
    EXPECT_FALSE(QFileInfo::exists(QDir(logFolder()).filePath(storeName)));
    QFile::remove(zip);
}

TEST_F(LogArchiveTest, CancellingTheSaveDialogLeavesTheReportAndWritesNothing)
{
    saveTo = QUrl();
    options->createLogZip();
    EXPECT_TRUE(QFileInfo::exists(QDir(logFolder()).filePath("environment.log")));
    EXPECT_EQ(captions.size(), 1);
    // A later request still runs.
    saveTo = QUrl::fromLocalFile(QDir(logFolder()).filePath("../after.zip"));
    options->createLogZip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(saveTo.toLocalFile()); }, 10000));
    QFile::remove(saveTo.toLocalFile());
}

TEST_F(LogArchiveTest, TwoRequestsInARowEachHoldTheEnvironmentReport)
{
    const QString first = QDir(logFolder()).filePath("../first.zip");
    const QString second = QDir(logFolder()).filePath("../second.zip");
    saveTo = QUrl::fromLocalFile(first);
    options->createLogZip();
    saveTo = QUrl::fromLocalFile(second);
    options->createLogZip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(second) && captions.size() == 2; }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QDir(logFolder()).filePath("environment.log")); }, 10000));
    for (const QString& zip : {first, second}) {
        EXPECT_TRUE(names(Framework::readZipEntriesFromFile(zip)).contains("environment.log")) << zip.toStdString();
        QFile::remove(zip);
    }
}

TEST_F(LogArchiveTest, AnArchiveThatCannotBeWrittenStillRemovesTheReport)
{
    saveTo = QUrl::fromLocalFile(QStringLiteral("/proc/no-such-folder/log.zip"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to create log zip file. Exception:"));
    options->createLogZip();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(QDir(logFolder()).filePath("environment.log")); }, 10000));
}

TEST_F(LogArchiveTest, WithoutALogFolderNothingIsAsked)
{
    QDir(logFolder()).removeRecursively();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OptionContext::createLogZip: log directory not found."));
    options->createLogZip();
    EXPECT_TRUE(captions.isEmpty());
}

// --- Crash upload ---------------------------------------------------------------------------

TEST_F(LogArchiveTest, AnArchiveOverTheUploadLimitFailsAtOnceAndRemovesTheReport)
{
    QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(QDir(logFolder()).filePath("log.txt"), noise);
    QSignalSpy messages(options.get(), &OptionContext::userMessageRequested);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Log data too large to upload:"));
    options->uploadCrashLog();
    ASSERT_TRUE(messages.wait(10000));
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("送信に失敗しました。"));
    EXPECT_EQ(messages.at(0).at(1).toString(), QString());
    EXPECT_FALSE(QFileInfo::exists(QDir(logFolder()).filePath("environment.log")));
}

// The log storage of the services stand-in, for one test.
class CrashUploadTest : public LogArchiveTest
{
protected:
    void SetUp() override
    {
        saved = ModelUploader::storageService();
        ModelUploader::storageService().productionUrl = stub.url();
        ModelUploader::storageService().devEnv = false;
        LogArchiveTest::SetUp();
    }
    void TearDown() override
    {
        LogArchiveTest::TearDown();
        ModelUploader::storageService() = saved;
    }
    // The entry names of the stored archive the storage received last.
    QStringList storedEntries()
    {
        const QJsonArray stored = stub.requestsTo(QStringLiteral("/storage"));
        if (stored.isEmpty())
            return {};
        const QString file = stored.last().toObject().value(QStringLiteral("file")).toString();
        const auto [status, bytes] = stub.get(QUrl(stub.url() + QStringLiteral("/objects/error-logs/") + file));
        if (status != 200)
            return {};
        QTemporaryFile archive;
        if (!archive.open())
            return {};
        archive.write(bytes);
        archive.flush();
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), archive.fileName()});
        tar.waitForFinished(10000);
        QStringList names;
        for (const QString& line : QString::fromUtf8(tar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            names << (line.startsWith('/') ? line : QLatin1Char('/') + line);
        return names;
    }

    ServicesStub stub;
    ModelUploader::StorageService saved;
};

TEST_F(CrashUploadTest, TheStorageReceivesTheLogsByTheirFullPathsWithoutDumpsAndTheUserIsThanked)
{
    QSignalSpy messages(options.get(), &OptionContext::userMessageRequested);
    options->uploadCrashLog();
    ASSERT_TRUE(messages.wait(20000));
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("送信に成功しました。ご協力ありがとうございます。"));
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/storage")).first().toObject().value("folder").toString(),
              QStringLiteral("error-logs"));
    const QStringList entries = storedEntries();
    const QDir folder(logFolder());
    for (const char* name : {"log.txt", "log.1.txt", "log.2.txt", "crash.txt", "environment.log", "settings.ini"})
        EXPECT_TRUE(entries.contains(QFileInfo(folder.filePath(name)).absoluteFilePath())) << name;
    for (const QString& name : entries)
        EXPECT_FALSE(name.endsWith(".dmp")) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("environment.log")));
}

TEST_F(CrashUploadTest, EachUploadHearsOnlyItsOwnAnswerOnce)
{
    ASSERT_TRUE(stub.set({{QStringLiteral("storage-status"), QStringLiteral("500")}}));
    UploadManager* uploads = core->uploadManager();
    ASSERT_NE(uploads, nullptr);
    QSignalSpy messages(options.get(), &OptionContext::userMessageRequested);
    QSignalSpy failed(uploads, &UploadManager::uploadFailed);
    options->uploadCrashLog();
    ASSERT_TRUE(messages.wait(20000));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("送信に失敗しました。"));
    // A second answer for the same id, and one for another id, are heard no more.
    const UploadId id = failed.at(0).at(0).value<UploadId>();
    emit uploads->uploadFailed(id);
    emit uploads->uploaded(id);
    emit uploads->uploaded(id + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.count(), 1);

    // Two uploads in a row: one thanks for each.
    ASSERT_TRUE(stub.set({{QStringLiteral("storage-status"), QStringLiteral("200")}}));
    options->uploadCrashLog();
    options->uploadCrashLog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() == 3; }, 20000));
    EXPECT_EQ(messages.at(1).at(0).toString(), messages.at(2).at(0).toString());
    QTest::qWait(200);
    EXPECT_EQ(messages.count(), 3);
}

// --- Crash records --------------------------------------------------------------------------

TEST(CrashEvents, TheReadersTakeEachFieldOfARecord)
{
    const QString xml = QStringLiteral(
        "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
        "<Provider Name='Application Error'/><EventID>1000</EventID>"
        "<TimeCreated SystemTime='2026-01-31T23:59:58.1234567Z'/></System><EventData>"
        "<Data Name='AppName'>orvena_viza.exe</Data><Data Name='AppVersion'>1.2.3.0</Data>"
        "<Data Name='ModuleVersion'>10.0.1</Data><Data Name='ExceptionCode'>c0000005</Data>"
        "<Data Name='FaultingOffset'>0000000000012345</Data><Data Name='AppPath'>C:\\viza\\orvena_viza.exe</Data>"
        "</EventData></Event>");
    EXPECT_EQ(CrashEventField::appName(xml), QStringLiteral("orvena_viza.exe"));
    EXPECT_EQ(CrashEventField::eventId(xml), 1000);
    EXPECT_EQ(CrashEventField::timeCreated(xml).toUTC().toString("yyyy-MM-dd-hhmm"), QStringLiteral("2026-01-31-2359"));
    EXPECT_EQ(CrashEventField::appVersion(xml), QStringLiteral("1.2.3.0"));
    EXPECT_EQ(CrashEventField::moduleVersion(xml), QStringLiteral("10.0.1"));
    EXPECT_EQ(CrashEventField::exceptionCode(xml), QStringLiteral("c0000005"));
    EXPECT_EQ(CrashEventField::faultingOffset(xml), QStringLiteral("0000000000012345"));
    EXPECT_EQ(CrashEventField::appPath(xml), QStringLiteral("C:\\viza\\orvena_viza.exe"));
    EXPECT_EQ(CrashEventField::text(xml), xml);
    EXPECT_EQ(CrashEventField::appName(QStringLiteral("<broken")), QString());
    EXPECT_TRUE(queryCrashEvents(QStringLiteral("orvena_viza.exe")).isEmpty());
}

} // namespace
