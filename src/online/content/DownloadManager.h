#pragma once
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;

// Catalogues and downloads of official content. This build fetches nothing; the signals tell
// the settings' content lists when to look again.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    DownloadManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~DownloadManager() override;

signals:
    void catalogueUpdated();
    void contentInstalled();

private:
    QPointer<QNetworkAccessManager> networkManager;
};

// New catalogues and installed content make the settings' content lists look again.
void bindDownloadManager(Settings* settings, DownloadManager* downloads);

} // namespace Vexalo::Orvena::Viza
