#pragma once
#include <chrono>

#include <QFileSystemWatcher>
#include <QMap>
#include <QMatrix4x4>
#include <QPair>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

using AdjusterKey = QPair<QString, QString>;

#define VIZA_SETTINGS_MEMBER(kind, Type, name, Name, initial) Type name = initial;

// The settings' values. The adjusters are kept in key order, so every save writes them alike.
struct Settings::Private
{
    // The core, typed, and its object side, which says whether it still exists.
    VizaCore* core = nullptr;
    QPointer<QObject> owner;

    VIZA_SETTINGS_FIELDS(VIZA_SETTINGS_MEMBER)

    QMatrix4x4 matrix;
    QList<ModelGroupSetting> modelGroups;
    QList<ItemGroupSetting> itemGroups;
    QMap<AdjusterKey, AdjusterEntry> adjusters;
    QList<ApiPluginSetting> apiPlugins;
    QStringList appScriptPaths;
    // Follows the application scripts folder from initialize() on; a child of the settings.
    QPointer<QFileSystemWatcher> scriptsWatcher;

    // The content library's lists, rebuilt at every start and never saved.
    QList<ModelEntry> models;
    QList<ModelEntry> aiModels;
    QList<ItemEntry> items;
    QList<BackgroundEntry> backgrounds;
    QList<EffectEntry> effects;
    ContentCatalogueSource* catalogueSource = nullptr;
    QPointer<QObject> catalogueLifetime;
    Settings::SingleFrameRender singleFrameRender;
    Settings::ImageLookup imageLookup;
    QDate contentToday;

    // The file is written only once it was read: settings that never read it must not replace
    // the user's values with their initial ones.
    bool loaded = false;
    QTimer saveTimer;
};

#undef VIZA_SETTINGS_MEMBER

// The content library's start-up work: the lists, the first start's copies and the folders.
void prepareContentLibrary(Settings& settings);
// Registrations copy into hidden folders named so ("<prefix><pid>-<n>") beside their target,
// and removals move the content into one before deleting it; a scan removes those whose
// process is gone.
QString registrationPrefix();
void removeRegistrationLeftovers(const QString& folder);
QList<ModelEntry>& modelListOf(Settings::Private& d, ModelKind kind);
const QStringList& favoriteModelsOf(const Settings::Private& d, ModelKind kind);

// The reader and the writer of the settings file (settings.ini).
void readSettingsIni(Settings::Private& d, QSettings& ini, const QString& defaultModelPath);
void validateSettings(Settings::Private& d);
void writeSettingsIni(const Settings::Private& d, QSettings& ini);
void removeSceneGroups(QSettings& ini);

// The start-up scene groups Model_<n> and Item_<n>, read and written inside those steps.
void readSceneGroups(Settings::Private& d, QSettings& ini, bool legacyVersion);
void writeSceneGroups(const Settings::Private& d, QSettings& ini);

} // namespace Vexalo::Orvena::Viza
