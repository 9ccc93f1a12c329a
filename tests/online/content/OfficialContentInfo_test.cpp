#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "core/settings/OfficialContentInfo.h"
#include "online/content/CatalogueRules.h"

using namespace Vexalo::Orvena::Viza;

namespace {

OfficialContentInfo read(const char* json)
{
    return OfficialContentInfo::fromJson(QJsonDocument::fromJson(QByteArray(json)), QStringLiteral("https://c.test"));
}

QJsonObject written(const OfficialContentInfo& info)
{
    return info.toJson().object();
}

OfficialModelInfo model(const QString& file, const char* version, bool marked = false)
{
    OfficialModelInfo m;
    m.file = file;
    m.version = QVersionNumber::fromString(QLatin1String(version));
    m.newVersion = marked;
    return m;
}

} // namespace

TEST(OfficialContentInfo, AnEmptyDocumentReadsEmptyAndWritesOnlyItsVersions)
{
    for (const char* json : {"{}", "[1, 2]", "not json"}) {
        const OfficialContentInfo info = read(json);
        EXPECT_TRUE(info.models.isEmpty() && info.plugins.isEmpty() && info.scripts.isEmpty()) << json;
        EXPECT_TRUE(info.version.isNull());
        for (const QVersionNumber& v : info.versions)
            EXPECT_TRUE(v.isNull());
        EXPECT_EQ(info.baseUrl, "https://c.test");
        const QJsonObject out = written(info);
        EXPECT_EQ(out.keys(), QStringList({"version", "versions"}));
        EXPECT_EQ(out["version"], QJsonValue(""));
        const QJsonObject versions = out["versions"].toObject();
        EXPECT_EQ(versions.keys(),
                  QStringList({"aiModel", "background", "effect", "item", "model", "plugin", "script"}));
        for (const QJsonValue& v : versions)
            EXPECT_EQ(v, QJsonValue(""));
    }
}

TEST(OfficialContentInfo, PluginListsComeFromAnArrayOrTheWindowsMemberOnly)
{
    struct Case
    {
        const char* json;
        QStringList files;
    } cases[] = {
        {R"({"plugins": {"win": [{"file": "a.zip"}, {"file": "b.zip"}], "mac": [{"file": "m.zip"}]}})",
         {"a.zip", "b.zip"}},
        {R"({"plugins": [{"file": "c.zip"}]})", {"c.zip"}},
        {R"({"plugins": "c.zip"})", {}},
        {R"({})", {}},
    };
    for (const Case& c : cases) {
        const OfficialContentInfo info = read(c.json);
        QStringList files;
        for (const OfficialPluginInfo& p : info.plugins)
            files.append(p.file);
        EXPECT_EQ(files, c.files) << c.json;
        if (!info.plugins.isEmpty()) {
            EXPECT_TRUE(written(info)["plugins"].isArray()) << "written as a plain array";
        }
    }
}

TEST(OfficialContentInfo, OptionalMapsKeepAbsentApartFromEmptyAndAlwaysMapsAreWritten)
{
    const OfficialContentInfo info = read(R"({
        "items": [{"file": "five.zip", "names": 5}, {"file": "none.zip"}, {"file": "ja.zip", "names": {"ja": "葉", "en": 7}}],
        "plugins": [{"file": "p.zip"}],
        "scripts": [{"file": "s.js"}]})");
    ASSERT_EQ(info.items.size(), 3);
    ASSERT_TRUE(info.items[0].names.has_value());
    EXPECT_TRUE(info.items[0].names->isEmpty());
    EXPECT_FALSE(info.items[1].names.has_value());
    EXPECT_EQ(*info.items[2].names, (QMap<QString, QString>{{"ja", "葉"}, {"en", ""}}));
    const QJsonObject out = written(info);
    const QJsonArray items = out["items"].toArray();
    EXPECT_EQ(items[0].toObject()["names"], QJsonValue(QJsonObject()));
    EXPECT_FALSE(items[1].toObject().contains("names"));
    EXPECT_FALSE(items[1].toObject().contains("descriptions"));
    EXPECT_EQ(out["plugins"].toArray()[0].toObject()["descriptions"], QJsonValue(QJsonObject()));
    EXPECT_EQ(out["scripts"].toArray()[0].toObject()["descriptions"], QJsonValue(QJsonObject()));
    EXPECT_FALSE(out["scripts"].toArray()[0].toObject().contains("icon")) << "scripts have no icon";
}

TEST(OfficialContentInfo, FieldsOfTheWrongFormReadAsTheirEmptyValue)
{
    const OfficialContentInfo info = read(R"({"models": [
        {"file": "a", "date": "2024-01-31", "newVersion": false, "version": "1.2.3rc1"},
        {"file": "b", "date": "20240131", "version": "x1"},
        {"file": "c", "newVersion": "true", "version": 2},
        {"file": "d", "newVersion": true, "name": 5},
        7]})");
    ASSERT_EQ(info.models.size(), 5);
    EXPECT_FALSE(info.models[0].date.isValid());
    EXPECT_EQ(info.models[0].version, QVersionNumber(1, 2, 3));
    EXPECT_EQ(info.models[1].date, QDate(2024, 1, 31));
    EXPECT_TRUE(info.models[1].version.isNull());
    EXPECT_TRUE(info.models[2].version.isNull());
    EXPECT_FALSE(info.models[0].newVersion || info.models[1].newVersion || info.models[2].newVersion);
    EXPECT_TRUE(info.models[3].newVersion);
    EXPECT_EQ(info.models[3].name, "");
    EXPECT_EQ(info.models[4], OfficialModelInfo()) << "an element that is not an object";
    const QJsonArray out = written(info)["models"].toArray();
    EXPECT_EQ(out[0].toObject()["date"], QJsonValue(""));
    EXPECT_EQ(out[1].toObject()["date"], QJsonValue("20240131"));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(out[i].toObject().contains("newVersion")) << i;
    EXPECT_EQ(out[3].toObject()["newVersion"], QJsonValue(true));
}

TEST(OfficialContentInfo, WhatTheWriterWroteReadsBackTheSame)
{
    const OfficialContentInfo info = read(R"({
        "models": [{"name": "Nori", "names": {"ja": "のり"}, "descriptions": {}, "version": "1.0.2",
                    "file": "Nori.zip", "icon": "iVBOR", "date": "20261201", "newVersion": true}],
        "aiModels": [{"name": "Ai", "version": "2", "file": "Ai.zip"}],
        "items": [{"name": "Leaf", "version": "1.0", "file": "leaf.zip", "type": "still", "descriptions": {"en": "A leaf"}}],
        "backgrounds": [{"name": "Sky", "version": "3.1", "file": "sky.mp4", "type": "video", "date": "20250101"}],
        "effects": [{"name": "Rain", "names": {"en": "Rain"}, "version": "0.9", "file": "rain.zip"}],
        "plugins": [{"name": "P", "version": "1", "file": "p.zip", "program": "p.exe", "developer": "Me",
                     "descriptions": {"ja": "説明"}}],
        "scripts": [{"name": "S", "version": "1.1", "file": "s.js", "date": "20240102", "descriptions": {"en": "s"},
                     "hash": "abc", "target": "model"}],
        "versions": {"model": "3", "aiModel": "1.1", "item": "2", "background": "4", "effect": "5",
                     "plugin": "6", "script": "7.0.1"},
        "version": "10.2"})");
    EXPECT_EQ(info.versionOf(CatalogueList::Script), QVersionNumber(7, 0, 1));
    EXPECT_EQ(info.plugins[0].program, "p.exe");
    EXPECT_EQ(info.scripts[0].hash, "abc");
    const OfficialContentInfo again = OfficialContentInfo::fromJson(info.toJson(), QStringLiteral("https://c.test"));
    EXPECT_EQ(again, info);
    EXPECT_EQ(readModelInfos(writeModelInfos(info.models)), info.models);
}

TEST(CatalogueRules, AVersionDocumentIsAdoptedOverTheCacheAndNamesTheGrownLists)
{
    const OfficialContentInfo versionInfo = read(R"({"models": [{"file": "v.zip"}],
        "versions": {"model": "2", "aiModel": "1", "item": "1.0.0", "background": "0.9", "effect": "1",
                     "plugin": "1.10", "script": "1"}, "version": "9"})");
    // Without a cache the document is taken whole and every list is stale.
    EXPECT_EQ(adoptVersionInfo(versionInfo, std::nullopt), versionInfo);
    EXPECT_EQ(staleLists(versionInfo, std::nullopt).size(), catalogueListCount);

    OfficialContentInfo cached = read(R"({"models": [{"file": "c.zip"}],
        "versions": {"model": "1", "aiModel": "1", "item": "1.0", "background": "1", "effect": "1",
                     "plugin": "1.9"}, "version": "8"})");
    const OfficialContentInfo current = adoptVersionInfo(versionInfo, cached);
    EXPECT_EQ(current.models, cached.models) << "the document's own lists are not used";
    EXPECT_EQ(current.versions, versionInfo.versions);
    EXPECT_EQ(current.version, QVersionNumber(9));
    // Item 1.0.0 over 1.0 is newer; background older; plug-in 1.10 over 1.9; the script
    // version the cache lacks (null) is older than any.
    EXPECT_EQ(staleLists(versionInfo, cached), QList<CatalogueList>({CatalogueList::Model, CatalogueList::Item,
                                                                     CatalogueList::Plugin, CatalogueList::Script}));
    // A kind the document leaves out is not stale.
    EXPECT_TRUE(staleLists(read(R"({"versions": {}})"), cached).isEmpty());
}

TEST(CatalogueRules, AFreshListCarriesTheMarksOfNewerVersions)
{
    struct Case
    {
        const char* what;
        QList<OfficialModelInfo> cached;
        OfficialModelInfo fresh;
        bool marked;
    } cases[] = {
        {"1.0 then 1.0.0", {model("a.zip", "1.0")}, model("a.zip", "1.0.0"), true},
        {"equal", {model("a.zip", "1.2")}, model("a.zip", "1.2"), false},
        {"marked stays marked when older", {model("a.zip", "3", true)}, model("a.zip", "2"), true},
        {"no match", {model("b.zip", "0")}, model("a.zip", "1"), false},
        {"either of two cached", {model("a.zip", "5"), model("a.zip", "0.1")}, model("a.zip", "1"), true},
        {"letter case differs", {model("A.zip", "0")}, model("a.zip", "1"), false},
        {"read marked, nothing cached matches", {model("b.zip", "0")}, model("a.zip", "1", true), true},
    };
    for (const Case& c : cases) {
        OfficialContentInfo cached;
        cached.models = c.cached;
        OfficialContentInfo read;
        read.models = {c.fresh};
        read.items = {OfficialItemInfo()};
        std::optional<OfficialContentInfo> current = OfficialContentInfo();
        current->items = {};
        current->version = QVersionNumber(4);
        replaceList(CatalogueList::Model, read, current, cached);
        ASSERT_EQ(current->models.size(), 1) << c.what;
        EXPECT_EQ(current->models[0].newVersion, c.marked) << c.what;
        EXPECT_TRUE(current->items.isEmpty()) << "other lists of the info file are ignored";
        EXPECT_EQ(current->version, QVersionNumber(4));
    }
    // Without a cache nothing is marked; without a current catalogue the list is dropped.
    OfficialContentInfo read;
    read.models = {model("a.zip", "9")};
    std::optional<OfficialContentInfo> current = OfficialContentInfo();
    replaceList(CatalogueList::Model, read, current, std::nullopt);
    EXPECT_FALSE(current->models[0].newVersion);
    std::optional<OfficialContentInfo> none;
    replaceList(CatalogueList::Model, read, none, std::nullopt);
    EXPECT_FALSE(none.has_value());
}

TEST(CatalogueRules, InstallingClearsTheMarkOfThatFileOnly)
{
    std::optional<OfficialContentInfo> current = OfficialContentInfo();
    current->models = {model("a.zip", "1", true), model("a.zip", "2", true), model("b.zip", "1", true)};
    current->backgrounds = {OfficialBackgroundInfo()};
    current->backgrounds[0].file = "a.zip";
    current->backgrounds[0].newVersion = true;
    clearNewVersion(current, int(ContentKind::Models), "a.zip");
    EXPECT_FALSE(current->models[0].newVersion || current->models[1].newVersion);
    EXPECT_TRUE(current->models[2].newVersion);
    EXPECT_TRUE(current->backgrounds[0].newVersion) << "another kind's entry of the same file";
    clearNewVersion(current, 6, "b.zip");
    EXPECT_TRUE(current->models[2].newVersion);
    std::optional<OfficialContentInfo> none;
    clearNewVersion(none, 0, "a.zip");
    EXPECT_FALSE(none.has_value());
}
