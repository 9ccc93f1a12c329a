#include "output/PipeManager.h"

namespace Vexalo::Orvena::Viza {

PipeManager::PipeManager(qint64 sceneId, QObject* parent)
    : QObject(parent)
    , m_sceneId(sceneId)
{
}

PipeManager::~PipeManager() = default;

qint64 PipeManager::sceneId() const
{
    return m_sceneId;
}

} // namespace Vexalo::Orvena::Viza
