#include "app/FontManager.h"

namespace Vexalo::Orvena::Viza {

FontManager::FontManager(QObject* parent)
    : QObject(parent)
{
}

FontManager::~FontManager() = default;

} // namespace Vexalo::Orvena::Viza
