#pragma once
#include <chrono>
#include <functional>
#include <cstddef>
#include <memory>
#include <type_traits>

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/settings/Adjuster.h"
#include "core/settings/ApiPluginSetting.h"
#include "core/settings/ContentEntries.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/SettingsFields.h"

namespace Vexalo::Orvena::Viza {

class VizaCore;

// Which list of registered models: the ordinary ones or the AI models.
enum class ModelKind : int { Ordinary = 0, Ai = 1 };

// Setters take small values by value and the others by reference.
template <class T>
using SettingArg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

#define VIZA_SETTINGS_DECLARE_Contract(Type, name, Name) \
    Type name() const; \
    void set##Name(SettingArg<Type> value);
#define VIZA_SETTINGS_DECLARE_Mirror(Type, name, Name) \
    Type name() const; \
    void mirror##Name(SettingArg<Type> value);
#define VIZA_SETTINGS_DECLARE_ContractMirror(Type, name, Name) \
    VIZA_SETTINGS_DECLARE_Contract(Type, name, Name) \
    void mirror##Name(SettingArg<Type> value);
#define VIZA_SETTINGS_DECLARE_Custom(Type, name, Name) Type name() const;
#define VIZA_SETTINGS_DECLARE(kind, Type, name, Name, initial) VIZA_SETTINGS_DECLARE_##kind(Type, name, Name)

// The application's settings: one getter, setter and change signal per value, kept in
// "settings.ini". A setter stores and emits only on a real change; the values that managers
// own are kept through their bindings (mirror…), without a signal. The file is read by
// initialize(), written shortly after changes, when the settings go and on request.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString defaultUserName READ defaultUserName WRITE setDefaultUserName NOTIFY defaultUserNameChanged)
    Q_PROPERTY(int trackingQuality READ trackingQuality WRITE setTrackingQuality NOTIFY trackingQualityChanged)
    Q_PROPERTY(int animationFps READ animationFps WRITE setAnimationFps NOTIFY animationFpsChanged)
    Q_PROPERTY(int physicsFps READ physicsFps WRITE setPhysicsFps NOTIFY physicsFpsChanged)
    Q_PROPERTY(int trackingFps READ trackingFps CONSTANT)
    Q_PROPERTY(int collaborationFps READ collaborationFps CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemListChanged)
public:
    // The settings of a core keep it as a guarded pointer. The core lives above the settings, so
    // the constructor takes its object side where the core's type is known: at the caller.
    template <class Core>
    Settings(Core* core, QObject* parent = nullptr)
        : Settings(core, static_cast<QObject*>(core), parent)
    {
        static_assert(std::is_same_v<Core, VizaCore>, "settings belong to a core or to none");
    }
    // Settings that belong to no core.
    explicit Settings(std::nullptr_t, QObject* parent = nullptr);
    // Writes the file (once it was read) and removes the application's temporary folder.
    ~Settings() override;

    // The core that owns the settings, null once it is gone.
    VizaCore* vizaCore() const;

    // Reads the settings file, then prepares the application scripts folder and starts
    // following it.
    void initialize();
    // Gives every value its stored value, or its default where the file has none. A file that
    // cannot be read is kept aside under another name before anything overwrites it.
    void load();
    // Writes every value into the settings file now; a failure goes to the log.
    void save();
    // How long after a change the settings are written; the destructor writes in any case.
    void setSaveDelay(std::chrono::milliseconds delay);

    VIZA_SETTINGS_FIELDS(VIZA_SETTINGS_DECLARE)

    // A name longer than 16 characters is refused with a warning.
    void setDefaultUserName(const QString& name);
    // Clamped to -12..14 before the comparison.
    void setTimeOffsetHours(int hours);
    // Compared and stored; no signal exists for it.
    void setVirtualCameraOnStartUp(bool on);
    // The index of the language code in the table of user-interface languages, -1 (with a
    // warning) when the code is none of them; an index outside the table stores "".
    int languageIndex() const;
    void setLanguageIndex(int index);
    // 1 for "metal", 0 otherwise. The setter writes the file at once.
    int renderBackendIndex() const;
    void setRenderBackendIndex(int index);
    // Keeps the folder of the path: the path itself when it is a folder.
    void setLastOpenedDir(const QString& path);

    // The scans set these whenever they find something new: no comparison, always a signal.
    void setHasNewModel(bool on);
    void setHasNewVexaloItem(bool on);
    void setHasNewAnimatedItem(bool on);
    void setHasNewStillItem(bool on);
    void setHasNewImageBackground(bool on);
    void setHasNewVideoBackground(bool on);
    void setHasNewEffect(bool on);

    // Plain stores without a signal: the core copies these in at shut-down.
    void setScriptEnabled(bool on);
    void setEnabledScriptPaths(const QStringList& paths);
    QList<ApiPluginSetting> apiPlugins() const;
    void setApiPlugins(const QList<ApiPluginSetting>& plugins);

    // The two run-time rates; always 0.
    int trackingFps() const;
    int collaborationFps() const;
    // Milliseconds per frame; a rate of 0 or less gives 0.
    int animationFrameInterval() const;
    int physicsFrameInterval() const;
    int trackingFrameInterval() const;
    int collaborationFrameInterval() const;

    SceneIniLayout sceneIniLayout() const;
    // Stores the matrix and the model and item records; the effect goes through setLastEffect.
    void setSceneIniLayout(const SceneIniLayout& layout);

    // The adjusters per pair of tracking name and device name.
    AdjusterEntry adjuster(const QString& trackingName, const QString& deviceName) const;
    Adjuster::Parameter adjusterParameter(const QString& trackingName, const QString& deviceName,
                                          const QString& id) const;
    QList<Adjuster::Parameter> adjusterParameters(const QString& trackingName, const QString& deviceName) const;
    // Replaces the parameter of the same id or appends it; always emits.
    void setAdjusterParameter(const QString& trackingName, const QString& deviceName,
                              const Adjuster::Parameter& parameter);
    // Kept and announced when its values differ from the kept document. Written with the next
    // save, which `saveSoon` (a change the user would miss after a restart) schedules.
    void setAdjusterJson(const QString& trackingName, const QString& deviceName, const QJsonObject& json,
                         bool saveSoon = true);

    // The "*.js" entries of the application scripts folder, absolute paths in name order.
    void reloadAppScriptPaths();
    QStringList appScriptPaths() const;
    // The folder changed: scripts that appeared are appended and announced, then scripts that
    // are gone are removed and announced.
    void syncAppScriptPaths(const QString& path);

    // The content library: five lists, each the content found in its data folder followed by
    // the official packages that are not installed. Rows outside a list read as empty and
    // change nothing.
    int itemCount() const;
    const QList<ModelEntry>& modelEntries(ModelKind kind) const;
    const QList<ItemEntry>& itemEntries() const;
    const QList<BackgroundEntry>& backgroundEntries() const;
    const QList<EffectEntry>& effectEntries() const;

    // Where the official catalogue comes from; it stays usable while the object lives.
    void setContentCatalogueSource(ContentCatalogueSource* source, QObject* lifetime);
    // Draws one frame of a model file at the height and fits it into the canvas, for the
    // automatic icons; throws std::runtime_error when the model cannot be drawn. Without one,
    // registrations make no icons.
    using SingleFrameRender = std::function<QImage(const QString& path, int height, const QSize& maskTextureSize,
                                                   const QSize& canvas)>;
    void setSingleFrameRender(SingleFrameRender render);
    // Today's date for the catalogue's "new" marks (tests); an invalid date means the clock's.
    void setContentToday(const QDate& today);

    // Read the kind's folder, replace the list and sort it; merge adds the catalogue's entries;
    // refresh does both. None of them emits.
    void rescanModelList(ModelKind kind);
    void rescanItemList();
    void rescanBackgroundList();
    void rescanEffectList();
    void mergeCatalogueModels(ModelKind kind);
    void mergeCatalogueItems();
    void mergeCatalogueBackgrounds();
    void mergeCatalogueEffects();
    void mergeCatalogue();
    void refreshModelList(ModelKind kind);
    void refreshItemList();
    void refreshBackgroundList();
    void refreshEffectList();
    void sortModels(ModelKind kind);
    void sortItems();

    // The official-content service's announcements.
    void onModelInfoDownloaded();
    void onAiModelInfoDownloaded();
    void onItemInfoDownloaded();
    void onBackgroundInfoDownloaded();
    void onEffectInfoDownloaded();
    void onModelInstalled(const QString& candidatePath, const QString& resultPath);
    void onAiModelInstalled(const QString& candidatePath, const QString& resultPath);
    void onItemInstalled(const QString& candidatePath, const QString& resultPath);
    void onBackgroundInstalled(const QString& srcUrl, const QString& resultPath);
    void onEffectInstalled(const QString& candidatePath, const QString& resultPath);

    // Models; names and descriptions in the user's language.
    int modelSize(ModelKind kind) const;
    QString modelName(int index, ModelKind kind) const;
    QString modelDescription(int index, ModelKind kind) const;
    QUrl modelIconUrl(int index, ModelKind kind) const;
    QUrl modelUrl(int index, ModelKind kind) const;
    bool modelLocal(int index, ModelKind kind) const;
    bool modelNewVersion(int index, ModelKind kind) const;
    bool modelNewest(int index, ModelKind kind) const;
    bool modelFavorite(int index, ModelKind kind) const;
    void setModelFavorite(int index, bool on, ModelKind kind);
    int modelIndex(const QString& path, ModelKind kind) const;
    QUrl modelDownloadUrl(int index, ModelKind kind) const;

    // Items.
    QString itemName(int index) const;
    QString itemDescription(int index) const;
    QUrl itemIconUrl(int index) const;
    QUrl itemUrl(int index) const;
    int itemType(int index) const;
    int itemFps(int index) const;
    float itemEffectorWeight(int index) const;
    bool itemLocal(int index) const;
    bool itemNewVersion(int index) const;
    bool itemNewest(int index) const;
    bool itemFavorite(int index) const;
    void setItemFavorite(int index, bool on);
    int itemIndex(const QString& path) const;
    QUrl itemDownloadUrl(int index) const;
    // Takes the item texts and values of the chosen .viza.json into every item of the URL.
    // Throws std::invalid_argument for a URL that is no local file, std::runtime_error when
    // the file cannot be opened, and the reader's exceptions.
    void loadItemVizaJson(const QUrl& item, const QString& path);
    bool isRegisteredItemPath(const QString& path) const;

    // Backgrounds and effects.
    int backgroundSize() const;
    int effectSize() const;
    QString backgroundName(int index) const;
    QString effectName(int index) const;
    QUrl backgroundUrl(int index) const;
    QString backgroundMimeType(int index) const;
    QUrl backgroundFileUrl(int index) const;
    QUrl effectCatalogueUrl(int index) const;
    QUrl effectFileUrl(int index) const;
    QUrl effectIconUrl(int index) const;
    bool backgroundLocal(int index) const;
    bool backgroundNewVersion(int index) const;
    bool backgroundNewest(int index) const;
    bool effectLocal(int index) const;
    bool effectNewVersion(int index) const;
    bool effectNewest(int index) const;

    // Registration: content copied into its folder, the list refreshed, then announced.
    // Refusals throw std::invalid_argument, failed file operations std::runtime_error.
    QString registerBackground(const QString& src);
    QString registerEffect(const QString& src);
    QString createEffect(const QString& name, const QString& imageId, const QByteArray& json, float cropX,
                         float cropY, float cropW, float cropH);
    QString registerItem(const QString& src);
    QString registerModel(const QString& src, const QString& dirName, bool downloaded, ModelKind kind);
    QString registerItemIcon(int index, const QString& icon);
    QString registerModelIcon(int index, const QString& icon, ModelKind kind);
    void unregisterBackground(const QString& path);
    void unregisterEffect(const QString& path);
    void unregisterItem(const QString& path);
    void unregisterModel(const QString& path, ModelKind kind);
    // The pictures createEffect takes its icon from, by image id.
    using ImageLookup = std::function<QImage(const QString& imageId)>;
    void setImageLookup(ImageLookup lookup);

    // Editing: names and descriptions per user-interface language, written by the saves into
    // the content's .viza.json.
    void setItemName(int index, const QString& name);
    void setItemDescription(int index, const QString& text);
    void setItemIcon(int index, const QString& path);
    void setItemFps(int index, int fps);
    void setItemEffectorWeight(int index, float weight);
    void setModelName(int index, const QString& name, ModelKind kind);
    void setModelDescription(int index, const QString& text, ModelKind kind);
    void setModelIcon(int index, const QString& path, ModelKind kind);
    void saveItem(const QUrl& url);
    void saveModel(const QUrl& url, ModelKind kind);

    // The main window's group "mainWindow" of the application's default settings file.
    static QPoint mainWindowPosition();
    static void setMainWindowPosition(const QPoint& position);
    static QSize mainWindowSize();
    static QColor mainWindowColor();
    static QString mainWindowImage();
    static QString mainWindowVideo();
    static QString mainWindowBackgroundState();

    // The values themselves, known where the settings are read and written.
    struct Private;

signals:
    void versionChanged(const QString& value);
    void defaultUserNameChanged(const QString& value);
    void scriptEditorPathChanged(const QString& value);
    void sceneActionOrderChanged(const QStringList& value);
    void modelListChanged();
    void modelNameChanged(const QString& name, const QUrl& url,
                          Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void modelFavoriteChanged(Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void modelRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded = false,
                         Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void modelUnregistered(const QString& path,
                           Vexalo::Orvena::Viza::ModelKind kind = Vexalo::Orvena::Viza::ModelKind::Ordinary);
    void backgroundRegistered(const QString& srcPath, const QString& registeredPath);
    void backgroundUnregistered(const QString& path);
    void backgroundListChanged();
    void itemRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded = false);
    void itemUnregistered(const QString& path);
    void itemLoaded();
    void itemListChanged();
    void itemNameChanged(const QString& name, const QUrl& url);
    void itemFavoriteChanged();
    void itemFpsChanged();
    void itemEffectorWeightChanged();
    void effectListChanged();
    void effectRegistered(const QString& srcPath, const QString& registeredPath);
    void effectCreated(const QString& path);
    void effectUnregistered(const QString& path);
    void lastEffectChanged(const QJsonObject& value);
    void aiConfigChanged(const QJsonObject& value);
    void aiUserProfileChanged(const QJsonObject& value);
    void scriptApiReferenceUrlChanged(const QString& value);
    void sttInputDeviceIdChanged(const QByteArray& value);
    void sttPushToTalkKeyChanged(const QString& value);
    void sttToggleToTalkKeyChanged(const QString& value);
    void trackingQualityChanged(int value);
    void inputCorrectionLevelChanged(int value);
    void adaptiveSamplerEnabledChanged(bool value);
    void landmarkVisibleChanged(bool value);
    void languageIndexChanged(int index);
    void renderBackendIndexChanged(int index);
    void languageChanged(const QString& code);
    void timeOffsetHoursChanged(int value);
    void autoCameraChanged(bool value);
    void obsPluginEnabledChanged(bool value);
    void spout2EnabledChanged(bool value);
    void syphonEnabledChanged(bool value);
    void sendSourceIndexChanged(int value);
    void animationFpsChanged(int value);
    void physicsFpsChanged(int value);
    void maskTextureSizeChanged(const QSize& value);
    void textureFilteringChanged(const QString& value);
    void backgroundHotkeyChanged(bool value);
    void emotionAnalysisEnabledChanged(bool value);
    void exclusiveExpressionViaDefaultChanged(bool value);
    void screenshotDirChanged(const QString& value);
    void screenshotTimerChanged(int value);
    void recordDirChanged(const QString& value);
    void recordAudioInputDeviceIdChanged(const QByteArray& value);
    void enableTimerScreenshotChanged(bool value);
    void staysOnTopChanged(bool value);
    void gpuPriorityEnabledChanged(bool value);
    void gpuPriorityRealtimeEnabledChanged(bool value);
    void blinkSyncEnabledChanged(bool value);
    void blinkSyncRangeChanged(float value);
    void autoBlinkEnabledChanged(bool value);
    void autoBlinkFrequencyChanged(float value);
    void autoBlinkIfNoTrackingChanged(bool value);
    void nonFrontalBlinkSimplificationEnabledChanged(bool value);
    void nonFrontalBlinkSyncEnabledChanged(bool value);
    void adjusterParameterChanged(const QString& trackingName, const QString& deviceName,
                                  const Vexalo::Orvena::Viza::Adjuster::Parameter& parameter);
    void adjusterJsonChanged(const QString& trackingName, const QString& deviceName, const QJsonObject& json);
    void physicsWindChanged(bool value);
    void physicsGravityChanged(bool value);
    void windEnabledChanged(bool value);
    void windDirectionChanged(float value);
    void windStrengthChanged(float value);
    void moveDelayMsChanged(int value);
    void scriptPathAppended(const QString& path);
    void scriptPathRemoved(const QString& path);
    void hasNewModelChanged();
    void hasNewVexaloItemChanged();
    void hasNewAnimatedItemChanged();
    void hasNewStillItemChanged();
    void hasNewImageBackgroundChanged();
    void hasNewVideoBackgroundChanged();
    void hasNewEffectChanged();
    void portChanged(int value);
    void wifiMobileEnabledChanged(bool value);
    void usbMobileEnabledChanged(bool value);
    void wifiMobileBeaconEnabledChanged(bool value);
    void morvexPortChanged(int value);
    void morvexTokenChanged(const QString& value);
    void morvexActiveChanged(bool value);
    void morvexSendingParametersChanged(bool value);
    void morvexIncludesPhysicsChanged(bool value);
    void morvexPhysicsWindowOnlyChanged(bool value);
    void morvexInsertDelayChanged(bool value);
    void morvexDelayMsChanged(int value);
    void morvexNotifyExportedChanged(bool value);
    void morvexForceOverwritingChanged(bool value);
    void mocopiEnabledChanged(bool value);
    void mocopiPortChanged(int value);
    void mocopiWeightChanged(float value);
    void screenshotKeyChanged(const QString& value);
    void recordKeyChanged(const QString& value);
    void resetModelKeyChanged(const QString& value);
    void resetSceneKeyChanged(const QString& value);
    void selectNextModelKeyChanged(const QString& value);
    void selectNextSceneObjectKeyChanged(const QString& value);
    void maximizeWindowKeyChanged(const QString& value);
    void resetFaceKeyChanged(const QString& value);
    void resetLeftHandKeyChanged(const QString& value);
    void resetRightHandKeyChanged(const QString& value);
    void resetBothHandKeyChanged(const QString& value);
    void openModelWindowKeyChanged(const QString& value);
    void openCameraWindowKeyChanged(const QString& value);
    void openBackgroundWindowKeyChanged(const QString& value);
    void openEffectWindowKeyChanged(const QString& value);
    void openCollabWindowKeyChanged(const QString& value);
    void openItemWindowKeyChanged(const QString& value);
    void openSceneObjWindowKeyChanged(const QString& value);
    void openMotionExpWindowKeyChanged(const QString& value);
    void openParameterWindowKeyChanged(const QString& value);
    void openAccountWindowKeyChanged(const QString& value);
    void openOptionWindowKeyChanged(const QString& value);
    void openPluginWindowKeyChanged(const QString& value);
    void openScriptWindowKeyChanged(const QString& value);
    void openMorvexWindowKeyChanged(const QString& value);
    void openSceneWindowKeyChanged(const QString& value);

private:
    Settings(VizaCore* core, QObject* coreObject, QObject* parent);
    // A value changed: the file follows after the save delay, once it has been read.
    void scheduleSave();

    std::unique_ptr<Private> d;
};

#undef VIZA_SETTINGS_DECLARE
#undef VIZA_SETTINGS_DECLARE_Contract
#undef VIZA_SETTINGS_DECLARE_Mirror
#undef VIZA_SETTINGS_DECLARE_ContractMirror
#undef VIZA_SETTINGS_DECLARE_Custom

} // namespace Vexalo::Orvena::Viza

Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::Adjuster::Parameter)
Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::ModelKind)
