#include "tracking/capture/CameraDeviceInfo.h"

#include <QCoreApplication>

namespace Vexalo::Orvena::Viza {

QString CameraDeviceInfo::displayName() const
{
    if (unavailable.isEmpty())
        return description;
    return QCoreApplication::translate("Vexalo::Orvena::Viza::CameraDeviceInfo", "%1（使用できません: %2）")
        .arg(description, unavailable);
}

} // namespace Vexalo::Orvena::Viza

// The gadget's meta-object is generated beside this file.
