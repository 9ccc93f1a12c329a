#include "core/settings/OfficialContentInfo.h"

#include <QJsonObject>
#include <QJsonValue>

namespace Vexalo::Orvena::Viza {

namespace {

const QString dateFormat = QStringLiteral("yyyyMMdd");

// The keys of the seven versions, in list order.
const std::array<QLatin1StringView, catalogueListCount> versionKeys = {
    QLatin1StringView("model"),      QLatin1StringView("aiModel"), QLatin1StringView("item"),
    QLatin1StringView("background"), QLatin1StringView("effect"),  QLatin1StringView("plugin"),
    QLatin1StringView("script")};

QString text(const QJsonObject& o, QLatin1StringView key)
{
    return o.value(key).toString();
}

QVersionNumber readVersion(const QJsonObject& o, QLatin1StringView key)
{
    return QVersionNumber::fromString(o.value(key).toString());
}

QMap<QString, QString> texts(const QJsonValue& value)
{
    QMap<QString, QString> map;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

LocalizedTexts optionalTexts(const QJsonObject& o, QLatin1StringView key)
{
    if (!o.contains(key))
        return std::nullopt;
    return texts(o.value(key));
}

QJsonObject textsObject(const QMap<QString, QString>& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

void writeOptional(QJsonObject& o, QLatin1StringView key, const LocalizedTexts& map)
{
    if (map)
        o.insert(key, textsObject(*map));
}

void readBase(OfficialContentBase& e, const QJsonObject& o)
{
    e.name = text(o, QLatin1StringView("name"));
    e.version = readVersion(o, QLatin1StringView("version"));
    e.file = text(o, QLatin1StringView("file"));
    e.icon = text(o, QLatin1StringView("icon"));
    e.date = QDate::fromString(text(o, QLatin1StringView("date")), dateFormat);
    e.newVersion = o.value(QLatin1StringView("newVersion")).toBool(false);
}

QJsonObject writeBase(const OfficialContentBase& e)
{
    QJsonObject o{{QStringLiteral("name"), e.name},
                  {QStringLiteral("version"), e.version.toString()},
                  {QStringLiteral("file"), e.file},
                  {QStringLiteral("icon"), e.icon},
                  {QStringLiteral("date"), e.date.toString(dateFormat)}};
    if (e.newVersion)
        o.insert(QStringLiteral("newVersion"), true);
    return o;
}

OfficialModelInfo readModel(const QJsonObject& o)
{
    OfficialModelInfo e;
    readBase(e, o);
    e.names = optionalTexts(o, QLatin1StringView("names"));
    e.descriptions = optionalTexts(o, QLatin1StringView("descriptions"));
    return e;
}

OfficialItemInfo readItem(const QJsonObject& o)
{
    OfficialItemInfo e;
    readBase(e, o);
    e.names = optionalTexts(o, QLatin1StringView("names"));
    e.descriptions = optionalTexts(o, QLatin1StringView("descriptions"));
    e.type = text(o, QLatin1StringView("type"));
    return e;
}

OfficialBackgroundInfo readBackground(const QJsonObject& o)
{
    OfficialBackgroundInfo e;
    readBase(e, o);
    e.type = text(o, QLatin1StringView("type"));
    return e;
}

OfficialEffectInfo readEffect(const QJsonObject& o)
{
    OfficialEffectInfo e;
    readBase(e, o);
    e.names = optionalTexts(o, QLatin1StringView("names"));
    return e;
}

OfficialPluginInfo readPlugin(const QJsonObject& o)
{
    OfficialPluginInfo e;
    readBase(e, o);
    e.program = text(o, QLatin1StringView("program"));
    e.developer = text(o, QLatin1StringView("developer"));
    e.descriptions = texts(o.value(QLatin1StringView("descriptions")));
    return e;
}

OfficialScriptInfo readScript(const QJsonObject& o)
{
    OfficialScriptInfo e;
    e.name = text(o, QLatin1StringView("name"));
    e.version = readVersion(o, QLatin1StringView("version"));
    e.file = text(o, QLatin1StringView("file"));
    e.date = QDate::fromString(text(o, QLatin1StringView("date")), dateFormat);
    e.descriptions = texts(o.value(QLatin1StringView("descriptions")));
    e.hash = text(o, QLatin1StringView("hash"));
    e.target = text(o, QLatin1StringView("target"));
    return e;
}

QJsonObject writeModel(const OfficialModelInfo& e)
{
    QJsonObject o = writeBase(e);
    writeOptional(o, QLatin1StringView("names"), e.names);
    writeOptional(o, QLatin1StringView("descriptions"), e.descriptions);
    return o;
}

QJsonObject writeItem(const OfficialItemInfo& e)
{
    QJsonObject o = writeBase(e);
    writeOptional(o, QLatin1StringView("names"), e.names);
    writeOptional(o, QLatin1StringView("descriptions"), e.descriptions);
    o.insert(QStringLiteral("type"), e.type);
    return o;
}

QJsonObject writeBackground(const OfficialBackgroundInfo& e)
{
    QJsonObject o = writeBase(e);
    o.insert(QStringLiteral("type"), e.type);
    return o;
}

QJsonObject writeEffect(const OfficialEffectInfo& e)
{
    QJsonObject o = writeBase(e);
    writeOptional(o, QLatin1StringView("names"), e.names);
    return o;
}

QJsonObject writePlugin(const OfficialPluginInfo& e)
{
    QJsonObject o = writeBase(e);
    o.insert(QStringLiteral("program"), e.program);
    o.insert(QStringLiteral("developer"), e.developer);
    o.insert(QStringLiteral("descriptions"), textsObject(e.descriptions));
    return o;
}

QJsonObject writeScript(const OfficialScriptInfo& e)
{
    return {{QStringLiteral("name"), e.name},
            {QStringLiteral("version"), e.version.toString()},
            {QStringLiteral("file"), e.file},
            {QStringLiteral("date"), e.date.toString(dateFormat)},
            {QStringLiteral("descriptions"), textsObject(e.descriptions)},
            {QStringLiteral("hash"), e.hash},
            {QStringLiteral("target"), e.target}};
}

// An element that is not an object reads as an entry of empty values.
template <class Info, class Read>
QList<Info> readList(const QJsonValue& value, Read read)
{
    QList<Info> list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue& element : array)
        list.append(read(element.toObject()));
    return list;
}

template <class Info, class Write>
QJsonArray writeList(const QList<Info>& list, Write write)
{
    QJsonArray array;
    for (const Info& info : list)
        array.append(write(info));
    return array;
}

template <class Info, class Write>
void writeListUnlessEmpty(QJsonObject& o, const char* key, const QList<Info>& list, Write write)
{
    if (!list.isEmpty())
        o.insert(QLatin1StringView(key), writeList(list, write));
}

} // namespace

QList<OfficialModelInfo> readModelInfos(const QJsonArray& array)
{
    return readList<OfficialModelInfo>(QJsonValue(array), readModel);
}

QJsonArray writeModelInfos(const QList<OfficialModelInfo>& infos)
{
    return writeList(infos, writeModel);
}

OfficialContentInfo OfficialContentInfo::fromJson(const QJsonDocument& document, const QString& baseUrl)
{
    const QJsonObject o = document.object();
    OfficialContentInfo info;
    info.models = readModelInfos(o.value(QLatin1StringView("models")).toArray());
    info.aiModels = readModelInfos(o.value(QLatin1StringView("aiModels")).toArray());
    info.items = readList<OfficialItemInfo>(o.value(QLatin1StringView("items")), readItem);
    info.backgrounds = readList<OfficialBackgroundInfo>(o.value(QLatin1StringView("backgrounds")), readBackground);
    info.effects = readList<OfficialEffectInfo>(o.value(QLatin1StringView("effects")), readEffect);
    // The plug-in list may be split by platform; this build reads the Windows one, which is the
    // list every platform's catalogue carries.
    const QJsonValue plugins = o.value(QLatin1StringView("plugins"));
    info.plugins = readList<OfficialPluginInfo>(
        plugins.isObject() ? plugins.toObject().value(QLatin1StringView("win")) : plugins, readPlugin);
    info.scripts = readList<OfficialScriptInfo>(o.value(QLatin1StringView("scripts")), readScript);
    const QJsonObject versions = o.value(QLatin1StringView("versions")).toObject();
    for (int i = 0; i < catalogueListCount; ++i)
        info.versions[std::size_t(i)] = readVersion(versions, versionKeys[std::size_t(i)]);
    info.version = readVersion(o, QLatin1StringView("version"));
    info.baseUrl = baseUrl;
    return info;
}

QJsonDocument OfficialContentInfo::toJson() const
{
    QJsonObject o;
    writeListUnlessEmpty(o, "models", models, writeModel);
    writeListUnlessEmpty(o, "aiModels", aiModels, writeModel);
    writeListUnlessEmpty(o, "items", items, writeItem);
    writeListUnlessEmpty(o, "backgrounds", backgrounds, writeBackground);
    writeListUnlessEmpty(o, "effects", effects, writeEffect);
    writeListUnlessEmpty(o, "plugins", plugins, writePlugin);
    writeListUnlessEmpty(o, "scripts", scripts, writeScript);
    QJsonObject versionsObject;
    for (int i = 0; i < catalogueListCount; ++i)
        versionsObject.insert(versionKeys[std::size_t(i)], versions[std::size_t(i)].toString());
    o.insert(QStringLiteral("versions"), versionsObject);
    o.insert(QStringLiteral("version"), version.toString());
    return QJsonDocument(o);
}

} // namespace Vexalo::Orvena::Viza
