#pragma once
#include <memory>

#include <QList>
#include <QPointer>

#include "core/CoreParts.h"
#include "core/scene/Item.h"
#include "online/collaboration/FrameData.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class Item;
class Model;

// Follows one room participant: the participant's tracking values reach the owner model under
// "Collaboration<userNo>". One source registers per user number; the room layer hands received
// frames to receive() and reports the participant's sync with setEnabled(). Its signals
// (enabledChanged, requestRemoveCollaborationItems) are those of the core's port.
class CollaborationReceiveSource : public CollaborationReceivePort
{
    Q_OBJECT
public:
    CollaborationReceiveSource(Model* owner, int userNo, QObject* parent = nullptr);
    ~CollaborationReceiveSource() override;

    Type type() const override;
    int userNo() const override;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The items the participant placed on the model, removed with the source.
    void setItems(const QList<QPointer<Item>>& items);

    // A frame of the participant with the user number, stamped in 100-ns ticks.
    static void receive(int userNo, const Framework::SourceParameters& values, qint64 ticks);
    static CollaborationReceiveSource* find(int userNo);
    // A frame that arrived from the participant with the user number, for its source.
    static void dispatchFrameData(int userNo, const Photon::FrameData& frame, bool transformLock);
    // The participant left the room (disableUser) or the session ended (disableAll).
    static void disableUser(int userNo);
    static void disableAll();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The source as a model makes it to follow a participant: (owner, user number, parent the owner).
CollaborationReceivePort* createCollaborationReceiveSource(Model* owner, int userNo);

} // namespace Vexalo::Orvena::Viza
