#include "core/settings/ContentEntries.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

#include "framework/files/ModelFileFunctions.h"
#include "framework/files/PathContainment.h"
#include "framework/vizasettings/VizaJson.h"

namespace Vexalo::Orvena::Viza {

namespace {

void refuseDotFolder(const QDir& folder)
{
    const QString name = folder.dirName();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        throw std::invalid_argument("Invalid File Info!");
}

QFileInfoList subFolders(const QDir& folder)
{
    return folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// The live settings of a content folder, or nothing (with a warning) when they cannot be read.
std::optional<Framework::VizaSettingsDocument> readDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << QStringLiteral("Failed to open file: %1").arg(path);
        return std::nullopt;
    }
    try {
        return Framework::convertVizaJson(file.readAll());
    } catch (const std::exception& e) {
        qWarning() << e.what();
        return std::nullopt;
    }
}

// An icon that live settings name counts only when it is a file inside the content folder:
// the document comes from outside and must not point the library at other files.
bool isIconInside(const QString& folder, const QString& icon)
{
    if (icon.isEmpty() || QDir::isAbsolutePath(icon))
        return false;
    const std::optional<QString> path = Framework::containedReadPath(folder, icon);
    return path && QFileInfo(*path).isFile();
}

QString dataUrl(const QString& base64)
{
    return QStringLiteral("data:image/png;base64,%1").arg(base64);
}

QString withoutOfficialPrefix(QString name)
{
    return name.remove(officialPrefix, Qt::CaseSensitive);
}

// The entry the catalogue package names: a prefixed match wins over a plain one, and of
// several alike the last counts.
template <class Entry, class Prefixed, class Plain>
qsizetype findMatch(const QList<Entry>& list, Prefixed prefixed, Plain plain)
{
    qsizetype plainMatch = -1;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (prefixed(list[i]))
            return i;
        if (plainMatch < 0 && plain(list[i]))
            plainMatch = i;
    }
    return plainMatch;
}

template <class Entry, class Less>
void appendSortedByName(QList<Entry>& list, QList<Entry>& added, Less less)
{
    std::sort(added.begin(), added.end(), less);
    list.append(added);
}

bool nameLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

QList<ModelEntry> readModelsFolder(const QDir& folder)
{
    if (!folder.exists()) {
        qWarning() << "Model dir not found!" << folder;
        return {};
    }
    QList<ModelEntry> list;
    for (const QFileInfo& sub : subFolders(folder)) {
        if (std::optional<ModelEntry> entry = readModelFolder(QDir(sub.filePath())))
            list.append(std::move(*entry));
    }
    return list;
}

std::optional<ModelEntry> readModelFolder(const QDir& folder)
{
    refuseDotFolder(folder);
    const QString path = folder.path();
    ModelEntry entry;
    entry.name = folder.dirName();
    if (const QString model = Framework::findModelJsonFile(path); !model.isEmpty())
        entry.path = folder.filePath(model);
    if (const QString viza = Framework::findVizaJsonFile(path); !viza.isEmpty())
        entry.vizaJsonPath = folder.filePath(viza);
    entry.icon = Framework::findIconFile(path);
    if (entry.path.isEmpty())
        return std::nullopt;
    if (!entry.vizaJsonPath.isEmpty()) {
        if (const auto document = readDocument(entry.vizaJsonPath)) {
            const Framework::ModelProperty& model = document->model;
            if (!model.name.isEmpty())
                entry.name = model.name;
            if (isIconInside(path, model.icon))
                entry.icon = model.icon;
            if (!model.description.isEmpty())
                entry.description = model.description;
            if (model.names)
                entry.names = model.names;
            if (model.descriptions)
                entry.descriptions = model.descriptions;
        }
    }
    entry.local = true;
    return entry;
}

QList<ItemEntry> readItemsFolder(const QDir& folder)
{
    if (!folder.exists()) {
        qWarning() << "Item dir not found!" << folder;
        return {};
    }
    QList<ItemEntry> list;
    for (const QFileInfo& sub : subFolders(folder)) {
        if (std::optional<ItemEntry> entry = readItemFolder(QDir(sub.filePath())))
            list.append(std::move(*entry));
    }
    return list;
}

std::optional<ItemEntry> readItemFolder(const QDir& folder)
{
    refuseDotFolder(folder);
    const QString path = folder.path();
    ItemEntry entry;
    entry.folder = folder;
    entry.name = folder.dirName();
    if (const QString model = Framework::findModelJsonFile(path); !model.isEmpty())
        entry.path = folder.filePath(model);
    if (const QString viza = Framework::findVizaJsonFile(path); !viza.isEmpty())
        entry.vizaJsonPath = folder.filePath(viza);
    entry.icon = Framework::findIconFile(path);

    if (!entry.path.isEmpty()) {
        entry.kind = ItemKind::Vexalo;
    } else {
        const QStringList pictures = Framework::findImageFiles(path);
        if (pictures.isEmpty())
            return std::nullopt;
        if (pictures.size() == 1) {
            entry.path = folder.filePath(pictures.first());
            entry.name = pictures.first();
            entry.kind = QImageReader(entry.path).imageCount() < 2 ? ItemKind::Still : ItemKind::Animated;
        } else {
            entry.path = path;
            entry.kind = ItemKind::Animated;
        }
        if (entry.icon.isEmpty())
            entry.icon = pictures.first();
    }

    if (entry.vizaJsonPath.isEmpty()) {
        entry.vizaJsonPath = folder.filePath(QFileInfo(entry.path).baseName() + QStringLiteral(".viza.json"));
        qDebug() << "Auto setup .viza.json for item. path:" << entry.vizaJsonPath;
    } else if (const auto document = readDocument(entry.vizaJsonPath)) {
        const Framework::ItemProperty& item = document->item;
        if (!item.name.isEmpty())
            entry.name = item.name;
        if (isIconInside(path, item.icon))
            entry.icon = item.icon;
        if (!item.description.isEmpty())
            entry.description = item.description;
        if (item.names)
            entry.names = item.names;
        if (item.descriptions)
            entry.descriptions = item.descriptions;
        if (entry.kind == ItemKind::Animated)
            entry.fps = item.fps;
        entry.effectorWeight = item.moveWeight;
    }
    entry.local = true;
    return entry;
}

QList<EffectEntry> readEffectsFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        qWarning() << "Effect dir not found!" << dir;
        return {};
    }
    QList<EffectEntry> list;
    for (const QFileInfo& sub : subFolders(dir)) {
        // One unreadable effect must not cost the whole list, nor the start.
        try {
            if (std::optional<EffectEntry> entry = readEffectFolder(QDir(sub.filePath())))
                list.append(std::move(*entry));
        } catch (const std::exception& e) {
            qWarning() << "Effect skipped:" << sub.filePath() << e.what();
        }
    }
    return list;
}

std::optional<EffectEntry> readEffectFolder(const QDir& folder)
{
    refuseDotFolder(folder);
    EffectEntry entry;
    entry.name = withoutOfficialPrefix(folder.dirName());
    entry.local = true;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.json"), QStringLiteral("*.png")},
                                                     QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        if (Framework::isEffectFileName(file.filePath())) {
            entry.jsonPath = file.filePath();
            QFile json(entry.jsonPath);
            if (!json.open(QIODevice::ReadOnly)) {
                qWarning() << "Failed to open file." << file.fileName();
                throw std::runtime_error("Failed to open json file!");
            }
            const QJsonObject top = QJsonDocument::fromJson(json.readAll()).object();
            if (top.contains(QLatin1String("names"))) {
                QMap<QString, QString> names;
                const QJsonObject object = top.value(QLatin1String("names")).toObject();
                for (auto it = object.begin(); it != object.end(); ++it)
                    names.insert(it.key(), it.value().toVariant().toString());
                entry.names = std::move(names);
            }
        } else if (Framework::isIconFile(file)) {
            entry.icon = file.filePath();
        } else {
            qWarning() << "Set Unknown File!" << file.filePath();
        }
    }
    if (entry.jsonPath.isEmpty())
        return std::nullopt;
    return entry;
}

QList<BackgroundEntry> readBackgroundsFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        qWarning() << "Background dir not found!" << dir;
        return {};
    }
    static const QMimeDatabase mimes;
    QList<BackgroundEntry> list;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        BackgroundEntry entry;
        entry.name = withoutOfficialPrefix(file.fileName());
        entry.path = file.filePath();
        const QMimeType type = mimes.mimeTypeForFile(entry.path);
        if (type.isValid())
            entry.mimeType = type.name();
        else
            qWarning() << "Background: Invalid mime type for" << entry.path;
        entry.local = true;
        list.append(std::move(entry));
    }
    return list;
}

QString modelFolderName(const ModelEntry& entry)
{
    return QFileInfo(entry.path).dir().dirName();
}

namespace {

// Favourites first, then local entries, then by name.
template <class Entry, class Key>
auto libraryLess(const QStringList& favorites, Key key)
{
    return [&favorites, key](const Entry& a, const Entry& b) {
        const bool favoriteA = favorites.contains(key(a));
        const bool favoriteB = favorites.contains(key(b));
        if (favoriteA != favoriteB)
            return favoriteA;
        if (a.local != b.local)
            return a.local;
        return nameLess(a.name, b.name);
    };
}

template <class Entry>
bool localThenNameLess(const Entry& a, const Entry& b)
{
    if (a.local != b.local)
        return a.local;
    return nameLess(a.name, b.name);
}

template <class Entry>
bool byName(const Entry& a, const Entry& b)
{
    return nameLess(a.name, b.name);
}

} // namespace

void sortModelEntries(QList<ModelEntry>& list, const QStringList& favorites)
{
    std::sort(list.begin(), list.end(), libraryLess<ModelEntry>(favorites, &modelFolderName));
}

void sortItemEntries(QList<ItemEntry>& list, const QStringList& favorites)
{
    std::sort(list.begin(), list.end(),
              libraryLess<ItemEntry>(favorites, [](const ItemEntry& e) { return e.folder.dirName(); }));
}

void sortBackgroundEntries(QList<BackgroundEntry>& list)
{
    std::sort(list.begin(), list.end(), &localThenNameLess<BackgroundEntry>);
}

void sortEffectEntries(QList<EffectEntry>& list)
{
    std::sort(list.begin(), list.end(), &localThenNameLess<EffectEntry>);
}

QString localizedText(const LocalizedTexts& texts, const QString& language, const QString& fallback)
{
    if (texts) {
        if (auto it = texts->constFind(language); it != texts->cend())
            return *it;
        if (auto it = texts->constFind(QStringLiteral("en")); it != texts->cend())
            return *it;
    }
    return fallback;
}

bool isNewestDate(const QDate& date, const QDate& today)
{
    // An invalid date gives a difference of 0 days, so it counts as new.
    return date.daysTo(today) < 30;
}

ItemKind itemKindOfCatalogueType(const QString& type)
{
    if (type == QLatin1String("vexalo"))
        return ItemKind::Vexalo;
    if (type == QLatin1String("still"))
        return ItemKind::Still;
    if (type == QLatin1String("animated"))
        return ItemKind::Animated;
    return ItemKind::Unknown;
}

void mergeCatalogueModels(QList<ModelEntry>& list, const QList<OfficialModelInfo>& catalogue,
                          const ContentCatalogueSource& source, int kind, const QDate& today)
{
    QList<ModelEntry> added;
    for (const OfficialModelInfo& package : catalogue) {
        const QString base = QFileInfo(package.file).baseName();
        const qsizetype match = findMatch(
            list,
            [&](const ModelEntry& e) {
                return e.local ? modelFolderName(e) == officialPrefix + base
                               : e.path.endsWith(QLatin1Char('/') + officialPrefix + package.file);
            },
            [&](const ModelEntry& e) {
                return e.local ? modelFolderName(e) == base : e.path.endsWith(QLatin1Char('/') + package.file);
            });
        if (match >= 0) {
            if (package.newVersion)
                list[match].newVersion = true;
            continue;
        }
        ModelEntry entry;
        entry.path = source.contentUrl(kind, package.file).toString();
        entry.name = package.name;
        entry.names = package.names;
        entry.descriptions = package.descriptions;
        entry.icon = dataUrl(package.icon);
        entry.newest = isNewestDate(package.date, today);
        added.append(std::move(entry));
    }
    appendSortedByName(list, added, &byName<ModelEntry>);
}

void mergeCatalogueItems(QList<ItemEntry>& list, const QList<OfficialItemInfo>& catalogue,
                         const ContentCatalogueSource& source, const QDate& today)
{
    QList<ItemEntry> added;
    for (const OfficialItemInfo& package : catalogue) {
        const QString base = QFileInfo(package.file).baseName();
        const qsizetype match = findMatch(
            list,
            [&](const ItemEntry& e) {
                return e.folder.dirName() == officialPrefix + (e.local ? base : package.file);
            },
            [&](const ItemEntry& e) { return e.folder.dirName() == (e.local ? base : package.file); });
        if (match >= 0) {
            if (package.newVersion)
                list[match].newVersion = true;
            continue;
        }
        ItemEntry entry;
        entry.folder = QDir(package.file);
        entry.path = source.contentUrl(int(ContentKind::Items), package.file).toString();
        entry.name = package.name;
        entry.names = package.names;
        entry.descriptions = package.descriptions;
        entry.icon = dataUrl(package.icon);
        entry.kind = itemKindOfCatalogueType(package.type);
        entry.newest = isNewestDate(package.date, today);
        added.append(std::move(entry));
    }
    appendSortedByName(list, added, &byName<ItemEntry>);
}

void mergeCatalogueBackgrounds(QList<BackgroundEntry>& list, const QList<OfficialBackgroundInfo>& catalogue,
                               const ContentCatalogueSource& source, const QDate& today)
{
    QList<BackgroundEntry> added;
    for (const OfficialBackgroundInfo& package : catalogue) {
        const QUrl url = source.contentUrl(int(ContentKind::Backgrounds), package.file);
        // Local names have the prefix removed already, so only the plain form finds them.
        const qsizetype match = findMatch(
            list, [&](const BackgroundEntry& e) { return e.name == officialPrefix + package.file; },
            [&](const BackgroundEntry& e) { return e.name == package.file; });
        if (match >= 0) {
            if (package.newVersion) {
                list[match].newVersion = true;
                list[match].url = url;
            }
            continue;
        }
        BackgroundEntry entry;
        entry.name = package.file;
        entry.path = dataUrl(package.icon);
        entry.mimeType = package.type;
        entry.url = url;
        entry.newest = isNewestDate(package.date, today);
        added.append(std::move(entry));
    }
    appendSortedByName(list, added, &byName<BackgroundEntry>);
}

void mergeCatalogueEffects(QList<EffectEntry>& list, const QList<OfficialEffectInfo>& catalogue,
                           const ContentCatalogueSource& source, const QDate& today)
{
    QList<EffectEntry> added;
    for (const OfficialEffectInfo& package : catalogue) {
        const QString base = QFileInfo(package.file).baseName();
        const QUrl url = source.contentUrl(int(ContentKind::Effects), package.file);
        const qsizetype match = findMatch(
            list, [&](const EffectEntry& e) { return e.name == officialPrefix + base; },
            [&](const EffectEntry& e) { return e.name == base; });
        if (match >= 0) {
            if (package.newVersion) {
                list[match].newVersion = true;
                list[match].url = url;
            }
            continue;
        }
        EffectEntry entry;
        entry.name = package.name;
        entry.names = package.names;
        entry.icon = dataUrl(package.icon);
        entry.url = url;
        entry.newest = isNewestDate(package.date, today);
        added.append(std::move(entry));
    }
    appendSortedByName(list, added, &byName<EffectEntry>);
}

} // namespace Vexalo::Orvena::Viza
