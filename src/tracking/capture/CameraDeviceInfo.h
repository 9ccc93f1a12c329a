#pragma once

#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Viza {

// A video input device as every camera user names it: `id` opens and selects it,
// `description` is its name for people (empty when the device gives none), `unavailable` why
// it is listed but cannot be opened now (empty when it can be).
struct CameraDeviceInfo
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString unavailable MEMBER unavailable)
public:
    QString id;
    QString description;
    QString unavailable;

    // The name a device list shows: the description, marked with the reason when the device
    // cannot be used now.
    QString displayName() const;

    friend bool operator==(const CameraDeviceInfo&, const CameraDeviceInfo&) = default;
};

} // namespace Vexalo::Orvena::Viza

Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::CameraDeviceInfo)
