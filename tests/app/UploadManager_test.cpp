#include <QCoreApplication>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "app/UploadManager.h"
#include "online/ServicesStub.h"
#include "online/model_uploader/FileApiManager.h"

using namespace Vexalo::Orvena;
using Viza::UploadManager;

namespace {

struct PointedAt
{
    explicit PointedAt(const QString& url) : saved(ModelUploader::storageService())
    {
        ModelUploader::storageService().productionUrl = url;
    }
    ~PointedAt() { ModelUploader::storageService() = saved; }
    ModelUploader::StorageService saved;
};

// Stands for the account manager: all the upload reads of it is its "userId".
class Account : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userId READ userId CONSTANT)
public:
    explicit Account(QString id) : id(std::move(id)) {}
    QString userId() const { return id; }

private:
    QString id;
};

QStringList uploadedNames(ServicesStub& stub)
{
    QStringList names;
    for (const QJsonValue& entry : stub.requestsTo(QStringLiteral("/storage")))
        names.append(entry.toObject().value(QStringLiteral("file")).toString());
    return names;
}

} // namespace

TEST(UploadManager, NamesTheArchiveAfterTimeVersionSystemAndUser)
{
    ServicesStub stub;
    PointedAt pointed(stub.url());
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1-beta"));
    QNetworkAccessManager network;
    ModelUploader::FileApiManager files;
    UploadManager uploads(&network, &files, nullptr);
    QSignalSpy uploaded(&uploads, &UploadManager::uploaded);
    const Viza::UploadId guest = uploads.uploadLog("log");
    Account empty{QString()};
    uploads.setAccountManager(&empty);
    const Viza::UploadId emptyUser = uploads.uploadLog("log");
    Account aki{QStringLiteral("4711")};
    uploads.setAccountManager(&aki);
    const Viza::UploadId signedIn = uploads.uploadLog("log");
    EXPECT_EQ(emptyUser, guest + 1);
    EXPECT_EQ(signedIn, guest + 2);
    ASSERT_TRUE(waitUntil([&] { return uploaded.size() == 3; }));
    const QStringList names = uploadedNames(stub);
    ASSERT_EQ(names.size(), 3);
    const QString system = UploadManager::systemField(QSysInfo::productType(), QSysInfo::productVersion());
    const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}_v2\\.0\\.1-x_%1_(\\w+)_[0-9a-zA-Z]{4}\\.tar\\.gz$")
                                         .arg(QRegularExpression::escape(system)));
    EXPECT_EQ(pattern.match(names.at(0)).captured(1), QStringLiteral("Guest")) << names.at(0).toStdString();
    EXPECT_EQ(pattern.match(names.at(1)).captured(1), QStringLiteral("Guest")) << names.at(1).toStdString();
    EXPECT_EQ(pattern.match(names.at(2)).captured(1), QStringLiteral("4711")) << names.at(2).toStdString();
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/storage")).at(0).toObject().value(QStringLiteral("folder")).toString(),
              QStringLiteral("error-logs"));
}

TEST(UploadManager, NameFields)
{
    EXPECT_EQ(UploadManager::versionField(QStringLiteral("2.0.1")), QStringLiteral("2.0.1"));
    EXPECT_EQ(UploadManager::versionField(QStringLiteral("2.0.1.5")), QStringLiteral("2.0.1-x"));
    EXPECT_EQ(UploadManager::versionField(QStringLiteral("dev")), QStringLiteral("dev"));
    EXPECT_EQ(UploadManager::systemField(QStringLiteral("windows"), QStringLiteral("11")), QStringLiteral("Win11"));
    EXPECT_EQ(UploadManager::systemField(QStringLiteral("windows"), QStringLiteral("")), QStringLiteral("Win"));
    EXPECT_EQ(UploadManager::systemField(QStringLiteral("macos"), QStringLiteral("14.2")), QStringLiteral("Mac14"));
    EXPECT_EQ(UploadManager::systemField(QStringLiteral("debian"), QStringLiteral("12")), QStringLiteral("Debian"));
    EXPECT_EQ(UploadManager::systemField(QString(), QString()), QStringLiteral("Unknown"));
}

TEST(UploadManager, RefusesEmptyAndOversizedLogs)
{
    ServicesStub stub;
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    ModelUploader::FileApiManager files;
    UploadManager uploads(&network, &files, nullptr);
    QSignalSpy failed(&uploads, &UploadManager::uploadFailed);
    QSignalSpy uploaded(&uploads, &UploadManager::uploaded);
    EXPECT_EQ(uploads.uploadLog({}), -1);
    EXPECT_EQ(uploads.uploadLog(QByteArray(UploadManager::maxLogBytes + 1, 'x')), -1);
    const Viza::UploadId id = uploads.uploadLog(QByteArray(UploadManager::maxLogBytes, 'x'));
    EXPECT_NE(id, -1);
    ASSERT_TRUE(uploaded.wait(5000));
    EXPECT_EQ(uploaded.at(0).at(0).toInt(), id);
    EXPECT_TRUE(failed.isEmpty());
}

TEST(UploadManager, EachUploadGetsItsOwnAnswer)
{
    ServicesStub stub({QStringLiteral("--storage-delay-ms"), QStringLiteral("400")});
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    ModelUploader::FileApiManager files;
    UploadManager uploads(&network, &files, nullptr);
    QSignalSpy uploaded(&uploads, &UploadManager::uploaded);
    const Viza::UploadId first = uploads.uploadLog("first");
    ASSERT_TRUE(waitUntil([&] { return stub.requestsTo(QStringLiteral("/storage")).size() == 1; }));
    ASSERT_TRUE(stub.set({{QStringLiteral("storage-delay-ms"), QStringLiteral("0")}}));
    const Viza::UploadId second = uploads.uploadLog("second");
    // Another folder's upload through the same client is none of this manager's business.
    ASSERT_TRUE(files.upload(&network, QStringLiteral("models"), QStringLiteral("m.zip"), "m"));
    ASSERT_TRUE(waitUntil([&] { return uploaded.size() == 2; }));
    QTest::qWait(100);
    ASSERT_EQ(uploaded.size(), 2);
    EXPECT_EQ(uploaded.at(0).at(0).toInt(), second);
    EXPECT_EQ(uploaded.at(1).at(0).toInt(), first);
}

TEST(UploadManager, AFailedOrRefusedUploadIsReported)
{
    ServicesStub stub({QStringLiteral("--storage-status"), QStringLiteral("500")});
    PointedAt pointed(stub.url());
    QNetworkAccessManager network;
    ModelUploader::FileApiManager files;
    UploadManager uploads(&network, &files, nullptr);
    QSignalSpy failed(&uploads, &UploadManager::uploadFailed);
    const Viza::UploadId id = uploads.uploadLog("log");
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.at(0).at(0).toInt(), id);

    // With 21 uploads outstanding the storage client refuses the next one at once.
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(files.upload(&network, QStringLiteral("models"), QStringLiteral("m%1").arg(i), "m"));
    const Viza::UploadId refused = uploads.uploadLog("log");
    EXPECT_NE(refused, -1);
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 2; }));
    EXPECT_EQ(failed.at(1).at(0).toInt(), refused);
}

#include "UploadManager_test.moc"
