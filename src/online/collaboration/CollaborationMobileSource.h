#pragma once
#include <memory>

#include <QString>

#include "online/collaboration/CollaborationSendSource.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class MobileManager;

// The collaboration's send source when the user's animation comes from the phone app: it keeps
// the latest value of every name the chosen phone sends and, every 16 ms when something new
// arrived, sends one tracking frame of them. Values of other phones are ignored.
class CollaborationMobileSource : public CollaborationSendSource
{
    Q_OBJECT
public:
    static constexpr int tickMs = 16;

    CollaborationMobileSource(QObject* manager, MobileManager* mobile, QObject* parent = nullptr);
    ~CollaborationMobileSource() override;

    int type() const override;
    // The chosen phone, by the address its device list entry and its messages carry.
    void setAddress(const QString& address);
    QString address() const;

public slots:
    void sendParameters(const QString& address, const QString& uuid,
                        const Vexalo::Orvena::Framework::SourceParameters& params);

private:
    void tick();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
