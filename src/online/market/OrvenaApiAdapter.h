#pragma once
#include <memory>

#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include "online/market/OrvenaApi.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza::Http {
class Request;
}

namespace Vexalo::Orvena::OrvenaApi {

// Sends the market's requests over a network access manager it does not own and turns each
// finished reply into one signal.
class Adapter : public QObject
{
    Q_OBJECT
public:
    explicit Adapter(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~Adapter() override;

    void setUserAgent(const QString& userAgent);
    QString userAgent() const;

    // True when the request went out.
    bool requestSearch(const SearchParameters& parameters);
    bool requestApiHealth();
    bool requestOrvenaHealth();
    bool requestCustomRanking(const SearchParameters& parameters);
    bool requestOfficialRanking(quint8& ranking);
    bool requestPickup();

    // The request of a type; invalid for an unknown type.
    std::optional<QNetworkRequest> buildRequest(int type, const QUrlQuery& query = {}) const;
    // The id the next request sent by any adapter of the process takes.
    static qint32 nextRequestId();

signals:
    void responseReceived(const Vexalo::Orvena::OrvenaApi::Response& response);
    void errorOccurred(const QString& error);

private:
    bool send(const QNetworkRequest& request);
    void onFinished(Viza::Http::Request* reply, qint32 id, const QUrl& url);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::OrvenaApi
