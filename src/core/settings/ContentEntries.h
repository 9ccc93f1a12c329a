#pragma once
#include <cstdint>
#include <optional>

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/settings/OfficialContentInfo.h"

namespace Vexalo::Orvena::Viza {

// What an item is made of.
enum class ItemKind : std::int32_t { Vexalo = 0, Still = 1, Animated = 2, Unknown = 3 };

// The prefix under which the official-content service installs its packages.
inline constexpr QLatin1StringView officialPrefix{"orvena_official_"};

// The entries of the content lists. A local entry is content found in the kind's data folder;
// the others stand for official packages that are not installed, and their path texts are URLs.

// One model (or AI model).
struct ModelEntry
{
    // The .model3.json, or the catalogue address.
    QString path;
    QString vizaJsonPath;
    QString name;
    QString description;
    LocalizedTexts names;
    LocalizedTexts descriptions;
    // Relative to the model's folder; a data URL for a catalogue entry.
    QString icon;
    bool local = false;
    bool newVersion = false;
    bool newest = false;
};

// One item: a model, one picture or a folder of pictures.
struct ItemEntry
{
    QDir folder;
    // The .model3.json, the only picture, or the folder of several; the catalogue address.
    QString path;
    // The item's .viza.json, or where it will be written.
    QString vizaJsonPath;
    QString name;
    QString description;
    LocalizedTexts names;
    LocalizedTexts descriptions;
    // Relative to the folder; a data URL for a catalogue entry.
    QString icon;
    std::int32_t fps = 30;
    float effectorWeight = 1.0f;
    std::int32_t breathCycle = 3235;
    float physicsWeight = 1.0f;
    ItemKind kind = ItemKind::Unknown;
    bool local = false;
    bool newVersion = false;
    bool newest = false;
};

// One background file.
struct BackgroundEntry
{
    QString name;
    // The file, or the catalogue's preview picture as a data URL.
    QString path;
    // The MIME type's name; for a catalogue entry the catalogue type ("image" or "video").
    QString mimeType;
    bool local = false;
    bool newVersion = false;
    bool newest = false;
    // The catalogue address: of the package, or of a newer version of a local file.
    QUrl url;
};

// One effect folder.
struct EffectEntry
{
    QString name;
    LocalizedTexts names;
    // The folder's effect document.
    QString jsonPath;
    // The full path of its "ico_" picture; a data URL for a catalogue entry.
    QString icon;
    bool local = false;
    bool newVersion = false;
    bool newest = false;
    QUrl url;
};

// Folder readers. Each list reader warns when the folder does not exist and reads each
// sub-folder (or file) in name order, letter case ignored. A folder named "." or ".." throws
// std::invalid_argument "Invalid File Info!".
QList<ModelEntry> readModelsFolder(const QDir& folder);
std::optional<ModelEntry> readModelFolder(const QDir& folder);
QList<ItemEntry> readItemsFolder(const QDir& folder);
std::optional<ItemEntry> readItemFolder(const QDir& folder);
// An effect document that cannot be read leaves its folder out, with a warning.
QList<EffectEntry> readEffectsFolder(const QString& folder);
// Throws std::runtime_error "Failed to open json file!" for an effect document that exists but
// cannot be opened.
std::optional<EffectEntry> readEffectFolder(const QDir& folder);
QList<BackgroundEntry> readBackgroundsFolder(const QString& folder);

// The name of the folder that holds the model's .model3.json: its favourite key.
QString modelFolderName(const ModelEntry& entry);

// Library order: favourites first (models and items), then local entries, then by name
// (UTF-16 code units, letter case respected). The favourites are folder names.
void sortModelEntries(QList<ModelEntry>& list, const QStringList& favorites);
void sortItemEntries(QList<ItemEntry>& list, const QStringList& favorites);
void sortBackgroundEntries(QList<BackgroundEntry>& list);
void sortEffectEntries(QList<EffectEntry>& list);

// The text for the language: its own, else the English one, else the fallback.
QString localizedText(const LocalizedTexts& texts, const QString& language, const QString& fallback);

// Whether a catalogue package dated so counts as new today: less than 30 days old, dated in
// the future, or without a readable date.
bool isNewestDate(const QDate& date, const QDate& today);

// Catalogue merges: every catalogue entry of the kind either marks the local content it
// matches (newVersion, and for backgrounds and effects its address) or becomes an entry of its
// own; those are sorted by name and appended. Entries an earlier merge added are found again.
void mergeCatalogueModels(QList<ModelEntry>& list, const QList<OfficialModelInfo>& catalogue,
                          const ContentCatalogueSource& source, int kind, const QDate& today);
void mergeCatalogueItems(QList<ItemEntry>& list, const QList<OfficialItemInfo>& catalogue,
                         const ContentCatalogueSource& source, const QDate& today);
void mergeCatalogueBackgrounds(QList<BackgroundEntry>& list, const QList<OfficialBackgroundInfo>& catalogue,
                               const ContentCatalogueSource& source, const QDate& today);
void mergeCatalogueEffects(QList<EffectEntry>& list, const QList<OfficialEffectInfo>& catalogue,
                           const ContentCatalogueSource& source, const QDate& today);

// The kind of a catalogue item's type text (exact, letter case respected).
ItemKind itemKindOfCatalogueType(const QString& type);

} // namespace Vexalo::Orvena::Viza
