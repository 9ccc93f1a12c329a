#pragma once
#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"

namespace Vexalo::Orvena::Viza {

// The base of every tracking source a model holds. Its type is also the tracking type that
// models and scenes report.
class AbstractTrackingSource : public QObject
{
    Q_OBJECT
public:
    enum Type
    {
        None = 0,
        WebCamera = 1,
        CollaborationNetwork = 2,
        MobileNetwork = 3,
        Hands = 4,
        Mocopi = 5,
        Video = 6,
        Audio = 7,
        Ai = 8,
    };
    Q_ENUM(Type)

    explicit AbstractTrackingSource(QObject* parent = nullptr);
    ~AbstractTrackingSource() override;

    virtual Type type() const;

protected:
    // Sends the values as a row, and as a named set where that is listened to.
    void publishRow(const Framework::SourceRow& row);

signals:
    void parametersChanged(const Vexalo::Orvena::Framework::SourceParameters& values);
    // The same values by the source's layout, from sources that make them so (the named set
    // goes out beside it only while something listens to it).
    void rowChanged(const Vexalo::Orvena::Framework::SourceRow& row);
    void errorOccurred(const QString& message);
    void finished();
};

} // namespace Vexalo::Orvena::Viza
