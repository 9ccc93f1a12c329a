#include "online/market/OrvenaApiManager.h"

#include <QDebug>

#include "online/market/OrvenaApiAdapter.h"

namespace Vexalo::Orvena::Viza {

OrvenaApiManager::OrvenaApiManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , api(new OrvenaApi::Adapter(network, this))
{
    api->setUserAgent(QStringLiteral("orvena VIZA/2.7.2"));
    connect(api, &OrvenaApi::Adapter::responseReceived, this, &OrvenaApiManager::responseReceived);
    connect(api, &OrvenaApi::Adapter::errorOccurred, this, [this](const QString& error) {
        qWarning() << "Orvena API error:" << error;
        emit errorOccurred(error);
    });
}

OrvenaApiManager::~OrvenaApiManager() = default;

OrvenaApi::Adapter* OrvenaApiManager::adapter() const
{
    return api;
}

void OrvenaApiManager::requestSearch(OrvenaApi::SearchParameters parameters)
{
    if (OrvenaApi::Adapter* a = api)
        a->requestSearch(parameters);
}

void OrvenaApiManager::requestCustom(OrvenaApi::SearchParameters parameters)
{
    if (OrvenaApi::Adapter* a = api)
        a->requestCustomRanking(parameters);
}

bool OrvenaApiManager::requestOfficialRanking(quint8 ranking)
{
    OrvenaApi::Adapter* a = api;
    return a && a->requestOfficialRanking(ranking);
}

bool OrvenaApiManager::requestPickup()
{
    OrvenaApi::Adapter* a = api;
    return a && a->requestPickup();
}

} // namespace Vexalo::Orvena::Viza
