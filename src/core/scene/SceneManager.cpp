#include "core/scene/SceneManager.h"

namespace Vexalo::Orvena::Viza {

SceneManager::SceneManager(QObject* parent)
    : QObject(parent)
{
}

SceneManager::~SceneManager() = default;

} // namespace Vexalo::Orvena::Viza
