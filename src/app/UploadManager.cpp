#include "app/UploadManager.h"

#include <exception>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRandomGenerator64>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>
#include <QTimer>

#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QString logFolder = QStringLiteral("error-logs");

UploadId nextUploadId()
{
    static UploadId counter = 0;
    return counter++;
}

QString timeStamp()
{
    const QTimeZone tokyo("Asia/Tokyo");
    if (!tokyo.isValid()) {
        qWarning() << "Invalid time zone. System time zone:" << QTimeZone::systemTimeZoneId();
        return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-999999");
    }
    return QDateTime::currentDateTime().toTimeZone(tokyo).toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString randomTag()
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString tag;
    for (int i = 0; i < 4; ++i) {
        const quint64 value = QRandomGenerator64::global()->generate() & 0xffffffffu;
        tag += alphabet.at(static_cast<qsizetype>((62 * value) >> 32));
    }
    return tag;
}

QString leadingDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d+)"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

struct UploadManager::Impl
{
    QPointer<QNetworkAccessManager> network;
    QPointer<ModelUploader::FileApiManager> files;
    QPointer<QObject> accountManager;
};

UploadManager::UploadManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                             QObject* accountManager, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->network = network;
    d->files = files;
    d->accountManager = accountManager;
}

UploadManager::~UploadManager() = default;

void UploadManager::setAccountManager(QObject* accountManager)
{
    d->accountManager = accountManager;
}

QString UploadManager::versionField(const QString& version)
{
    static const QRegularExpression release(QStringLiteral("^(\\d+\\.\\d+\\.\\d+)"));
    const QRegularExpressionMatch match = release.match(version);
    if (!match.hasMatch())
        return version;
    const QString head = match.captured(1);
    return head.size() < version.size() ? head + QStringLiteral("-x") : head;
}

QString UploadManager::systemField(const QString& productType, const QString& productVersion)
{
    if (productType == QLatin1String("windows"))
        return QStringLiteral("Win") + leadingDigits(productVersion);
    if (productType == QLatin1String("macos"))
        return QStringLiteral("Mac") + leadingDigits(productVersion);
    if (productType.isEmpty())
        return QStringLiteral("Unknown");
    return productType.left(1).toUpper() + productType.mid(1);
}

UploadId UploadManager::uploadLog(const QByteArray& data)
{
    if (data.size() <= 0) {
        qWarning() << "No log data to upload.";
        return -1;
    }
    if (data.size() > maxLogBytes) {
        qWarning() << "Log data too large to upload:" << data.size();
        return -1;
    }
    QString user = QStringLiteral("Guest");
    if (QObject* account = d->accountManager.data()) {
        const QString userId = account->property("userId").toString();
        if (!userId.isEmpty())
            user = userId;
    }
    const QString fileName = QStringLiteral("%1_v%2_%3_%4_%5.tar.gz")
                                 .arg(timeStamp())
                                 .arg(versionField(QCoreApplication::applicationVersion()))
                                 .arg(systemField(QSysInfo::productType(), QSysInfo::productVersion()))
                                 .arg(user)
                                 .arg(randomTag());
    qDebug() << "Upload log file:" << fileName << data.size();
    const UploadId id = nextUploadId();

    ModelUploader::FileApiManager* files = d->files.data();
    auto succeeded = std::make_shared<QMetaObject::Connection>();
    auto failed = std::make_shared<QMetaObject::Connection>();
    auto finish = [succeeded, failed] {
        QObject::disconnect(*succeeded);
        QObject::disconnect(*failed);
    };
    bool sent = false;
    if (files) {
        *succeeded = connect(files, &ModelUploader::FileApiManager::uploaded, this,
                             [this, fileName, id, finish](const QString& folder, const QString& name) {
                                 if (folder != logFolder || name != fileName)
                                     return;
                                 qInfo() << "Log file uploaded successfully:" << fileName;
                                 finish();
                                 emit uploaded(id);
                             });
        *failed = connect(files, &ModelUploader::FileApiManager::uploadFailed, this,
                          [this, fileName, id, finish](const QString& folder, const QString& name) {
                              if (folder != logFolder || name != fileName)
                                  return;
                              qWarning() << "Failed to upload log file:" << fileName;
                              finish();
                              emit uploadFailed(id);
                          });
        try {
            sent = files->upload(d->network.data(), logFolder, fileName, data);
        } catch (const std::exception& error) {
            qWarning() << "Failed to upload log file:" << fileName << error.what();
        }
    }
    if (!sent) {
        // A request the storage client refused at once gets its answer too, after the caller
        // has the id.
        finish();
        qWarning() << "Failed to upload log file:" << fileName;
        QTimer::singleShot(0, this, [this, id] { emit uploadFailed(id); });
    }
    return id;
}

} // namespace Vexalo::Orvena::Viza
