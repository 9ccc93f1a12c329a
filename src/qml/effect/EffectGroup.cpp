#include "qml/effect/EffectGroup.h"

#include <atomic>

namespace Vexalo::Orvena::Viza::Qml {

namespace {

std::atomic<quint64> nextGroupId{0};

} // namespace

EffectGroup::EffectGroup(QObject* parent)
    : QObject(parent),
      id(nextGroupId++)
{}

EffectGroup::~EffectGroup() = default;

quint64 EffectGroup::groupId() const
{
    return id;
}

bool EffectGroup::enabled() const
{
    return switchedOn;
}

void EffectGroup::setEnabled(bool on)
{
    switchedOn = on;
}

} // namespace Vexalo::Orvena::Viza::Qml
