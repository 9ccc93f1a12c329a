// The content library's lists: scans of the data folders, the catalogue merge, the getters the
// library views read, favourites, and the reactions to the official-content service.
#include <cerrno>
#include <exception>
#include <stdexcept>

#include <signal.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsPrivate.h"
#include "framework/files/PathContainment.h"
#include "framework/vizasettings/VizaJson.h"

namespace Vexalo::Orvena::Viza {

namespace {

template <class Entry>
const Entry* row(const QList<Entry>& list, int index)
{
    if (index < 0 || index >= list.size()) {
        qWarning() << "Content row out of range:" << index << "of" << list.size();
        return nullptr;
    }
    return &list[index];
}

template <class Entry>
Entry* row(QList<Entry>& list, int index)
{
    return const_cast<Entry*>(row(std::as_const(list), index));
}

QUrl entryUrl(const QString& path, bool local)
{
    return local ? QUrl::fromLocalFile(path) : QUrl(path);
}

} // namespace

// A registration copies into a hidden folder of its own beside the target and renames it into
// place, and a removal renames the content out of the list before deleting it; a process that
// died on the way leaves such a folder behind, which the next scan removes.
QString registrationPrefix()
{
    return QStringLiteral(".staging-");
}

void removeRegistrationLeftovers(const QString& folder)
{
    const QDir dir(folder);
    const QFileInfoList leftovers = dir.entryInfoList({registrationPrefix() + QLatin1Char('*')},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& leftover : leftovers) {
        // ".registering-<pid>-<n>": still in the works while its process lives.
        const QString rest = leftover.fileName().mid(registrationPrefix().size());
        bool ok = false;
        const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && pid > 0 && pid != qint64(::getpid()) && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
            continue;
        qDebug() << "Remove unfinished registration:" << leftover.filePath();
        QDir(leftover.filePath()).removeRecursively();
    }
}

QList<ModelEntry>& modelListOf(Settings::Private& d, ModelKind kind)
{
    return kind == ModelKind::Ai ? d.aiModels : d.models;
}

const QStringList& favoriteModelsOf(const Settings::Private& d, ModelKind kind)
{
    return kind == ModelKind::Ai ? d.favoriteAiModels : d.favoriteModels;
}

int Settings::itemCount() const
{
    return int(d->items.size());
}

const QList<ModelEntry>& Settings::modelEntries(ModelKind kind) const
{
    return modelListOf(*d, kind);
}

const QList<ItemEntry>& Settings::itemEntries() const
{
    return d->items;
}

const QList<BackgroundEntry>& Settings::backgroundEntries() const
{
    return d->backgrounds;
}

const QList<EffectEntry>& Settings::effectEntries() const
{
    return d->effects;
}

void Settings::setContentCatalogueSource(ContentCatalogueSource* source, QObject* lifetime)
{
    d->catalogueSource = source;
    d->catalogueLifetime = lifetime;
}

void Settings::setSingleFrameRender(SingleFrameRender render)
{
    d->singleFrameRender = std::move(render);
}

void Settings::setImageLookup(ImageLookup lookup)
{
    d->imageLookup = std::move(lookup);
}

void Settings::setContentToday(const QDate& today)
{
    d->contentToday = today;
}

void Settings::rescanModelList(ModelKind kind)
{
    const QString folder = modelsDirOf(kind);
    removeRegistrationLeftovers(folder);
    QList<ModelEntry>& list = modelListOf(*d, kind);
    list = readModelsFolder(QDir(folder));
    sortModelEntries(list, favoriteModelsOf(*d, kind));
}

void Settings::rescanItemList()
{
    removeRegistrationLeftovers(itemsDir());
    d->items = readItemsFolder(QDir(itemsDir()));
    sortItemEntries(d->items, d->favoriteItems);
}

void Settings::rescanBackgroundList()
{
    d->backgrounds = readBackgroundsFolder(backgroundsDir());
    sortBackgroundEntries(d->backgrounds);
}

void Settings::rescanEffectList()
{
    removeRegistrationLeftovers(effectsDir());
    d->effects = readEffectsFolder(effectsDir());
    sortEffectEntries(d->effects);
}

namespace {

// The catalogue, while the core and the service that keeps it both exist.
std::optional<OfficialContentInfo> catalogueOf(const Settings::Private& d, const Settings& settings)
{
    if (!settings.vizaCore() || !d.catalogueLifetime || !d.catalogueSource)
        return std::nullopt;
    return d.catalogueSource->info();
}

QDate todayOf(const Settings::Private& d)
{
    return d.contentToday.isValid() ? d.contentToday : QDate::currentDate();
}

} // namespace

void Settings::mergeCatalogueModels(ModelKind kind)
{
    const std::optional<OfficialContentInfo> catalogue = catalogueOf(*d, *this);
    if (!catalogue)
        return;
    const int serviceKind = kind == ModelKind::Ai ? int(ContentKind::AiModels) : int(ContentKind::Models);
    Viza::mergeCatalogueModels(modelListOf(*d, kind), kind == ModelKind::Ai ? catalogue->aiModels : catalogue->models,
                               *d->catalogueSource, serviceKind, todayOf(*d));
}

void Settings::mergeCatalogueItems()
{
    if (const std::optional<OfficialContentInfo> catalogue = catalogueOf(*d, *this))
        Viza::mergeCatalogueItems(d->items, catalogue->items, *d->catalogueSource, todayOf(*d));
}

void Settings::mergeCatalogueBackgrounds()
{
    if (const std::optional<OfficialContentInfo> catalogue = catalogueOf(*d, *this))
        Viza::mergeCatalogueBackgrounds(d->backgrounds, catalogue->backgrounds, *d->catalogueSource, todayOf(*d));
}

void Settings::mergeCatalogueEffects()
{
    if (const std::optional<OfficialContentInfo> catalogue = catalogueOf(*d, *this))
        Viza::mergeCatalogueEffects(d->effects, catalogue->effects, *d->catalogueSource, todayOf(*d));
}

void Settings::mergeCatalogue()
{
    mergeCatalogueModels(ModelKind::Ordinary);
    mergeCatalogueModels(ModelKind::Ai);
    mergeCatalogueItems();
    mergeCatalogueBackgrounds();
    mergeCatalogueEffects();
}

void Settings::refreshModelList(ModelKind kind)
{
    rescanModelList(kind);
    mergeCatalogueModels(kind);
}

void Settings::refreshItemList()
{
    rescanItemList();
    mergeCatalogueItems();
}

void Settings::refreshBackgroundList()
{
    rescanBackgroundList();
    mergeCatalogueBackgrounds();
}

void Settings::refreshEffectList()
{
    rescanEffectList();
    mergeCatalogueEffects();
}

void Settings::sortModels(ModelKind kind)
{
    sortModelEntries(modelListOf(*d, kind), favoriteModelsOf(*d, kind));
}

void Settings::sortItems()
{
    sortItemEntries(d->items, d->favoriteItems);
}

void Settings::onModelInfoDownloaded()
{
    refreshModelList(ModelKind::Ordinary);
    for (const ModelEntry& entry : d->models) {
        if (entry.newest)
            setHasNewModel(true);
    }
}

void Settings::onAiModelInfoDownloaded()
{
    refreshModelList(ModelKind::Ai);
}

void Settings::onItemInfoDownloaded()
{
    refreshItemList();
    for (const ItemEntry& entry : d->items) {
        if (!entry.newest)
            continue;
        switch (entry.kind) {
        case ItemKind::Vexalo: setHasNewVexaloItem(true); break;
        case ItemKind::Animated: setHasNewAnimatedItem(true); break;
        case ItemKind::Still: setHasNewStillItem(true); break;
        case ItemKind::Unknown: break;
        }
    }
}

void Settings::onBackgroundInfoDownloaded()
{
    refreshBackgroundList();
    for (const BackgroundEntry& entry : d->backgrounds) {
        if (!entry.newest)
            continue;
        if (entry.mimeType == QLatin1String("image"))
            setHasNewImageBackground(true);
        else if (entry.mimeType == QLatin1String("video"))
            setHasNewVideoBackground(true);
    }
}

void Settings::onEffectInfoDownloaded()
{
    refreshEffectList();
    for (const EffectEntry& entry : d->effects) {
        if (entry.newest)
            setHasNewEffect(true);
    }
}

void Settings::onModelInstalled(const QString& candidatePath, const QString& resultPath)
{
    refreshModelList(ModelKind::Ordinary);
    emit modelListChanged();
    emit modelRegistered(candidatePath, resultPath, true, ModelKind::Ordinary);
}

void Settings::onAiModelInstalled(const QString& candidatePath, const QString& resultPath)
{
    refreshModelList(ModelKind::Ai);
    emit modelListChanged();
    emit modelRegistered(candidatePath, resultPath, true, ModelKind::Ai);
}

void Settings::onItemInstalled(const QString& candidatePath, const QString& resultPath)
{
    refreshItemList();
    emit itemListChanged();
    emit itemRegistered(candidatePath, resultPath, true);
}

void Settings::onBackgroundInstalled(const QString& srcUrl, const QString& resultPath)
{
    refreshBackgroundList();
    emit backgroundListChanged();
    emit backgroundRegistered(srcUrl, resultPath);
}

void Settings::onEffectInstalled(const QString& candidatePath, const QString& resultPath)
{
    refreshEffectList();
    emit effectListChanged();
    emit effectRegistered(candidatePath, resultPath);
}

// Models.

int Settings::modelSize(ModelKind kind) const
{
    return int(modelListOf(*d, kind).size());
}

QString Settings::modelName(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e ? localizedText(e->names, d->language, e->name) : QString();
}

QString Settings::modelDescription(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e ? localizedText(e->descriptions, d->language, e->description) : QString();
}

QUrl Settings::modelIconUrl(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    if (!e || e->icon.isEmpty())
        return {};
    if (e->local)
        return QUrl::fromLocalFile(QFileInfo(e->path).dir().filePath(e->icon));
    return QUrl(e->icon);
}

QUrl Settings::modelUrl(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e ? entryUrl(e->path, e->local) : QUrl();
}

bool Settings::modelLocal(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e && e->local;
}

bool Settings::modelNewVersion(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e && e->newVersion;
}

bool Settings::modelNewest(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e && e->newest;
}

bool Settings::modelFavorite(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    return e && favoriteModelsOf(*d, kind).contains(modelFolderName(*e));
}

void Settings::setModelFavorite(int index, bool on, ModelKind kind)
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    if (!e)
        return;
    const QString name = modelFolderName(*e);
    QStringList& favorites = kind == ModelKind::Ai ? d->favoriteAiModels : d->favoriteModels;
    if (on && favorites.contains(name))
        return;
    if (on)
        favorites.append(name);
    else
        favorites.removeAll(name);
    emit modelFavoriteChanged(kind);
    scheduleSave();
}

int Settings::modelIndex(const QString& path, ModelKind kind) const
{
    const QList<ModelEntry>& list = modelListOf(*d, kind);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].path == path)
            return int(i);
    }
    return -1;
}

QUrl Settings::modelDownloadUrl(int index, ModelKind kind) const
{
    const ModelEntry* e = row(modelListOf(*d, kind), index);
    if (!e || !e->newVersion || !vizaCore() || !d->catalogueLifetime || !d->catalogueSource)
        return {};
    return d->catalogueSource->downloadUrl(kind == ModelKind::Ai ? int(ContentKind::AiModels) : int(ContentKind::Models),
                                           modelFolderName(*e));
}

// Items.

QString Settings::itemName(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e ? localizedText(e->names, d->language, e->name) : QString();
}

QString Settings::itemDescription(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e ? localizedText(e->descriptions, d->language, e->description) : QString();
}

QUrl Settings::itemIconUrl(int index) const
{
    const ItemEntry* e = row(d->items, index);
    if (!e || e->icon.isEmpty())
        return {};
    if (e->local)
        return QUrl::fromLocalFile(e->folder.filePath(e->icon));
    return QUrl(e->icon);
}

QUrl Settings::itemUrl(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e ? entryUrl(e->path, e->local) : QUrl();
}

int Settings::itemType(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e ? int(e->kind) : int(ItemKind::Unknown);
}

int Settings::itemFps(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e ? e->fps : 0;
}

float Settings::itemEffectorWeight(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e ? e->effectorWeight : 0.0f;
}

bool Settings::itemLocal(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e && e->local;
}

bool Settings::itemNewVersion(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e && e->newVersion;
}

bool Settings::itemNewest(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e && e->newest;
}

bool Settings::itemFavorite(int index) const
{
    const ItemEntry* e = row(d->items, index);
    return e && d->favoriteItems.contains(e->folder.dirName());
}

void Settings::setItemFavorite(int index, bool on)
{
    const ItemEntry* e = row(d->items, index);
    if (!e)
        return;
    const QString name = e->folder.dirName();
    if (on) {
        if (!d->favoriteItems.contains(name))
            d->favoriteItems.append(name);
    } else {
        d->favoriteItems.removeAll(name);
    }
    emit itemFavoriteChanged();
    scheduleSave();
}

int Settings::itemIndex(const QString& path) const
{
    for (qsizetype i = 0; i < d->items.size(); ++i) {
        if (d->items[i].path == path)
            return int(i);
    }
    return -1;
}

QUrl Settings::itemDownloadUrl(int index) const
{
    const ItemEntry* e = row(d->items, index);
    if (!e || !e->newVersion || !vizaCore() || !d->catalogueLifetime || !d->catalogueSource)
        return {};
    return d->catalogueSource->downloadUrl(int(ContentKind::Items), e->folder.dirName());
}

void Settings::loadItemVizaJson(const QUrl& item, const QString& path)
{
    if (!item.isLocalFile())
        throw std::invalid_argument("Invalid item URL!");
    // Read once: the same file serves every item of the URL, and a failure changes nothing.
    std::optional<Framework::VizaSettingsDocument> document;
    for (qsizetype i = 0; i < d->items.size(); ++i) {
        ItemEntry& entry = d->items[i];
        if (itemUrl(int(i)) != item)
            continue;
        if (!document) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("Failed to open file");
            document = Framework::convertVizaJson(file.readAll());
        }
        const Framework::ItemProperty& source = document->item;
        entry.name = source.name;
        entry.description = source.description;
        entry.names = source.names;
        entry.descriptions = source.descriptions;
        entry.icon = source.icon;
        entry.fps = source.fps;
        entry.effectorWeight = source.moveWeight;
        entry.breathCycle = source.breathCycle;
        entry.physicsWeight = source.physicsWeight;
    }
    emit itemLoaded();
}

bool Settings::isRegisteredItemPath(const QString& path) const
{
    // By whole path components: "items2/x" is not inside "items".
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return Framework::isPathInside(clean, QDir::cleanPath(itemsDir())) && QFileInfo::exists(path);
}

// Backgrounds and effects.

int Settings::backgroundSize() const
{
    return int(d->backgrounds.size());
}

int Settings::effectSize() const
{
    return int(d->effects.size());
}

QString Settings::backgroundName(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e ? e->name : QString();
}

QString Settings::effectName(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    return e ? localizedText(e->names, d->language, e->name) : QString();
}

QUrl Settings::backgroundUrl(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e ? entryUrl(e->path, e->local) : QUrl();
}

QString Settings::backgroundMimeType(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e ? e->mimeType : QString();
}

QUrl Settings::backgroundFileUrl(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e ? e->url : QUrl();
}

QUrl Settings::effectCatalogueUrl(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    return e ? e->url : QUrl();
}

QUrl Settings::effectFileUrl(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    return e ? QUrl::fromLocalFile(e->jsonPath) : QUrl();
}

QUrl Settings::effectIconUrl(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    if (!e || e->icon.isEmpty())
        return {};
    return e->local ? QUrl::fromLocalFile(e->icon) : QUrl(e->icon);
}

bool Settings::backgroundLocal(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e && e->local;
}

bool Settings::backgroundNewVersion(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e && e->newVersion;
}

bool Settings::backgroundNewest(int index) const
{
    const BackgroundEntry* e = row(d->backgrounds, index);
    return e && e->newest;
}

bool Settings::effectLocal(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    return e && e->local;
}

bool Settings::effectNewVersion(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    return e && e->newVersion;
}

bool Settings::effectNewest(int index) const
{
    const EffectEntry* e = row(d->effects, index);
    return e && e->newest;
}

// The start-up work on the content folders: the lists, the first start's copy of what comes
// with the installation, and the folders the library needs.
void prepareContentLibrary(Settings& settings)
{
    settings.rescanModelList(ModelKind::Ordinary);
    if (settings.modelSize(ModelKind::Ordinary) == 0) {
        try {
            copyDirectory(QDir(installModelsDir()), QDir(modelsDir()));
            settings.rescanModelList(ModelKind::Ordinary);
        } catch (const std::exception& e) {
            qWarning() << "Failed to copy dir!! " << installModelsDir() << modelsDir() << e.what();
        }
    }
    settings.rescanModelList(ModelKind::Ai);
    const QString aiFolder = aiModelsDir();
    if (!QFileInfo::exists(aiFolder)) {
        if (QDir().mkpath(aiFolder))
            qInfo() << "Create AI model dir:" << aiFolder;
        else
            qWarning() << "Failed to create AI model dir!! " << aiFolder;
    }
    settings.rescanBackgroundList();
    if (settings.backgroundSize() == 0) {
        try {
            copyDirectory(QDir(installBackgroundsDir()), QDir(backgroundsDir()));
            settings.rescanBackgroundList();
        } catch (const std::exception& e) {
            qWarning() << "Failed to copy dir!! " << installBackgroundsDir() << backgroundsDir() << e.what();
        }
    }
    settings.rescanItemList();
    settings.rescanEffectList();
    const QString effects = effectsDir();
    if (!QFileInfo::exists(effects)) {
        if (QDir().mkpath(effects))
            qInfo() << "Create effect dir:" << effects;
        else
            qWarning() << "Failed to create effect dir!! " << effects;
    }
}

} // namespace Vexalo::Orvena::Viza
