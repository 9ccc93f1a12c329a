#include "framework/model/ModelData.h"

#include "sdk/framework/Effect/MorvexPose.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Physics/MorvexPhysics.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"

namespace Vexalo::Orvena::Framework {

namespace {
// The document of the expression a stopped expression fades into: no parameters.
constexpr char kEmptyExpression[] = "{\"Type\": \"Vexalo Expression\",\"Parameters\": []}";
} // namespace

void SdkMotionDelete::operator()(Sdk::AMorvexMotion* motion) const
{
    Sdk::AMorvexMotion::Delete(motion);
}

void SdkManagerDelete::operator()(Sdk::MorvexMotionManager* manager) const
{
    Sdk::MorvexFramework::DeleteObject(manager);
}

void SdkPhysicsDelete::operator()(Sdk::MorvexPhysics* physics) const
{
    Sdk::MorvexPhysics::Delete(physics);
}

void SdkPoseDelete::operator()(Sdk::MorvexPose* pose) const
{
    Sdk::MorvexPose::Delete(pose);
}

void SdkRizadeZizaDelete::operator()(Sdk::VedoveRazo::MorvexRizadeZiza* sync) const
{
    Sdk::VedoveRazo::MorvexRizadeZiza::Delete(sync);
}

MotionEntry::MotionEntry() = default;

MotionEntry::~MotionEntry()
{
    // The queue refers to the motion, so it goes first.
    manager.reset();
    motion.reset();
}

ModelData::ModelData()
{
    emptyExpression.reset(
        Sdk::Ex::MorvexExpressionMotionEx::Create(kEmptyExpression, static_cast<int>(sizeof kEmptyExpression - 1)));
}

ModelData::~ModelData()
{
    influence.clear();
    // Expressions may be playing the empty expression in their queues.
    expressions.clear();
    emptyExpression.reset();
    motions.clear();
    rizadeZiza.reset();
    displayInfo.reset();
    pose.reset();
    physics.reset();
    coreData.reset();
}

} // namespace Vexalo::Orvena::Framework
