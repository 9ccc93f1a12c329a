#include <limits>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/CopyFile.h"
#include "core/settings/DataFolders.h"
#include "core/settings/DayFraction.h"
#include "core/settings/LocalAddresses.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"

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

TEST(LocalAddresses, EveryIpv4AddressOfAnInterfaceThatIsUpWithLoopbackLast)
{
    const auto ip = [](const char* text) { return QHostAddress(QString::fromLatin1(text)); };
    const QList<LocalInterface> interfaces = {
        {true, true, {ip("127.0.0.1"), ip("::1")}},                        // loopback, listed first
        {true, false, {ip("203.0.113.7"), ip("fe80::1"), ip("10.0.0.5")}}, // a LAN, several addresses
        {false, false, {ip("192.168.9.9")}},                               // down
        {true, false, {ip("100.64.1.2"), ip("10.0.0.5")}},                 // a second link, one address again
        {true, false, {}},                                                 // up without an address
    };
    EXPECT_EQ(localIpv4Addresses(interfaces, true),
              (QStringList{"203.0.113.7", "10.0.0.5", "100.64.1.2", "127.0.0.1"}));
    EXPECT_EQ(localIpv4Addresses(interfaces, false), (QStringList{"203.0.113.7", "10.0.0.5", "100.64.1.2"}));
    EXPECT_TRUE(localIpv4Addresses({{true, true, {ip("127.0.0.1")}}}, false).isEmpty());
    // The machine's own list: IPv4 text, loopback after every other address.
    const QStringList own = localIpv4Addresses(true);
    for (const QString& address : own)
        EXPECT_EQ(QHostAddress(address).protocol(), QAbstractSocket::IPv4Protocol) << address.toStdString();
    const qsizetype firstLoopback = own.indexOf(QStringLiteral("127.0.0.1"));
    if (firstLoopback >= 0) {
        for (qsizetype i = firstLoopback; i < own.size(); ++i)
            EXPECT_TRUE(QHostAddress(own[i]).isLoopback()) << own[i].toStdString();
    }
}

namespace {

// A different value of each type, valid for every field of the table.
bool changed(bool v) { return !v; }
int changed(int v) { return v + 3; }
float changed(float v) { return v + 0.25f; }
QString changed(const QString& v) { return v + "x"; }
QByteArray changed(const QByteArray& v) { return v + "x"; }
QStringList changed(const QStringList& v) { return v + QStringList{"x"}; }
QJsonObject changed(const QJsonObject& v) { QJsonObject o = v; o.insert("k", 1); return o; }
QSize changed(const QSize&) { return {3, 4}; }

// A spy on every signal of the object, to show that something emits nothing at all.
class EverySignal
{
public:
    explicit EverySignal(QObject* watched)
    {
        const QMetaObject* meta = watched->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                spies.push_back(std::make_unique<QSignalSpy>(watched, meta->method(i)));
        }
    }
    int count() const
    {
        int n = 0;
        for (const auto& spy : spies)
            n += static_cast<int>(spy->count());
        return n;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

int signalIndex(const QObject& o, const char* name)
{
    const QMetaObject* meta = o.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == name)
            return i;
    }
    return -1;
}

} // namespace

// Every value of the table follows its accessor contract: an equal value is silent, a new one
// is stored and announced once, a NaN always counts as a change; a mirror write stores without
// a signal of any kind.
TEST(Settings, EveryValueFollowsItsContract)
{
    Settings s(nullptr);
#define CONTRACT_CASE(Type, name, Name)                                                                         \
    {                                                                                                          \
        SCOPED_TRACE(#name);                                                                                   \
        const int index = signalIndex(s, #name "Changed");                                                     \
        ASSERT_GE(index, 0);                                                                                   \
        QSignalSpy spy(&s, s.metaObject()->method(index));                                                     \
        s.set##Name(s.name());                                                                                 \
        EXPECT_EQ(spy.count(), 0);                                                                             \
        const Type next = changed(s.name());                                                                   \
        s.set##Name(next);                                                                                     \
        s.set##Name(next);                                                                                     \
        EXPECT_EQ(s.name(), next);                                                                             \
        ASSERT_EQ(spy.count(), 1);                                                                             \
        EXPECT_EQ(spy.at(0).at(0).value<Type>(), next);                                                        \
        if constexpr (std::is_floating_point_v<Type>) {                                                        \
            s.set##Name(std::numeric_limits<Type>::quiet_NaN());                                               \
            s.set##Name(std::numeric_limits<Type>::quiet_NaN());                                               \
            EXPECT_EQ(spy.count(), 3);                                                                         \
        }                                                                                                      \
    }
#define MIRROR_CASE(Type, name, Name)                                                                           \
    {                                                                                                          \
        SCOPED_TRACE(#name);                                                                                   \
        const EverySignal spy(&s);                                                                             \
        const Type next = changed(s.name());                                                                   \
        s.mirror##Name(next);                                                                                  \
        EXPECT_EQ(s.name(), next);                                                                             \
        EXPECT_EQ(spy.count(), 0);                                                                             \
    }
#define CASE_Contract(Type, name, Name) CONTRACT_CASE(Type, name, Name)
#define CASE_Mirror(Type, name, Name) MIRROR_CASE(Type, name, Name)
#define CASE_ContractMirror(Type, name, Name) CONTRACT_CASE(Type, name, Name) MIRROR_CASE(Type, name, Name)
#define CASE_Custom(Type, name, Name)
#define CASE(kind, Type, name, Name, initial) CASE_##kind(Type, name, Name)
    VIZA_SETTINGS_FIELDS(CASE)
#undef CASE
}

TEST(Settings, InitialValuesBeforeAnyLoad)
{
    Settings s(nullptr);
    EXPECT_EQ(s.port(), 0);
    EXPECT_EQ(s.animationFps(), 0);
    EXPECT_EQ(s.moveDelayMs(), 100);
    EXPECT_EQ(s.sendSourceIndex(), -1);
    EXPECT_FLOAT_EQ(s.autoBlinkFrequency(), 0.5f);
    EXPECT_FALSE(s.maskTextureSize().isValid());
    EXPECT_EQ(s.obsWebSocketUrl(), "ws://localhost:4455");
    EXPECT_FLOAT_EQ(s.sttSilenceThreshold(), 0.02f);
    EXPECT_FLOAT_EQ(s.sttInputBoost(), 1.0f);
    EXPECT_EQ(s.sttNoiseSuppression(), "Standard");
    EXPECT_EQ(s.renderBackendIndex(), 0);
    EXPECT_TRUE(s.sceneIniLayout().modelGroups.isEmpty());
    EXPECT_EQ(s.vizaCore(), nullptr);
}

TEST(Settings, SettersThatCheckOrClamp)
{
    FrameworkTest::LogCapture log;
    Settings s(nullptr);

    QSignalSpy name(&s, &Settings::defaultUserNameChanged);
    s.setDefaultUserName(QString(16, 'n'));
    EXPECT_EQ(name.count(), 1);
    s.setDefaultUserName(QString(17, 'm'));
    EXPECT_EQ(s.defaultUserName(), QString(16, 'n'));
    EXPECT_EQ(name.count(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Too long  17"));

    QSignalSpy offset(&s, &Settings::timeOffsetHoursChanged);
    s.setTimeOffsetHours(-20);
    EXPECT_EQ(s.timeOffsetHours(), -12);
    s.setTimeOffsetHours(15);
    EXPECT_EQ(s.timeOffsetHours(), 14);
    s.setTimeOffsetHours(99);
    EXPECT_EQ(offset.count(), 2);

    // The new-content flags are announced every time, set or not.
    QSignalSpy fresh(&s, &Settings::hasNewModelChanged);
    s.setHasNewModel(true);
    s.setHasNewModel(true);
    EXPECT_EQ(fresh.count(), 2);
    EXPECT_TRUE(s.hasNewModel());

    // Plain stores, without a signal.
    const EverySignal spy(&s);
    s.setVirtualCameraOnStartUp(true);
    EXPECT_TRUE(s.virtualCameraOnStartUp());
    s.setScriptEnabled(true);
    s.setEnabledScriptPaths({"/a.js"});
    EXPECT_TRUE(s.scriptEnabled());
    EXPECT_EQ(s.enabledScriptPaths(), QStringList{"/a.js"});
    s.setApiPlugins({ApiPluginSetting{}});
    EXPECT_EQ(s.apiPlugins().size(), 1);
    s.setLastOpenedDir("/");
    EXPECT_EQ(spy.count(), 0);
}

TEST(Settings, LanguageByIndex)
{
    FrameworkTest::LogCapture log;
    Settings s(nullptr);
    QStringList order;
    QObject::connect(&s, &Settings::languageIndexChanged, [&](int i) { order << QString::number(i); });
    QObject::connect(&s, &Settings::languageChanged, [&](const QString& code) { order << code; });

    s.setLanguageIndex(4);
    EXPECT_EQ(s.language(), "zh-Hant");
    EXPECT_EQ(order, (QStringList{"4", "zh-Hant"}));
    EXPECT_EQ(s.languageIndex(), 4);
    s.setLanguageIndex(4);
    EXPECT_EQ(order.size(), 2);

    s.setLanguageIndex(12);
    EXPECT_EQ(s.language(), "");
    EXPECT_EQ(order, (QStringList{"4", "zh-Hant", "12", ""}));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid Language Index 12"));
    log.clear();
    EXPECT_EQ(s.languageIndex(), -1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid Language Index"));
}

TEST(Settings, LastOpenedFolderIsTheFolderOfWhatWasChosen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("model.zip");
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    Settings s(nullptr);
    s.setLastOpenedDir(file);
    EXPECT_EQ(s.lastOpenedDir(), dir.path());
    s.setLastOpenedDir(dir.path());
    EXPECT_EQ(s.lastOpenedDir(), dir.path());
}

TEST(Settings, FrameIntervalsOfTheRates)
{
    Settings s(nullptr);
    EXPECT_EQ(s.collaborationFrameInterval(), 33);
    EXPECT_EQ(s.trackingFrameInterval(), 67);
    // Before a load the rates are 0: no division by it.
    EXPECT_EQ(s.animationFrameInterval(), 0);
    EXPECT_EQ(s.physicsFrameInterval(), 0);
    s.setAnimationFps(30);
    EXPECT_EQ(s.animationFrameInterval(), 33);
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

namespace {

// A folder of someone else's files that a link planted by another user points at.
struct Victim
{
    QTemporaryDir dir;
    Victim()
    {
        writeFile(dir.filePath("a.txt"), "a");
        writeFile(dir.filePath("b.txt"), "b");
    }
    int files() const { return int(QDir(dir.path()).entryList(QDir::Files).size()); }
};

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Runs `body` with XDG_RUNTIME_DIR set to `value`, or unset when it is null.
template <typename Body>
void withRuntimeDir(const char* value, Body body)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    if (value)
        qputenv("XDG_RUNTIME_DIR", value);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    body();
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace

// The shared temporary folder is anyone's to write in: a link planted under the old fixed name,
// there or in the runtime folder, must not lead the exit's clean-up into another folder.
TEST(TempFolder, AnExitFollowsNoLinkPlantedUnderItsName)
{
    Victim shared;
    Victim runtime;
    const QString sharedLink = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/orvenaViza";
    const QString runtimeLink = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/orvenaViza";
    ASSERT_TRUE(QFile::link(shared.dir.path(), sharedLink));
    ASSERT_TRUE(QFile::link(runtime.dir.path(), runtimeLink));
    {
        Settings settings(nullptr);
        settings.load();
        const QString folder = appTempDir();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_NE(QFileInfo(folder).canonicalFilePath(), QFileInfo(runtime.dir.path()).canonicalFilePath());
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    }
    EXPECT_EQ(shared.files(), 2);
    EXPECT_EQ(runtime.files(), 2);
    EXPECT_TRUE(QFileInfo(sharedLink).isSymLink());
    QFile::remove(sharedLink);
    QFile::remove(runtimeLink);
}

// The folder is the user's alone wherever it lies, and goes at exit with what the program put
// in it; a link inside it is removed as a link, its target left whole.
TEST(TempFolder, IsPrivateAndGoesAtExitWithWhatItHolds)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct Case
    {
        const char* runtimeDir;
        QString parent;
    };
    const Case cases[] = {
        {runtime.constData(), QString::fromUtf8(runtime)},
        {nullptr, QStandardPaths::writableLocation(QStandardPaths::TempLocation)},
        {"relative/run", QStandardPaths::writableLocation(QStandardPaths::TempLocation)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtimeDir ? c.runtimeDir : "(no runtime folder)");
        Victim victim;
        QString folder;
        withRuntimeDir(c.runtimeDir, [&] {
            auto settings = std::make_unique<Settings>(nullptr);
            folder = appTempDir();
            ASSERT_FALSE(folder.isEmpty());
            EXPECT_EQ(appTempDir(), folder);
            EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(c.parent).absoluteFilePath());
            EXPECT_EQ(modeOf(folder) & 0777, 0700u);
            EXPECT_EQ(QFileInfo(folder).ownerId(), geteuid());
            ASSERT_TRUE(QDir(folder).mkpath("sub/deeper"));
            writeFile(folder + "/sub/deeper/frame.png", "x");
            writeFile(folder + "/top.txt", "x");
            ASSERT_TRUE(QFile::link(victim.dir.path(), folder + "/sub/link"));
            settings.reset();
        });
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(victim.files(), 2);
    }
}

// What stands at the folder's place when the program exits is not what it made: left alone,
// whether a link or another private folder of this user.
TEST(TempFolder, AFolderSwappedAtItsPlaceIsLeftAlone)
{
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a real folder");
        Victim victim;
        QString folder;
        {
            Settings settings(nullptr);
            folder = appTempDir();
            ASSERT_FALSE(folder.isEmpty());
            if (link) {
                ASSERT_TRUE(QDir(folder).removeRecursively());
                ASSERT_TRUE(QFile::link(victim.dir.path(), folder));
            } else {
                // Moved aside rather than removed, so the new folder cannot get the old one's inode.
                ASSERT_TRUE(QDir().rename(folder, folder + ".made"));
                ASSERT_TRUE(QDir().mkdir(folder));
                ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
                writeFile(folder + "/kept.txt", "x");
            }
        }
        EXPECT_EQ(victim.files(), 2);
        if (link) {
            EXPECT_TRUE(QFileInfo(folder).isSymLink());
            QFile::remove(folder);
        } else {
            EXPECT_TRUE(QFileInfo::exists(folder + "/kept.txt"));
            QDir(folder).removeRecursively();
            QDir(folder + ".made").removeRecursively();
        }
    }
}

// A leftover "orvenaViza" in the runtime folder that others may enter is not taken over: the
// run makes a fresh private folder elsewhere and leaves the leftover as it was.
TEST(TempFolder, ALeftoverFolderOpenToOthersIsNotTakenOver)
{
    const QString leftover = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/orvenaViza";
    ASSERT_TRUE(QDir().mkdir(leftover));
    ASSERT_EQ(chmod(QFile::encodeName(leftover).constData(), 0777), 0);
    writeFile(leftover + "/planted.txt", "x");
    QString folder;
    {
        Settings settings(nullptr);
        folder = appTempDir();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_NE(QFileInfo(folder).absoluteFilePath(), QFileInfo(leftover).absoluteFilePath());
        EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(modeOf(leftover) & 0777, 0777u);
    EXPECT_TRUE(QFileInfo::exists(leftover + "/planted.txt"));
    QDir(leftover).removeRecursively();
}
