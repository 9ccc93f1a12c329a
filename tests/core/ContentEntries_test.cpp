#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings/ContentEntries.h"

using namespace Vexalo::Orvena::Viza;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

void writePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

class ContentFolders : public testing::Test
{
protected:
    QString at(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    QTemporaryDir root;
};

} // namespace

TEST_F(ContentFolders, ItemKindsFollowWhatTheFolderHolds)
{
    writePicture(at("still/cat.png"));
    writePicture(at("sequence/a.png"));
    writePicture(at("sequence/b.png"));
    writePicture(at("icononly/ico_x.png"));
    writePicture(at("dotted/wave.big.png"));
    writeText(at("model/Fox.model3.json"), "{}");
    writePicture(at("model/ico_fox.png"));

    const auto still = readItemFolder(QDir(at("still")));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->kind, ItemKind::Still);
    EXPECT_EQ(still->name, "cat.png");
    EXPECT_EQ(still->icon, "cat.png");
    EXPECT_EQ(still->path, at("still/cat.png"));
    EXPECT_EQ(still->vizaJsonPath, at("still/cat.viza.json"));
    EXPECT_FALSE(QFile::exists(still->vizaJsonPath));
    EXPECT_TRUE(still->local);

    const auto sequence = readItemFolder(QDir(at("sequence")));
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->kind, ItemKind::Animated);
    EXPECT_EQ(sequence->path, at("sequence"));
    EXPECT_EQ(sequence->name, "sequence");
    EXPECT_EQ(sequence->icon, "a.png");

    EXPECT_FALSE(readItemFolder(QDir(at("icononly"))));
    EXPECT_EQ(readItemFolder(QDir(at("dotted")))->vizaJsonPath, at("dotted/wave.viza.json"));

    const auto model = readItemFolder(QDir(at("model")));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->kind, ItemKind::Vexalo);
    EXPECT_EQ(model->icon, "ico_fox.png");
    EXPECT_EQ(model->vizaJsonPath, at("model/Fox.viza.json"));

    EXPECT_THROW(readItemFolder(QDir(at("still/.."))), std::invalid_argument);
}

TEST_F(ContentFolders, LiveSettingsNameTextsAndOnlyIconsInsideTheFolder)
{
    // Written as plain text, as another program would.
    writeText(at("models/Fox/Fox.model3.json"), "{}");
    writePicture(at("models/Fox/ico_a.png"));
    writePicture(at("models/outside.png"));
    writeText(at("models/Fox/Fox.viza.json"), R"({"major": 3, "minor": 0, "model": {
        "name": "Foxy", "description": "red", "icon": "../outside.png",
        "names": {"ja": "きつね", "en": "Fox", "ko": "여우"}}})");
    writeText(at("models/Bear/Bear.model3.json"), "{}");
    writePicture(at("models/Bear/ico_b.png"));
    writePicture(at("models/Bear/ico_c.png"));
    writeText(at("models/Bear/Bear.viza.json"), R"({"major": 3, "minor": 0, "model": {"name": "", "icon": "ico_c.png"}})");
    writeText(at("models/Broken/Broken.model3.json"), "{}");
    writeText(at("models/Broken/Broken.viza.json"), "not json");
    writePicture(at("models/NoModel/ico_x.png"));

    const QList<ModelEntry> list = readModelsFolder(QDir(at("models")));
    ASSERT_EQ(list.size(), 3);
    const ModelEntry& bear = list[0];
    EXPECT_EQ(bear.name, "Bear");
    EXPECT_EQ(bear.icon, "ico_c.png");
    EXPECT_EQ(list[1].name, "Broken");
    EXPECT_TRUE(list[1].local);
    const ModelEntry& fox = list[2];
    EXPECT_EQ(fox.name, "Foxy");
    EXPECT_EQ(fox.description, "red");
    EXPECT_EQ(fox.icon, "ico_a.png") << "an icon outside the model folder is not taken";
    ASSERT_TRUE(fox.names);
    EXPECT_EQ(fox.names->size(), 3);
    EXPECT_FALSE(fox.descriptions);
    EXPECT_EQ(localizedText(fox.names, "ja", fox.name), "きつね");
    EXPECT_EQ(localizedText(fox.names, "th", fox.name), "Fox");
    EXPECT_EQ(localizedText(bear.names, "ja", bear.name), "Bear");
    EXPECT_EQ(modelFolderName(fox), "Fox");
}

TEST_F(ContentFolders, EffectsAndBackgroundsDropTheOfficialPrefix)
{
    writeText(at("effects/orvena_official_rain/Rain.EFFECT.JSON"), R"({"names": {"en": "Rain", "ja": "雨"}})");
    writePicture(at("effects/orvena_official_rain/ico_rain.png"));
    writeText(at("effects/plain/readme.json"), "{}");
    writeText(at("effects/none/notes.txt"), "x");
    const QList<EffectEntry> effects = readEffectsFolder(at("effects"));
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects[0].name, "rain");
    EXPECT_EQ(effects[0].jsonPath, at("effects/orvena_official_rain/Rain.EFFECT.JSON"));
    EXPECT_EQ(effects[0].icon, at("effects/orvena_official_rain/ico_rain.png"));
    ASSERT_TRUE(effects[0].names);
    EXPECT_EQ(effects[0].names->value("ja"), "雨");

    writePicture(at("backgrounds/orvena_official_01_purple.png"));
    writePicture(at("backgrounds/my_orvena_official_sky.png"));
    writePicture(at("backgrounds/ORVENA_OFFICIAL_x.png"));
    QList<BackgroundEntry> backgrounds = readBackgroundsFolder(at("backgrounds"));
    sortBackgroundEntries(backgrounds);
    ASSERT_EQ(backgrounds.size(), 3);
    EXPECT_EQ(backgrounds[0].name, "01_purple.png");
    EXPECT_EQ(backgrounds[1].name, "ORVENA_OFFICIAL_x.png");
    EXPECT_EQ(backgrounds[2].name, "my_sky.png");
    EXPECT_EQ(backgrounds[0].mimeType, "image/png");

    EXPECT_TRUE(readModelsFolder(QDir(at("missing"))).isEmpty());
    EXPECT_TRUE(readBackgroundsFolder(at("missing")).isEmpty());
}

namespace {

ModelEntry model(const QString& folder, const QString& name, bool local = true)
{
    ModelEntry e;
    e.path = QStringLiteral("/lib/%1/m.model3.json").arg(folder);
    e.name = name;
    e.local = local;
    return e;
}

QStringList names(const QList<ModelEntry>& list)
{
    QStringList out;
    for (const ModelEntry& e : list)
        out << e.name;
    return out;
}

} // namespace

TEST(ContentOrder, LibraryOrderPutsFavouritesThenLocalThenNamesByCodeUnit)
{
    struct Case
    {
        const char* what;
        QList<ModelEntry> list;
        QStringList favorites;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"empty", {}, {}, {}},
        {"upper case first", {model("a", "apple"), model("b", "Zebra"), model("c", "Apple")}, {}, {"Apple", "Zebra", "apple"}},
        {"digits as characters", {model("a", "Cat 2"), model("b", "Cat 10"), model("c", "Cat")}, {}, {"Cat", "Cat 10", "Cat 2"}},
        {"kana before ideographs", {model("a", "山"), model("b", "カ"), model("c", "か")}, {}, {"か", "カ", "山"}},
        {"favourite first", {model("a", "Alpha"), model("z", "Zulu")}, {"z"}, {"Zulu", "Alpha"}},
        {"catalogue last", {model("a", "Alpha", false), model("z", "Zulu")}, {}, {"Zulu", "Alpha"}},
        {"catalogue favourite before local", {model("a", "Alpha"), model("z", "Zulu", false)}, {"z"}, {"Zulu", "Alpha"}},
        {"favourite of no entry", {model("b", "B"), model("a", "A")}, {"nothing"}, {"A", "B"}},
    };
    for (Case c : cases) {
        sortModelEntries(c.list, c.favorites);
        EXPECT_EQ(names(c.list), c.expected) << c.what;
    }

    QList<ItemEntry> items(3);
    items[0].folder = QDir("/items/b"), items[0].name = "B", items[0].local = true;
    items[1].folder = QDir("/items/a"), items[1].name = "A", items[1].local = true;
    items[2].folder = QDir("/items/c"), items[2].name = "C", items[2].local = true;
    sortItemEntries(items, {"c"});
    EXPECT_EQ(items[0].name, "C");
    EXPECT_EQ(items[1].name, "A");
}

namespace {

class FakeCatalogue : public ContentCatalogueSource
{
public:
    std::optional<OfficialContentInfo> info() const override { return catalogue; }
    QUrl contentUrl(int kind, const QString& file) const override
    {
        static const char* folders[] = {"models", "ai_models", "items", "backgrounds", "effects"};
        return QUrl(QStringLiteral("https://content.test/%1/%2").arg(QLatin1String(folders[kind]), file));
    }
    QUrl downloadUrl(int, const QString&) const override { return {}; }
    OfficialContentInfo catalogue;
};

template <class Info>
Info package(const QString& name, const QString& file, const QDate& date, bool newVersion = false,
             const QString& type = {})
{
    Info e;
    e.name = name;
    e.file = file;
    e.icon = QStringLiteral("iVBOR");
    e.date = date;
    e.newVersion = newVersion;
    if constexpr (requires { e.type; })
        e.type = type;
    return e;
}

} // namespace

TEST(ContentCatalogueMerge, NewPackagesAreAppendedByNameAndInstalledOnesMarked)
{
    const QDate today(2026, 12, 17);
    const FakeCatalogue source;
    QList<ModelEntry> models = {model("orvena_official_tovel", "Tovel"), model("mine", "Mine")};
    const QList<OfficialModelInfo> catalogue = {
        package<OfficialModelInfo>("Zed", "zed.zip", today.addDays(-29)),
        package<OfficialModelInfo>("Old", "old.zip", today.addDays(-30)),
        package<OfficialModelInfo>("Tovel", "tovel.zip", today.addDays(-100), true),
        package<OfficialModelInfo>("Future", "future.zip", today.addDays(3)),
        package<OfficialModelInfo>("Undated", "undated.zip", QDate()),
    };
    mergeCatalogueModels(models, catalogue, source, 0, today);
    EXPECT_EQ(names(models), QStringList({"Tovel", "Mine", "Future", "Old", "Undated", "Zed"}));
    EXPECT_TRUE(models[0].newVersion);
    EXPECT_FALSE(models[1].newVersion);
    auto find = [&](const QString& name) { return *std::find_if(models.begin(), models.end(), [&](auto& e) { return e.name == name; }); };
    EXPECT_TRUE(find("Zed").newest);
    EXPECT_FALSE(find("Old").newest);
    EXPECT_TRUE(find("Future").newest);
    EXPECT_TRUE(find("Undated").newest);
    EXPECT_FALSE(find("Zed").local);
    EXPECT_EQ(find("Zed").path, "https://content.test/models/zed.zip");
    EXPECT_EQ(find("Zed").icon, "data:image/png;base64,iVBOR");

    // Entries of an earlier merge are found again rather than added twice.
    mergeCatalogueModels(models, catalogue, source, 0, today);
    EXPECT_EQ(models.size(), 6);

    QList<ItemEntry> items;
    mergeCatalogueItems(items,
                        {package<OfficialItemInfo>("S", "s.zip", today, false, "still"),
                         package<OfficialItemInfo>("U", "u.zip", today, false, "Still")},
                        source, today);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].kind, ItemKind::Still);
    EXPECT_EQ(items[1].kind, ItemKind::Unknown);
    mergeCatalogueItems(items, {package<OfficialItemInfo>("S", "s.zip", today, false, "still")}, source, today);
    EXPECT_EQ(items.size(), 2);

    EffectEntry rain;
    rain.name = "rain";
    rain.local = true;
    QList<EffectEntry> effects = {rain};
    mergeCatalogueEffects(effects, {package<OfficialEffectInfo>("Rain", "rain.zip", today, true)}, source, today);
    ASSERT_EQ(effects.size(), 1);
    EXPECT_TRUE(effects[0].newVersion);
    EXPECT_EQ(effects[0].url, QUrl("https://content.test/effects/rain.zip"));

    BackgroundEntry purple;
    purple.name = "01_purple.png";
    purple.local = true;
    QList<BackgroundEntry> backgrounds = {purple};
    mergeCatalogueBackgrounds(backgrounds,
                              {package<OfficialBackgroundInfo>("", "01_purple.png", today, true, "image"),
                               package<OfficialBackgroundInfo>("", "sky.mp4", today, false, "video")},
                              source, today);
    ASSERT_EQ(backgrounds.size(), 2);
    EXPECT_TRUE(backgrounds[0].newVersion);
    EXPECT_EQ(backgrounds[1].name, "sky.mp4");
    EXPECT_EQ(backgrounds[1].mimeType, "video");
    EXPECT_EQ(backgrounds[1].path, "data:image/png;base64,iVBOR");
}

TEST(ContentEntryDefaults, NewEntriesHoldTheDefaults)
{
    const ItemEntry item;
    EXPECT_EQ(item.fps, 30);
    EXPECT_EQ(item.effectorWeight, 1.0f);
    EXPECT_EQ(item.breathCycle, 3235);
    EXPECT_EQ(item.physicsWeight, 1.0f);
    EXPECT_EQ(item.kind, ItemKind::Unknown);
    EXPECT_FALSE(item.names);
    ModelEntry a;
    a.names.emplace();
    const ModelEntry copy = a;
    EXPECT_TRUE(copy.names && copy.names->isEmpty()) << "present and empty stays present";
}
