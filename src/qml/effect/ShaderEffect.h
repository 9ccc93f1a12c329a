#pragma once
#include <QJsonArray>
#include <QList>
#include <QStringList>

#include "qml/effect/EffectGroup.h"
#include "qml/effect/EffectLayer.h"

namespace Vexalo::Orvena::Viza::Qml {

// The ordered shader layers of one target, applied from index 0 upwards. Each layer is a child
// of the list until it is removed.
class ShaderEffect : public EffectGroup
{
    Q_OBJECT
    Q_PROPERTY(QList<Vexalo::Orvena::Viza::Qml::EffectLayer*> list READ list NOTIFY shaderListChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY shaderEnabledChanged)
    Q_PROPERTY(QStringList availableShaderIds READ availableShaderIds WRITE setAvailableShaderIds NOTIFY
                   availableShaderIdsChanged)

public:
    // Documents from outside give a target no more layers than the screens and scripts can.
    static constexpr int maxImportedShaders = 10;

    explicit ShaderEffect(QObject* parent = nullptr);
    ~ShaderEffect() override;

    QList<EffectLayer*> list() const;
    bool enabled() const override;
    void setEnabled(bool on) override;
    // What the drawing side offers for this target; kept for readers, not checked.
    QStringList availableShaderIds() const;
    void setAvailableShaderIds(const QStringList& ids);

    // Below the count: the layer already at i, whatever its id. Otherwise a new layer of the id
    // at the end, announced with i. A negative index is refused (null).
    Q_INVOKABLE Vexalo::Orvena::Viza::Qml::EffectLayer* addShader(int i, const QString& id);
    // Indices outside the list are refused.
    Q_INVOKABLE void removeShader(int i);
    Q_INVOKABLE void moveShader(int from, int to);
    void removeAllShaders();
    // Every layer's defaults back, then every layer removed.
    void resetShaders();
    QJsonArray exportArray() const;
    // Applies the elements by position. A layer of another id than its element's is replaced
    // there by a new one of the element's id, so a document always ends with its own effects;
    // layers past the array's end are removed.
    void importArray(const QJsonArray& array);

signals:
    void shaderListChanged();
    void shaderEnabledChanged();
    void availableShaderIdsChanged();
    void shaderAdded(int i);
    void shaderRemoved(int i);
    void shaderAllRemoved();
    void shaderMoved(int from, int to);

private:
    EffectLayer* takeLayer(int i);

    QList<EffectLayer*> layers;
    QStringList availableIds;
};

} // namespace Vexalo::Orvena::Viza::Qml
