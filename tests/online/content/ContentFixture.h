#pragma once
// A content server's folder written by the test, the download manager's data folder emptied
// before each test, and a record of the manager's signals in the order they came.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/loading/ArchiveTestSupport.h"
#include "online/ServicesStub.h"
#include "online/content/DownloadManager.h"

namespace Vexalo::Orvena::Viza {

// The private steps the tests drive without a network.
struct DownloadManagerProbe
{
    static bool handle(DownloadManager& m, const QUrl& url, const QByteArray& data)
    {
        return m.handleDownloaded(url, data);
    }
};

} // namespace Vexalo::Orvena::Viza

namespace content_test {

using namespace Vexalo::Orvena::Viza;
using ArchiveFixtures::makeArchive;
using ArchiveFixtures::RawEntry;

inline QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

inline QString updateJson()
{
    return QDir(dataFolder()).filePath(QStringLiteral("update.json"));
}

inline void writeJson(const QString& path, const QJsonObject& object)
{
    ArchiveFixtures::writeFile(path, QJsonDocument(object).toJson());
}

inline QJsonObject versions(const QString& all, const QHash<QString, QString>& overrides = {})
{
    QJsonObject v;
    for (const char* key : {"model", "aiModel", "item", "background", "effect", "plugin", "script"})
        v.insert(QLatin1String(key), overrides.value(QLatin1String(key), all));
    return v;
}

inline QJsonObject entry(const QString& file, const QString& version = QStringLiteral("1.0"), const QString& name = {})
{
    return {{"name", name.isEmpty() ? QFileInfo(file).baseName() : name},
            {"version", version},
            {"file", file},
            {"icon", "iVBOR"},
            {"date", "20261201"}};
}

// The folder a stand-in publishes: info files and packages, as the content server lays them out.
class ContentFolder
{
public:
    QString path() const { return dir.path(); }
    void setVersions(const QJsonObject& v)
    {
        writeJson(dir.filePath("info/version.json"), {{"versions", v}, {"version", "1"}});
    }
    void setList(const char* infoFile, const char* key, const QJsonArray& entries)
    {
        writeJson(dir.filePath(QStringLiteral("info/") + QLatin1String(infoFile)), {{QLatin1String(key), entries}});
    }
    void setEmptyLists()
    {
        for (const char* file : {"modelInfo.json", "aiModelInfo.json", "itemInfo.json", "backgroundInfo.json",
                                 "effectInfo.json", "pluginInfo.json", "scriptInfo.json"})
            writeJson(dir.filePath(QStringLiteral("info/") + QLatin1String(file)), {});
    }
    void putPackage(const QString& kindFolder, const QString& file, const QByteArray& bytes)
    {
        ArchiveFixtures::writeFile(dir.filePath(kindFolder + u'/' + file), bytes);
    }

private:
    QTemporaryDir dir;
};

// The signals of one manager by name, in order.
class SignalLog : public QObject
{
public:
    explicit SignalLog(DownloadManager* m)
    {
        const auto note = [this](const char* name) { return [this, name] { names.append(QLatin1String(name)); }; };
        connect(m, &DownloadManager::updateInfoChanged, this, note("updateInfoChanged"));
        connect(m, &DownloadManager::modelInfoDownloaded, this, note("modelInfoDownloaded"));
        connect(m, &DownloadManager::itemInfoDownloaded, this, note("itemInfoDownloaded"));
        connect(m, &DownloadManager::modelInstalled, this, note("modelInstalled"));
        connect(m, &DownloadManager::aiModelInstalled, this, note("aiModelInstalled"));
        connect(m, &DownloadManager::itemInstalled, this, note("itemInstalled"));
        connect(m, &DownloadManager::backgroundInstalled, this, note("backgroundInstalled"));
        connect(m, &DownloadManager::effectInstalled, this, note("effectInstalled"));
        connect(m, &DownloadManager::pluginInstalled, this, note("pluginInstalled"));
        connect(m, &DownloadManager::modelDownloaded, this, note("modelDownloaded"));
        connect(m, &DownloadManager::aiModelDownloaded, this, note("aiModelDownloaded"));
        connect(m, &DownloadManager::itemDownloaded, this, note("itemDownloaded"));
        connect(m, &DownloadManager::backgroundDownloaded, this, note("backgroundDownloaded"));
        connect(m, &DownloadManager::effectDownloaded, this, note("effectDownloaded"));
        connect(m, &DownloadManager::pluginDownloaded, this, note("pluginDownloaded"));
        connect(m, &DownloadManager::downloadFinished, this, [this](const QUrl&, bool ok) {
            names.append(ok ? "downloadFinished(true)" : "downloadFinished(false)");
        });
        connect(m, &DownloadManager::batchFinished, this,
                [this](int s, int f) { names.append(QStringLiteral("batchFinished(%1, %2)").arg(s).arg(f)); });
    }
    QStringList names;
};

class ContentTest : public testing::Test
{
protected:
    ContentTest()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        DownloadManager::setTransferTimeout({});
        DownloadManager::setFolderOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    ~ContentTest() override { DownloadManager::setFolderOpener({}); }

    // A stand-in publishing `folder`, with the catalogue pointed at it.
    void serve(const ContentFolder& folder, QStringList switches = {})
    {
        switches << "--content" << folder.path();
        stub = std::make_unique<ServicesStub>(switches);
        ASSERT_TRUE(stub->isRunning());
        DownloadManager::setCatalogueBaseUrl(stub->url() + QStringLiteral("/content"));
    }

    QStringList infoRequests()
    {
        QStringList paths;
        for (const QJsonValue& r : stub->requests()) {
            const QString path = r.toObject().value("path").toString();
            if (path.startsWith("/content/info/"))
                paths.append(path.mid(14));
        }
        return paths;
    }

    QNetworkAccessManager network;
    std::unique_ptr<ServicesStub> stub;
    QList<QUrl> opened;
};

} // namespace content_test
