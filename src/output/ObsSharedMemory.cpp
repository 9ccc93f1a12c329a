#include "output/ObsSharedMemory.h"

#include <QSharedMemory>

namespace Vexalo::Orvena::Viza {

namespace {
QSharedMemory obsSharedMemory(QStringLiteral("orvena VIZA OBS Plugin"));
} // namespace

QSharedMemory& obsPluginSharedMemory()
{
    return obsSharedMemory;
}

} // namespace Vexalo::Orvena::Viza
