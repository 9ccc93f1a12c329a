#pragma once
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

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

} // namespace Vexalo::Orvena::Viza
