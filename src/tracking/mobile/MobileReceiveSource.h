#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include <QKeyCombination>
#include <QString>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Viza {

class Settings;
class VizaCore;

// A model's face from the companion phone app. Each source follows one phone by its address;
// values and keys of every other phone are ignored. A waiting source attaches to the first phone
// that sends values. The phone server hands every decoded value set and key to all sources
// through the class-wide entry points. Each phone's values are calibrated with what the user
// stored under its name, read from the settings of the live core the sources are bound to.
class MobileReceiveSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    // Names are what phones send: the table of their calibrations keeps this many, dropping the
    // one least recently heard; a dropped name is read from the settings again when it comes back.
    static constexpr int maxPhoneAdjusters = 64;

    // The core lives above this library, so its settings are taken where its type is known.
    template <class Core>
    explicit MobileReceiveSource(Core* core, QObject* parent = nullptr)
        : MobileReceiveSource(parent, Unbound{})
    {
        bindVizaCore(core);
    }
    // Reads the calibrations from these settings while no live core's settings are bound
    // (programs and tests that hold no core).
    explicit MobileReceiveSource(Settings* settings, QObject* parent = nullptr);
    // Without a core: the calibrations come from the settings already bound, if any.
    explicit MobileReceiveSource(std::nullptr_t, QObject* parent = nullptr);
    ~MobileReceiveSource() override;

    Type type() const override;

    void setDeviceId(const QString& address);
    void setWaiting(bool waiting = true);
    bool isWaiting() const;
    QString deviceId() const;
    // Every value received from the followed phone: unchanged, centred on the stored neutral
    // values, and fully calibrated (what parametersChanged carries).
    Framework::SourceParameters rawParameters() const;
    Framework::SourceParameters relativeParameters() const;
    Framework::SourceParameters parameters() const;

    static void receiveParameters(const QString& address, const QString& name,
                                  const Framework::SourceParameters& values);
    static void receiveKeyPressed(const QString& address, QKeyCombination key);
    static void receiveKeyReleased(const QString& address, QKeyCombination key);
    static void receiveKeyClicked(const QString& address, QKeyCombination key);

    // Follows the calibrations of this core's settings, unless the core bound before is alive.
    template <class Core>
    static void bindVizaCore(Core* core)
    {
        static_assert(std::is_same_v<Core, VizaCore>, "phone sources bind a live core");
        bindSettings(static_cast<QObject*>(core), core ? core->settings() : nullptr);
    }
    // The same with the core's object side and its settings; the settings stand for the core
    // when it is null.
    static void bindSettings(QObject* core, Settings* settings);

signals:
    void connected();
    void keyPressed(QKeyCombination key);
    void keyReleased(QKeyCombination key);
    void keyClicked(QKeyCombination key);

private:
    struct Unbound
    {
    };
    MobileReceiveSource(QObject* parent, Unbound);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
