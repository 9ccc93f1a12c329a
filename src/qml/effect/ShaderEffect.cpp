#include "qml/effect/ShaderEffect.h"

#include <algorithm>

#include <QDebug>
#include <QJsonObject>

#include "qml/effect/EffectLayerFactory.h"

namespace Vexalo::Orvena::Viza::Qml {

ShaderEffect::ShaderEffect(QObject* parent)
    : EffectGroup(parent)
{}

ShaderEffect::~ShaderEffect() = default;

QList<EffectLayer*> ShaderEffect::list() const
{
    return layers;
}

bool ShaderEffect::enabled() const
{
    return switchedOn;
}

void ShaderEffect::setEnabled(bool on)
{
    if (switchedOn == on)
        return;
    switchedOn = on;
    for (EffectLayer* layer : layers)
        layer->setSubGroupEnabled(on);
    emit shaderEnabledChanged();
}

QStringList ShaderEffect::availableShaderIds() const
{
    return availableIds;
}

void ShaderEffect::setAvailableShaderIds(const QStringList& ids)
{
    if (ids == availableIds)
        return;
    availableIds = ids;
    emit availableShaderIdsChanged();
}

EffectLayer* ShaderEffect::addShader(int i, const QString& id)
{
    if (i < 0) {
        qDebug() << "Refused shader index!" << i;
        return nullptr;
    }
    if (i < layers.size()) {
        qDebug() << "Exists shader!" << i;
        return layers.at(i);
    }
    EffectLayer* layer = createEffectLayer(id, switchedOn, this);
    layers.append(layer);
    qDebug() << "Add shader!" << i << layer->shaderId();
    emit shaderAdded(i);
    return layer;
}

EffectLayer* ShaderEffect::takeLayer(int i)
{
    EffectLayer* layer = layers.takeAt(i);
    layer->setParent(nullptr);
    layer->deleteLater();
    return layer;
}

void ShaderEffect::removeShader(int i)
{
    if (i < 0 || i >= layers.size()) {
        qDebug() << "Refused shader index!" << i;
        return;
    }
    takeLayer(i);
    emit shaderRemoved(i);
}

void ShaderEffect::moveShader(int from, int to)
{
    if (from < 0 || from >= layers.size() || to < 0 || to >= layers.size()) {
        qDebug() << "Refused shader move!" << from << to;
        return;
    }
    if (from != to)
        layers.move(from, to);
    emit shaderMoved(from, to);
}

void ShaderEffect::removeAllShaders()
{
    while (!layers.isEmpty())
        takeLayer(0);
    emit shaderAllRemoved();
}

void ShaderEffect::resetShaders()
{
    for (EffectLayer* layer : layers)
        layer->resetParameters();
    removeAllShaders();
}

QJsonArray ShaderEffect::exportArray() const
{
    QJsonArray array;
    for (const EffectLayer* layer : layers)
        array.append(layer->exportObj());
    return array;
}

void ShaderEffect::importArray(const QJsonArray& array)
{
    const int count = int(std::min<qsizetype>(array.size(), maxImportedShaders));
    if (array.size() > maxImportedShaders)
        qWarning() << "ShaderEffect::importArray:" << array.size() << "shader layers; the first" << maxImportedShaders
                   << "are kept.";
    for (int i = 0; i < count; ++i) {
        const QJsonObject element = array.at(i).toObject();
        const QString id = element.value(QLatin1String("id")).toString();
        if (i < layers.size() && layers.at(i)->shaderId() != id) {
            takeLayer(i);
            emit shaderRemoved(i);
            EffectLayer* replacement = createEffectLayer(id, switchedOn, this);
            layers.insert(i, replacement);
            qDebug() << "Replace shader!" << i << id;
            emit shaderAdded(i);
        }
        EffectLayer* layer = addShader(i, id);
        const QJsonValue enabled = element.value(QLatin1String("enabled"));
        layer->setEnabled(enabled.isBool() ? enabled.toBool() : true);
        layer->importObj(element.value(QLatin1String("value")).toObject());
    }
    while (layers.size() > count)
        removeShader(count);
}

} // namespace Vexalo::Orvena::Viza::Qml
