#pragma once
#include <memory>

#include <QString>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Viza {

class MocopiManager;
class Settings;

// A model's body values from mocopi motion capture. It follows one sender, chosen by address;
// frames of every other sender are ignored. While waiting, it adopts the next sender it hears.
// Each frame is emitted twice: shifted by the calibration offsets only, then fully calibrated.
// The calibration is the one stored for "mocopi", the same for every sender.
class MocopiSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    // Either may be null: without settings the values pass unadjusted, without a manager
    // nothing is heard.
    MocopiSource(Settings* settings, MocopiManager* manager, QObject* parent = nullptr);
    ~MocopiSource() override;

    Type type() const override;

    QString address() const;
    void setAddress(const QString& address);
    void setWaiting(bool waiting);
    void activate() { setWaiting(true); }
    bool isWaiting() const;

    // One frame of a sender, as the mocopi manager reports it.
    void receive(const QString& address, const Framework::SourceParameters& values);

signals:
    void addressChanged();
    void shiftedParametersChanged(const Vexalo::Orvena::Framework::SourceParameters& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
