#include "core/model/ModelLoadSimpleProfiler.h"

namespace Vexalo::Orvena::Viza {

ModelLoadSimpleProfiler::ModelLoadSimpleProfiler(const QString& name, QObject* parent)
    : Framework::ModelLoadProgress(parent)
    , m_name(name)
{
}

ModelLoadSimpleProfiler::~ModelLoadSimpleProfiler() = default;

} // namespace Vexalo::Orvena::Viza
