#pragma once
#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

// One tracking value of a live model as an object that views can show and be told about. It
// holds no value of its own: it reads the model's merged values of the last frame, and the model
// emits valueChanged for it.
class SourceParameter : public QObject
{
    Q_OBJECT
public:
    // values: the owning model's merged values, which outlive this object (it is the model's child).
    SourceParameter(QObject* owner, const Framework::SourceParameters* values, const QString& id,
                    QObject* parent = nullptr);
    ~SourceParameter() override;

    // 0 when no current source provides the id.
    float value() const;
    // Whether anything listens to valueChanged; an unwatched value need not be read to be told.
    bool isWatched() const;
    QString name() const;
    float min() const;
    float max() const;
    float base() const;
    QObject* owner() const;

signals:
    void valueChanged(float value);

private:
    const Framework::SourceParameters* values;
    QString id;
    QObject* ownerModel;
};

} // namespace Vexalo::Orvena::Viza
