#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/ServicesStub.h"
#include "online/content/DownloadManager.h"
#include "online/content/RegisteredItemList.h"
#include "qml/library/RegisteredItemContext.h"
#include "qtex/Dialogs.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Viza::Qml::RegisteredItemContext;
using Vexalo::Orvena::Viza::Qml::RegisteredItemList;
namespace QtEx = Vexalo::Orvena::QtEx;

namespace {

QByteArray png(QColor colour = Qt::red)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 1 x 1 GIF of two frames: what makes a picture an animated item.
QByteArray animatedGif()
{
    const QByteArray frame = QByteArray::fromHex("21f90400" "0a0000" "00" "2c0000000001000100" "00" "0202440100");
    return QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff") + frame + frame + QByteArray("\x3b", 1);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

OfficialItemInfo official(const QString& file, const QString& type, const QDate& date, bool newVersion = false)
{
    OfficialItemInfo item;
    item.name = QFileInfo(file).baseName();
    item.file = file;
    item.type = type;
    item.icon = "iVBOR";
    item.date = date;
    item.newVersion = newVersion;
    return item;
}

// The item library over a live core, its dialogs and boxes answered by the test.
class RegisteredItemContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QtEx::setOpenFilePresenter([this](const QString& caption, const QString&) {
            dialogs.append(caption);
            return answer;
        });
        QtEx::setOpenFolderPresenter([this](const QString& caption, const QString&) {
            dialogs.append(caption);
            return answer;
        });
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
        QDir().mkpath(folder());
        context = std::make_unique<RegisteredItemContext>(core.get());
        tester = std::make_unique<QAbstractItemModelTester>(context->list(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        tester.reset();
        context.reset();
        QtEx::setOpenFilePresenter({});
        QtEx::setOpenFolderPresenter({});
        QtEx::setMessageBoxPresenter({});
        CoreTest::TearDown();
    }

    static QString folder() { return DownloadManager::itemsDir(); }
    Settings* settings() const { return core->settings(); }
    RegisteredItemList* list() const { return static_cast<RegisteredItemList*>(context->list()); }
    QVariant role(int row, int r) const { return list()->data(list()->index(row), r); }
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < list()->rowCount(); ++row) {
            if (role(row, RegisteredItemList::NameRole).toString() == name)
                return row;
        }
        return -1;
    }
    int rowOfPath(const QString& path) const { return list()->itemIndex(QUrl::fromLocalFile(path).toString()); }
    void rescan()
    {
        settings()->refreshItemList();
        list()->reload();
    }
    // Registers a file the test made, through the dialog of the kind.
    QString registerAs(const QString& type, const QString& path, bool folderDialog = false)
    {
        answer = path;
        context->registerItem(type, folderDialog);
        answer.clear();
        return path;
    }

    std::unique_ptr<RegisteredItemContext> context;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QTemporaryDir picks;
    QString answer;
    QStringList dialogs;
    QStringList boxes;
};

} // namespace

TEST_F(RegisteredItemContextTest, RowsShowEveryKindWithItsWordBesideTheOfficialItemsNotDownloaded)
{
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(write(folder() + "/hat/hat.model3.json", "{}"));
    ASSERT_TRUE(write(folder() + "/sun/sun.png", png()));
    ASSERT_TRUE(write(folder() + "/spin/spin.gif", animatedGif()));
    ASSERT_EQ(QImageReader(folder() + "/spin/spin.gif").imageCount(), 2);
    ASSERT_TRUE(write(folder() + "/steps/step_000.png", png(Qt::red)));
    ASSERT_TRUE(write(folder() + "/steps/step_001.png", png(Qt::blue)));
    ASSERT_TRUE(write(folder() + "/orvena_official_cap/cap.png", png()));
    rescan();
    OfficialContentInfo catalogue;
    catalogue.items = {official("cap.zip", "still", today.addDays(-400), true),
                       official("robot.zip", "vexalo", today.addDays(-400)),
                       official("wave.zip", "animated", today.addDays(-2)),
                       official("Loud.zip", "Vexalo", today.addDays(-400)),
                       official("sticker.zip", "sticker", today.addDays(-400))};
    QSignalSpy reset(list(), &QAbstractItemModel::modelReset);
    core->downloadManager()->setCatalogue(QUrl("https://c.test"), catalogue);
    EXPECT_FALSE(reset.isEmpty()) << "the catalogue's rows reach the views through a reset";

    struct Case
    {
        QString name;
        QString type;
        bool local;
        bool newest;
        bool newVersion;
    } cases[] = {
        {"hat", "Vexalo", true, false, false},     {"sun.png", "still", true, false, false},
        {"spin.gif", "animated", true, false, false}, {"steps", "animated", true, false, false},
        {"cap.png", "still", true, false, true},   {"robot", "Vexalo", false, false, false},
        {"wave", "animated", false, true, false},  {"Loud", "Unknown", false, false, false},
        {"sticker", "Unknown", false, false, false},
    };
    EXPECT_EQ(list()->rowCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        const int row = rowOf(c.name);
        ASSERT_GE(row, 0) << c.name.toStdString();
        EXPECT_EQ(role(row, RegisteredItemList::TypeRole).toString(), c.type) << c.name.toStdString();
        EXPECT_EQ(role(row, RegisteredItemList::LocalRole).toBool(), c.local) << c.name.toStdString();
        EXPECT_EQ(role(row, RegisteredItemList::NewestRole).toBool(), c.newest) << c.name.toStdString();
        EXPECT_EQ(role(row, RegisteredItemList::NewVersionRole).toBool(), c.newVersion) << c.name.toStdString();
        EXPECT_EQ(list()->itemIndex(role(row, RegisteredItemList::PathRole).toUrl().toString()), row)
            << c.name.toStdString();
    }
    EXPECT_EQ(role(rowOf("sun.png"), RegisteredItemList::PathRole).toUrl(), QUrl::fromLocalFile(folder() + "/sun/sun.png"));
    EXPECT_EQ(role(rowOf("steps"), RegisteredItemList::PathRole).toUrl(), QUrl::fromLocalFile(folder() + "/steps"));
    EXPECT_EQ(role(rowOf("robot"), RegisteredItemList::PathRole).toUrl(), QUrl("https://c.test/items/robot.zip"));
    EXPECT_EQ(role(rowOf("robot"), RegisteredItemList::IconRole).toUrl().scheme(), "data");
    EXPECT_LT(rowOf("steps"), rowOf("Loud")) << "local items first";

    // A favourite of any kind comes first of all.
    const int before = rowOf("steps");
    ASSERT_TRUE(list()->setData(list()->index(before), true, RegisteredItemList::FavoriteRole));
    EXPECT_EQ(rowOf("steps"), 0);
    EXPECT_TRUE(role(0, RegisteredItemList::FavoriteRole).toBool());
    EXPECT_FALSE(role(rowOf("robot"), RegisteredItemList::FavoriteRole).toBool());

    // The roles by number, the withdrawn ones only warning, and nothing outside the list.
    const QHash<int, QByteArray> names = list()->roleNames();
    const QList<QByteArray> expected = {"name", "path", "icon", "type", "favorite", "description", "physicsWeight",
                                        "breath", "fps", "local", "newVersion", "newest", "effectorWeight"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(names.value(Qt::UserRole + i), expected[i]) << i;
    {
        CaptureLog log;
        EXPECT_FALSE(role(0, RegisteredItemList::PhysicsWeightRole).isValid());
        EXPECT_FALSE(role(0, RegisteredItemList::BreathRole).isValid());
        EXPECT_TRUE(log.has(QtWarningMsg, "Deprecated role!! 262"));
        EXPECT_TRUE(log.has(QtWarningMsg, "Deprecated role!! 263"));
    }
    EXPECT_FALSE(role(list()->rowCount(), RegisteredItemList::NameRole).isValid());
    EXPECT_FALSE(role(0, Qt::UserRole + 40).isValid());
    EXPECT_EQ(list()->itemIndex("https://c.test/items/nothing.zip"), -1);
    EXPECT_EQ(list()->itemIndex(QUrl::fromLocalFile(folder() + "/nothing.png").toString()), -1);
}

TEST_F(RegisteredItemContextTest, EditedValuesReachTheRowAndItsSettingsFileAndAnUnchangedValueIsNoChange)
{
    ASSERT_TRUE(write(folder() + "/spin/spin.gif", animatedGif()));
    rescan();
    const int row = rowOf("spin.gif");
    ASSERT_GE(row, 0);
    const QModelIndex index = list()->index(row);
    QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list(), &QAbstractItemModel::modelReset);

    struct Case
    {
        int role;
        QVariant value;
    } cases[] = {
        {RegisteredItemList::DescriptionRole, "whirls"},
        {RegisteredItemList::FpsRole, 12},
        {RegisteredItemList::EffectorWeightRole, 0.25f},
        {RegisteredItemList::IconRole, folder() + "/spin/spin.gif"},
    };
    for (const Case& c : cases) {
        const qsizetype before = changed.size();
        EXPECT_TRUE(list()->setData(index, c.value, c.role)) << c.role;
        ASSERT_EQ(changed.size(), before + 1) << c.role;
        EXPECT_EQ(changed.last()[2].value<QList<int>>(), QList<int>{c.role});
        if (c.role != RegisteredItemList::IconRole) {
            EXPECT_FALSE(list()->setData(index, c.value, c.role)) << "the same value again: " << c.role;
        }
    }
    EXPECT_EQ(role(row, RegisteredItemList::FpsRole).toInt(), 12);
    EXPECT_FLOAT_EQ(role(row, RegisteredItemList::EffectorWeightRole).toFloat(), 0.25f);
    EXPECT_TRUE(reset.isEmpty()) << "only a rename or a favourite re-sorts";
    {
        CaptureLog log;
        EXPECT_TRUE(list()->setData(index, 0.5, RegisteredItemList::BreathRole));
        EXPECT_TRUE(log.has(QtWarningMsg, "Deprecated role!! 263"));
    }
    EXPECT_FALSE(list()->setData(list()->index(list()->rowCount()), "x", RegisteredItemList::NameRole));
    EXPECT_FALSE(list()->setData(index, QVariant(), RegisteredItemList::DescriptionRole));

    // The name goes last, as the editor writes it: the list re-sorts and the item is found
    // again by its path.
    const QString path = role(row, RegisteredItemList::PathRole).toUrl().toString();
    EXPECT_TRUE(list()->setData(index, "Whirl", RegisteredItemList::NameRole));
    EXPECT_EQ(reset.size(), 1);
    context->saveItem(path);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();

    // What a restart reads back from the item's folder.
    rescan();
    const int again = list()->itemIndex(path);
    ASSERT_GE(again, 0);
    EXPECT_EQ(role(again, RegisteredItemList::NameRole).toString(), "Whirl");
    EXPECT_EQ(role(again, RegisteredItemList::DescriptionRole).toString(), "whirls");
    EXPECT_EQ(role(again, RegisteredItemList::FpsRole).toInt(), 12);
    EXPECT_FLOAT_EQ(role(again, RegisteredItemList::EffectorWeightRole).toFloat(), 0.25f);

    CaptureLog log;
    context->saveItem("");
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid URL!!"));
}

TEST_F(RegisteredItemContextTest, EachKindAsksItsOwnDialogAndWhatTheUserRegistersIsAFavourite)
{
    ASSERT_TRUE(write(picks.filePath("sun.png"), png()));
    ASSERT_TRUE(write(picks.filePath("spin.gif"), animatedGif()));
    ASSERT_TRUE(write(picks.filePath("frames/f_000.png"), png(Qt::red)));
    ASSERT_TRUE(write(picks.filePath("frames/f_001.png"), png(Qt::green)));
    const QString model = QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json";

    struct Case
    {
        QString type;
        bool folderDialog;
        QString pick;
        QString dialog;
        QString registered;
        QString word;
    } cases[] = {
        {"Vexalo", false, model, "Open Item File", folder() + "/Nori/Nori.model3.json", "Vexalo"},
        {"still", false, picks.filePath("sun.png"), "Open Item File", folder() + "/sun/sun.png", "still"},
        {"animated", false, picks.filePath("spin.gif"), "Open Item File", folder() + "/spin/spin.gif", "animated"},
        {"animated", true, picks.filePath("frames"), "Open Item Folder", folder() + "/frames", "animated"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        registerAs(c.type, c.pick, c.folderDialog);
        EXPECT_EQ(dialogs, QStringList{c.dialog}) << c.pick.toStdString();
        const int row = rowOfPath(c.registered);
        ASSERT_GE(row, 0) << c.registered.toStdString();
        EXPECT_EQ(role(row, RegisteredItemList::TypeRole).toString(), c.word);
        EXPECT_TRUE(role(row, RegisteredItemList::FavoriteRole).toBool()) << c.registered.toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_EQ(settings()->lastOpenedDir(), picks.filePath("frames")) << "a chosen folder is itself the last one";

    // A name already taken gets the next free number; another word asks nothing.
    registerAs("still", picks.filePath("sun.png"));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/sun (1)/sun.png"));
    dialogs.clear();
    context->registerItem("sticker");
    context->registerItem("Still");
    EXPECT_TRUE(dialogs.isEmpty());
    const int rows = list()->rowCount();
    registerAs("still", "");
    EXPECT_EQ(list()->rowCount(), rows) << "a cancelled dialog registers nothing";
}

TEST_F(RegisteredItemContextTest, RefusedRegistrationsAreToldWithTheirOwnBox)
{
    QDir().mkpath(picks.filePath("empty"));
    ASSERT_TRUE(write(picks.filePath("notes/readme.txt"), "words"));
    ASSERT_TRUE(write(picks.filePath("fake.png"), "not a picture"));
    const QString sequence = QStringLiteral("登録に失敗しました。対応したフォーマットの連番画像のフォルダを指定してください。");

    struct Case
    {
        QString type;
        bool folderDialog;
        QString pick;
        QString box;
    } cases[] = {
        {"animated", true, picks.filePath("empty"), sequence},
        {"animated", true, picks.filePath("notes"), sequence},
        {"still", false, picks.filePath("fake.png"), "[E002]アイテムの登録に失敗しました。 Invalid format!"},
        {"still", false, picks.filePath("gone.png"), "[E002]アイテムの登録に失敗しました。 Invalid Path!"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        CaptureLog log;
        registerAs(c.type, c.pick, c.folderDialog);
        EXPECT_EQ(boxes, QStringList{c.box}) << c.pick.toStdString();
        EXPECT_EQ(log.has(QtCriticalMsg, ""), c.box != sequence) << "the sequence box logs nothing";
    }
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder() + "/empty"));
}

TEST_F(RegisteredItemContextTest, RemovalTakesOnlyAnItemsOwnFolder)
{
    ASSERT_TRUE(write(picks.filePath("sun.png"), png()));
    registerAs("still", picks.filePath("sun.png"));
    const QString sun = folder() + "/sun/sun.png";
    ASSERT_TRUE(settings()->itemFavorite(rowOfPath(sun)));
    QSignalSpy reset(list(), &QAbstractItemModel::modelReset);
    context->unregisterItem(QUrl::fromLocalFile(sun).toString());
    EXPECT_FALSE(QFileInfo::exists(folder() + "/sun"));
    EXPECT_EQ(rowOfPath(sun), -1);
    EXPECT_FALSE(reset.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());

    // A file lying directly in the item folder, a file elsewhere, a way out through "..", and a
    // path that does not exist: each refused with its box, nothing removed.
    const QString loose = folder() + "/loose.png";
    ASSERT_TRUE(write(loose, png()));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("keep/keep.png");
    ASSERT_TRUE(write(outside, png()));
    const QString around = folder() + "/../" + QFileInfo(folder()).fileName() + "-other/keep.png";
    ASSERT_TRUE(write(around, png()));
    struct Case
    {
        QString path;
        QString reason;
    } cases[] = {
        {loose, "Direct Item Path! (Settings::unregisterItem)"},
        {outside, "Invalid Path! (Settings::unregisterItem)"},
        {around, "Invalid Path! (Settings::unregisterItem)"},
        {folder() + "/none/none.png", "Invalid Path! (Settings::unregisterItem)"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        context->unregisterItem(QUrl::fromLocalFile(c.path).toString());
        EXPECT_EQ(boxes, QStringList{"[E102]アイテムの登録解除に失敗しました。 " + c.reason}) << c.path.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(loose));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(around));

    // An official item that is not downloaded has nothing to remove.
    boxes.clear();
    CaptureLog log;
    context->unregisterItem("https://c.test/items/robot.zip");
    EXPECT_TRUE(log.has(QtWarningMsg, "Not Impl"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RegisteredItemContextTest, LoadingASettingsFileTakesItsValuesAndAnUnreadableOneChangesNothing)
{
    ASSERT_TRUE(write(picks.filePath("a.png"), png()));
    ASSERT_TRUE(write(picks.filePath("b.gif"), animatedGif()));
    registerAs("still", picks.filePath("a.png"));
    registerAs("animated", picks.filePath("b.gif"));
    const QString a = QUrl::fromLocalFile(folder() + "/a/a.png").toString();
    const QString b = QUrl::fromLocalFile(folder() + "/b/b.gif").toString();
    // b's settings file, as the editor saves it.
    ASSERT_TRUE(list()->setData(list()->index(list()->itemIndex(b)), 7, RegisteredItemList::FpsRole));
    ASSERT_TRUE(list()->setData(list()->index(list()->itemIndex(b)), "Bee", RegisteredItemList::NameRole));
    context->saveItem(b);
    const QString document = folder() + "/b/b.viza.json";
    ASSERT_TRUE(QFileInfo::exists(document));

    QSignalSpy loaded(context.get(), &RegisteredItemContext::itemLoaded);
    dialogs.clear();
    answer = document;
    context->loadItem(a);
    EXPECT_EQ(dialogs, QStringList{"Load viza.json"});
    ASSERT_EQ(loaded.size(), 1);
    const int row = list()->itemIndex(a);
    EXPECT_EQ(role(row, RegisteredItemList::NameRole).toString(), "Bee");
    EXPECT_EQ(role(row, RegisteredItemList::FpsRole).toInt(), 7);

    // Missing, empty and not JSON.
    ASSERT_TRUE(write(picks.filePath("empty.viza.json"), ""));
    ASSERT_TRUE(write(picks.filePath("noise.viza.json"), "\x01\x02 not json"));
    for (const QString& broken : {picks.filePath("missing.viza.json"), picks.filePath("empty.viza.json"),
                                  picks.filePath("noise.viza.json")}) {
        boxes.clear();
        answer = broken;
        context->loadItem(b);
        ASSERT_EQ(boxes.size(), 1) << broken.toStdString();
        EXPECT_TRUE(boxes[0].startsWith("[L010]")) << boxes[0].toStdString();
        EXPECT_EQ(role(list()->itemIndex(b), RegisteredItemList::NameRole).toString(), "Bee");
    }
    EXPECT_EQ(loaded.size(), 1);

    CaptureLog log;
    dialogs.clear();
    context->loadItem("");
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid URL!!"));
    answer.clear();
    context->loadItem(a);
    EXPECT_EQ(dialogs, QStringList{"Load viza.json"});
    EXPECT_EQ(loaded.size(), 1) << "a cancelled dialog loads nothing";
}

TEST_F(RegisteredItemContextTest, TheMarksAreTheSettingsFlagsAndEveryWriteIsAnnounced)
{
    QSignalSpy vexalo(context.get(), &RegisteredItemContext::hasNewVexaloItemChanged);
    QSignalSpy animated(context.get(), &RegisteredItemContext::hasNewAnimatedItemChanged);
    QSignalSpy still(context.get(), &RegisteredItemContext::hasNewStillItemChanged);
    context->setHasNewAnimatedItem(true);
    context->setHasNewAnimatedItem(true);
    EXPECT_TRUE(settings()->hasNewAnimatedItem());
    EXPECT_TRUE(context->hasNewAnimatedItem());
    EXPECT_EQ(animated.size(), 2);
    settings()->setHasNewStillItem(true);
    EXPECT_TRUE(context->hasNewStillItem());
    EXPECT_EQ(still.size(), 1);
    EXPECT_TRUE(vexalo.isEmpty());
    EXPECT_FALSE(context->hasNewVexaloItem());
}

TEST_F(RegisteredItemContextTest, DownloadsReportTheirRowAndBatchesRunOneAtATime)
{
    QTemporaryDir content;
    const auto package = [&](const QString& name, const QString& file, const QByteArray& bytes) {
        QTemporaryDir staging;
        EXPECT_TRUE(write(staging.filePath(name + "/" + file), bytes));
        QProcess zip;
        zip.setWorkingDirectory(staging.path());
        zip.start("python3", {"-c", "import shutil,sys; shutil.make_archive(sys.argv[1], 'zip', '.', sys.argv[2])",
                              content.filePath("items/" + name), name});
        EXPECT_TRUE(zip.waitForFinished(20000));
        EXPECT_TRUE(QFileInfo::exists(content.filePath("items/" + name + ".zip"))) << name.toStdString();
    };
    QDir().mkpath(content.filePath("items"));
    package("star", "star.png", png());
    package("spark", "spark.gif", animatedGif());
    ServicesStub stub({"--content", content.path(), "--content-delay-ms", "300"});
    ASSERT_TRUE(stub.isRunning());
    OfficialContentInfo catalogue;
    catalogue.items = {official("star.zip", "still", QDate::currentDate()),
                       official("spark.zip", "animated", QDate::currentDate()),
                       official("missing.zip", "vexalo", QDate::currentDate())};
    OfficialModelInfo model;
    model.file = "m.zip";
    catalogue.models = {model};
    core->downloadManager()->setCatalogue(QUrl(stub.url() + "/content"), catalogue);
    for (auto set : {&Settings::setHasNewVexaloItem, &Settings::setHasNewAnimatedItem, &Settings::setHasNewStillItem})
        (settings()->*set)(true);

    // One download: its row's progress, only its kind's mark cleared, not made a favourite.
    const int star = rowOf("star");
    ASSERT_GE(star, 0);
    QSignalSpy progress(context.get(), &RegisteredItemContext::downloadProgress);
    QSignalSpy finished(context.get(), &RegisteredItemContext::downloadFinished);
    context->downloadItem(role(star, RegisteredItemList::PathRole).toUrl().toString(), "still");
    EXPECT_FALSE(context->hasNewStillItem());
    EXPECT_TRUE(context->hasNewAnimatedItem());
    EXPECT_TRUE(context->hasNewVexaloItem());
    const QString installed = folder() + "/orvena_official_star/star.png";
    ASSERT_TRUE(waitUntil([&] { return rowOfPath(installed) >= 0; }));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress[0][0].toInt(), star);
    EXPECT_FALSE(role(rowOfPath(installed), RegisteredItemList::FavoriteRole).toBool());
    EXPECT_TRUE(role(rowOfPath(installed), RegisteredItemList::LocalRole).toBool());

    // A failed package reports its row.
    finished.clear();
    context->downloadItem(role(rowOf("missing"), RegisteredItemList::PathRole).toUrl().toString(), "Vexalo");
    EXPECT_FALSE(context->hasNewVexaloItem());
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished[0], (QList<QVariant>{rowOf("missing"), false}));

    // A batch of what is still not on disk clears every mark; a second call while it runs does
    // nothing.
    settings()->setHasNewAnimatedItem(true);
    QSignalSpy busy(context.get(), &RegisteredItemContext::busyChanged);
    context->downloadAllItems();
    EXPECT_TRUE(context->busy());
    EXPECT_FALSE(context->hasNewAnimatedItem());
    context->downloadAllItems();
    EXPECT_EQ(busy.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !context->busy(); }));
    EXPECT_EQ(context->progress(), 0.0f);
    EXPECT_TRUE(QFileInfo::exists(folder() + "/orvena_official_spark/spark.gif"));

    // While another library's batch runs, the item batch is refused without a box.
    boxes.clear();
    CaptureLog log;
    ASSERT_TRUE(core->downloadManager()->downloadBatch({QUrl(stub.url() + "/content/models/m.zip")}));
    context->downloadAllItems();
    EXPECT_FALSE(context->busy());
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to start item download batch"));
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !core->downloadManager()->isBatchRunning(); }));

    context->updateItem(-1);
    context->updateItem(list()->rowCount());
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid index"), 2);
}
