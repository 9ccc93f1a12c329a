#pragma once

#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Viza {

// A video input device as every camera user names it: `id` opens and selects it,
// `description` is its name for people (empty when the device gives none).
struct CameraDeviceInfo
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString description MEMBER description)
public:
    QString id;
    QString description;

    friend bool operator==(const CameraDeviceInfo&, const CameraDeviceInfo&) = default;
};

} // namespace Vexalo::Orvena::Viza

Q_DECLARE_METATYPE(Vexalo::Orvena::Viza::CameraDeviceInfo)
