#pragma once
#include <QObject>
#include <QPointer>

#include "online/market/OrvenaApi.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::OrvenaApi {
class Adapter;
}

namespace Vexalo::Orvena::Viza {

// The program's one client of the model market: it owns the adapter, names the program to the
// server and relays the answers.
class OrvenaApiManager : public QObject
{
    Q_OBJECT
public:
    OrvenaApiManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~OrvenaApiManager() override;

    OrvenaApi::Adapter* adapter() const;

    void requestSearch(OrvenaApi::SearchParameters parameters);
    void requestCustom(OrvenaApi::SearchParameters parameters);
    bool requestOfficialRanking(quint8 ranking);
    bool requestPickup();

signals:
    void responseReceived(const Vexalo::Orvena::OrvenaApi::Response& response);
    void errorOccurred(const QString& error);

private:
    QPointer<OrvenaApi::Adapter> api;
};

} // namespace Vexalo::Orvena::Viza
