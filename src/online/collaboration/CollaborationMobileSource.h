#pragma once
#include <memory>

#include <QObject>
#include <QString>

#include "online/collaboration/CollaborationSendSource.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class MobileManager;

// The collaboration's send source when the user's animation comes from the phone app: it keeps
// the latest value of every name the chosen phone sends. Values of other phones are ignored.
class CollaborationMobileSource : public CollaborationSendSource
{
    Q_OBJECT
public:
    CollaborationMobileSource(QObject* manager, MobileManager* mobile, QObject* parent = nullptr);
    ~CollaborationMobileSource() override;

    int type() const override;
    void setAddress(const QString& address);
    QString address() const;
    // The newest value of every name the chosen phone has sent, and whether any arrived since
    // the last look.
    Framework::SourceParameters latestValues() const;
    bool isPending() const;
    void clearPending();

public slots:
    void sendParameters(const QString& address, const QString& uuid,
                        const Vexalo::Orvena::Framework::SourceParameters& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
