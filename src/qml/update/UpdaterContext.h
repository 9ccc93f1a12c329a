#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza::Http {
class Request;
}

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

public slots:
    // The notes page is a published text: its request's kind bounds its size and its time.
    void fetchLatestChangeHistory();
    // Publishes the notes of a finished request for the page (none where it failed).
    void updateLatestChangeHistory(Vexalo::Orvena::Viza::Http::Request* response);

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
