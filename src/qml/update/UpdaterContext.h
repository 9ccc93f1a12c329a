#pragma once
#include <chrono>

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace Vexalo::Orvena::Viza {
class MaintenanceTool;
class Settings;
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The update window's context: the update notice of the core's maintenance tool and the notes
// of the latest release, fetched from the release-notes page in the user's language.
class UpdaterContext : public QObject
{
    Q_OBJECT
    // What the update notice announces; the main window's menu marks it and opens the update
    // window on it.
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
    Q_PROPERTY(QString latestChangeHistory READ latestChangeHistory NOTIFY latestChangeHistoryChanged)
    Q_PROPERTY(bool latestVersionAvailable READ latestVersionAvailable NOTIFY latestVersionAvailableChanged)
public:
    explicit UpdaterContext(VizaCore* core, QObject* parent = nullptr);
    ~UpdaterContext() override;

    VizaCore* liveCore() const;

    // Read live from the tool: empty once it is gone.
    QString latestVersion() const;
    // The notes as rich text of a few harmless elements (headings, paragraphs, lists, links).
    QString latestChangeHistory() const { return changeHistory; }
    bool latestVersionAvailable() const { return available; }

    // Nothing to do where the maintenance tool's updater does the update.
    Q_INVOKABLE void installUpdate();

    // What fetching the notes may take: a page larger than this, or one that takes longer in
    // all or leaves the line silent for longer, is given up (tests shorten them).
    struct FetchLimits
    {
        qint64 bytes = qint64(8) << 20;
        std::chrono::milliseconds deadline{120000};
        std::chrono::milliseconds inactivity{60000};
    };
    static FetchLimits fetchLimits();
    static void setFetchLimits(const FetchLimits& limits);

public slots:
    void fetchLatestChangeHistory();
    void updateLatestChangeHistory(QNetworkReply* response);

signals:
    void latestVersionChanged();
    void latestChangeHistoryChanged();
    void latestVersionAvailableChanged();

private:
    QString language() const;
    void showChangeHistory(const QByteArray& page);

    QPointer<VizaCore> core;
    QPointer<Settings> settings;
    QPointer<MaintenanceTool> tool;
    QPointer<QNetworkAccessManager> network;
    QString changeHistory;
    bool available = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
