#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/ServicesStub.h"
#include "online/content/DownloadManager.h"
#include "qml/library/BackgroundContext.h"
#include "qml/library/BackgroundList.h"
#include "qml/option/OptionContext.h"
#include "online/account/UrlOpener.h"
#include "qtex/Dialogs.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Viza::Qml::BackgroundContext;
using Vexalo::Orvena::Viza::Qml::BackgroundList;
namespace QtEx = Vexalo::Orvena::QtEx;

namespace {

QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

OfficialBackgroundInfo official(const QString& file, const QString& type, const QDate& date, bool newVersion = false)
{
    OfficialBackgroundInfo b;
    b.name = file;
    b.file = file;
    b.type = type;
    b.icon = "iVBOR";
    b.date = date;
    b.newVersion = newVersion;
    return b;
}

// The background library over a live core, its dialogs answered by the test.
class BackgroundContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QtEx::setOpenFilePresenter([this](const QString& caption, const QString&) {
            captions.append(caption);
            return answer;
        });
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
        QDir().mkpath(folder());
        context = std::make_unique<BackgroundContext>(core.get());
        tester = std::make_unique<QAbstractItemModelTester>(context->list(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        tester.reset();
        context.reset();
        QtEx::setOpenFilePresenter({});
        QtEx::setMessageBoxPresenter({});
        CoreTest::TearDown();
    }

    static QString folder() { return DownloadManager::backgroundsDir(); }
    Settings* settings() const { return core->settings(); }
    QAbstractListModel* list() const { return context->list(); }
    QVariant role(int row, int r) const { return list()->data(list()->index(row), r); }
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < list()->rowCount(); ++row) {
            if (role(row, BackgroundList::NameRole).toString() == name)
                return row;
        }
        return -1;
    }
    void rescan()
    {
        settings()->refreshBackgroundList();
        static_cast<BackgroundList*>(list())->reset();
    }

    std::unique_ptr<BackgroundContext> context;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QString answer;
    QStringList captions;
    QStringList boxes;
};

} // namespace

TEST_F(BackgroundContextTest, RowsShowTheFolderThenTheOfficialBackgroundsNotDownloaded)
{
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(write(folder() + "/mine.png", png()));
    ASSERT_TRUE(write(folder() + "/orvena_official_sky.png", png()));
    ASSERT_TRUE(write(folder() + "/old.png", png()));
    rescan();
    OfficialContentInfo catalogue;
    catalogue.backgrounds = {official("sky.png", "image", today.addDays(-400), true),
                             official("old.png", "image", today.addDays(-400)),
                             official("rain.mp4", "video", today.addDays(-3)),
                             official("flat", "flat", today.addDays(-100))};
    core->downloadManager()->setCatalogue(QUrl("https://c.test"), catalogue);

    struct Case
    {
        QString name;
        QString fileType;
        bool local;
        bool newest;
        bool newVersion;
    } cases[] = {
        {"mine.png", "image", true, false, false},
        {"sky.png", "image", true, false, true},
        {"old.png", "image", true, false, false},
        {"rain.mp4", "video", false, true, false},
        {"flat", "flat", false, false, false},
    };
    EXPECT_EQ(list()->rowCount(), 5);
    for (const Case& c : cases) {
        const int row = rowOf(c.name);
        ASSERT_GE(row, 0) << c.name.toStdString();
        EXPECT_EQ(role(row, Qt::DisplayRole).toString(), c.name);
        EXPECT_EQ(role(row, BackgroundList::FileTypeRole).toString(), c.fileType) << c.name.toStdString();
        EXPECT_EQ(role(row, BackgroundList::LocalRole).toBool(), c.local) << c.name.toStdString();
        EXPECT_EQ(role(row, BackgroundList::NewestRole).toBool(), c.newest) << c.name.toStdString();
        EXPECT_EQ(role(row, BackgroundList::NewVersionRole).toBool(), c.newVersion) << c.name.toStdString();
        const QVariantMap map = static_cast<BackgroundList*>(list())->get(row);
        EXPECT_EQ(map.value("name").toString(), c.name);
        EXPECT_EQ(map.size(), 6);
    }
    EXPECT_EQ(role(rowOf("mine.png"), BackgroundList::PathRole).toUrl(), QUrl::fromLocalFile(folder() + "/mine.png"));
    EXPECT_EQ(role(rowOf("rain.mp4"), BackgroundList::PathRole).toUrl().scheme(), "data");
    EXPECT_LT(rowOf("old.png"), rowOf("rain.mp4")) << "local files first";
    EXPECT_TRUE(static_cast<BackgroundList*>(list())->get(5).isEmpty());
    EXPECT_TRUE(static_cast<BackgroundList*>(list())->get(-1).isEmpty());
    EXPECT_FALSE(role(0, Qt::UserRole + 40).isValid());
}

TEST_F(BackgroundContextTest, FilesPickedInTheDialogAreJudgedByTheirType)
{
    QTemporaryDir picks;
    const QString picture = picks.filePath("picture.bin");
    ASSERT_TRUE(write(picture, png()));
    const QString text = picks.filePath("notes.png.txt");
    ASSERT_TRUE(write(text, "just words"));
    QSignalSpy registered(settings(), &Settings::backgroundRegistered);
    QSignalSpy reset(list(), &QAbstractItemModel::modelReset);

    answer = picture; // through "All (*)": a PNG under another name
    context->registerBackground();
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.last(), "Open Image file");
    EXPECT_EQ(registered.size(), 1);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(settings()->lastOpenedDir(), picks.path());

    answer = text;
    context->registerBackground();
    EXPECT_EQ(boxes, QStringList({"画像ファイルではありません"}));
    answer.clear();
    context->registerBackground();
    context->registerVideo();
    ASSERT_EQ(captions.size(), 4);
    EXPECT_EQ(captions.last(), "Open Video file");
    EXPECT_EQ(registered.size(), 1);
    ASSERT_EQ(boxes.size(), 1);

    answer = picture;
    context->registerVideo();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.last(), "動画ファイルではありません");
}

TEST_F(BackgroundContextTest, AVideoOf100MiBIsConfirmedFirstAndOneByteLessIsTakenAtOnce)
{
    QTemporaryDir picks;
    const QString big = picks.filePath("big.mp4");
    const QString smaller = picks.filePath("smaller.mp4");
    for (const auto& [path, size] : {std::pair{big, qint64(100) << 20}, std::pair{smaller, (qint64(100) << 20) - 1}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("000000186674797069736f6d0000020069736f6d69736f32")); // an MP4 header
        ASSERT_TRUE(file.resize(size));
    }
    QSignalSpy confirm(context.get(), &BackgroundContext::sizeCheckRequired);
    QSignalSpy registered(settings(), &Settings::backgroundRegistered);
    answer = big;
    context->registerVideo();
    ASSERT_EQ(confirm.size(), 1);
    EXPECT_EQ(confirm[0][0].toString(), big);
    EXPECT_TRUE(registered.isEmpty());
    answer = smaller;
    context->registerVideo();
    EXPECT_EQ(confirm.size(), 1);
    EXPECT_EQ(registered.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder() + "/smaller.mp4"));
}

TEST_F(BackgroundContextTest, RemovalTakesAFileUrlOrItsPathAndNothingOutsideTheFolder)
{
    for (const bool asUrl : {true, false}) {
        const QString file = folder() + "/gone.png";
        ASSERT_TRUE(write(file, png()));
        rescan();
        context->unregisterBackground(asUrl ? QUrl::fromLocalFile(file).toString() : file);
        EXPECT_FALSE(QFileInfo::exists(file)) << asUrl;
    }
    EXPECT_TRUE(boxes.isEmpty());
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("keep.png");
    ASSERT_TRUE(write(outside, png()));
    for (const QString& path : {outside, folder() + "/../" + QFileInfo(folder()).fileName() + "x/keep.png",
                                QUrl::fromLocalFile(outside).toString()}) {
        context->unregisterBackground(path);
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[0].startsWith("[E101] アイテムの削除に失敗しました。 ")) << boxes[0].toStdString();
}

TEST_F(BackgroundContextTest, DownloadsReportTheirRowAndBatchesRunOneAtATime)
{
    QTemporaryDir content;
    ASSERT_TRUE(write(content.filePath("backgrounds/sea.png"), png()));
    ServicesStub stub({"--content", content.path(), "--content-delay-ms", "300"});
    ASSERT_TRUE(stub.isRunning());
    OfficialContentInfo catalogue;
    catalogue.backgrounds = {official("sea.png", "image", QDate::currentDate()),
                             official("missing.png", "image", QDate::currentDate())};
    OfficialModelInfo model;
    model.file = "m.zip";
    catalogue.models = {model};
    core->downloadManager()->setCatalogue(QUrl(stub.url() + "/content"), catalogue);
    settings()->setHasNewImageBackground(true);
    const int sea = rowOf("sea.png");
    ASSERT_GE(sea, 0);

    QSignalSpy progress(context.get(), &BackgroundContext::downloadProgress);
    QSignalSpy finished(context.get(), &BackgroundContext::downloadFinished);
    context->downloadBackground(sea);
    EXPECT_FALSE(context->hasNewBackground());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder() + "/orvena_official_sea.png"); }));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress[0][0].toInt(), sea);
    EXPECT_TRUE(finished.isEmpty()) << "the installed row is local now and has no download address";

    context->updateBackground(rowOf("missing.png"));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    // The row of the moment: the installed picture moved ahead of it.
    EXPECT_EQ(finished[0], (QList<QVariant>{rowOf("missing.png"), false}));

    // A batch of what is still not on disk; a second call while it runs does nothing.
    QSignalSpy busy(context.get(), &BackgroundContext::busyChanged);
    context->downloadAllBackgrounds();
    EXPECT_TRUE(context->busy());
    context->downloadAllBackgrounds();
    EXPECT_EQ(busy.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !context->busy(); }));
    EXPECT_EQ(context->progress(), 0.0f);

    // While another library's batch runs, the background batch is refused.
    CaptureLog log;
    ASSERT_TRUE(core->downloadManager()->downloadBatch({QUrl(stub.url() + "/content/models/m.zip")}));
    context->downloadAllBackgrounds();
    EXPECT_FALSE(context->busy());
    EXPECT_TRUE(log.has(QtWarningMsg, "downloadBatch failed: batch already running"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to start background download batch"));
    ASSERT_TRUE(waitUntil([&] { return !core->downloadManager()->isBatchRunning(); }));

    // With every row local there is nothing to fetch.
    QFile::remove(folder() + "/orvena_official_sea.png");
    catalogue.backgrounds = {official("sea.png", "image", QDate::currentDate())};
    ASSERT_TRUE(write(folder() + "/orvena_official_sea.png", png()));
    rescan();
    core->downloadManager()->setCatalogue(QUrl(stub.url() + "/content"), catalogue);
    context->downloadAllBackgrounds();
    EXPECT_FALSE(context->busy());
}

TEST_F(BackgroundContextTest, TheDefaultBackgroundPrefersTheOfficialCopy)
{
    ASSERT_TRUE(write(folder() + "/01_purple.png", png()));
    EXPECT_EQ(context->defaultBackground(), QUrl::fromLocalFile(folder() + "/01_purple.png"));
    ASSERT_TRUE(write(folder() + "/orvena_official_01_purple.png", png()));
    EXPECT_EQ(context->defaultBackground(), QUrl::fromLocalFile(folder() + "/orvena_official_01_purple.png"));
}

TEST_F(BackgroundContextTest, TheOptionsOpenTheLibraryFoldersWithTheDesktopsHandler)
{
    QList<QUrl> asked;
    bool handled = true;
    const auto previous = Vexalo::Orvena::Oidc::setUrlOpener([&](const QUrl& url) {
        asked.append(url);
        return handled;
    });
    Qml::OptionContext options(core.get());
    options.openBackgroundList();
    options.openItemList();
    EXPECT_EQ(asked, QList<QUrl>({QUrl::fromLocalFile(folder()), QUrl::fromLocalFile(DownloadManager::itemsDir())}));
    CaptureLog log;
    handled = false;
    options.openBackgroundList();
    QTest::qWait(50);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to open"));
    Vexalo::Orvena::Oidc::setUrlOpener(previous);
}
