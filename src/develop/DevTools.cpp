#include "develop/DevTools.h"

namespace Vexalo::Orvena::Viza {

namespace {
QPointer<DevTools> currentDevTools;
} // namespace

DevTools::DevTools(QObject* parent)
    : QObject(parent)
{
}

DevTools::~DevTools() = default;

DevTools* DevTools::current()
{
    return currentDevTools.data();
}

void DevTools::setCurrent(DevTools* devTools)
{
    currentDevTools = devTools;
}

} // namespace Vexalo::Orvena::Viza
