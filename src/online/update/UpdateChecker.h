#pragma once
#include <memory>

#include <QDateTime>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace Vexalo::Orvena::VersionChecker {
Q_NAMESPACE

enum class Status { Stable = 0, Expired = 1, Latest = 2, Unknown = 3 };
Q_ENUM_NS(Status)

// The version service's answer to one query.
struct CheckResult
{
    QString message;
    QDateTime releaseDate;
    Status status = Status::Unknown;

    static CheckResult parse(const QByteArray& body);
};

// Where the version-information service lives, and the process-wide switch to its development
// instance, which start-up clears. The settings (or a test) may point it elsewhere.
struct VersionService
{
    QString productionUrl = QStringLiteral("https://version.orvena.app");
    QString developmentUrl = QStringLiteral("https://version.dev.orvena.app");
    bool useDevelopmentServer = false;

    QString baseUrl() const { return useDevelopmentServer ? developmentUrl : productionUrl; }
};
VersionService& versionService();

// Asks the version service whether the running version is the latest, still supported or
// expired.
class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    explicit UpdateChecker(QObject* parent = nullptr);
    ~UpdateChecker() override;

    void setPlanId(int planId);
    int planId() const;
    QString version() const;
    QString os() const;
    QString lang() const;

    void requestInfo(QNetworkAccessManager* network);

    // The territory of a locale name such as "ja_JP"; empty for any other form.
    static QString territoryOf(const QString& localeName);

signals:
    void infoReceived(Vexalo::Orvena::VersionChecker::Status status, QString message, QDateTime releaseDate);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::VersionChecker
