#pragma once
#include <array>
#include <optional>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

namespace Vexalo::Orvena::Viza {

// Texts per language code ("en" is the fallback); absent differs from present and empty.
using LocalizedTexts = std::optional<QMap<QString, QString>>;

// The kinds of official content, numbered as the catalogue's addresses number them.
enum class ContentKind : int { Models = 0, AiModels = 1, Items = 2, Backgrounds = 3, Effects = 4, Plugins = 5 };

// The seven lists of a catalogue, in the order of its versions.
enum class CatalogueList : int { Model = 0, AiModel, Item, Background, Effect, Plugin, Script };
inline constexpr int catalogueListCount = 7;

// The fields every official package has. Its file (the package's name in its kind's folder on
// the server) is its identity, compared exactly.
struct OfficialContentBase
{
    QString name;
    QVersionNumber version;
    QString file;
    // Base64 text of a PNG picture.
    QString icon;
    // Invalid when the catalogue has none or it does not read as "yyyyMMdd".
    QDate date;
    // A newer version of a package the cached catalogue already had was published.
    bool newVersion = false;

    bool operator==(const OfficialContentBase&) const = default;
};

struct OfficialModelInfo : OfficialContentBase
{
    LocalizedTexts names;
    LocalizedTexts descriptions;
    bool operator==(const OfficialModelInfo&) const = default;
};

struct OfficialItemInfo : OfficialContentBase
{
    LocalizedTexts names;
    LocalizedTexts descriptions;
    // "vexalo", "still" or "animated".
    QString type;
    bool operator==(const OfficialItemInfo&) const = default;
};

struct OfficialBackgroundInfo : OfficialContentBase
{
    // The file's type, as the background list keeps it.
    QString type;
    bool operator==(const OfficialBackgroundInfo&) const = default;
};

struct OfficialEffectInfo : OfficialContentBase
{
    LocalizedTexts names;
    bool operator==(const OfficialEffectInfo&) const = default;
};

struct OfficialPluginInfo : OfficialContentBase
{
    // The plug-in's program inside its package.
    QString program;
    QString developer;
    QMap<QString, QString> descriptions;
    bool operator==(const OfficialPluginInfo&) const = default;
};

struct OfficialScriptInfo
{
    QString name;
    QVersionNumber version;
    QString file;
    QDate date;
    QMap<QString, QString> descriptions;
    QString hash;
    QString target;
    bool operator==(const OfficialScriptInfo&) const = default;
};

// One catalogue document: version.json, a kind's info file, or the cache update.json.
struct OfficialContentInfo
{
    QList<OfficialModelInfo> models;
    QList<OfficialModelInfo> aiModels;
    QList<OfficialItemInfo> items;
    QList<OfficialBackgroundInfo> backgrounds;
    QList<OfficialEffectInfo> effects;
    QList<OfficialPluginInfo> plugins;
    QList<OfficialScriptInfo> scripts;
    // One per list, indexed by CatalogueList.
    std::array<QVersionNumber, catalogueListCount> versions;
    // Where the catalogue lies; not part of the JSON.
    QString baseUrl;
    QVersionNumber version;

    // Never fails: what is missing or of the wrong type reads as empty.
    static OfficialContentInfo fromJson(const QJsonDocument& document, const QString& baseUrl);
    QJsonDocument toJson() const;

    const QVersionNumber& versionOf(CatalogueList list) const { return versions[std::size_t(list)]; }

    bool operator==(const OfficialContentInfo&) const = default;
};

QList<OfficialModelInfo> readModelInfos(const QJsonArray& array);
QJsonArray writeModelInfos(const QList<OfficialModelInfo>& infos);

// What the content lists need of the official-content service, which lives above the settings
// and implements this.
class ContentCatalogueSource
{
public:
    virtual ~ContentCatalogueSource() = default;
    // Nothing until a catalogue was read.
    virtual std::optional<OfficialContentInfo> info() const = 0;
    // Where the catalogue keeps the file of the kind; empty while no catalogue is known.
    virtual QUrl contentUrl(int kind, const QString& file) const = 0;
    // The first package of the kind that matches the name; empty when none does.
    virtual QUrl downloadUrl(int kind, const QString& name) const = 0;
};

} // namespace Vexalo::Orvena::Viza
