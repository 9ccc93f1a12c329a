#include "framework/model/Pose.h"

#include "framework/model/ModelData.h"
#include "sdk/framework/Effect/MorvexPose.h"

namespace Vexalo::Orvena::Framework {

Pose::Pose(ModelData* data, QObject* parentModel) : QObject(parentModel), d(data) {}

Pose::~Pose() = default;

void Pose::load(const QByteArray& bytes)
{
    d->pose.reset();
    d->pose.emplace(Sdk::MorvexPose::Create(bytes.constData(), static_cast<int>(bytes.size())));
}

} // namespace Vexalo::Orvena::Framework
