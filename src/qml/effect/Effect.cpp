#include "qml/effect/Effect.h"

namespace Vexalo::Orvena::Viza::Qml {

Effect::Effect(QObject* parent)
    : QObject(parent)
{
}

Effect::~Effect() = default;

QJsonObject Effect::toJson() const
{
    QJsonObject result;
    // Only the two groups of layers belong to a target's part.
    for (const char* key : {"colorCorrection", "shaderEffect"}) {
        const QJsonValue value = m_document.value(QLatin1String(key));
        if (value.isArray())
            result.insert(QLatin1String(key), value);
    }
    return result;
}

void Effect::importObj(const QJsonObject& obj)
{
    m_document = obj;
}

void Effect::reset()
{
    m_document = {};
}

} // namespace Vexalo::Orvena::Viza::Qml
