#pragma once
#include <optional>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

namespace Vexalo::Orvena::Viza {

// Texts per language code ("en" is the fallback); absent differs from present and empty.
using LocalizedTexts = std::optional<QMap<QString, QString>>;

// The kinds of official content, numbered as the catalogue's addresses number them.
enum class ContentKind : int { Models = 0, AiModels = 1, Items = 2, Backgrounds = 3, Effects = 4, Plugins = 5 };

// One package of the official catalogue.
struct CatalogueEntry
{
    QString name;
    QString version;
    // The package's file name; the key that finds installed copies.
    QString file;
    // Base64 text of a PNG picture.
    QString icon;
    // Invalid when the catalogue has none or it does not read as "yyyyMMdd".
    QDate date;
    bool newVersion = false;
    LocalizedTexts names;
    LocalizedTexts descriptions;
    // Items and backgrounds only.
    QString type;
};

// The official catalogue, each list in the catalogue's own order.
struct ContentCatalogue
{
    QList<CatalogueEntry> models;
    QList<CatalogueEntry> aiModels;
    QList<CatalogueEntry> items;
    QList<CatalogueEntry> backgrounds;
    QList<CatalogueEntry> effects;
};

// What the content lists need of the official-content service, which lives above the settings
// and implements this.
class ContentCatalogueSource
{
public:
    virtual ~ContentCatalogueSource() = default;
    // Nothing until a catalogue was read.
    virtual std::optional<ContentCatalogue> info() const = 0;
    // Where the catalogue keeps the file of the kind; empty while no catalogue is known.
    virtual QUrl contentUrl(int kind, const QString& file) const = 0;
    // The first package of the kind that matches the name; empty when none does.
    virtual QUrl downloadUrl(int kind, const QString& name) const = 0;
};

} // namespace Vexalo::Orvena::Viza
