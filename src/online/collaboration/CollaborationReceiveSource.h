#pragma once
#include <memory>

#include <QList>
#include <QPointer>

#include "core/scene/Item.h"
#include "tracking/AbstractTrackingSource.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class Item;
class Model;

// Follows one room participant: the participant's tracking values reach the owner model under
// "Collaboration<userNo>". One source registers per user number; the room layer hands received
// frames to receive() and reports the participant's sync with setEnabled().
class CollaborationReceiveSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    CollaborationReceiveSource(Model* owner, int userNo, QObject* parent = nullptr);
    ~CollaborationReceiveSource() override;

    Type type() const override;
    int userNo() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The items the participant placed on the model, removed with the source.
    void setItems(const QList<QPointer<Item>>& items);

    // A frame of the participant with the user number, stamped in 100-ns ticks.
    static void receive(int userNo, const Framework::SourceParameters& values, qint64 ticks);
    static CollaborationReceiveSource* find(int userNo);

signals:
    void enabledChanged(bool enabled);
    void requestRemoveCollaborationItems(int userNo, const QList<QPointer<Vexalo::Orvena::Viza::Item>>& items);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
