#include "tracking/SourceParameter.h"

#include <QMetaMethod>
#include <private/qmetaobject_p.h>
#include <private/qobject_p.h>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza {

SourceParameter::SourceParameter(QObject* owner, const Framework::SourceParameters* values, const QString& id,
                                 QObject* parent)
    : QObject(parent)
    , values(values)
    , id(id)
    , ownerModel(owner)
{
    setObjectName(id);
}

SourceParameter::~SourceParameter() = default;

float SourceParameter::value() const
{
    return values ? values->value(id) : 0.0f;
}

bool SourceParameter::isWatched() const
{
    // Asked of every value of a model several times a second: the signal's index is found once,
    // and the connections are read as an emission reads them, without taking the lock that
    // QObject::isSignalConnected takes.
    static const uint changed =
        uint(QMetaObjectPrivate::signalIndex(QMetaMethod::fromSignal(&SourceParameter::valueChanged)));
    return QObjectPrivate::get(this)->isSignalConnected(changed, true);
}

QString SourceParameter::name() const
{
    return id;
}

float SourceParameter::min() const
{
    return Framework::SourceAttributes::attribute(id).min;
}

float SourceParameter::max() const
{
    return Framework::SourceAttributes::attribute(id).max;
}

float SourceParameter::base() const
{
    return Framework::SourceAttributes::attribute(id).base;
}

QObject* SourceParameter::owner() const
{
    return ownerModel;
}

} // namespace Vexalo::Orvena::Viza
