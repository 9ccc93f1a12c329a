#pragma once
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

// The client of the model-market API. This build makes no request.
class OrvenaApiManager : public QObject
{
    Q_OBJECT
public:
    OrvenaApiManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~OrvenaApiManager() override;

    QNetworkAccessManager* network() const;

private:
    QPointer<QNetworkAccessManager> networkManager;
};

} // namespace Vexalo::Orvena::Viza
