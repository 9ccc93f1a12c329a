#include "qml/option/OptionContext.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

#include <QAudioDevice>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QMediaDevices>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "actions/HotkeysManager.h"
#include "app/UploadManager.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "develop/OptionValues.h"
#include "framework/loading/Archive.h"
#include "online/account/UrlOpener.h"
#include "output/Spout2Manager.h"
#include "output/SyphonManager.h"
#include "qml/option/GeneralShortcut.h"
#include "qml/option/LogArchive.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

const std::array<QSize, 7> maskSizes{QSize(),           QSize(512, 512),   QSize(1024, 1024),  QSize(2048, 2048),
                                     QSize(4096, 4096), QSize(8192, 8192), QSize(16384, 16384)};

int fpsIndex(int fps)
{
    return fps == 30 ? 0 : fps == 60 ? 1 : 2;
}

QString contentFolder(const char* name)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
                           QLatin1String(name));
}

void openFolder(const QString& folder, QObject* context)
{
    Oidc::openUrl(QUrl::fromLocalFile(folder), context, [folder](bool opened) {
        if (!opened)
            qWarning() << "Failed to open" << folder;
    });
}

// Folders the user chose: made when missing, never emptied, and shown whatever happened.
void makeAndOpenFolder(const QString& folder, const char* failure, QObject* context)
{
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        qWarning() << failure;
    Oidc::openUrl(QUrl::fromLocalFile(folder), context);
}

// The name of the token-free copy of the settings file in the log folder, removed with the
// environment report.
constexpr auto settingsCopyName = "settings.ini";

} // namespace

struct OptionContext::Impl
{
    // Archive requests run one after another: each writes and finally removes the shared
    // environment report, which another running request would lose.
    std::deque<std::function<void()>> waiting;
    bool busy = false;

    void enqueue(std::function<void()> job)
    {
        waiting.push_back(std::move(job));
        if (!busy)
            next();
    }
    // Every job calls next() once when it is done, also when it stops early.
    void next()
    {
        busy = false;
        if (waiting.empty())
            return;
        auto job = std::move(waiting.front());
        waiting.pop_front();
        busy = true;
        job();
    }
};

OptionContext::OptionContext(VizaCore* core, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>()),
      core(core),
      shortcuts(new GeneralShortcut(core, this))
{
    setObjectName(QStringLiteral("Option"));
    if (Settings* s = core ? core->settings() : nullptr) {
        connect(s, &Settings::scriptEditorPathChanged, this, &OptionContext::scriptEditorPathChanged);
        connect(s, &Settings::defaultUserNameChanged, this, &OptionContext::defaultUserNameChanged);
        connect(s, &Settings::obsPluginEnabledChanged, this, &OptionContext::obsPluginEnabledChanged);
        connect(s, &Settings::backgroundHotkeyChanged, this, &OptionContext::backgroundHotkeyEnabledChanged);
        connect(s, &Settings::exclusiveExpressionViaDefaultChanged, this,
                &OptionContext::exclusiveExpressionViaDefaultChanged);
        connect(s, &Settings::screenshotDirChanged, this, &OptionContext::screenshotDirChanged);
        connect(s, &Settings::staysOnTopChanged, this, &OptionContext::staysOnTopChanged);
        connect(s, &Settings::gpuPriorityEnabledChanged, this, &OptionContext::gpuPriorityEnabledChanged);
        connect(s, &Settings::gpuPriorityRealtimeEnabledChanged, this,
                &OptionContext::gpuPriorityRealtimeEnabledChanged);
        connect(s, &Settings::languageIndexChanged, this, &OptionContext::languageIndexChanged);
        connect(s, &Settings::renderBackendIndexChanged, this, &OptionContext::renderBackendIndexChanged);
        connect(s, &Settings::timeOffsetHoursChanged, this, &OptionContext::timeOffsetHoursChanged);
        connect(s, &Settings::physicsWindChanged, this, &OptionContext::physicsWindChanged);
        connect(s, &Settings::physicsGravityChanged, this, &OptionContext::physicsGravityChanged);
        connect(s, &Settings::windEnabledChanged, this, &OptionContext::windEnabledChanged);
        connect(s, &Settings::windDirectionChanged, this, &OptionContext::windDirectionChanged);
        connect(s, &Settings::windStrengthChanged, this, &OptionContext::windStrengthChanged);
        connect(s, &Settings::moveDelayMsChanged, this, &OptionContext::moveDelayMsChanged);
        connect(s, &Settings::maskTextureSizeChanged, this, &OptionContext::maskTextureSizeIndexChanged);
        connect(s, &Settings::screenshotTimerChanged, this, &OptionContext::screenshotTimerChanged);
        connect(s, &Settings::enableTimerScreenshotChanged, this, &OptionContext::enableTimerScreenshotChanged);
        connect(s, &Settings::spout2EnabledChanged, this, &OptionContext::spout2EnabledChanged);
        connect(s, &Settings::syphonEnabledChanged, this, &OptionContext::syphonEnabledChanged);
        connect(s, &Settings::recordDirChanged, this, &OptionContext::recordDirChanged);
        connect(s, &Settings::animationFpsChanged, this,
                [this] { emit animationFpsIndexChanged(animationFpsIndex()); });
        connect(s, &Settings::physicsFpsChanged, this, [this] { emit physicsFpsIndexChanged(physicsFpsIndex()); });
    }
    if (HotkeysManager* hotkeys = core ? core->hotkeysManager() : nullptr)
        connect(hotkeys, &HotkeysManager::nativeEventPermissionChanged, this,
                &OptionContext::backgroundHotkeyPermissionChanged);
}

OptionContext::~OptionContext() = default;

VizaCore* OptionContext::liveCore() const
{
    return core;
}

GeneralShortcut* OptionContext::generalShortcut() const
{
    return shortcuts;
}

// Reads and writes of one settings key; without live settings a read gives the type's empty
// value and a write does nothing.
#define VIZA_OPTION_KEY(Type, name, Name)                    \
    Type OptionContext::name() const                         \
    {                                                        \
        Settings* s = core ? core->settings() : nullptr;     \
        return s ? s->name() : Type{};                       \
    }                                                        \
    void OptionContext::set##Name(Type value)                \
    {                                                        \
        if (Settings* s = core ? core->settings() : nullptr) \
            s->set##Name(value);                             \
    }

VIZA_OPTION_KEY(int, timeOffsetHours, TimeOffsetHours)
VIZA_OPTION_KEY(int, renderBackendIndex, RenderBackendIndex)
VIZA_OPTION_KEY(int, languageIndex, LanguageIndex)
VIZA_OPTION_KEY(bool, obsPluginEnabled, ObsPluginEnabled)
VIZA_OPTION_KEY(bool, exclusiveExpressionViaDefault, ExclusiveExpressionViaDefault)
VIZA_OPTION_KEY(bool, staysOnTop, StaysOnTop)
VIZA_OPTION_KEY(bool, gpuPriorityEnabled, GpuPriorityEnabled)
VIZA_OPTION_KEY(bool, gpuPriorityRealtimeEnabled, GpuPriorityRealtimeEnabled)
VIZA_OPTION_KEY(bool, physicsWind, PhysicsWind)
VIZA_OPTION_KEY(bool, physicsGravity, PhysicsGravity)
VIZA_OPTION_KEY(bool, windEnabled, WindEnabled)
VIZA_OPTION_KEY(float, windDirection, WindDirection)
VIZA_OPTION_KEY(float, windStrength, WindStrength)
VIZA_OPTION_KEY(int, moveDelayMs, MoveDelayMs)
#undef VIZA_OPTION_KEY

QString OptionContext::defaultUserName() const
{
    Settings* s = core ? core->settings() : nullptr;
    return s ? s->defaultUserName() : QString();
}

void OptionContext::setDefaultUserName(const QString& name)
{
    if (Settings* s = core ? core->settings() : nullptr)
        s->setDefaultUserName(name);
}

QString OptionContext::modelListPath() const
{
    return contentFolder("models");
}

QString OptionContext::backgroundListPath() const
{
    return contentFolder("backgrounds");
}

QString OptionContext::itemListPath() const
{
    return contentFolder("items");
}

QString OptionContext::effectListPath() const
{
    return contentFolder("effects");
}

QString OptionContext::screenshotDir() const
{
    Settings* s = core ? core->settings() : nullptr;
    return s ? s->screenshotDir() : QString();
}

int OptionContext::screenshotTimer() const
{
    Settings* s = core ? core->settings() : nullptr;
    const int seconds = s ? s->screenshotTimer() : 0;
    return seconds < 0 ? 0 : seconds;
}

void OptionContext::setScreenshotTimer(int seconds)
{
    if (Settings* s = core ? core->settings() : nullptr)
        s->setScreenshotTimer(seconds);
    emit screenshotTimerChanged(seconds);
}

QString OptionContext::recordDir() const
{
    Settings* s = core ? core->settings() : nullptr;
    return s ? s->recordDir() : QString();
}

QStringList OptionContext::recordInputList() const
{
    QStringList list{tr("選択なし")};
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        list << device.description();
    return list;
}

int OptionContext::recordInputIndex() const
{
    Settings* s = core ? core->settings() : nullptr;
    const QByteArray id = s ? s->recordAudioInputDeviceId() : QByteArray();
    if (id.isEmpty())
        return 0;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (inputs.at(i).id() == id)
            return int(i) + 1;
    }
    return 0;
}

void OptionContext::setRecordInputIndex(int index)
{
    if (index == recordInputIndex())
        return;
    Settings* s = core ? core->settings() : nullptr;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (index < 0 || index > inputs.size()) {
        qWarning() << "Invalid index for audio input device:" << index - 1;
        index = 0;
        if (recordInputIndex() == 0)
            return;
    }
    if (s)
        s->setRecordAudioInputDeviceId(index == 0 ? QByteArray() : inputs.at(index - 1).id());
    emit recordInputIndexChanged(index);
}

int OptionContext::animationFpsIndex() const
{
    Settings* s = core ? core->settings() : nullptr;
    return fpsIndex(s ? s->animationFps() : 0);
}

void OptionContext::setAnimationFpsIndex(int index)
{
    if (index != 0 && index != 1) {
        qWarning() << "Unknown FPS" << index;
        return;
    }
    if (Settings* s = core ? core->settings() : nullptr)
        s->setAnimationFps(index == 0 ? 30 : 60);
}

int OptionContext::physicsFpsIndex() const
{
    Settings* s = core ? core->settings() : nullptr;
    return fpsIndex(s ? s->physicsFps() : 0);
}

void OptionContext::setPhysicsFpsIndex(int index)
{
    if (index != 0 && index != 1) {
        qWarning() << "Unknown Physics FPS" << index;
        return;
    }
    if (Settings* s = core ? core->settings() : nullptr)
        s->setPhysicsFps(index == 0 ? 30 : 60);
}

bool OptionContext::spout2Available() const
{
    return Spout2::Manager::isAvailable();
}

bool OptionContext::spout2Enabled() const
{
    Spout2::Manager* manager = core ? core->spout2Manager() : nullptr;
    return manager && manager->enabled();
}

void OptionContext::setSpout2Enabled(bool enabled)
{
    if (Spout2::Manager* manager = core ? core->spout2Manager() : nullptr)
        manager->setEnabled(enabled);
}

bool OptionContext::syphonAvailable() const
{
    return Syphon::Manager::isAvailable();
}

bool OptionContext::syphonEnabled() const
{
    Syphon::Manager* manager = core ? core->syphonManager() : nullptr;
    return manager && manager->enabled();
}

void OptionContext::setSyphonEnabled(bool enabled)
{
    if (Syphon::Manager* manager = core ? core->syphonManager() : nullptr)
        manager->setEnabled(enabled);
}

bool OptionContext::backgroundHotkeyEnabled() const
{
    Settings* s = core ? core->settings() : nullptr;
    return s && s->backgroundHotkey();
}

void OptionContext::setBackgroundHotkeyEnabled(bool enabled)
{
    if (Settings* s = core ? core->settings() : nullptr)
        s->setBackgroundHotkey(enabled);
}

bool OptionContext::backgroundHotkeyPermission() const
{
    HotkeysManager* hotkeys = core ? core->hotkeysManager() : nullptr;
    return hotkeys && hotkeys->nativeEventPermission();
}

float OptionContext::physicsWindDecay() const
{
    return OptionValues::physicsWindDecay();
}

void OptionContext::setPhysicsWindDecay(float decay)
{
    OptionValues::setPhysicsWindDecay(decay);
    emit physicsWindDecayChanged();
}

int OptionContext::maskTextureSizeIndex() const
{
    Settings* s = core ? core->settings() : nullptr;
    const QSize size = s ? s->maskTextureSize() : QSize();
    for (std::size_t i = 0; i < maskSizes.size(); ++i) {
        if (maskSizes[i] == size)
            return int(i);
    }
    qWarning() << "Unknown mask texture size" << size;
    return -1;
}

void OptionContext::setMaskTextureSizeIndex(int index)
{
    const int current = maskTextureSizeIndex();
    if (index == current)
        return;
    if (index < 0 || index >= int(maskSizes.size())) {
        qWarning() << "Unknown mask texture index" << index;
        return;
    }
    Settings* s = core ? core->settings() : nullptr;
    if (!s)
        return;
    qInfo() << "change mask texture size from" << s->maskTextureSize() << "to" << maskSizes[index];
    s->setMaskTextureSize(maskSizes[index]);
}

void OptionContext::openModelList()
{
    openFolder(modelListPath(), this);
}

void OptionContext::openBackgroundList()
{
    openFolder(backgroundListPath(), this);
}

void OptionContext::openItemList()
{
    openFolder(itemListPath(), this);
}

void OptionContext::openEffectList()
{
    openFolder(effectListPath(), this);
}

void OptionContext::setScreenshotDir()
{
    const QString folder = QtEx::openFolderName(QStringLiteral("Select Save Directory"), screenshotDir());
    if (folder.isEmpty())
        return;
    if (Settings* s = core ? core->settings() : nullptr)
        s->setScreenshotDir(folder);
}

void OptionContext::setRecordDir()
{
    const QString folder = QtEx::openFolderName(QStringLiteral("Select Save Directory"), recordDir());
    if (folder.isEmpty())
        return;
    if (Settings* s = core ? core->settings() : nullptr)
        s->setRecordDir(folder);
}

void OptionContext::openScreenshotDir()
{
    makeAndOpenFolder(screenshotDir(), "failed create screenshot dir", this);
}

void OptionContext::openRecordDir()
{
    makeAndOpenFolder(recordDir(), "failed create record dir", this);
}

QString OptionContext::checkError()
{
    if (!core)
        return QStringLiteral("FATAL: VizaCore is not initialized!");
    QStringList lines;
    for (Scene* scene : core->scenes()) {
        if (!scene)
            continue;
        const QString report = sceneConsistencyReport(scene);
        if (!report.isEmpty())
            lines << tr("パラメータが見つかりません。") << report;
    }
    return lines.join(QLatin1Char('\n'));
}

void OptionContext::requestUserMessage(const QString& message, const QString& link)
{
    emit userMessageRequested(message, link);
}

namespace {

// Where the secret-free copy of the default settings store goes, under the store's own name.
QString storeCopyPath(const QDir& logFolder)
{
    return logFolder.filePath(QFileInfo(QSettings().fileName()).fileName());
}

// The files of both archives, the secret-free copies of the settings and of the default
// settings store in the log folder included.
QStringList archiveEntries(const QDir& logFolder, QStringList names)
{
    QStringList entries;
    for (const QString& name : names)
        entries << logFolder.filePath(name);
    const QString copy = logFolder.filePath(QLatin1String(settingsCopyName));
    if (writeTokenFreeSettings(settingsIniPath(), copy))
        entries << copy;
    const QString store = QSettings().fileName();
    if (QFileInfo::exists(store) && writeSecretFreeStore(store, storeCopyPath(logFolder)))
        entries << storeCopyPath(logFolder);
    return expandLogFileList(entries);
}

// Removes what an archive request wrote into the log folder for itself.
void removeReport(const QDir& logFolder)
{
    removeLogFile(logFolder.filePath(QStringLiteral("environment.log")));
    for (const QString& copy : {logFolder.filePath(QLatin1String(settingsCopyName)), storeCopyPath(logFolder)}) {
        if (QFileInfo::exists(copy))
            removeLogFile(copy);
    }
}

const QStringList logNames{"log.txt",   "log.1.txt", "log.2.txt", "log.3.txt",
                           "log.4.txt", "log.5.txt", "crash.txt", "crash_report.ips"};

} // namespace

void OptionContext::createLogZip()
{
    d->enqueue([this] {
        qInfo() << "Begin to create log zip file.";
        const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QDir logFolder(dataFolder + QStringLiteral("/log"));
        if (!logFolder.exists()) {
            qWarning() << "OptionContext::createLogZip: log directory not found." << dataFolder;
            d->next();
            return;
        }
        try {
            exportCrashEvents(logFolder);
            writeEnvironmentLog(logFolder);
            const QStringList files =
                archiveEntries(logFolder, logNames + QStringList{"*.dmp", "event*.xml", "environment.log"});
            const QDateTime now = QDateTime::currentDateTime();
            const QString proposed = dataFolder + QDir::separator() + QStringLiteral("log") +
                                     now.toString(QStringLiteral("yyyyMMdd")) + now.toString(QStringLiteral("HHmmss")) +
                                     QStringLiteral(".zip");
            const QUrl chosen = QtEx::saveFileUrl(QStringLiteral("Save Log"), QUrl::fromLocalFile(proposed),
                                                  QStringLiteral("Zip (*.zip)"));
            const QString zipPath = chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString();
            if (zipPath.isEmpty()) {
                d->next();
                return;
            }
            qInfo() << "End to create log zip file. Save to " << zipPath;
            QFuture<std::optional<std::runtime_error>> task =
                QtConcurrent::run([files, zipPath]() -> std::optional<std::runtime_error> {
                    try {
                        Framework::writeZipFile(files, zipPath);
                        return std::nullopt;
                    } catch (const std::exception& e) {
                        return std::runtime_error(e.what());
                    }
                });
            task.then(this, [this, files, zipPath, logFolder](std::optional<std::runtime_error> error) {
                if (error) {
                    qWarning() << "Failed to create log zip file. Exception:" << error->what();
                } else {
                    openFolder(QFileInfo(zipPath).absolutePath(), this);
                    qDebug() << "save" << files << zipPath;
                }
                removeReport(logFolder);
                d->next();
            });
        } catch (const std::exception& e) {
            qWarning() << "OptionContext::createLogZip: exception caught:" << e.what();
            if (QFileInfo::exists(logFolder.filePath(QStringLiteral("environment.log"))))
                removeReport(logFolder);
            d->next();
        }
    });
}

void OptionContext::uploadCrashLog()
{
    if (!core) {
        qWarning() << "OptionContext::uploadCrashLog: VizaCore is null";
        return;
    }
    QPointer<UploadManager> uploads = core->uploadManager();
    if (!uploads) {
        qWarning() << "OptionContext::uploadCrashLog: UploadManager is null";
        return;
    }
    d->enqueue([this, uploads] {
        const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QDir logFolder(dataFolder + QStringLiteral("/log"));
        if (!logFolder.exists()) {
            qWarning() << "OptionContext::uploadCrashLog: log directory not found." << dataFolder;
            d->next();
            return;
        }
        try {
            writeEnvironmentLog(logFolder);
            const QStringList files = archiveEntries(logFolder, logNames + QStringList{"environment.log"});
            if (files.isEmpty()) {
                removeReport(logFolder);
                d->next();
                return;
            }
            QFuture<QByteArray> task = QtConcurrent::run([files]() -> QByteArray {
                try {
                    return Framework::writeTarGz(files);
                } catch (const std::exception&) {
                    return {};
                }
            });
            task.then(this, [this, uploads, logFolder](const QByteArray& bytes) {
                if (bytes.isEmpty()) {
                    qWarning() << "OptionContext::uploadCrashLog: Failed to create zip data.";
                    removeReport(logFolder);
                    requestUserMessage(tr("作成に失敗しました。"));
                    d->next();
                    return;
                }
                const UploadId id = uploads ? uploads->uploadLog(bytes) : UploadId(-1);
                if (id != -1) {
                    // Both answers of this upload are heard once; the pair then goes.
                    auto connections = std::make_shared<std::array<QMetaObject::Connection, 2>>();
                    auto answer = [this, id, connections](UploadId answered, bool ok) {
                        if (answered != id)
                            return;
                        disconnect((*connections)[0]);
                        disconnect((*connections)[1]);
                        requestUserMessage(ok ? tr("送信に成功しました。ご協力ありがとうございます。")
                                              : tr("送信に失敗しました。"));
                    };
                    (*connections)[0] = connect(uploads, &UploadManager::uploaded, this,
                                                [answer](UploadId answered) { answer(answered, true); });
                    (*connections)[1] = connect(uploads, &UploadManager::uploadFailed, this,
                                                [answer](UploadId answered) { answer(answered, false); });
                } else {
                    requestUserMessage(tr("送信に失敗しました。"));
                }
                removeReport(logFolder);
                d->next();
            });
        } catch (const std::exception& e) {
            qWarning() << "OptionContext::uploadCrashLog: exception caught:" << e.what();
            if (QFileInfo::exists(logFolder.filePath(QStringLiteral("environment.log"))))
                removeReport(logFolder);
            d->next();
        }
    });
}

} // namespace Vexalo::Orvena::Viza::Qml
