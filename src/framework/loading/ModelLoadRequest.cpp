#include "framework/loading/ModelLoadRequest.h"

namespace Vexalo::Orvena::Framework {

ModelLoadRequest::~ModelLoadRequest() = default;

ModelLoadRequest::LoadType ModelLoadRequest::type() const
{
    if (!modelJsonPath.isEmpty())
        return ModelJsonPath;
    if (!zipData.isEmpty())
        return Zip;
    if (!zipPath.isEmpty())
        return ZipPath;
    if (path.isEmpty())
        return Invalid;
    return Dir;
}

} // namespace Vexalo::Orvena::Framework
