#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector2D>

namespace Vexalo::Orvena::Framework {

struct ModelData;

// The model's physics rig from its .physics3.json, with the controls the live model and
// scripts use: gravity, wind and the weights with which each output reaches its parameter.
class Physics : public QObject
{
    Q_OBJECT

public:
    Physics(ModelData* data, QObject* parentModel);
    ~Physics() override;

    // Replaces the rig and its outputs; a file that gives no rig leaves a state without
    // outputs that the update skips.
    void load(const QByteArray& bytes);

    // Zero while there is no rig.
    QVector2D gravity() const;
    QVector2D wind() const;
    // Each changes nothing and emits nothing while there is no rig.
    void setGravity(const QVector2D& gravity);
    void setWind(const QVector2D& wind);
    void addOffset(const QVector2D& delta);

    QStringList outputParameterIds() const;
    // Whether the id is among outputParameterIds().
    bool hasOutputParameter(const QString& id) const;
    float outputWeight(int parameterIndex) const;
    void setOutputWeight(int parameterIndex, float weight);
    void setAllOutputWeights(float weight);
    QList<float> outputWeights() const;
    // False, changing nothing, unless the list has one weight per output.
    bool setOutputWeights(const QList<float>& weights);
    void setWholeWeight(float weight);
    void setEnabled(bool enabled);

signals:
    void gravityEdited(QVector2D gravity);
    void windEdited(QVector2D wind);

private:
    ModelData* d;
};

} // namespace Vexalo::Orvena::Framework
