#pragma once
#include <chrono>

#include <QObject>

namespace Vexalo::Orvena::Viza {

// The clock of a collaboration session; the interval is process-wide and set once by the core.
class NetworkUpdater : public QObject
{
    Q_OBJECT
public:
    static std::chrono::milliseconds frameInterval;

    explicit NetworkUpdater(QObject* parent = nullptr);
    ~NetworkUpdater() override;
};

} // namespace Vexalo::Orvena::Viza
